/*
 * Tests how ADBService lists, checks and changes files on a device through adb shell lines. Some
 * tests give text straight to the static parsers. Others run the service against FakeTool, which
 * records each argument list and returns a reply set per command or prefix. The LocalShell fixture
 * runs the exact shell line in a local /bin/sh instead. Listing records are NUL-separated fields
 * written by the shell's printf. The folder check returns "./"-relative paths that end with a
 * "done" sentinel, so each parser must reject partial or stray output.
 */
#include "bridge/ADBService.h"
#include "bridge/ProcessExecution.h"
#include "bridge/ShellQuote.h"

#include "FakeTool.h"
#include "TestSupport.h"
#include "UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The serial goes after "-s" in every expected adb argument list built by shell().
const QString kSerial = QStringLiteral("R58M");

// One listing record has the four fields kind, size, modification seconds and name, each ended by
// a NUL, in the order the script's printf writes them.
QByteArray record(const char *kind, const char *size, const char *time, const QByteArray &name)
{
    return QByteArray(kind) + '\0' + size + '\0' + time + '\0' + name + '\0';
}

// The part of the shell line that follows "cd <quoted path>". Tests compare the whole command
// text, so any edit to the service's script must be copied here.
QString listingScript()
{
    // The script starts with " || exit 1" so a failed cd stops it. A probe that exits 127 means
    // printf is missing: it reports the missing tools on one marker line and exits 127. A missing
    // stat instead adds a "!" marker record named stat, and sizes and times stay empty. The three
    // globs cover plain, dot-prefixed and "..x" names but never "." or "..". A glob that matched
    // nothing is skipped unless it is a dangling link.
    return QStringLiteral(" || exit 1\n"
                          "[ -r . ] || exit 1\n"
                          "printf '' 2>/dev/null\n"
                          "if [ $? -eq 127 ]; then\n"
                          "    stat -c %s . >/dev/null 2>&1\n"
                          "    if [ $? -eq 127 ]; then echo 'kestrel-missing-tools: printf stat'; else echo 'kestrel-missing-tools: printf'; fi\n"
                          "    exit 127\n"
                          "fi\n"
                          "stat -c %s . >/dev/null 2>&1\n"
                          "if [ $? -eq 127 ]; then stat=; printf '!\\000\\000\\000stat\\000'; else stat=1; fi\n"
                          "for entry in ./* ./.[!.]* ./..?*; do\n"
                          "    if [ ! -e \"$entry\" ] && [ ! -L \"$entry\" ]; then continue; fi\n"
                          "    if [ -d \"$entry\" ]; then kind=d; else kind=f; fi\n"
                          "    size= modified=\n"
                          "    if [ -n \"$stat\" ]; then\n"
                          "        size=$(stat -c %s -- \"$entry\" 2>/dev/null)\n"
                          "        modified=$(stat -c %Y -- \"$entry\" 2>/dev/null)\n"
                          "    fi\n"
                          "    name=${entry#./}\n"
                          "    printf '%s\\000%s\\000%s\\000%s\\000' \"$kind\" \"$size\" \"$modified\" \"$name\"\n"
                          "done");
}

// Each text followed by a NUL byte.
QByteArray nulEnded(std::initializer_list<const char *> texts)
{
    QByteArray out;
    for (const char *text : texts)
        out += QByteArray(text) + '\0';
    return out;
}

// Collects names in listing order, so one comparison checks both filtering and sorting.
QStringList names(const QList<DeviceFileItem> &items)
{
    QStringList list;
    for (const auto &i : items)
        list << i.name;
    return list;
}

TEST(ShellQuote, WrapsAndEscapesSingleQuotes)
{
    // Each single quote closes the quoting, adds an escaped quote and reopens it. An empty string
    // becomes '' so the argument still exists.
    EXPECT_EQ(shellQuote(QStringLiteral("/sdcard/it's")), QStringLiteral("'/sdcard/it'\\''s'"));
    EXPECT_EQ(shellQuote(QString()), QStringLiteral("''"));
    // Inside single quotes, $(), backticks, double quotes and a newline stay literal, so no shell
    // expansion can run.
    EXPECT_EQ(shellQuote(QStringLiteral("$(reboot); `x` \"y\"\n")), QStringLiteral("'$(reboot); `x` \"y\"\n'"));
}

TEST(DeviceListingParser, PathsKindsSizesAndTimes)
{
    // The expected list drops the record with kind "x", the name with a slash and the name "..".
    // Sizes "x1" and "+9" show that a leading plus is accepted but other non-digits are not.
    const QByteArray out = record("d", "4096", "1700000000", "sdcard") + record("f", "12", "0", ".zhidden")
                           + record("f", "x1", "-5", "..data") + record("f", "7", " 1700000000", "line\nfeed")
                           + record("d", "4096", "4102444800", "system") + record("f", "1", "4102444801", "late")
                           + record("x", "1", "1", "badkind") + record("f", "1", "1", "a/b")
                           + record("f", "1", "1", "..") + record("f", "+9", "1.5", "plus");
    const auto items = ADBService::parseDeviceDirectoryListing(QString::fromUtf8(out), QStringLiteral("/"));
    ASSERT_EQ(names(items), (QStringList{QStringLiteral("sdcard"), QStringLiteral("system"), QStringLiteral("..data"),
                                         QStringLiteral(".zhidden"), QStringLiteral("late"),
                                         QStringLiteral("line\nfeed"), QStringLiteral("plus")}));
    // A folder has no size even though its record says 4096.
    EXPECT_EQ(items[0], (DeviceFileItem{QStringLiteral("/sdcard"), QStringLiteral("sdcard"), true, std::nullopt,
                                        QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}));
    // 4102444800 is accepted and 4102444801 ("late") is not, so the inclusive upper bound of a
    // time is exactly this date.
    EXPECT_EQ(items[1].modifiedAt, QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(items[3].size, 12);
    // A time of 0 counts as unknown, while a size of 12 is kept.
    EXPECT_EQ(items[3].modifiedAt, std::nullopt);
    EXPECT_EQ(items[2].size, std::nullopt);
    EXPECT_EQ(items[4].modifiedAt, std::nullopt);
    EXPECT_EQ(items[5].modifiedAt, std::nullopt); // a leading space is not a number
    EXPECT_EQ(items[6].size, 9);
    // "1.5" seconds becomes 1500 ms, so fractional seconds are parsed.
    EXPECT_EQ(items[6].modifiedAt, QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));

    // A trailing slash, a missing leading slash and doubled slashes in the base all give the same
    // child path.
    for (const QString &base : {QStringLiteral("/sdcard/"), QStringLiteral("sdcard"), QStringLiteral("//sdcard//")})
        EXPECT_EQ(ADBService::parseDeviceDirectoryListing(QString::fromUtf8(record("f", "1", "1", "a.txt")), base)
                      .value(0).path,
                  QStringLiteral("/sdcard/a.txt"));
    EXPECT_TRUE(ADBService::parseDeviceDirectoryListing(QString(), QStringLiteral("/")).isEmpty());
    // The octal escapes give only three fields and no final NUL, so a truncated record yields no
    // item.
    EXPECT_TRUE(ADBService::parseDeviceDirectoryListing(QStringLiteral("f\0001\0001"), QStringLiteral("/")).isEmpty());
}

TEST(DeviceListingParser, FoldersFirstThenNamesIgnoringCase)
{
    // Folders "A" and "b" come before the files, and each group sorts without regard to case.
    const QByteArray out = record("f", "1", "1", "B.txt") + record("d", "0", "1", "b") + record("f", "1", "1", "a.txt")
                           + record("d", "0", "1", "A");
    EXPECT_EQ(names(ADBService::parseDeviceDirectoryListing(QString::fromUtf8(out), QStringLiteral("/x"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("a.txt"), QStringLiteral("B.txt")}));
}

class DeviceFiles : public ::testing::Test {
protected:
    FakeTool fake;
    // The service runs the fake tool in place of adb, so every call can be checked in
    // fake.calls().
    ADBService adb{fake.adbPath()};
    QStringList shell(const QString &line) const { return {QStringLiteral("-s"), kSerial, QStringLiteral("shell"), line}; }
};

TEST_F(DeviceFiles, ListingRunsTheQuotedScriptAndParsesTheOutput)
{
    const QString path = QStringLiteral("/sdcard/it's");
    // The quote in the path is written as '\'' inside the cd argument.
    const QStringList command = shell(QStringLiteral("cd '/sdcard/it'\\''s'") + listingScript());
    // The raw bytes hold a Cyrillic folder name, which tests UTF-8 decoding and folder-first
    // order.
    fake.on(command, {.outBytes = record("f", "3", "1700000000", "a.txt") + record("d", "0", "0", "Папка")});
    const auto listing = runSync(adb.listDeviceDirectory(path, kSerial));
    EXPECT_TRUE(listing.result.succeeded());
    EXPECT_EQ(names(listing.items), (QStringList{QStringLiteral("Папка"), QStringLiteral("a.txt")}));
    EXPECT_EQ(listing.items.value(0).path, QStringLiteral("/sdcard/it's/Папка"));
    EXPECT_EQ(fake.calls(), QList<QStringList>{command});

    // Empty output with success is a valid empty folder, not an error.
    fake.on(command, {.out = QString()});
    const auto empty = runSync(adb.listDeviceDirectory(path, kSerial));
    EXPECT_TRUE(empty.result.succeeded());
    EXPECT_TRUE(empty.items.isEmpty());

    // A non-zero exit discards the stdout records, even though a parsable record is present.
    fake.on(command, {.out = record("f", "3", "1", "a.txt"), .err = QStringLiteral("cd: /sdcard/it's: No such file"),
                      .exit = 1});
    const auto missing = runSync(adb.listDeviceDirectory(path, kSerial));
    EXPECT_EQ(missing.result.exitCode, 1);
    EXPECT_EQ(missing.result.stdErr, QStringLiteral("cd: /sdcard/it's: No such file"));
    EXPECT_TRUE(missing.items.isEmpty());
}

// A relative path that begins with "-" is never read as an option of cd.
TEST_F(DeviceFiles, RelativeListingPathIsAnchoredToTheCurrentFolder)
{
    // A default reply answers any command, so only the recorded argument lists matter here.
    fake.setDefault({});
    runSync(adb.listDeviceDirectory(QStringLiteral("-P"), kSerial));
    runSync(adb.listDeviceDirectory(QStringLiteral("Download"), kSerial));
    EXPECT_EQ(fake.calls(), (QList<QStringList>{shell(QStringLiteral("cd './-P'") + listingScript()),
                                                shell(QStringLiteral("cd './Download'") + listingScript())}));
}

TEST_F(DeviceFiles, NameThatIsNotUtf8SpoilsOnlyItsOwnRecord)
{
    // Two names whose bad bytes differ but read alike, beside good ones: every good name is
    // listed as usual, each bad one once, readable, marked and with an identity of its own.
    fake.onPrefix(shell(QStringLiteral("cd '/sdcard'")).mid(0, 3),
                  {.outBytes = record("f", "3", "1", "good.txt") + record("d", "0", "1", QByteArray("bad\xff", 4)) +
                               record("f", "3", "1", QByteArray("bad\xfe", 4)) +
                               record("f", "5", "1", "\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82.txt")});
    const auto listing = runSync(adb.listDeviceDirectory(QStringLiteral("/sdcard"), kSerial));
    EXPECT_TRUE(listing.result.succeeded()) << listing.result.combinedOutput().toStdString();
    // Both invalid bytes decode to the replacement character, so the two bad names read the same.
    const QString bad = QStringLiteral("bad") + QChar(QChar::ReplacementCharacter);
    // Folders first, then the collation's order (Cyrillic before Latin).
    ASSERT_EQ(names(listing.items), (QStringList{bad, QStringLiteral("Отчёт.txt"), bad, QStringLiteral("good.txt")}));
    for (const DeviceFileItem &item : listing.items) {
        const bool good = !item.name.startsWith(QStringLiteral("bad"));
        EXPECT_EQ(item.isUsable(), good) << item.name.toStdString();
        if (good)
            EXPECT_EQ(item.path, QStringLiteral("/sdcard/") + item.name);
        else
            EXPECT_TRUE(item.path.contains(QChar(0))) << "an identity that no command can take for a path";
    }
    EXPECT_TRUE(listing.items[0].isDirectory);
    EXPECT_EQ(listing.items[2].size, 3);
    // id() separates the two bad entries even though their names are equal.
    EXPECT_NE(listing.items[0].id(), listing.items[2].id());

    // The text form of the parser knows only decodable names.
    EXPECT_TRUE(ADBService::parseDeviceDirectoryListing(QString::fromUtf8(record("f", "1", "1", "a")), QStringLiteral("/"))
                    .first()
                    .isUsable());
}

// Each change quotes its paths and puts "--" before them, so "-rf" is removed as a name, not taken
// as options.
TEST_F(DeviceFiles, ChangesQuotePathsAndPutDoubleDashFirst)
{
    fake.setDefault({});
    runSync(adb.createDeviceDirectory(QStringLiteral("/sdcard/New 'one'"), kSerial));
    runSync(adb.removeDeviceItem(QStringLiteral("-rf"), kSerial));
    runSync(adb.moveDeviceItem(QStringLiteral("/sdcard/a b"), QStringLiteral("/sdcard/it's"), kSerial));
    const QList<QStringList> expected{
        shell(QStringLiteral("mkdir -- '/sdcard/New '\\''one'\\'''")),
        shell(QStringLiteral("rm -rf -- '-rf'")),
        shell(QStringLiteral("if [ -e '/sdcard/it'\\''s' ] || [ -L '/sdcard/it'\\''s' ]; then exit 17; fi; "
                             "mv -- '/sdcard/a b' '/sdcard/it'\\''s'")),
    };
    EXPECT_EQ(fake.calls(), expected);
}

TEST_F(DeviceFiles, MoveAndPushNeverReplaceAnExistingItem)
{
    // Every call reports the target-exists code, and the service turns it into its own message
    // naming the target.
    fake.setDefault({.exit = ADBService::kTargetExistsExitCode});
    const auto moved = runSync(adb.moveDeviceItem(QStringLiteral("/sdcard/a"), QStringLiteral("/sdcard/b"), kSerial));
    EXPECT_EQ(moved.exitCode, ADBService::kTargetExistsExitCode);
    EXPECT_EQ(moved.stdErr, QStringLiteral("На устройстве уже есть «/sdcard/b»; ничего не заменено"));

    // Before a push, a separate shell check ends with "exit 0", and adb push runs only if that
    // check succeeds.
    const QStringList check = shell(QStringLiteral("if [ -e '/sdcard/b.txt' ] || [ -L '/sdcard/b.txt' ]; then exit 17; fi; exit 0"));
    fake.clearCalls();
    const auto pushed = runSync(adb.pushLocalItem(QStringLiteral("/home/u/b.txt"), QStringLiteral("/sdcard/b.txt"), kSerial));
    EXPECT_FALSE(pushed.succeeded());
    EXPECT_TRUE(pushed.stdErr.contains(QStringLiteral("уже есть")));
    // Only the check was recorded, so the failed check stopped the push.
    EXPECT_EQ(fake.calls(), QList<QStringList>{check}); // nothing pushed

    fake.setDefault({});
    fake.clearCalls();
    // Once the check succeeds, the push follows as a plain "push LOCAL REMOTE" call.
    EXPECT_TRUE(runSync(adb.pushLocalItem(QStringLiteral("/home/u/b.txt"), QStringLiteral("/sdcard/b.txt"), kSerial)).succeeded());
    const QList<QStringList> expected{
        check,
        {QStringLiteral("-s"), kSerial, QStringLiteral("push"), QStringLiteral("/home/u/b.txt"), QStringLiteral("/sdcard/b.txt")},
    };
    EXPECT_EQ(fake.calls(), expected);
}

TEST_F(DeviceFiles, ExistenceCheckWorksInARealShell)
{
    // The same line the device gets, run by a local POSIX shell. A "%1" in the target is its own.
    QTemporaryDir dir;
    const QString from = dir.path() + QStringLiteral("/it's a");
    // The leading dash tests the "--" guard, and "%1" catches any stray argument substitution into
    // the line.
    const QString to = dir.path() + QStringLiteral("/-b %1");
    QFile(from).open(QIODevice::WriteOnly);
    QFile(to).open(QIODevice::WriteOnly);
    fake.setDefault({});
    runSync(adb.moveDeviceItem(from, to, kSerial));
    // Index 3 is the shell line after "-s", the serial and "shell".
    const QString line = fake.calls().value(0).value(3);
    // The target exists, so the line exits 17 and the source stays in place.
    EXPECT_EQ(runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line}).exitCode, 17);
    EXPECT_TRUE(QFile::exists(from));
    QFile::remove(to);
    // Once the target is gone, the same line runs mv.
    EXPECT_EQ(runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(to));
    EXPECT_FALSE(QFile::exists(from));
}

// A device shell without the listing's tools: without printf the listing fails and names what is
// missing, whatever the exit code says (a device without the shell protocol reports 0); without
// stat the entries come without size and time; a real size of 0 stays 0.
TEST_F(DeviceFiles, AListingWithoutTheShellsToolsSaysWhichAreMissing)
{
    // Each case sets the reply, whether it should list, the tools reported missing, the expected
    // error and the sizes of files only.
    struct Case {
        const char *what;
        QByteArray out;
        int exit;
        bool listed;
        QStringList missing;
        QString error;
        QList<std::optional<qint64>> sizes;
    };
    const QString both = QStringLiteral(
        "На Android нет команд printf и stat, которыми файловый менеджер читает папки: нужен Android 6.0 или новее");
    const QString printfOnly = QStringLiteral(
        "На Android нет команды printf, которой файловый менеджер читает папки: нужен Android 6.0 или новее");
    const Case cases[] = {
        {"no printf, no stat", "kestrel-missing-tools: printf stat\n", 127, false, S({"printf", "stat"}), both, {}},
        {"no printf, no exit code", "kestrel-missing-tools: printf\n", 0, false, S({"printf"}), printfOnly, {}},
        {"no stat", nulEnded({"!", "", "", "stat"}) + record("d", "", "", "Папка") + record("f", "", "", "a.txt"), 0,
         true, S({"stat"}), QString(), {std::nullopt}},
        {"every tool", record("f", "0", "1700000000", "empty.txt") + record("f", "5", "1700000000", "five.txt"), 0,
         true, {}, QString(), {0, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.setDefault({.err = c.listed ? QString() : QStringLiteral("/system/bin/sh: printf: not found"),
                         .exit = c.exit, .outBytes = c.out});
        const auto listing = runSync(adb.listDeviceDirectory(QStringLiteral("/sdcard"), kSerial));
        EXPECT_EQ(listing.result.succeeded(), c.listed);
        EXPECT_EQ(listing.missingTools, c.missing);
        if (!c.listed)
            EXPECT_EQ(listing.result.stdErr, c.error);
        QList<std::optional<qint64>> sizes;
        for (const DeviceFileItem &item : listing.items)
            if (!item.isDirectory)
                sizes << item.size;
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(listing.items.size(), c.listed ? 2 : 0);
        for (const DeviceFileItem &item : listing.items)
            EXPECT_EQ(item.modifiedAt.has_value(), c.missing.isEmpty()) << item.name.toStdString();
    }
}

// A reply is read only if each record ends in NUL and the last is "done". Other records must be
// "./" plus a name, which is returned without the prefix. "." stands for the folder itself.
// Anything else gives nullopt, and only a bare "done" gives an empty list.
TEST(DeviceFolderCheck, OnlyAWholeAnswerIsRead)
{
    struct Case {
        QByteArray out;
        std::optional<QStringList> folders;
    };
    const Case cases[] = {
        {nulEnded({"done"}), QStringList()},
        {nulEnded({".", "done"}), S({"."})},
        {nulEnded({"./a b", "./x/it's \"q\"", "./line\nbreak", "./Фото/-n", "done"}),
         S({"a b", "x/it's \"q\"", "line\nbreak", "Фото/-n"})},
        {QByteArray(), std::nullopt},
        {nulEnded({"./a"}), std::nullopt},                       // cut short
        {nulEnded({"./a"}) + "done", std::nullopt},              // no closing NUL
        {nulEnded({"/sdcard/a", "done"}), std::nullopt},         // not a relative path
        {nulEnded({"./", "done"}), std::nullopt},                // no name
        {nulEnded({"done", "./a"}), std::nullopt},               // a record after the end
        {QByteArray("/system/bin/sh: printf: not found\n"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::parseUnreadableFolders(c.out), c.folders) << c.out.toStdString();
}

TEST_F(DeviceFiles, TheFolderCheckQuotesItsPathAndSaysWhyItKnowsNothing)
{
    // cd's errors are silenced and "&&" stops the walk when cd fails. The whole line is fixed
    // here, so the reply matches it exactly.
    const QStringList command = shell(ADBService::unreadableFoldersCommand(QStringLiteral("/sdcard/it's")));
    EXPECT_TRUE(command.value(3).startsWith(QStringLiteral("cd '/sdcard/it'\\''s' 2>/dev/null && "))) << command.value(3).toStdString();
    fake.on(command, {.outBytes = nulEnded({"./closed", "./a/b c", "done"})});
    const UnreadableDeviceFolders found = runSync(adb.unreadableDeviceFolders(QStringLiteral("/sdcard/it's"), kSerial));
    EXPECT_TRUE(found.result.succeeded());
    EXPECT_EQ(found.folders, S({"closed", "a/b c"}));
    EXPECT_EQ(fake.calls(), QList<QStringList>{command});

    struct Case {
        FakeResponse answer;
        QString why;
    };
    // Each failure is reported with the text that explains it: adb's stderr, stdout that could not
    // be parsed, a cut-off answer as received, or a fixed message when nothing came back.
    const Case cases[] = {
        {{.err = QStringLiteral("error: device offline"), .exit = 1}, QStringLiteral("error: device offline")},
        {{.out = QStringLiteral("/system/bin/sh: printf: not found\n")}, QStringLiteral("/system/bin/sh: printf: not found")},
        {{.outBytes = nulEnded({"./closed"})}, QStringLiteral("./closed")},
        {{}, QStringLiteral("Android не ответил")},
    };
    for (const Case &c : cases) {
        fake.on(command, c.answer);
        const UnreadableDeviceFolders unknown = runSync(adb.unreadableDeviceFolders(QStringLiteral("/sdcard/it's"), kSerial));
        EXPECT_FALSE(unknown.result.succeeded()) << c.why.toStdString();
        EXPECT_EQ(unknown.result.combinedOutput().trimmed(), c.why);
        EXPECT_TRUE(unknown.folders.isEmpty());
    }
}

// The listing and the folder check as a device's shell runs them: an adb stand-in that runs the
// line it is given in a local POSIX shell, in the folder it names. `prelude` goes before the line
// (a stand-in for a missing tool), `path` is the shell's PATH.
class LocalShell : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/root");
    QString adbPath = dir.path() + QStringLiteral("/adb");
    ADBService adb{adbPath};

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root));
        QFile script(adbPath);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // "-s SERIAL shell LINE": the line runs as the device's shell would run it, one with the
        // shell protocol.
        script.write("#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "[ \"$3\" = features ] && echo shell_v2 && exit 0\n"
                     "prelude=$(cat \"$here/prelude\")\n"
                     "exec env PATH=\"$(cat \"$here/path\")\" /bin/sh -c \"$prelude\n$4\"\n");
        script.close();
        QFile::setPermissions(adbPath, QFile::permissions(adbPath) | QFileDevice::ExeOwner);
        // By default there is no prelude and the usual system PATH is used.
        use(QString(), QStringLiteral("/usr/bin:/bin"));
    }
    // The script reads both files on each call, so a case can change them without rewriting the
    // script.
    void use(const QString &prelude, const QString &path)
    {
        for (const auto &[name, text] : {std::pair{QStringLiteral("prelude"), prelude}, std::pair{QStringLiteral("path"), path}}) {
            QFile file(dir.path() + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
    }
    void write(const QString &relative, const QByteArray &content)
    {
        // Parent folders are made first, so a relative path may name nested folders.
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(LocalShell, TheListingTellsMissingToolsFromPresentOnes)
{
    write(QStringLiteral("it's \"q\".txt"), "12345");
    // An empty file named "-n" checks that a size of 0 survives and that a dash name is not taken
    // as an option.
    write(QStringLiteral("-n"), "");
    write(QStringLiteral(".hidden/Фото.jpg"), "jpg");
    struct Case {
        const char *what;
        QString prelude;
        QString path;
        bool listed;
        QStringList missing;
    };
    // A shell function named printf shadows the real one and fails with 127, like a shell without
    // it.
    const QString notFound = QStringLiteral("printf() { echo \"sh: printf: not found\" >&2; return 127; }\n");
    const Case cases[] = {
        {"every tool", QString(), QStringLiteral("/usr/bin:/bin"), true, {}},
        {"no stat", QString(), dir.path() + QStringLiteral("/nothing"), true, S({"stat"})},
        {"no printf", notFound, QStringLiteral("/usr/bin:/bin"), false, S({"printf"})},
        {"neither", notFound, dir.path() + QStringLiteral("/nothing"), false, S({"printf", "stat"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        use(c.prelude, c.path);
        const auto listing = runSync(adb.listDeviceDirectory(root, QStringLiteral("R58M")));
        EXPECT_EQ(listing.result.succeeded(), c.listed) << listing.result.combinedOutput().toStdString();
        EXPECT_EQ(listing.missingTools, c.missing);
        if (!c.listed) {
            EXPECT_EQ(listing.result.stdErr, ADBService::missingListingToolsText(c.missing));
            EXPECT_TRUE(listing.items.isEmpty());
            continue;
        }
        // The hidden folder is first, then the files in case-insensitive order, and "." and ".."
        // never appear.
        ASSERT_EQ(names(listing.items), S({".hidden", "-n", "it's \"q\".txt"}));
        const bool stat = c.missing.isEmpty();
        EXPECT_EQ(listing.items[1].size, stat ? std::optional<qint64>(0) : std::nullopt);
        EXPECT_EQ(listing.items[2].size, stat ? std::optional<qint64>(5) : std::nullopt);
        EXPECT_EQ(listing.items[2].modifiedAt.has_value(), stat);
    }
}

// Every folder of a readable tree is read, names of every kind included, and a link is not
// followed; a folder that cannot be entered is itself unread.
TEST_F(LocalShell, TheFolderCheckWalksTheWholeTree)
{
    // Root enters a folder whatever its modes.
    if (checkedAsUnprivilegedUser())
        return;
    // Nested, dash-led, hidden, "..x", newline and non-ASCII folder names must all be visited.
    for (const char *folder : {"a b/it's \"q\"/deep", "-n/x", ".hidden/.inner", "..odd", "line\nbreak", "Фото «лето»"})
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QString::fromUtf8(folder)));
    write(QStringLiteral("a b/file.txt"), "x");
    // A dangling link and a link back to root check that the walk skips links and cannot loop.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), root + QStringLiteral("/dangling")));
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/a b/loop")));
    // A walk through every folder: a stand-in for the shell's own check notes each one it tests.
    use(QStringLiteral("r() { [ \"$1\" = -r ] && echo \"$2\" >> '%1'; command [ \"$@\"; }; alias [=r\n")
            .arg(dir.path() + QStringLiteral("/tested")),
        QStringLiteral("/usr/bin:/bin"));
    const UnreadableDeviceFolders found = runSync(adb.unreadableDeviceFolders(root, QStringLiteral("R58M")));
    EXPECT_TRUE(found.result.succeeded()) << found.result.combinedOutput().toStdString();
    EXPECT_EQ(found.folders, QStringList());
    QFile tested(dir.path() + QStringLiteral("/tested"));
    ASSERT_TRUE(tested.open(QIODevice::ReadOnly));
    QStringList walked = QString::fromUtf8(tested.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    walked.sort();
    EXPECT_TRUE(walked.contains(QStringLiteral("./a b/it's \"q\"/deep"))) << walked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("./-n/x")));
    EXPECT_TRUE(walked.contains(QStringLiteral("./.hidden/.inner")));
    EXPECT_TRUE(walked.contains(QStringLiteral("./..odd")));
    EXPECT_TRUE(walked.contains(QStringLiteral("./Фото «лето»")));
    EXPECT_FALSE(walked.filter(QStringLiteral("loop")).size() > 0) << "a link was followed";

    use(QString(), QStringLiteral("/usr/bin:/bin"));
    // A folder that does not exist is reported as "." itself, and the call still succeeds.
    const UnreadableDeviceFolders gone = runSync(adb.unreadableDeviceFolders(root + QStringLiteral("/missing"), QStringLiteral("R58M")));
    EXPECT_TRUE(gone.result.succeeded());
    EXPECT_EQ(gone.folders, S({"."}));

    // One that can be read but not entered: its names list, its files cannot be copied.
    write(QStringLiteral("a b/shut/photo.jpg"), "jpg");
    const QString shut = root + QStringLiteral("/a b/shut");
    // With read but no execute permission, the names can be listed but the folder cannot be
    // entered, so it counts as unread.
    ASSERT_TRUE(QFile::setPermissions(shut, QFileDevice::ReadOwner));
    // The guard restores the mode so the temporary folder can be removed afterwards.
    const auto reopened = qScopeGuard([&] {
        QFile::setPermissions(shut, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const UnreadableDeviceFolders closed = runSync(adb.unreadableDeviceFolders(root, QStringLiteral("R58M")));
    EXPECT_TRUE(closed.result.succeeded()) << closed.result.combinedOutput().toStdString();
    EXPECT_EQ(closed.folders, S({"a b/shut"}));
}

} // namespace
