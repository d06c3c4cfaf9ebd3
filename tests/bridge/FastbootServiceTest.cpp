/*
 * Checks the fastboot side: the ADBService static parsers for "fastboot devices" and "getvar all"
 * output, and FastbootService, which runs the fastboot program supplied by FakeTool and returns
 * parsed devices, variables and reboot results. Parser cases feed text straight to the statics.
 * The fixture-based tests check the exact command lines sent, which stream is parsed, and how a
 * missing program or a hanging run comes back.
 */
#include "bridge/ADBService.h"
#include "bridge/FastbootService.h"

#include "FakeTool.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

// A device prints as its two texts, so a failed comparison says which line went wrong.
void PrintTo(const FastbootDevice &device, std::ostream *os)
{
    *os << '{' << device.id.toStdString() << " | " << device.mode.toStdString() << '}';
}

namespace {

// Tool name that tells FakeTool which program a rule applies to and whose calls to return.
const QString kFastboot = QStringLiteral("fastboot");

TEST(FastbootParsers, EveryDeviceLineIsListedWithItsMode)
{
    struct Case { QString output; QList<FastbootDevice> devices; };
    // A device line needs both an id and a mode; a lone id or an empty id or mode drops the line.
    // When a tab separates them, the whole text after it is the mode, so "Android Fastboot" keeps
    // both words. Without a tab, words after the mode are dropped. CRLF line ends, blank lines and
    // every non-device text give nothing, even the permissions line that ends in a tab and
    // "fastboot".
    const QList<Case> cases{
        {QStringLiteral("0A1B2C3D\tfastboot\n"), {{QStringLiteral("0A1B2C3D"), QStringLiteral("fastboot")}}},
        {QStringLiteral("  0A1B2C3D     fastboot   extra\n\n \t\nR58M\tfastbootd\n"),
         {{QStringLiteral("0A1B2C3D"), QStringLiteral("fastboot")}, {QStringLiteral("R58M"), QStringLiteral("fastbootd")}}},
        // Bootloaders built on U-Boot name their interface "Android Fastboot" (real outputs).
        {QStringLiteral("HCY58uk5hm8Tp85DwGAj\tAndroid Fastboot\n"),
         {{QStringLiteral("HCY58uk5hm8Tp85DwGAj"), QStringLiteral("Android Fastboot")}}},
        {QStringLiteral("1c2a3b4d5e6f\tAndroid Fastboot\r\n0A1B2C3D\tfastboot\r\n"),
         {{QStringLiteral("1c2a3b4d5e6f"), QStringLiteral("Android Fastboot")},
          {QStringLiteral("0A1B2C3D"), QStringLiteral("fastboot")}}},
        {QStringLiteral("lonely\n"), {}},
        {QStringLiteral("lonely\t\n\tfastboot\n"), {}},
        {QString(), {}},
        // Texts that are not devices: start failures, waits, errors, missing permissions.
        {QStringLiteral("Не удалось запустить «/x/fastboot»: No such file or directory"), {}},
        {QStringLiteral("< waiting for any device >\n"), {}},
        {QStringLiteral("error: no devices/emulators found\n"), {}},
        {QStringLiteral("no permissions (missing udev rules? user is in the plugdev group); "
                        "see [http://developer.android.com/tools/device.html]\tfastboot\n"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::parseFastbootDevices(c.output), c.devices) << c.output.toStdString();
    // The no-permissions text is recognised separately from the listing, and an ordinary device
    // line does not trigger it.
    EXPECT_TRUE(ADBService::fastbootReportsNoPermissions(cases.last().output));
    EXPECT_FALSE(ADBService::fastbootReportsNoPermissions(cases.first().output));
}

TEST(FastbootParsers, VariablesComeOnlyFromBootloaderLines)
{
    // Only lines beginning with "(bootloader)" give variables, after leading whitespace; the
    // summary and failure lines are ignored. Key and value are trimmed, and the point of the split
    // differs as the expected pairs show: "partition-type:system" keeps its inner colon while
    // "version-baseband" does not. Empty values, the "all" line and lines without a colon are
    // dropped. A repeated key gives one pair per line, in order.
    const QString output = QStringLiteral(
        "(bootloader) version-bootloader: 1.0\n"
        "(bootloader) partition-type:system:ext4\n"
        "(bootloader) partition-size:boot_a:0x4000000\n"
        "(bootloader) partition-size:boot_b:0x4000000\n"
        "(bootloader) has-slot:boot:yes\n"
        "(bootloader) slot-successful:a:yes\n"
        "(bootloader) version-baseband:g5300-12345:abc\n"
        "\t(bootloader)  serialno :  ABC \n"
        "(bootloader) empty:\n"
        "(bootloader) all:anything\n"
        "(bootloader) nocolon\n"
        "(bootloader) current-slot:a\n"
        "(bootloader) current-slot:b\n"
        "all: \n"
        "Finished. Total time: 0.050s\n"
        "getvar:all FAILED (Status read failed (No such device))\n");
    const QList<FastbootVariable> expected{
        {QStringLiteral("version-bootloader"), QStringLiteral("1.0")},
        {QStringLiteral("partition-type:system"), QStringLiteral("ext4")},
        {QStringLiteral("partition-size:boot_a"), QStringLiteral("0x4000000")},
        {QStringLiteral("partition-size:boot_b"), QStringLiteral("0x4000000")},
        {QStringLiteral("has-slot:boot"), QStringLiteral("yes")},
        {QStringLiteral("slot-successful:a"), QStringLiteral("yes")},
        {QStringLiteral("version-baseband"), QStringLiteral("g5300-12345:abc")},
        {QStringLiteral("serialno"), QStringLiteral("ABC")},
        {QStringLiteral("current-slot"), QStringLiteral("a")},
        {QStringLiteral("current-slot"), QStringLiteral("b")},
    };
    EXPECT_EQ(ADBService::parseFastbootVariables(output), expected);
    EXPECT_TRUE(ADBService::parseFastbootVariables(QString()).isEmpty());
}

// "fastboot getvar all" of a Motorola Moto G5: long values come as numbered pieces.
TEST(FastbootParsers, PiecedValuesOfARealBootloaderJoinIntoOne)
{
    // A real output whose long values are split over numbered lines. After joining, 37 names
    // remain, none repeated.
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/fastboot-getvar-all-pieced.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<FastbootVariable> pairs = ADBService::parseFastbootVariables(QString::fromUtf8(file.readAll()));
    QMap<QString, QString> byName;
    QStringList names;
    for (const FastbootVariable &pair : pairs) {
        names << pair.key;
        byName.insert(pair.key, pair.value);
    }
    EXPECT_EQ(names.size(), 37) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(names.size(), byName.size());
    EXPECT_EQ(byName.value(QStringLiteral("ro.build.fingerprint")),
              QStringLiteral("motorola/cedric/cedric:7.0/NPP25.137-15/13:user/release-keys"));
    EXPECT_EQ(byName.value(QStringLiteral("ro.build.version.full")),
              QStringLiteral("Blur_Version.25.11.15.cedric.retail.en.US"));
    // The blank that begins the last piece is the value's own.
    EXPECT_EQ(byName.value(QStringLiteral("kernel.version")),
              QStringLiteral("Linux version 3.18.31-perf-g9f2cff6 (hudsonb@ilclbld34) (gcc version 4.9.x 20150123 "
                             "(prerelease) (GCC) ) #1 SMP PREEMPT Fri Jun 9 12:35:21 CDT 2017"));
    EXPECT_EQ(byName.value(QStringLiteral("product")), QStringLiteral("cedric"));
    EXPECT_EQ(byName.value(QStringLiteral("current-time")), QStringLiteral("\"Wed Jul 12 10:29:13 UTC 2017\""));
    EXPECT_FALSE(byName.contains(QStringLiteral("meid"))); // printed empty
    // No piece index may be left in a name once pieces are joined.
    for (const QString &name : names)
        EXPECT_FALSE(name.contains(QLatin1Char('['))) << name.toStdString();
    // Each joined value stands where its first piece came.
    EXPECT_EQ(names.indexOf(QStringLiteral("ro.build.fingerprint")), names.indexOf(QStringLiteral("current-time")) + 1);
    EXPECT_EQ(names.indexOf(QStringLiteral("kernel.version")), names.indexOf(QStringLiteral("version-baseband")) + 1);
}

TEST(FastbootParsers, PiecesJoinByTheirNumbers)
{
    struct Case {
        const char *what;
        QString output;
        QList<FastbootVariable> pairs;
    };
    // Builds one bootloader line ending in a newline from the text after the prefix.
    const auto line = [](const char *text) { return QStringLiteral("(bootloader) ") + QLatin1String(text) + u'\n'; };
    // Pieces join by number, not by text order: 2, 9, 10 give "2910". One blank after the colon is
    // the separator, so " a ", " b" and a tab join into " a  b\t" and then only the ends are
    // trimmed, giving "a  b". A repeated index keeps its first text, and all-empty pieces give no
    // pair. An index that is not a plain number in brackets at the end leaves the name as printed.
    // Each joined value stands where its first piece came.
    const QList<Case> cases{
        {"arriving out of order", line("v[1]: cd") + line("v[0]: ab"), {{QStringLiteral("v"), QStringLiteral("abcd")}}},
        {"ten after nine", line("v[9]: 9") + line("v[10]: 10") + line("v[2]: 2"),
         {{QStringLiteral("v"), QStringLiteral("2910")}}},
        {"blanks inside kept, the value's ends trimmed", line("v[0]:  a ") + line("v[1]:  b") + line("v[2]: \t"),
         {{QStringLiteral("v"), QStringLiteral("a  b")}}},
        {"no blank after the colon", line("v[0]:a") + line("v[1]:b"), {{QStringLiteral("v"), QStringLiteral("ab")}}},
        {"a repeated piece keeps its first text", line("v[0]: a") + line("v[0]: x") + line("v[1]: b"),
         {{QStringLiteral("v"), QStringLiteral("ab")}}},
        {"only empty pieces", line("v[0]:") + line("v[1]: "), {}},
        // A name printed whole and in pieces gives both, in the order they came (the model keeps the first).
        {"whole and pieced", line("v: whole") + line("v[0]: pie") + line("v[1]: ced"),
         {{QStringLiteral("v"), QStringLiteral("whole")}, {QStringLiteral("v"), QStringLiteral("pieced")}}},
        {"not a piece number", line("v[x]: a") + line("[0]: b") + line("v[1]z: c"),
         {{QStringLiteral("v[x]"), QStringLiteral("a")}, {QStringLiteral("[0]"), QStringLiteral("b")},
          {QStringLiteral("v[1]z"), QStringLiteral("c")}}},
        {"two pieced names apart", line("a[0]: 1") + line("b[0]: 2") + line("a[1]: 3") + line("c: 4"),
         {{QStringLiteral("a"), QStringLiteral("13")}, {QStringLiteral("b"), QStringLiteral("2")},
          {QStringLiteral("c"), QStringLiteral("4")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::parseFastbootVariables(c.output), c.pairs) << c.what;
}

// Each test gets a fresh FakeTool and a service pointed at its fastboot path.
class Fastboot : public ::testing::Test {
protected:
    FakeTool fake;
    FastbootService service{fake.fastbootPath()};
};

TEST_F(Fastboot, CommandLinesAndParsedResults)
{
    // A getvar without a serial fails with the wait text and exit 1. With serial 0A1B it answers
    // on standard error, which the service must parse.
    fake.on({QStringLiteral("devices")}, {.out = QStringLiteral("0A1B\tfastboot\n")}, kFastboot);
    fake.onPrefix({QStringLiteral("getvar")}, {.err = QStringLiteral("< waiting for any device >\n"), .exit = 1}, kFastboot);
    fake.onPrefix({QStringLiteral("reboot")}, {}, kFastboot);
    fake.onPrefix({QStringLiteral("-s")}, {}, kFastboot);
    // fastboot prints its variables on standard error.
    fake.onPrefix({QStringLiteral("-s"), QStringLiteral("0A1B"), QStringLiteral("getvar")},
                  {.err = QStringLiteral("(bootloader) product:sargo\nall:\nFinished. Total time: 0.050s\n")}, kFastboot);

    const auto listed = runSync(service.devices());
    EXPECT_EQ(listed.devices, (QList<FastbootDevice>{{QStringLiteral("0A1B"), QStringLiteral("fastboot")}}));
    const auto vars = runSync(service.variables(QStringLiteral("0A1B")));
    EXPECT_EQ(vars.pairs, (QList<FastbootVariable>{{QStringLiteral("product"), QStringLiteral("sargo")}}));
    EXPECT_TRUE(vars.result.succeeded());
    // An empty serial sends no "-s", just like no serial, so it meets the failing rule: no pairs,
    // exit 1.
    const auto none = runSync(service.variables(QString()));
    EXPECT_TRUE(none.pairs.isEmpty());
    EXPECT_EQ(none.result.exitCode, 1);
    runSync(service.variables(std::nullopt));
    runSync(service.reboot(std::nullopt, QStringLiteral("0A1B")));
    runSync(service.reboot(QStringLiteral("bootloader"), QStringLiteral("0A1B")));
    runSync(service.reboot(std::nullopt, std::nullopt));
    // The expected calls show how the options are placed. "-s" and the serial come first only when
    // a serial is given. A reboot target, when given, follows "reboot".
    const QList<QStringList> expected{
        {QStringLiteral("devices")},
        {QStringLiteral("-s"), QStringLiteral("0A1B"), QStringLiteral("getvar"), QStringLiteral("all")},
        {QStringLiteral("getvar"), QStringLiteral("all")},
        {QStringLiteral("getvar"), QStringLiteral("all")},
        {QStringLiteral("-s"), QStringLiteral("0A1B"), QStringLiteral("reboot")},
        {QStringLiteral("-s"), QStringLiteral("0A1B"), QStringLiteral("reboot"), QStringLiteral("bootloader")},
        {QStringLiteral("reboot")},
    };
    EXPECT_EQ(fake.calls(kFastboot), expected);
}

TEST_F(Fastboot, MissingToolIsNeverADevice)
{
    // A program that cannot be started reports exit code -1 and lists no device.
    const FastbootService missing(QStringLiteral("/nonexistent/fastboot"));
    const auto listed = runSync(missing.devices());
    EXPECT_EQ(listed.result.exitCode, -1);
    EXPECT_TRUE(listed.devices.isEmpty());
}

TEST_F(Fastboot, AHangingToolIsStoppedSoTheCallerGetsControlBack)
{
    // Default limit for a devices listing.
    EXPECT_EQ(FastbootService().devicesTimeout, std::chrono::seconds(10));
    // The answer never comes; the listing ends at its limit.
    fake.on({QStringLiteral("devices")}, {.out = QStringLiteral("0A1B\tfastboot\n"), .gate = QStringLiteral("never")},
            kFastboot);
    // The copy keeps the fake path and changes the limit only for itself.
    FastbootService hurried = service;
    hurried.devicesTimeout = std::chrono::milliseconds(300);
    QElapsedTimer timer;
    timer.start();
    const auto listed = runSync(hurried.devices());
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_EQ(listed.result.exitCode, -1);
    // The service writes its own timeout text to standard error. The device line the fake would
    // have printed is never listed.
    EXPECT_TRUE(listed.result.stdErr.contains(QStringLiteral("не завершилась")));
    EXPECT_TRUE(listed.devices.isEmpty());
}

} // namespace
