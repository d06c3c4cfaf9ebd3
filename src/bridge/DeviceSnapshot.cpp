/*
 * Runs a shell script over adb that prints each property as "prop key=value" and then each area's
 * output under a "##name" header, and reads the combined text back into a DeviceSnapshot. The
 * parse walks the lines once. The current section is the only state carried from line to line,
 * plus the storage column layout for df, which is reset at every header. Each line goes to that
 * section's reader, which fills only the fields it recognises and leaves the others unset. A field
 * stays empty when a line is malformed, a value is empty or a number does not parse.
 */
#include "DeviceSnapshot.h"

#include "ADBService.h"
#include "DeviceText.h"
#include "ProcessExecution.h"
#include "TextLines.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace DeviceText;

namespace {

// Section::other takes any header the script does not print, so lines under an unknown "##name"
// are skipped rather than read as the previous section.
enum class Section { prop, battery, storage, memory, uptime, screen, root, other };

Section sectionNamed(QStringView name)
{
    if (name == u"prop") return Section::prop;
    if (name == u"battery") return Section::battery;
    if (name == u"storage") return Section::storage;
    if (name == u"memory") return Section::memory;
    if (name == u"uptime") return Section::uptime;
    if (name == u"screen") return Section::screen;
    if (name == u"root") return Section::root;
    return Section::other;
}

// Kilobytes as bytes; a count that does not fit in 64 bits counts as not reported.
std::optional<qint64> kilobytes(qint64 value)
{
    // For example, 2048 becomes 2097152, while a reported size near the qint64 limit would
    // overflow the multiplication and yield nullopt instead of a wrapped value.
    qint64 bytes = 0;
    if (__builtin_mul_overflow(value, qint64(1024), &bytes))
        return std::nullopt;
    return bytes;
}

// Maps a getprop key to the snapshot field it fills, or nullptr for any key not listed here;
// ro.build.version.sdk is absent because readProp parses it as a number.
std::optional<QString> *textField(DeviceSnapshot &s, QStringView key)
{
    if (key == u"ro.product.model") return &s.model;
    if (key == u"ro.product.manufacturer") return &s.manufacturer;
    if (key == u"ro.product.brand") return &s.brand;
    if (key == u"ro.product.device") return &s.codename;
    if (key == u"ro.build.version.release") return &s.androidRelease;
    if (key == u"ro.build.version.security_patch") return &s.securityPatch;
    if (key == u"ro.build.display.id") return &s.buildID;
    if (key == u"ro.build.type") return &s.buildType;
    if (key == u"ro.product.cpu.abi") return &s.abi;
    return nullptr;
}

void readProp(DeviceSnapshot &s, QStringView line)
{
    if (!line.startsWith(u"prop "))
        return;
    const QStringView rest = line.sliced(5);
    // The key ends at the first '='. For example, "prop ro.product.model=Pixel 7" fills model with
    // "Pixel 7".
    const qsizetype eq = rest.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    const QStringView key = rest.first(eq);
    const QStringView value = trimmed(rest.sliced(eq + 1));
    // getprop prints nothing for an unset property, so "prop ro.build.type=" leaves the field
    // unset instead of storing an empty string.
    if (value.isEmpty())
        return;
    if (key == u"ro.build.version.sdk")
        s.sdkLevel = readInteger(value);
    else if (auto *field = textField(s, key))
        *field = value.toString();
}

void readBattery(DeviceSnapshot &s, QStringView line)
{
    // Split at the first ':' after a non-empty key; leading colons are skipped.
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(':'))
        ++start;
    const qsizetype colon = line.indexOf(QLatin1Char(':'), start);
    // A line ending in its colon, such as a section title, has no value and is skipped.
    if (colon < 0 || colon + 1 >= line.size())
        return;
    const QStringView key = trimmed(line.sliced(start, colon - start));
    const QStringView value = trimmed(line.sliced(colon + 1));

    if (key == u"level")
        s.batteryLevel = readInteger(value);
    else if (key == u"status")
        s.batteryStatusCode = readInteger(value);
    else if (key == u"health")
        s.batteryHealthCode = readInteger(value);
    else if (key == u"temperature") {
        const auto v = readNumber(value);
        // The value is read in tenths of a degree, so "temperature: 315" gives 31.5.
        s.batteryTemperature = v ? std::optional<double>(*v / 10.0) : std::nullopt;
    } else if (key == u"voltage") {
        const auto v = readNumber(value);
        // The value is read in millivolts, so "voltage: 4321" gives 4.321 volts.
        s.batteryVoltage = v ? std::optional<double>(*v / 1000.0) : std::nullopt;
    } else if (key == u"AC powered" || key == u"USB powered" || key == u"Wireless powered") {
        // A power source only ever sets isCharging to true; a "false" line never clears it, so any
        // one true source counts as charging.
        if (value == u"true")
            s.isCharging = true;
    }
}

// How df prints its sizes: toybox counts 1K blocks ("1K-blocks"), the toolbox of older phones
// prints a figure with its unit ("Size": "4.0G", "172.8M", "0.0K").
enum class StorageColumns { kilobytes, sized };

// "12.5G" as bytes: digits, an optional fraction, then K, M, G or T as binary multiples.
std::optional<qint64> sizedBytes(QStringView text)
{
    static constexpr QStringView units = u"KMGT";
    // The last character picks the multiplier: K at index 0 gives 1024^1 and T at index 3 gives
    // 1024^4.
    const qsizetype unit = text.isEmpty() ? -1 : units.indexOf(text.back());
    if (unit < 0)
        return std::nullopt;
    const QStringView figure = text.chopped(1);
    qsizetype digits = 0, dots = 0;
    for (QChar c : figure) {
        if (c == u'.')
            ++dots;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else
            return std::nullopt;
    }
    // The figure must hold digits with at most one dot, and not at either end, so "12.5" passes
    // while ".5", "5." and "1.2.3" are rejected.
    if (digits == 0 || dots > 1 || figure.front() == u'.' || figure.back() == u'.')
        return std::nullopt;
    // For "12.5G" this is round(12.5 * 1024^3) = 13421772800. A figure readNumber cannot read
    // becomes -1, which the next check rejects.
    const double bytes = std::round(readNumber(figure).value_or(-1) * std::pow(1024.0, double(unit + 1)));
    // This bound stays just under the qint64 maximum, so the cast below cannot overflow.
    if (bytes < 0 || bytes >= 9.2e18)
        return std::nullopt;
    return qint64(bytes);
}

void readStorage(DeviceSnapshot &s, StorageColumns &columns, QStringView line)
{
    const QList<QStringView> f = fields(line);
    if (f.size() < 4)
        return;
    // The df header fixes how the data lines that follow are read. A "Size" column means sized
    // figures; anything else means counts of 1K blocks.
    if (f[0] == u"Filesystem") {
        columns = f[1] == u"Size" ? StorageColumns::sized : StorageColumns::kilobytes;
        return;
    }
    if (columns == StorageColumns::sized) {
        const auto total = sizedBytes(f[1]), used = sizedBytes(f[2]), free = sizedBytes(f[3]);
        // Total, used and free are stored only as a set: one unreadable column drops the whole
        // line, so the three values never come from different lines.
        if (!total || !used || !free)
            return;
        s.storageTotalBytes = total;
        s.storageUsedBytes = used;
        s.storageFreeBytes = free;
        return;
    }
    const auto total = readInteger(f[1]), used = readInteger(f[2]), free = readInteger(f[3]);
    if (!total || !used || !free)
        return;
    s.storageTotalBytes = kilobytes(*total);
    s.storageUsedBytes = kilobytes(*used);
    s.storageFreeBytes = kilobytes(*free);
}

void readMemory(DeviceSnapshot &s, QStringView line)
{
    const QList<QStringView> f = fields(line);
    if (f.size() < 2)
        return;
    const auto value = readInteger(f[1]);
    if (!value)
        return;
    // The script keeps only the first three meminfo lines; the value there is in kB, so "MemTotal:
    // 5678900 kB" gives 5815193600 bytes.
    if (f[0] == u"MemTotal:")
        s.ramTotalBytes = kilobytes(*value);
    else if (f[0] == u"MemAvailable:")
        s.ramAvailableBytes = kilobytes(*value);
}

void readUptime(DeviceSnapshot &s, QStringView line)
{
    const QList<QStringView> f = fields(line);
    if (f.isEmpty())
        return;
    // Only the first field is read, which is the time since boot in seconds.
    s.uptime = readNumber(f[0]);
}

void readScreen(DeviceSnapshot &s, QStringView line)
{
    auto after = [&](QStringView prefix) -> std::optional<QStringView> {
        if (!line.startsWith(prefix))
            return std::nullopt;
        return trimmed(line.sliced(prefix.size()));
    };
    // The override lines are kept apart from the physical ones, so a display resized with wm keeps
    // both values.
    if (auto v = after(u"Physical size:"))
        s.screenSize = v->toString();
    else if (auto v = after(u"Override size:"))
        s.screenOverrideSize = v->toString();
    else if (auto v = after(u"Physical density:"))
        s.screenDensity = readInteger(*v);
    else if (auto v = after(u"Override density:"))
        s.screenOverrideDensity = readInteger(*v);
}

void readLine(DeviceSnapshot &s, Section section, StorageColumns &columns, QStringView line)
{
    switch (section) {
    case Section::prop: readProp(s, line); break;
    case Section::battery: readBattery(s, line); break;
    case Section::storage: readStorage(s, columns, line); break;
    case Section::memory: readMemory(s, line); break;
    case Section::uptime: readUptime(s, line); break;
    case Section::screen: readScreen(s, line); break;
    case Section::root:
        // su's path is taken only when it is absolute. The script's fallback echo prints an empty
        // line, which parse skips.
        if (line.startsWith(QLatin1Char('/')))
            s.suPath = line.toString();
        break;
    case Section::other: break;
    }
}

} // namespace

const QString &DeviceSnapshot::probeScript()
{
    static const QString script = QStringLiteral(
        "for key in ro.product.model ro.product.manufacturer ro.product.brand ro.product.device "
        "ro.build.version.release ro.build.version.sdk ro.build.version.security_patch ro.build.display.id "
        "ro.build.type ro.product.cpu.abi; do\n"
        "  echo \"prop $key=$(getprop $key)\"\n"
        "done\n"
        "echo '##battery'; dumpsys battery 2>/dev/null\n"
        "echo '##storage'; df /data 2>/dev/null\n"
        "echo '##memory'; cat /proc/meminfo 2>/dev/null | head -n 3\n"
        "echo '##uptime'; cat /proc/uptime 2>/dev/null\n"
        "echo '##screen'; wm size 2>/dev/null; wm density 2>/dev/null\n"
        "echo '##root'; command -v su 2>/dev/null || echo ''");
    return script;
}

DeviceSnapshot DeviceSnapshot::parse(QStringView output, const QString &serial)
{
    DeviceSnapshot s;
    s.serial = serial;
    s.capturedAt = QDateTime::currentDateTime();

    // Lines before any header belong to prop, because the getprop loop prints first and has no
    // header of its own.
    Section section = Section::prop;
    StorageColumns columns = StorageColumns::kilobytes;
    forEachLine(output, [&](QStringView raw) {
        const QStringView line = trimmed(raw);
        if (line.startsWith(u"##")) {
            section = sectionNamed(line.sliced(2));
            // The storage layout is reset at every header, so data lines in a later storage
            // section are never read with an earlier header's layout.
            columns = StorageColumns::kilobytes;
        } else if (!line.isEmpty()) {
            readLine(s, section, columns, line);
        }
    });
    return s;
}

QCoro::Task<DeviceSnapshotLoad> ADBService::deviceSnapshot(QString serial) const
{
    const CommandResult result = co_await run({QStringLiteral("shell"), DeviceSnapshot::probeScript()}, serial);
    // When the shell command fails, an empty snapshot is returned along with the result, so the
    // caller can tell the failure from a parsed one.
    if (!result.succeeded())
        co_return DeviceSnapshotLoad{DeviceSnapshot{}, result};
    // A device can print a lot; the parse stays off the main thread.
    DeviceSnapshot snapshot = co_await QtConcurrent::run(processThreadPool(), [out = result.stdOut, serial] {
        return DeviceSnapshot::parse(out, serial);
    });
    co_return DeviceSnapshotLoad{std::move(snapshot), result};
}
