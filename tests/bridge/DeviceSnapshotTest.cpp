/*
 * Checks the device probe from end to end: the fixed shell script sent to a phone, the parser that
 * turns its marked output into a DeviceSnapshot, the DeviceText integer and number readers, and
 * the ADBService call that runs the script. Parsing cases go through the local parse helper,
 * either as inline text or as fixture files read from the test data directory. The parser is
 * driven by "##name" section markers. Text before any marker is read as property lines, and each
 * section accepts only its own line forms. The loading tests have FakeTool answer the adb call and
 * then check the arguments it received and the snapshot built from its output.
 */
#include "bridge/ADBService.h"
#include "bridge/DeviceSnapshot.h"
#include "bridge/DeviceText.h"

#include "FakeTool.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Reads a fixture as UTF-8. A file that cannot be opened is recorded as a non-fatal failure naming
// it and yields empty text, so the calling test goes on and fails on its own expectations.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// A size as toolbox's df prints it ("12.5G"), in bytes.
qint64 gib(double figure) { return qRound64(figure * 1024 * 1024 * 1024); }

// Fixes the serial to "SER1" unless a case needs another, since the parser copies it into the
// snapshot unchanged.
DeviceSnapshot parse(const QString &text, const QString &serial = QStringLiteral("SER1"))
{
    return DeviceSnapshot::parse(text, serial);
}

// Pins the script byte for byte: 564 UTF-8 bytes, no trailing newline, nine lines when split on
// '\n'. The loading test checks the same byte count, so any edit to the script must update both.
TEST(ProbeScript, IsExactlyTheBytesTheDeviceShellExpects)
{
    const QByteArray bytes = DeviceSnapshot::probeScript().toUtf8();
    EXPECT_EQ(bytes.size(), 564);
    EXPECT_FALSE(bytes.endsWith('\n'));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], QByteArray("  echo \"prop $key=$(getprop $key)\""));
    EXPECT_EQ(lines[8], QByteArray("echo '##root'; command -v su 2>/dev/null || echo ''"));
    // Only the two ends of the key list are compared, so keys in between are held only by the
    // total byte count.
    EXPECT_TRUE(lines[0].startsWith("for key in ro.product.model ro.product.manufacturer "));
    EXPECT_TRUE(lines[0].endsWith(" ro.build.type ro.product.cpu.abi; do"));
}

TEST(SnapshotParser, ReadsEverySectionOfARealProbe)
{
    const DeviceSnapshot s = parse(fixture("probe-pixel.txt"), QStringLiteral("28A1B"));
    EXPECT_EQ(s.serial, QStringLiteral("28A1B"));
    // The capture time is filled in by parse itself, so it is present for any text, even text with
    // no readable fact.
    EXPECT_TRUE(s.capturedAt.has_value());
    EXPECT_EQ(s.model, QStringLiteral("Pixel 7"));
    EXPECT_EQ(s.manufacturer, QStringLiteral("Google"));
    EXPECT_EQ(s.brand, QStringLiteral("google"));
    EXPECT_EQ(s.codename, QStringLiteral("panther"));
    EXPECT_EQ(s.androidRelease, QStringLiteral("14"));
    EXPECT_EQ(s.sdkLevel, 34);
    EXPECT_EQ(s.securityPatch, QStringLiteral("2024-03-05"));
    EXPECT_EQ(s.buildID, QStringLiteral("UQ1A.240205.004"));
    EXPECT_EQ(s.buildType, QStringLiteral("user"));
    EXPECT_EQ(s.abi, QStringLiteral("arm64-v8a"));
    EXPECT_EQ(s.batteryLevel, 85);
    EXPECT_EQ(s.batteryStatusCode, 2);
    EXPECT_EQ(s.batteryHealthCode, 2);
    // Temperature comes out in degrees from tenths and voltage in volts from millivolts, as the
    // battery case traces (305 gives 30.5, 4321 gives 4.321).
    EXPECT_DOUBLE_EQ(s.batteryTemperature.value(), 30.5);
    EXPECT_DOUBLE_EQ(s.batteryVoltage.value(), 4.321);
    EXPECT_EQ(s.isCharging, true);
    // Toybox storage figures are 1K blocks, so each is multiplied by 1024.
    EXPECT_EQ(s.storageTotalBytes, 119237512LL * 1024);
    EXPECT_EQ(s.storageUsedBytes, 60123456LL * 1024);
    EXPECT_EQ(s.storageFreeBytes, 59114056LL * 1024);
    // MemTotal is in kB: 7800000 × 1024 = 7987200000 bytes.
    EXPECT_EQ(s.ramTotalBytes, 7987200000LL);
    EXPECT_EQ(s.ramAvailableBytes, 3900000LL * 1024);
    EXPECT_EQ(s.screenSize, QStringLiteral("1080x2400"));
    EXPECT_EQ(s.screenOverrideSize, QStringLiteral("720x1600"));
    EXPECT_EQ(s.screenDensity, 420);
    EXPECT_EQ(s.screenOverrideDensity, 320);
    EXPECT_DOUBLE_EQ(s.uptime.value(), 12345.67);
    EXPECT_FALSE(s.suPath.has_value()); // only the empty fallback line
}

// A default snapshot has an empty serial and no capture time. Equality includes capturedAt, so a
// copy equals its source until the time moves by a single millisecond.
TEST(SnapshotParser, EmptySnapshotAndEqualityIncludeCaptureTime)
{
    const DeviceSnapshot empty;
    EXPECT_EQ(empty.serial, QString());
    EXPECT_FALSE(empty.capturedAt.has_value());
    DeviceSnapshot a = parse(QStringLiteral("prop ro.product.model=X"));
    DeviceSnapshot b = a;
    EXPECT_EQ(a, b);
    b.capturedAt = a.capturedAt->addMSecs(1);
    EXPECT_NE(a, b);
}

// Each line here tests one rule of the property form "prop key=value". An empty value, or a number
// that cannot be read, leaves the field absent. The value is cut at the first '=' and its trailing
// blanks are trimmed. A second blank before the key makes it an unknown key. A line without '=' or
// without the exact "prop " prefix is skipped. A battery line outside its section is ignored.
TEST(SnapshotParser, PropertyLines)
{
    // Without any marker every line is a property line.
    DeviceSnapshot s = parse(QStringLiteral(
        "prop ro.product.brand=\n"
        "prop ro.build.version.sdk=abc\n"
        "prop ro.product.model=Model=With=Equals  \n"
        "prop  ro.product.device=padded-key\n"
        "prop ro.product.manufacturer\n"
        "propro.build.type=eng\n"
        "level: 50\n"));
    EXPECT_FALSE(s.brand.has_value());
    EXPECT_FALSE(s.sdkLevel.has_value());
    EXPECT_EQ(s.model, QStringLiteral("Model=With=Equals"));
    EXPECT_FALSE(s.codename.has_value()); // the key is not trimmed
    EXPECT_FALSE(s.manufacturer.has_value());
    EXPECT_FALSE(s.buildType.has_value());
    EXPECT_FALSE(s.batteryLevel.has_value());

    // A later line replaces an earlier one; an empty value keeps what was there.
    s = parse(QStringLiteral("prop ro.product.model=A\nprop ro.product.model=B\nprop ro.product.model=\n"
                             "prop ro.build.version.sdk=33\nprop ro.build.version.sdk=x"));
    // "B" survives because the empty third value does not clear it.
    EXPECT_EQ(s.model, QStringLiteral("B"));
    // Unlike empty text, an unreadable number replaces an earlier 33 with absent.
    EXPECT_FALSE(s.sdkLevel.has_value());
}

TEST(SnapshotParser, BatteryLines)
{
    struct Case { const char *line; std::optional<qint64> level; };
    // Whitespace after the colon is optional and a leading '+' is accepted. A percent sign, a
    // decimal, an empty value, a capitalised key or a value beyond 64 bits gives no level. The
    // colon cases pin that "::level: 3" reads 3 while "level::4" reads nothing.
    const Case cases[] = {
        {"level: 85", 85},       {"level: 85%", std::nullopt}, {"level:85", 85},
        {"level: +7", 7},        {"level: 1.5", std::nullopt}, {"level: ", std::nullopt},
        {"::level: 3", 3},       {"level::4", std::nullopt},   {"Level: 9", std::nullopt},
        {"level: 99999999999999999999", std::nullopt},
    };
    for (const Case &c : cases) {
        const DeviceSnapshot s = parse(QStringLiteral("##battery\n") + QLatin1String(c.line));
        EXPECT_EQ(s.batteryLevel, c.level) << c.line;
    }

    // Three false power lines leave isCharging absent rather than false.
    DeviceSnapshot s = parse(QStringLiteral("##battery\nAC powered: false\nUSB powered: false\nWireless powered: false"));
    EXPECT_FALSE(s.isCharging.has_value());
    // A single true line, read without regard to case ("TRUE"), is enough for isCharging to be
    // true.
    s = parse(QStringLiteral("##battery\nWireless powered: true\nAC powered: false\nUSB powered: TRUE"));
    EXPECT_EQ(s.isCharging, true);

    // "30.5e1" is read as the number 305, then divided by ten. The status code 3 is kept as read,
    // and the unreadable health stays absent.
    s = parse(QStringLiteral("##battery\ntemperature: 30.5e1\nvoltage: 4321\nstatus: 3\nhealth: x\n"));
    EXPECT_DOUBLE_EQ(*s.batteryTemperature, 30.5);
    EXPECT_DOUBLE_EQ(*s.batteryVoltage, 4.321);
    EXPECT_EQ(s.batteryStatusCode, 3);
    EXPECT_FALSE(s.batteryHealthCode.has_value()); // unreadable is absent, never zero

    // The later "warm" line replaces the readable 305 with absent, and a decimal comma makes the
    // voltage unreadable.
    s = parse(QStringLiteral("##battery\ntemperature: 305\ntemperature: warm\nvoltage: 4,3"));
    EXPECT_FALSE(s.batteryTemperature.has_value());
    EXPECT_FALSE(s.batteryVoltage.has_value());
}

TEST(SnapshotParser, StorageAndMemoryLines)
{
    // The "Filesystem" header gives no figures. Rows with figures that carry a unit, or with fewer
    // than three figures, do not replace what /dev/a gave: 100, 40 and 60 blocks become 102400,
    // 40960 and 61440 bytes.
    DeviceSnapshot s = parse(QStringLiteral("##storage\nFilesystem 1 2 3\n/dev/a 100 40 60 40% /data\n"
                                            "/dev/b 1G 2G 3G\n/dev/c 1 2\n"));
    EXPECT_EQ(s.storageTotalBytes, 102400);
    EXPECT_EQ(s.storageUsedBytes, 40960);
    EXPECT_EQ(s.storageFreeBytes, 61440);

    // MemFree is not used for available memory, "many" is unreadable, and the later empty MemTotal
    // does not clear 7800000 kB.
    s = parse(QStringLiteral("##memory\nMemTotal: 7800000 kB\nMemFree: 5 kB\nMemAvailable: many kB\nMemTotal:\n"));
    EXPECT_EQ(s.ramTotalBytes, 7987200000LL);
    EXPECT_FALSE(s.ramAvailableBytes.has_value());
}

// "df /data" as phones print it: toolbox (Android 4 to 6) gives figures with a unit, toybox
// (Android 6 on) counts 1K blocks.
TEST(SnapshotParser, StorageFromDfAsPhonesPrintIt)
{
    struct Case {
        const char *fixture;
        qint64 total, used, free;
    };
    // Toolbox rows give sized figures, converted with gib. The toybox row gives 1K block counts,
    // multiplied by 1024.
    const Case cases[] = {
        {"phone-outputs/df-toolbox-android4.txt", gib(13.3), gib(2.1), gib(11.2)},
        {"phone-outputs/df-toolbox-android5.txt", gib(12.5), gib(5.6), gib(6.9)},
        {"phone-outputs/df-toybox-android7.txt", 10201432LL * 1024, 3260824LL * 1024, 6924224LL * 1024},
    };
    for (const Case &c : cases) {
        const DeviceSnapshot s = parse(QStringLiteral("##storage\n") + fixture(c.fixture));
        EXPECT_EQ(s.storageTotalBytes, c.total) << c.fixture;
        EXPECT_EQ(s.storageUsedBytes, c.used) << c.fixture;
        EXPECT_EQ(s.storageFreeBytes, c.free) << c.fixture;
    }

    // A whole probe of a Nexus 5 on Android 5.1: the storage beside every other fact.
    const DeviceSnapshot nexus = parse(fixture("phone-outputs/probe-nexus5-android5.txt"));
    EXPECT_EQ(nexus.model, QStringLiteral("Nexus 5"));
    EXPECT_EQ(nexus.sdkLevel, 22);
    EXPECT_FALSE(nexus.securityPatch.has_value());
    EXPECT_EQ(nexus.batteryLevel, 64);
    EXPECT_EQ(nexus.storageTotalBytes, gib(12.5));
    EXPECT_EQ(nexus.storageUsedBytes, gib(5.6));
    EXPECT_EQ(nexus.storageFreeBytes, gib(6.9));
    EXPECT_EQ(nexus.ramTotalBytes, 1857324LL * 1024);
    EXPECT_FALSE(nexus.ramAvailableBytes.has_value()); // a 3.4 kernel has no MemAvailable
    EXPECT_EQ(nexus.screenSize, QStringLiteral("1080x1920"));
    EXPECT_EQ(nexus.screenDensity, 480);
}

TEST(SnapshotParser, SizedStorageFigures)
{
    struct Case {
        const char *figure;
        std::optional<qint64> bytes;
    };
    // A sized figure is digits with at most one dot that has a digit on each side, followed by an
    // uppercase K, M, G or T. A sign, an exponent, a comma, a lowercase unit or a missing unit is
    // refused. "9000000T" is about 9.9e18 bytes, beyond the 64-bit maximum of about 9.2e18, so it
    // is absent.
    const Case cases[] = {
        {"0.0K", 0},          {"48.0K", 48 * 1024},      {"916.9M", qRound64(916.9 * 1024 * 1024)},
        {"1.5G", gib(1.5)},   {"2T", 2LL << 40},         {"4.0g", std::nullopt},
        {"4,0G", std::nullopt}, {".5G", std::nullopt},   {"5.G", std::nullopt},
        {"1.2.3G", std::nullopt}, {"1e3K", std::nullopt}, {"-1.0G", std::nullopt},
        {"4096", std::nullopt}, {"G", std::nullopt},     {"9000000T", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString figure = QLatin1String(c.figure);
        // The "Size" header switches the section to toolbox columns. The same figure fills Size,
        // Used and Free, and Blksize 4096 is not read as a figure.
        const DeviceSnapshot s = parse(QStringLiteral("##storage\nFilesystem Size Used Free Blksize\n/data %1 %1 %1 4096")
                                           .arg(figure));
        EXPECT_EQ(s.storageTotalBytes, c.bytes) << c.figure;
        EXPECT_EQ(s.storageFreeBytes, c.bytes) << c.figure;
    }
    // The header tells the columns: without toolbox's "Size" a figure with a unit is no count.
    const DeviceSnapshot toybox =
        parse(QStringLiteral("##storage\nFilesystem 1K-blocks Used Available Use% Mounted on\n/dev/a 4.0G 1.0G 3.0G 25% /data"));
    // A toybox header keeps block counts, so "4.0G" is not accepted.
    EXPECT_FALSE(toybox.storageTotalBytes.has_value());
    // Each section begins in 1K blocks again.
    const DeviceSnapshot again = parse(QStringLiteral("##storage\nFilesystem Size Used Free Blksize\n##storage\n/dev/a 100 40 60"));
    // The second marker resets the mode set by the first header, so "100" is read as 1K blocks
    // again: 102400.
    EXPECT_EQ(again.storageTotalBytes, 102400);
}

TEST(SnapshotParser, KilobyteCountsBeyondSixtyFourBitsAreNotReported)
{
    // Largest kB count that still fits in qint64 once multiplied by 1024; one more would overflow
    // and is reported as absent.
    const qint64 limit = std::numeric_limits<qint64>::max() / 1024;
    const QString big = QString::number(limit + 1);
    DeviceSnapshot s = parse(QStringLiteral("##storage\n/dev/a %1 %2 %3\n##memory\nMemTotal: %1 kB\nMemAvailable: %2 kB")
                                 .arg(big, QString::number(limit), QStringLiteral("-5")));
    EXPECT_FALSE(s.storageTotalBytes.has_value());
    EXPECT_EQ(s.storageUsedBytes, limit * 1024);
    // Negative counts are not refused: -5 blocks become -5120 bytes.
    EXPECT_EQ(s.storageFreeBytes, -5 * 1024);
    EXPECT_FALSE(s.ramTotalBytes.has_value());
    EXPECT_EQ(s.ramAvailableBytes, limit * 1024);
    // With no total, ramProgress has nothing to divide by and is absent.
    EXPECT_FALSE(s.ramProgress().has_value());
}

TEST(SnapshotParser, UptimeScreenRootAndUnknownSections)
{
    // Uptime takes the first figure of its line. "4x" is not a density. In the root section the
    // line "not a path" is not taken while the su path is. Lines under the empty "##" marker and
    // the unknown "##bogus" section are ignored.
    DeviceSnapshot s = parse(QStringLiteral(
        "##uptime\n12345.67 54321.00\n##screen\nPhysical size: 1080x2400\nPhysical density: 4x\n"
        "##root\nnot a path\n/system/xbin/su\n##\nprop ro.product.model=Ignored\n##bogus\nlevel: 3"));
    EXPECT_DOUBLE_EQ(*s.uptime, 12345.67);
    EXPECT_EQ(s.screenSize, QStringLiteral("1080x2400"));
    EXPECT_FALSE(s.screenOverrideSize.has_value());
    EXPECT_FALSE(s.screenDensity.has_value());
    EXPECT_FALSE(s.screenOverrideDensity.has_value());
    EXPECT_EQ(s.suPath, QStringLiteral("/system/xbin/su"));
    EXPECT_FALSE(s.model.has_value());
    EXPECT_FALSE(s.batteryLevel.has_value());

    s = parse(QStringLiteral("##uptime\nsoon 5\n##screen\nPhysical size:\n"));
    EXPECT_FALSE(s.uptime.has_value());
    // Unlike an empty property value, an empty screen size is stored as present but empty text.
    EXPECT_EQ(s.screenSize, QString()); // an empty size is stored as empty text
}

TEST(SnapshotParser, EveryLineBreakCharacterSplitsLines)
{
    // Each of the seven characters must end a line on its own. The su path is also trimmed of its
    // tab and trailing blank.
    for (const char16_t br : {u'\n', u'\r', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'}) {
        const QString text = QStringLiteral("##battery") + QChar(br) + QStringLiteral("level: 42") + QChar(br)
                             + QStringLiteral("##root") + QChar(br) + QStringLiteral("\t/sbin/su ");
        const DeviceSnapshot s = parse(text);
        EXPECT_EQ(s.batteryLevel, 42) << int(br);
        EXPECT_EQ(s.suPath, QStringLiteral("/sbin/su")) << int(br);
    }
}

TEST(DeviceTextReading, IntegersAndNumbers)
{
    using DeviceText::readInteger;
    using DeviceText::readNumber;
    // Both ends of the qint64 range are accepted. One step past either end, an empty text, a lone
    // sign, any blank, an exponent, a non-ASCII digit or a hex prefix is refused.
    EXPECT_EQ(readInteger(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(readInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    for (const char16_t *bad : {u"9223372036854775808", u"-9223372036854775809", u"", u"+", u"-", u" 1", u"1 ",
                                u"1e3", u"٣", u"0x10"})
        EXPECT_FALSE(readInteger(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    // readNumber takes an exponent, a leading dot and infinity, but no blank of any kind
    // (including a no-break space), no comma and no unit suffix.
    EXPECT_DOUBLE_EQ(*readNumber(u"1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(*readNumber(u".5"), 0.5);
    EXPECT_TRUE(std::isinf(*readNumber(u"inf")));
    for (const char16_t *bad : {u"", u" 1", u"1 ", u"1,5", u"1.5kB", u"\u00a01"})
        EXPECT_FALSE(readNumber(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(DeviceSnapshotLoading, SendsTheScriptAsOneArgumentAndParsesStdout)
{
    FakeTool fake;
    // The script must arrive as the single fourth argument after "-s", the serial and "shell".
    // Standard error carries its own battery line so that a parse of it would show up as 5.
    fake.on({QStringLiteral("-s"), QStringLiteral("ABC"), QStringLiteral("shell"), DeviceSnapshot::probeScript()},
            {.out = QStringLiteral("prop ro.product.model=Pixel\n##battery\nlevel: 77\n"),
             .err = QStringLiteral("##battery\nlevel: 5\n")});
    const ADBService adb(fake.adbPath());
    const DeviceSnapshotLoad load = runSync(adb.deviceSnapshot(QStringLiteral("ABC")));
    ASSERT_EQ(fake.calls().size(), 1);
    const QStringList args = fake.calls().first();
    ASSERT_EQ(args.size(), 4);
    // The argument is compared by its SHA-256 digest and by its byte count against the script
    // itself.
    EXPECT_EQ(QCryptographicHash::hash(args[3].toUtf8(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(DeviceSnapshot::probeScript().toUtf8(), QCryptographicHash::Sha256));
    EXPECT_EQ(args[3].toUtf8().size(), 564);
    EXPECT_TRUE(load.result.succeeded());
    EXPECT_EQ(load.snapshot.serial, QStringLiteral("ABC"));
    EXPECT_EQ(load.snapshot.model, QStringLiteral("Pixel"));
    EXPECT_EQ(load.snapshot.batteryLevel, 77); // standard error is not parsed
}

// A non-zero exit discards standard output even though it holds a model. The load carries the
// default snapshot, with an empty serial, together with the run's exit code and standard error.
TEST(DeviceSnapshotLoading, FailedRunGivesTheEmptySnapshotAndItsResult)
{
    FakeTool fake;
    fake.setDefault({.out = QStringLiteral("prop ro.product.model=Pixel\n"), .err = QStringLiteral("device offline"),
                     .exit = 1});
    const DeviceSnapshotLoad load = runSync(ADBService(fake.adbPath()).deviceSnapshot(QStringLiteral("ABC")));
    EXPECT_EQ(load.snapshot, DeviceSnapshot{});
    EXPECT_EQ(load.result.exitCode, 1);
    EXPECT_EQ(load.result.stdErr, QStringLiteral("device offline"));
}

} // namespace
