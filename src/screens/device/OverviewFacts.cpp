/*
 * Turns an optional device snapshot into the strings, badges, tiles and rows of a device overview
 * screen. Each function takes the snapshot as std::optional and falls back to the em dash from
 * dash() when it or a field is absent, so the screen can render before any measurement arrives.
 * The tile builders start from a Tile whose value is the dash, then fill in unit, tone, progress
 * and a footnote joined with a middle dot. technicalRows reuses screenText and densityText and
 * reads string fields through a member pointer, and historyTime formats only the clock time in the
 * interface locale.
 */
#include "OverviewFacts.h"

#include "bridge/Bytes.h"
#include "bridge/InterfaceLocale.h"

#include <QLocale>

#include <cmath>

namespace OverviewFacts {

// The one placeholder for a missing value, shared by every function here, so absent facts look the
// same in badges, tiles and rows.
QString dash() { return QStringLiteral("—"); }

namespace {

// An engaged but empty string counts as absent too, so a blank property shows the dash rather than
// an empty cell.
QString orDash(const std::optional<QString> &text) { return text && !text->isEmpty() ? *text : dash(); }

// Gives the whole-number part of a 0..1 share scaled to percent, without the sign; the caller
// appends "%" itself.
QString percentOf(double share)
{
    // Truncated, not rounded: 0.999 is 99 %.
    const double percent = std::trunc(share * 100.0);
    // NaN, infinity and magnitudes from 1e15 up give the dash instead of a converted number; for
    // example, a share of 0.4567 becomes "45".
    return std::isfinite(percent) && std::abs(percent) < 1e15 ? QString::number(qint64(percent)) : dash();
}

} // namespace

// Prefers the snapshot's marketing name, then the device entry's display name, then a fixed
// generic label when neither is known.
QString deviceTitle(const std::optional<DeviceSnapshot> &snapshot, const std::optional<AndroidDevice> &device)
{
    if (snapshot)
        return snapshot->marketingName();
    if (device)
        return device->displayName();
    return QStringLiteral("Устройство");
}

QString androidLine(const std::optional<DeviceSnapshot> &snapshot)
{
    return snapshot ? snapshot->androidLine() : QStringLiteral("Android —");
}

// Without a snapshot, only the connector badge with a dash is shown. Otherwise the connection
// badge comes first and the optional badges follow in a fixed order. Root and a build type other
// than exactly "user" get a soft, tinted style so they stand out.
QList<Badge> factBadges(const std::optional<DeviceSnapshot> &snapshot)
{
    if (!snapshot)
        return {{QStringLiteral("cable.connector"), dash()}};
    const DeviceSnapshot &s = *snapshot;
    QList<Badge> badges{{icon(s.connection()), title(s.connection())}};
    if (s.securityPatch)
        badges << Badge{QStringLiteral("shield.lefthalf.filled"), *s.securityPatch};
    if (s.abi)
        badges << Badge{QStringLiteral("cpu"), *s.abi};
    if (s.hasRoot())
        badges << Badge{QStringLiteral("key.fill"), QStringLiteral("root"), Tone::violet, BadgeStyle::soft};
    if (const auto uptime = s.uptimeText())
        badges << Badge{QStringLiteral("clock"), *uptime};
    if (s.buildType && *s.buildType != QStringLiteral("user"))
        badges << Badge{QStringLiteral("hammer"), *s.buildType, Tone::warning, BadgeStyle::soft};
    return badges;
}

// Without a snapshot, the tile keeps only its dash value. A snapshot without a battery gets an
// explanatory footnote and no "%" unit.
Tile batteryTile(const std::optional<DeviceSnapshot> &snapshot)
{
    Tile tile{QStringLiteral("bolt.fill"), QStringLiteral("Батарея"), dash()};
    if (!snapshot)
        return tile;
    const DeviceSnapshot &s = *snapshot;
    if (!s.hasBattery()) {
        tile.footnote = QStringLiteral("Аккумулятор не обнаружен");
        return tile;
    }
    tile.unit = QStringLiteral("%");
    if (s.batteryLevel) {
        const qint64 level = *s.batteryLevel;
        tile.value = QString::number(level);
        // Level thresholds: below 15 is danger, 15 to 34 is warning, and 35 and up is success. For
        // example, level 20 gives warning and progress 0.2.
        tile.tone = level < 15 ? Tone::danger : level < 35 ? Tone::warning : Tone::success;
        tile.progress = double(level) / 100.0;
    }
    // Status, temperature and health join the footnote only when they add something. The unknown
    // status and the good or unknown health are dropped, and a temperature of 0 or below is
    // treated as missing.
    QStringList parts;
    if (const auto status = s.batteryStatusText(); status && *status != QStringLiteral("Неизвестно"))
        parts << *status;
    if (s.batteryTemperature && *s.batteryTemperature > 0)
        parts << QString::asprintf("%.1f °C", *s.batteryTemperature);
    if (const auto health = s.batteryHealthText();
        health && *health != QStringLiteral("Хорошее") && *health != QStringLiteral("Неизвестно"))
        parts << *health;
    if (!parts.isEmpty())
        tile.footnote = parts.join(QStringLiteral(" · "));
    if (s.isCharging == true)
        tile.accessory = Tile::Accessory::charging;
    return tile;
}

// Value and unit come from Bytes::split of the free bytes, which yields a value even without a
// snapshot. The unit is set only when split returns one.
Tile storageTile(const std::optional<DeviceSnapshot> &snapshot)
{
    const std::optional<qint64> free = snapshot ? snapshot->storageFreeBytes : std::nullopt;
    const Bytes::Split split = Bytes::split(free);
    Tile tile{QStringLiteral("internaldrive.fill"), QStringLiteral("Свободно в /data"), split.value};
    if (!split.unit.isEmpty())
        tile.unit = split.unit;
    tile.tone = Tone::accent;
    if (!snapshot)
        return tile;
    const std::optional<double> progress = snapshot->storageProgress();
    tile.progress = progress;
    // The footnote calls progress the used share, so a bar above 0.88 (for example 0.9) turns from
    // accent to warning.
    if (progress && *progress > 0.88)
        tile.tone = Tone::warning;
    // The footnote needs both the total and the progress. It truncates the percent through
    // percentOf, so 0.999 reads as 99 %.
    if (snapshot->storageTotalBytes && progress)
        tile.footnote = QStringLiteral("Занято ") + percentOf(*progress) + QStringLiteral("% из ")
                      + Bytes::shortText(snapshot->storageTotalBytes);
    return tile;
}

// Built the same way as the storage tile, but from available RAM, with the total as the footnote.
Tile memoryTile(const std::optional<DeviceSnapshot> &snapshot)
{
    const Bytes::Split split = Bytes::split(snapshot ? snapshot->ramAvailableBytes : std::nullopt);
    Tile tile{QStringLiteral("memorychip"), QStringLiteral("Свободная память"), split.value};
    if (!split.unit.isEmpty())
        tile.unit = split.unit;
    tile.tone = Tone::violet;
    if (!snapshot)
        return tile;
    tile.progress = snapshot->ramProgress();
    if (snapshot->ramTotalBytes)
        tile.footnote = QStringLiteral("Всего ") + Bytes::shortText(snapshot->ramTotalBytes);
    return tile;
}

// A count of zero means the list is not loaded yet, and busy then adds the loading accessory.
// Otherwise the footnote always shows user packages and adds the disabled and removed counts only
// when each is at least 1.
Tile applicationsTile(qsizetype packageCount, const PackageCounts &counts, bool busy)
{
    Tile tile{QStringLiteral("square.stack.3d.up.fill"), QStringLiteral("Приложения"),
              packageCount > 0 ? QString::number(packageCount) : dash()};
    if (packageCount == 0) {
        tile.footnote = QStringLiteral("Список ещё не загружен");
        if (busy)
            tile.accessory = Tile::Accessory::loading;
        return tile;
    }
    QStringList parts{QString::number(counts.userPackageCount) + QStringLiteral(" пользовательских")};
    if (counts.disabledPackageCount >= 1)
        parts << QString::number(counts.disabledPackageCount) + QStringLiteral(" отключено");
    if (counts.removedPackageCount >= 1)
        parts << QString::number(counts.removedPackageCount) + QStringLiteral(" удалено");
    tile.footnote = parts.join(QStringLiteral(" · "));
    return tile;
}

// Shows the physical size alone, or "physical → override" when an override exists. An override
// without a base size still yields the dash.
QString screenText(const std::optional<DeviceSnapshot> &snapshot)
{
    if (!snapshot || !snapshot->screenSize)
        return dash();
    if (!snapshot->screenOverrideSize)
        return *snapshot->screenSize;
    return *snapshot->screenSize + QStringLiteral(" → ") + *snapshot->screenOverrideSize;
}

// Shows the density with " dpi", or "base → override dpi" when an override exists. A missing base
// density gives the dash.
QString densityText(const std::optional<DeviceSnapshot> &snapshot)
{
    if (!snapshot || !snapshot->screenDensity)
        return dash();
    if (!snapshot->screenOverrideDensity)
        return QString::number(*snapshot->screenDensity) + QStringLiteral(" dpi");
    return QString::number(*snapshot->screenDensity) + QStringLiteral(" → ")
         + QString::number(*snapshot->screenOverrideDensity) + QStringLiteral(" dpi");
}

// field reads any optional string member through a pointer to member and gives the dash for a
// missing snapshot or an empty value. The extra booleans are passed positionally to InfoLine; the
// build row passes whether a build ID exists, and the serial row passes true.
QList<InfoLine> technicalRows(const std::optional<DeviceSnapshot> &snapshot, const std::optional<QString> &serial,
                              const std::optional<QString> &adbVersion)
{
    const auto field = [&](std::optional<QString> DeviceSnapshot::*member) {
        return snapshot ? orDash((*snapshot).*member) : dash();
    };
    const std::optional<qint64> sdk = snapshot ? snapshot->sdkLevel : std::nullopt;
    const bool hasBuildID = snapshot && snapshot->buildID;
    // Without a snapshot nothing was measured: root is as unknown as every other fact.
    const QString root = !snapshot ? dash()
                       : snapshot->hasRoot() ? *snapshot->suPath
                                             : QStringLiteral("не обнаружен");
    return {
        {QStringLiteral("Производитель"), field(&DeviceSnapshot::manufacturer)},
        {QStringLiteral("Модель"), field(&DeviceSnapshot::model)},
        {QStringLiteral("Кодовое имя"), field(&DeviceSnapshot::codename), true},
        {QStringLiteral("Бренд"), field(&DeviceSnapshot::brand)},
        {QStringLiteral("Android"), field(&DeviceSnapshot::androidRelease)},
        {QStringLiteral("Уровень API"), sdk ? QString::number(*sdk) : dash()},
        {QStringLiteral("Сборка"), field(&DeviceSnapshot::buildID), true, hasBuildID},
        {QStringLiteral("Тип сборки"), field(&DeviceSnapshot::buildType), true},
        {QStringLiteral("Патч безопасности"), field(&DeviceSnapshot::securityPatch), true},
        {QStringLiteral("Архитектура"), field(&DeviceSnapshot::abi), true},
        {QStringLiteral("Экран"), screenText(snapshot), true},
        {QStringLiteral("Плотность"), densityText(snapshot), true},
        {QStringLiteral("Время работы"), snapshot ? orDash(snapshot->uptimeText()) : dash()},
        {QStringLiteral("Root"), root, true},
        {QStringLiteral("Серийный номер"), orDash(serial), true, true},
        {QStringLiteral("Версия ADB"), orDash(adbVersion), true},
    };
}

// Only the time of day is shown, in short format, using the interface locale rather than the
// system default.
QString historyTime(const QDateTime &date)
{
    return InterfaceLocale::locale().toString(date.time(), QLocale::ShortFormat);
}

} // namespace OverviewFacts
