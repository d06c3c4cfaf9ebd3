#include "AppModel.h"

#include "bridge/TextLines.h"

#include <algorithm>
#include <vector>

namespace {

// The runs of characters of a device line that are not white space.
QList<QStringView> fieldsOf(QStringView line)
{
    QList<QStringView> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !line[i].isSpace())
            ++i;
        if (i > start)
            fields.append(line.sliced(start, i - start));
    }
    return fields;
}

// Where a field starts and ends within its line (the fields are views into it).
qsizetype startOf(QStringView line, QStringView field) { return field.data() - line.data(); }
qsizetype endOf(QStringView line, QStringView field) { return startOf(line, field) + field.size(); }

// The one-word states adb prints.
bool isStateWord(QStringView field)
{
    static constexpr QStringView words[] = {u"device",     u"unauthorized", u"offline",     u"recovery",
                                            u"rescue",     u"sideload",     u"bootloader",  u"host",
                                            u"authorizing", u"connecting",  u"detached"};
    return std::find(std::begin(words), std::end(words), field) != std::end(words);
}

// adb on Linux lists a USB device it may not open as "no permissions (…); see […]"; the words
// after "no permissions" change between versions.
bool opensNoPermissions(const QList<QStringView> &fields, qsizetype at)
{
    return fields[at] == u"no" && at + 1 < fields.size() && fields[at + 1].startsWith(u"permissions");
}

// A field of the shape adb appends after the state ("usb:1-1", "transport_id:3"): a key of
// letters, digits and underscores, a colon and a value. A link in brackets is not one.
bool isKeyValueField(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && (field[i].isLetterOrNumber() || field[i] == u'_'))
        ++i;
    return i > 0 && i + 1 < field.size() && field[i] == u':';
}

// The index of the field that starts the state. Both the serial (an mDNS name such as
// "adb-X (2)._adb-tls-connect._tcp") and the state ("no permissions …") may hold blanks, so
// the state is found by adb's own separator, the tab of the short listing, or else by its
// vocabulary; a line that holds neither has a one-word serial.
qsizetype stateIndex(QStringView line, const QList<QStringView> &fields)
{
    const qsizetype tab = line.indexOf(u'\t', startOf(line, fields[0]));
    if (tab >= 0) {
        for (qsizetype k = 1; k < fields.size(); ++k) {
            if (startOf(line, fields[k]) > tab) {
                if (!isKeyValueField(fields[k]))
                    return k;
                break;
            }
        }
    }
    for (qsizetype k = 1; k < fields.size(); ++k)
        if (isStateWord(fields[k]) || opensNoPermissions(fields, k))
            return k;
    return 1;
}

std::optional<AndroidDevice> parseDeviceLine(QStringView line)
{
    const QList<QStringView> fields = fieldsOf(line);
    if (fields.size() < 2)
        return std::nullopt;
    const qsizetype stateAt = stateIndex(line, fields);
    AndroidDevice device;
    const qsizetype serialEnd = endOf(line, fields[stateAt - 1]);
    device.id = line.sliced(startOf(line, fields[0]), serialEnd - startOf(line, fields[0])).toString();

    // A state of several words runs up to the key:value fields that end the line; it is kept whole.
    qsizetype stateEnd = stateAt + 1;
    if (!isStateWord(fields[stateAt])) {
        stateEnd = fields.size();
        while (stateEnd > stateAt + 1 && isKeyValueField(fields[stateEnd - 1]))
            --stateEnd;
    }
    const qsizetype stateStart = startOf(line, fields[stateAt]);
    device.state = line.sliced(stateStart, endOf(line, fields[stateEnd - 1]) - stateStart).toString();

    std::optional<QString> model;
    std::optional<QString> transport;
    for (qsizetype k = stateEnd; k < fields.size(); ++k) {
        const QStringView field = fields[k];
        // key:value; leading colons are dropped and the value keeps later colons.
        qsizetype start = 0;
        while (start < field.size() && field[start] == u':')
            ++start;
        const qsizetype colon = field.indexOf(u':', start);
        if (colon < 0 || colon + 1 >= field.size())
            continue;
        const QStringView key = field.sliced(start, colon - start);
        const QStringView value = field.sliced(colon + 1);
        // adb never repeats a key; should it, the first value counts.
        if (key == u"model" && !model)
            model = value.toString();
        else if (key == u"transport_id" && !transport)
            transport = value.toString();
    }
    device.model = model.value_or(QString());
    device.transport = transport.value_or(QString());
    return device;
}

// adb 1.0.36 and older print their server's messages on standard output, inside the listing
// ("* daemon started successfully *", "adb server version (32) doesn't match this client (36);
// killing..."). They name no device, before or after the header.
bool isAdbsOwnMessage(QStringView line)
{
    const QStringView text = line.trimmed();
    return text.startsWith(u"* daemon") || text.startsWith(u"adb server version") ||
           text.startsWith(u"adb server is out of date");
}

} // namespace

QList<AndroidDevice> AppModel::parseDevices(const QString &output)
{
    QList<AndroidDevice> result;
    forEachLine(output, [&](QStringView line) {
        if (line.startsWith(u"List of devices") || isAdbsOwnMessage(line))
            return;
        if (auto device = parseDeviceLine(line))
            result.append(std::move(*device));
    });
    return result;
}

QList<AndroidPackage> AppModel::parsePackages(const QString &output, PackageKind kind)
{
    // Thousands of lines: find them first so the list grows once.
    std::vector<QStringView> lines;
    forEachLine(output, [&](QStringView line) {
        if (line.startsWith(u"package:"))
            lines.push_back(line);
    });
    QList<AndroidPackage> result;
    result.reserve(qsizetype(lines.size()));
    for (const QStringView line : lines) {
        const QStringView rest = line.sliced(8);
        const qsizetype equals = rest.lastIndexOf(u'=');
        if (equals < 0) {
            if (!rest.isEmpty())
                result.emplaceBack(rest.toString(), std::nullopt, kind);
            continue;
        }
        if (equals + 1 >= rest.size())
            continue;
        result.emplaceBack(rest.sliced(equals + 1).toString(), rest.first(equals).toString(), kind);
    }
    return result;
}
