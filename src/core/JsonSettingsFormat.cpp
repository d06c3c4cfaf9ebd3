/*
 * Stores QSettings as a JSON file. It registers a custom format: the reader parses a top-level
 * object into the settings map, and the writer serialises the map back as indented JSON. toJson
 * writes plain types as native JSON and wraps anything else in a two-key object of type and base64
 * text: byte arrays as "data", other variants as a QDataStream image. fromJson undoes this and
 * turns whole numbers back into integers. openJsonSettings sets an unreadable file aside before
 * QSettings reads it and, on a first start, copies keys from an earlier file; on macOS,
 * newStandardSettings uses native settings instead.
 */
#include "JsonSettingsFormat.h"

#include "AppPaths.h"
#include "SettingsRescue.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>

namespace {

// An object with exactly these two string members reads back as bytes or a variant rather than as
// a map.
const QString typeKey = QStringLiteral("type");
const QString base64Key = QStringLiteral("base64");

QJsonObject wrapped(const QString &type, const QByteArray &bytes)
{
    return QJsonObject{{typeKey, type}, {base64Key, QString::fromLatin1(bytes.toBase64())}};
}

QJsonValue toJson(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType: return QJsonValue::Null;
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    // Every integer type listed is widened to qint64. ULongLong is not listed, so it falls to the
    // variant image below.
    case QMetaType::UShort: return value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString();
    case QMetaType::QByteArray: return wrapped(QStringLiteral("data"), value.toByteArray());
    case QMetaType::QStringList: return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &v : value.toList())
            array.append(toJson(v));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default: break;
    }
    // Any other type, such as a date, is streamed with QDataStream and stored as base64; fromJson
    // streams it back.
    QByteArray image;
    QDataStream stream(&image, QIODevice::WriteOnly);
    stream << value;
    return wrapped(QStringLiteral("variant"), image);
}

QVariant fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: {
        // JSON has one number type: a whole number within 64 bits reads back as an
        // integer, anything else as a double.
        const QVariant stored = value.toVariant();
        // For example, 3.0 reads back as qint64 3, 2.5 stays a double, and a huge whole value
        // beyond the bound also stays a double.
        if (stored.metaType().id() == QMetaType::LongLong)
            return stored;
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return qint64(d);
        return d;
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &v : value.toArray())
            list.append(fromJson(v));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // A stored map whose two members happen to be type and base64 but whose type is neither
        // "data" nor "variant" falls through and reads as an ordinary map.
        if (object.size() == 2 && object.value(typeKey).isString() && object.value(base64Key).isString()) {
            const QByteArray bytes = QByteArray::fromBase64(object.value(base64Key).toString().toLatin1());
            const QString type = object.value(typeKey).toString();
            if (type == QLatin1String("data"))
                return bytes;
            if (type == QLatin1String("variant")) {
                QDataStream stream(bytes);
                QVariant v;
                stream >> v;
                // A damaged image reads as an empty variant rather than as a partly read value.
                return stream.status() == QDataStream::Ok ? v : QVariant();
            }
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    }
    return {};
}

} // namespace

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    // An empty or whitespace-only file counts as read, with no keys, so a newly created file is
    // accepted.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error or a top level that is not an object reports failure to QSettings.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), fromJson(it.value()));
    return true;
}

bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    // QSettings writes over a file whose reading failed as over one that read, keeping only what
    // it was given since. Such a file (spoilt while the application runs, or one that could not be
    // moved aside at start) stays as it is: what the application changes stays in memory and is
    // written once the file reads again; the next start moves it aside and says so.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device);
        file && !SettingsRescue::isReadable(file->fileName()))
        return false;
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A short write reports failure.
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonSettingsFormat()
{
    // The static registers the format once, and every call returns that same format.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJsonSettings, writeJsonSettings);
    return format;
}

QSettings *openJsonSettings(const QString &configFolder, QObject *parent,
                            std::optional<SettingsRescue::Outcome> *rescued)
{
    const QString path = configFolder + QLatin1Char('/') + AppPaths::supportFolder + QLatin1Char('/') +
                         AppPaths::supportFolder + QStringLiteral(".json");
    // Measured before the rescue, so a file moved aside is not taken for a first start that should
    // copy from the earlier file.
    const bool fresh = !QFileInfo::exists(path);
    // Before QSettings reads it: a file it cannot read would read as no preferences at all.
    const std::optional<SettingsRescue::Outcome> setAside = SettingsRescue::setAsideIfUnreadable(path);
    // rescued may be null; when given, it receives the set-aside outcome, or nothing if no file
    // was moved.
    if (rescued)
        *rescued = setAside;
    auto *settings = new QSettings(path, jsonSettingsFormat(), parent);
    const QString earlier = configFolder + QStringLiteral("/Kestrel/Kestrel.json");
    // Keys are copied only when the new file did not exist, and sync writes them straight away.
    if (fresh && QFileInfo::exists(earlier)) {
        const QSettings old(earlier, jsonSettingsFormat());
        for (const QString &key : old.allKeys())
            settings->setValue(key, old.value(key));
        settings->sync();
    }
    return settings;
}

QSettings *newStandardSettings(QObject *parent, std::optional<SettingsRescue::Outcome> *rescued)
{
#ifdef Q_OS_MACOS
    QString organization = QCoreApplication::organizationName();
    QString application = QCoreApplication::applicationName();
    // Empty organisation or application names fall back to a fixed name, so the native store
    // always gets a non-empty identity.
    if (organization.isEmpty())
        organization = QStringLiteral("Kestrel");
    if (application.isEmpty())
        application = QStringLiteral("Kestrel");
    // The native store goes through no rescue, so the caller's outcome is cleared.
    if (rescued)
        rescued->reset();
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, organization, application, parent);
#else
    return openJsonSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), parent, rescued);
#endif
}
