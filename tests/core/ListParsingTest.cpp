/*
 * Checks AppModel::parseDevices and AppModel::parsePackages against tables of adb output, each row
 * pairing some text with the exact list the parser must return. Device rows come inline, from
 * recorded listings read through phoneOutput, and as single lines in each state adb can report.
 * Package rows run once for every PackageKind. Whole AndroidDevice values are compared, so PrintTo
 * gives failures a readable form, and each row's name or file is attached to its failure so the
 * remaining rows still run.
 */
#include "core/AppModel.h"

#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest calls this overload when a comparison of devices fails, printing the four fields as
// quoted text. They appear in the same order as the values in the table rows below: id, state,
// model, transport.
void PrintTo(const AndroidDevice &d, std::ostream *os)
{
    *os << "{id \"" << d.id.toStdString() << "\", state \"" << d.state.toStdString() << "\", model \""
        << d.model.toStdString() << "\", transport \"" << d.transport.toStdString() << "\"}";
}

namespace {

// Reads the literal as UTF-8, so expected strings match what the parser builds from UTF-8 input.
QString s(const char *text) { return QString::fromUtf8(text); }

// The first blank-separated word is the serial, and the words up to the first key:value field form
// the state. Of the fields, only model and transport_id are kept. Lines with fewer than two words,
// the heading, adb's messages about its own server and empty input give no device, and no heading
// is needed before a device line.
TEST(ParseDevices, LinesTable)
{
    // One row: name labels the failure, output is the text adb would print, and devices is the
    // expected result in order.
    struct Case {
        const char *name;
        QString output;
        QList<AndroidDevice> devices;
    };
    // Traced from 'tabs and runs of spaces': the text splits on any run of tabs or spaces into A,
    // device, model:X and transport_id:7, giving serial A, state device, model X and transport 7.
    // The rows also fix that a repeated serial stays two devices, that a value keeps any colons
    // after the first, and that every Unicode line break ends a line, including U+0085, U+2028 and
    // U+2029.
    const QList<Case> cases = {
        {"heading only", s("List of devices attached\n\n"), {}},
        {"emulator with keys",
         s("List of devices attached\nemulator-5554 device product:sdk_gphone64_arm64 model:sdk_gphone64_arm64 "
           "device:emu64a transport_id:1\n"),
         {{s("emulator-5554"), s("device"), s("sdk_gphone64_arm64"), s("1")}}},
        {"unauthorized without keys", s("R58M123 unauthorized\n"), {{s("R58M123"), s("unauthorized"), {}, {}}}},
        {"single word and blank lines skipped", s("lonely\n \t \nA device\n"), {{s("A"), s("device"), {}, {}}}},
        {"tabs and runs of spaces", s("A\t  device   model:X\t\ttransport_id:7"), {{s("A"), s("device"), s("X"), s("7")}}},
        {"same serial twice kept", s("A device\nA offline\n"), {{s("A"), s("device"), {}, {}}, {s("A"), s("offline"), {}, {}}}},
        {"value keeps later colons", s("A device model:b:c"), {{s("A"), s("device"), s("b:c"), {}}}},
        {"leading colons dropped", s("A device ::model:Z"), {{s("A"), s("device"), s("Z"), {}}}},
        {"empty value ignored", s("A device model: usb: transport_id:"), {{s("A"), s("device"), {}, {}}}},
        {"word without colon ignored", s("A device junk model:M"), {{s("A"), s("device"), s("M"), {}}}},
        {"every line break", s("A device\rB device\r\nC device\vD device\fE device\u0085F device\u2028G device\u2029H device"),
         {{s("A"), s("device"), {}, {}}, {s("B"), s("device"), {}, {}}, {s("C"), s("device"), {}, {}},
          {s("D"), s("device"), {}, {}}, {s("E"), s("device"), {}, {}}, {s("F"), s("device"), {}, {}},
          {s("G"), s("device"), {}, {}}, {s("H"), s("device"), {}, {}}}},
        {"network serial", s("192.168.1.5:5555 device product:p model:Pixel_7 device:d transport_id:12"),
         {{s("192.168.1.5:5555"), s("device"), s("Pixel_7"), s("12")}}},
        // An older adb's server messages share the listing with the devices: they name none.
        {"adb's own messages, before and after the header",
         s("* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
           "List of devices attached\nadb server version (32) doesn't match this client (36); killing...\n"
           "  * daemon started successfully *\nadb server is out of date.  killing...\nA device\n"),
         {{s("A"), s("device"), {}, {}}}},
        {"unrelated text: an unknown state is kept whole", s("R58 some new state"), {{s("R58"), s("some new state"), {}, {}}}},
        {"a serial that only begins like a message is a device", s("adb-server device\n*daemon device"),
         {{s("adb-server"), s("device"), {}, {}}, {s("*daemon"), s("device"), {}, {}}}},
        {"empty", QString(), {}},
    };
    // EXPECT_EQ lets every row run even after one fails, and the row's name is added to the
    // message.
    for (const Case &c : cases)
        EXPECT_EQ(AppModel::parseDevices(c.output), c.devices) << c.name;
}

// Reads one recorded adb output from the phone-outputs folder under the KESTREL_TEST_DATA path. If
// the file will not open, the failure is recorded but the function still returns: readAll on an
// unopened file gives empty text, so that row also fails on its device list.
QString phoneOutput(const char *name)
{
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Listings as adb prints them: "serial<TAB>state" without -l; with -l the serial padded to 22
// columns, one blank, the state and key:value fields. Serials and states may hold blanks.
TEST(ParseDevices, ListingsAsAdbPrintsThem)
{
    // The full state that the first file's line must give: several words with parentheses, a
    // semicolon and a bracketed reference, all kept as one state.
    const QString noPermissionsWords = s("no permissions (user in plugdev group; are your udev rules wrong?); see "
                                         "[http://developer.android.com/tools/device.html]");
    struct Case {
        const char *file;
        QList<AndroidDevice> devices;
    };
    // A serial holding blanks, like the wireless discovery names, must stay whole. Without -l such
    // a line gives neither model nor transport. A device that lacks permission still yields its
    // transport_id, but its model is empty. Where it sits beside a ready phone, both devices come
    // back in listing order.
    const Case cases[] = {
        {"adb-devices-linux-no-permissions.txt", {{s("18************"), noPermissionsWords, {}, {}}}},
        {"adb-devices-l-linux-no-permissions.txt",
         {{s("1A281FDF6005KN"),
           s("no permissions (missing udev rules? user is in the plugdev group); see "
             "[http://developer.android.com/tools/device.html]"),
           {}, s("3")}}},
        {"adb-devices-l-linux-no-permissions-beside-ready-phone.txt",
         {{s("0B211JEC203917"), s("no permissions (verify udev rules); see [http://developer.android.com/tools/device.html]"),
           {}, s("7")},
          {s("R58M41ABCDE"), s("device"), s("SM_G973F"), s("8")}}},
        {"adb-devices-wireless-discovery.txt", {{s("adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp"), s("device"), {}, {}}}},
        {"adb-devices-l-wireless-discovery.txt",
         {{s("adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp"), s("device"), s("SM_A528B"), s("2")},
          {s("adb-29211FDH2004NJ-3kQ9oP._adb-tls-connect._tcp"), s("offline"), {}, s("4")}}},
        // One phone as most users have it: exactly what the listing always gave.
        {"adb-devices-l-one-phone-usb.txt", {{s("ZY22GKLR8D"), s("device"), s("moto_g_9__play"), s("1")}}},
        {"adb-devices-l-phone-over-adb-connect.txt", {{s("192.168.1.42:5555"), s("device"), s("Pixel_6"), s("5")}}},
        // adb 1.0.36 and older restart their server inside the listing, on standard output.
        {"adb-devices-l-old-adb-restarts-its-server.txt", {{s("0816f3699208ee6d"), s("device"), s("SM_G920F"), s("1")}}},
        {"adb-devices-old-adb-starts-its-server-no-phone.txt", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppModel::parseDevices(phoneOutput(c.file)), c.devices) << c.file;
}

// Lines of the same two shapes in the other states adb names, and with other wordings.
TEST(ParseDevices, StatesFromAdbsVocabulary)
{
    // One listing line and the fields expected from it. No line here carries model:, so the model
    // is always expected empty.
    struct Case {
        const char *line;
        const char *serial;
        const char *state;
        const char *transport;
    };
    // An empty transport stands for a line without transport_id. An empty and a null QString
    // compare equal, so it matches whatever empty value the parser leaves. Fields such as usb:1-1
    // must not join the state. '(no serial number)' is a serial made of several words in the
    // padded form.
    const Case cases[] = {
        {"adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp unauthorized transport_id:9",
         "adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp", "unauthorized", "9"},
        {"adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp\tconnecting", "adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp",
         "connecting", ""},
        {"adb-R9YT60YN5EL-Q8hSzx (3)._adb-tls-connect._tcp authorizing transport_id:10",
         "adb-R9YT60YN5EL-Q8hSzx (3)._adb-tls-connect._tcp", "authorizing", "10"},
        {"R58M41ABCDE            rescue usb:1-1 transport_id:2", "R58M41ABCDE", "rescue", "2"},
        {"R58M41ABCDE            bootloader usb:1-1 transport_id:2", "R58M41ABCDE", "bootloader", "2"},
        {"R58M41ABCDE\tsideload", "R58M41ABCDE", "sideload", ""},
        {"(no serial number)     no permissions; see [http://developer.android.com/tools/device.html] usb:2-1 transport_id:1",
         "(no serial number)", "no permissions; see [http://developer.android.com/tools/device.html]", "1"},
        {"0123456789ABCDEF\tno permissions", "0123456789ABCDEF", "no permissions", ""},
        {"adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp no permissions (verify udev rules); see [http://x/y.html]",
         "adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp", "no permissions (verify udev rules); see [http://x/y.html]", ""},
        // A state adb may add later stays whole, up to the fields.
        {"adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp\tsome new state", "adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp",
         "some new state", ""},
        {"R58M41ABCDE            some new state usb:1-1 transport_id:2", "R58M41ABCDE", "some new state", "2"},
    };
    for (const Case &c : cases) {
        const auto list = AppModel::parseDevices(QString::fromUtf8(c.line));
        // ASSERT_EQ ends the test at the first line that gives no device or several, before
        // list[0] is read.
        ASSERT_EQ(list.size(), 1) << c.line;
        EXPECT_EQ(list[0], (AndroidDevice{s(c.serial), s(c.state), {}, s(c.transport)})) << c.line;
    }
}

// A key given twice does not drop the line. The first value is kept, so the model is One, not Two.
TEST(ParseDevices, RepeatedKeyStillGivesTheDevice)
{
    const auto list = AppModel::parseDevices(s("A device model:One model:Two"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].model, s("One"));
}

// A line must begin exactly with 'package:'. The rest is split at the last '=' into APK path and
// name, and with no '=' the whole rest is the name with no path. Lines whose name would be empty
// are skipped. An empty path stays an empty string, distinct from std::nullopt.
TEST(ParsePackages, LinesTable)
{
    struct Case {
        const char *name;
        QString output;
        QList<std::pair<QString, std::optional<QString>>> packages; // name, apk path
    };
    // Traced from 'split at the last equals sign': 'package:/p=q/r=s/base.apk=com.example' splits
    // at the final '=', so the path keeps its two inner ones and the name is com.example.
    const QList<Case> cases = {
        {"path and name", s("package:/data/app/~~x==/com.a-1/base.apk=com.a\n"),
         {{s("com.a"), s("/data/app/~~x==/com.a-1/base.apk")}}},
        {"split at the last equals sign", s("package:/p=q/r=s/base.apk=com.example"),
         {{s("com.example"), s("/p=q/r=s/base.apk")}}},
        {"no equals sign: name only", s("package:com.b"), {{s("com.b"), std::nullopt}}},
        {"empty path kept", s("package:=com.c"), {{s("com.c"), s("")}}},
        {"bare prefix skipped", s("package:\npackage:/x.apk=\n"), {}},
        {"case and leading space matter", s("Package:com.d\n package:com.e\npackages:com.f"), {}},
        {"spaces kept", s("package:/a b.apk= com.g "), {{s(" com.g "), s("/a b.apk")}}},
        {"order and crlf", s("package:a=x\r\npackage:b=y\r\n\r\n"), {{s("x"), s("a")}, {s("y"), s("b")}}},
        {"unrelated", s("Error: something\n"), {}},
    };
    for (const Case &c : cases) {
        // Every kind parses the same rows. The kind only changes the kind stored in each package.
        for (PackageKind kind : allCases<PackageKind>()) {
            const auto list = AppModel::parsePackages(c.output, kind);
            ASSERT_EQ(list.size(), c.packages.size()) << c.name;
            for (qsizetype i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list[i].name, c.packages[i].first) << c.name;
                EXPECT_EQ(list[i].apkPath, c.packages[i].second) << c.name;
                // Each parsed package must equal one built by the constructor from the expected
                // name, path and kind.
                EXPECT_EQ(list[i], AndroidPackage(c.packages[i].first, c.packages[i].second, kind)) << c.name;
                // A freshly parsed package is enabled, and its display name is its package name.
                EXPECT_EQ(list[i].state, PackageState::enabled);
                EXPECT_EQ(list[i].displayName, list[i].name);
            }
        }
    }
}

} // namespace
