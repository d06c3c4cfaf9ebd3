#include "bridge/ADBService.h"
#include "bridge/ShellStatus.h"

#include "FakeTool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

ChildRun childRun(int exitCode, const QByteArray &out, const QByteArray &err = {}, bool timedOut = false)
{
    ChildRun run;
    run.exitCode = exitCode;
    run.stdOut = out;
    run.stdErr = err;
    run.timedOut = timedOut;
    return run;
}

QByteArray record(const char *kind, const char *size, const char *time, const QByteArray &name)
{
    return QByteArray(kind) + '\0' + size + '\0' + time + '\0' + name + '\0';
}

const QByteArray kCutOff = QStringLiteral("Android не сообщил, чем закончилась команда: ответ оборван").toUtf8();

// What a phone without the shell protocol answers, as adb hands it on: the status is read, the
// line removed and the terminal's CRLF undone; a run that never printed its status failed.
TEST(ShellStatus, ReadsTheStatusLineTheCommandPrinted)
{
    struct Case {
        const char *what;
        ChildRun answer;
        int exitCode;
        QByteArray out, err;
    };
    const Case cases[] = {
        {"done", childRun(0, "Success\r\nkestrel-status:0\r\n"), 0, "Success\n", {}},
        {"refused", childRun(0, "rm: /system/build.prop: Read-only file system\r\nkestrel-status:1\r\n"), 1,
         "rm: /system/build.prop: Read-only file system\n", {}},
        {"its own exit", childRun(0, "kestrel-status:17\r\n"), 17, "", {}},
        {"output without a last line end", childRun(0, record("d", "", "", "DCIM") + "kestrel-status:0\r\n"), 0,
         record("d", "", "", "DCIM"), {}},
        {"a carriage return of the command's own", childRun(0, "x\r\r\nkestrel-status:0\r\n"), 0, "x\r\n", {}},
        {"cut off before the status", childRun(0, "Package com.a new st"), -1, "Package com.a new st", kCutOff},
        {"the status text inside the output", childRun(0, "kestrel-status:0 is a name\r\n"), -1, "kestrel-status:0 is a name\n",
         kCutOff},
        {"no number", childRun(0, "kestrel-status:\r\n"), -1, "kestrel-status:\n", kCutOff},
        {"adb's own failure", childRun(1, "", "error: device offline\n"), 1, "", "error: device offline\n"},
        {"adb's time limit", childRun(-1, "partial", {}, true), -1, "partial", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun read = ShellStatus::read(c.answer);
        EXPECT_EQ(read.exitCode, c.exitCode);
        EXPECT_EQ(read.stdOut, c.out);
        EXPECT_EQ(read.stdErr, c.err);
    }
}

// The line a phone without the shell protocol runs reports what the command itself did, in a
// real shell: its status (its own "exit N" too), its output, nothing more.
TEST(ShellStatus, TheStatusLineTellsWhatTheCommandDid)
{
    const QString commands[] = {
        QStringLiteral("true"),
        QStringLiteral("false"),
        QStringLiteral("exit 17"),
        QStringLiteral("if [ -e /kestrel-nowhere ] || [ -L /kestrel-nowhere ]; then exit 17; fi; echo free"),
        QStringLiteral("cd /kestrel-nowhere 2>/dev/null || exit 1\necho unreachable"),
        QStringLiteral("echo shown # a comment closes the line"),
        QStringLiteral("(exit 3)"),
        QStringLiteral("printf 'a\\000b'"),
        QStringLiteral("echo '%1 %2 $?'; exit 2"),
    };
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        const ChildRun plain = runChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, 10s);
        const ChildRun read = ShellStatus::read(
            runChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ShellStatus::withStatusLine(command)}, 10s));
        EXPECT_EQ(read.exitCode, plain.exitCode);
        EXPECT_EQ(read.stdOut, plain.stdOut);
    }
}

TEST(ShellStatus, FeaturesWithoutTheShellProtocol)
{
    EXPECT_FALSE(ShellStatus::lacksShellProtocol("shell_v2\ncmd\nstat_v2\n"));
    EXPECT_FALSE(ShellStatus::lacksShellProtocol("cmd\r\nshell_v2\r\n"));
    EXPECT_TRUE(ShellStatus::lacksShellProtocol(""));
    EXPECT_TRUE(ShellStatus::lacksShellProtocol("cmd\nshell_v2x\nstat_v2\n"));
}

// Only a phone whose adb lists no shell protocol gets the status line; the others get the line as
// it was. adb is asked once per phone, again once the phone was forgotten, and every time it
// could not answer.
TEST(ShellStatus, OnlyAPhoneWithoutTheProtocolGetsTheStatusLine)
{
    FakeTool fake;
    const ADBService adb(fake.adbPath());
    const QString removal = QStringLiteral("rm -rf -- '/system/build.prop'");
    const QStringList shell{QStringLiteral("shell"), removal};
    fake.on({QStringLiteral("-s"), QStringLiteral("OLD"), QStringLiteral("features")}, {});
    fake.on({QStringLiteral("-s"), QStringLiteral("GONE"), QStringLiteral("features")},
            {.err = QStringLiteral("error: device 'GONE' not found\n"), .exit = 1});
    fake.on({QStringLiteral("-s"), QStringLiteral("OLD"), QStringLiteral("shell"), ShellStatus::withStatusLine(removal)},
            {.out = QStringLiteral("rm: /system/build.prop: Read-only file system\r\nkestrel-status:1\r\n")});
    fake.on({QStringLiteral("-s"), QStringLiteral("NEW"), QStringLiteral("shell"), removal},
            {.err = QStringLiteral("rm: /system/build.prop: Read-only file system\n"), .exit = 1});
    fake.on({QStringLiteral("-s"), QStringLiteral("GONE"), QStringLiteral("shell"), ShellStatus::withStatusLine(removal)},
            {.err = QStringLiteral("error: device 'GONE' not found\n"), .exit = 1});

    for (int round = 0; round < 2; ++round) {
        const CommandResult old = runSync(adb.run(shell, QStringLiteral("OLD")));
        EXPECT_EQ(old, (CommandResult{1, QStringLiteral("rm: /system/build.prop: Read-only file system\n"), QString()}));
        const CommandResult current = runSync(adb.run(shell, QStringLiteral("NEW")));
        EXPECT_EQ(current, (CommandResult{1, QString(), QStringLiteral("rm: /system/build.prop: Read-only file system\n")}));
        EXPECT_EQ(runSync(adb.run(shell, QStringLiteral("GONE"))).exitCode, 1);
        // Runs that are no device shell line are never asked about.
        runSync(adb.run({QStringLiteral("pull"), QStringLiteral("/sdcard/a"), QStringLiteral("/tmp/a")}, QStringLiteral("OLD")));
    }
    const auto asked = [&](const char *serial) {
        return fake.featureQueries().count({QStringLiteral("-s"), QString::fromLatin1(serial), QStringLiteral("features")});
    };
    EXPECT_EQ(asked("OLD"), 1);
    EXPECT_EQ(asked("NEW"), 1);
    EXPECT_EQ(asked("GONE"), 2);
    EXPECT_EQ(fake.calls().count({QStringLiteral("-s"), QStringLiteral("NEW"), QStringLiteral("shell"), removal}), 2);

    ShellStatus::forget(QStringLiteral("OLD"));
    runSync(adb.run(shell, QStringLiteral("OLD")));
    EXPECT_EQ(asked("OLD"), 2);
}

// A folder listing on such a phone: a folder the phone will not read is refused, never an
// empty folder, and one it reads lists its entries.
TEST(ShellStatus, AListingOnAPhoneWithoutTheProtocolTellsARefusalFromAnEmptyFolder)
{
    FakeTool fake;
    const ADBService adb(fake.adbPath());
    fake.on({QStringLiteral("-s"), QStringLiteral("OLD"), QStringLiteral("features")}, {});
    const auto answerListing = [&](const QString &path, const QByteArray &out) {
        fake.on({QStringLiteral("-s"), QStringLiteral("OLD"), QStringLiteral("shell"),
                 ShellStatus::withStatusLine(ADBService::deviceListingCommand(path))},
                {.outBytes = out});
    };
    answerListing(QStringLiteral("/data"), "kestrel-status:1\r\n");
    answerListing(QStringLiteral("/sdcard/Empty"), "kestrel-status:0\r\n");
    // A name with a line break: the terminal wrote it as CRLF.
    answerListing(QStringLiteral("/sdcard"),
                  record("d", "1", "1700000000", "DCIM") + record("f", "3", "1700000000", "a\r\nb") + "kestrel-status:0\r\n");

    const DeviceDirectoryListing refused = runSync(adb.listDeviceDirectory(QStringLiteral("/data"), QStringLiteral("OLD")));
    EXPECT_EQ(refused.result.exitCode, 1);
    EXPECT_TRUE(refused.items.isEmpty());
    const DeviceDirectoryListing empty = runSync(adb.listDeviceDirectory(QStringLiteral("/sdcard/Empty"), QStringLiteral("OLD")));
    EXPECT_TRUE(empty.result.succeeded());
    EXPECT_TRUE(empty.items.isEmpty());
    const DeviceDirectoryListing listed = runSync(adb.listDeviceDirectory(QStringLiteral("/sdcard"), QStringLiteral("OLD")));
    ASSERT_TRUE(listed.result.succeeded()) << listed.result.stdErr.toStdString();
    ASSERT_EQ(listed.items.size(), 2);
    EXPECT_EQ(listed.items.at(0).name, QStringLiteral("DCIM"));
    EXPECT_EQ(listed.items.at(1).name, QStringLiteral("a\nb")); // the terminal's CRLF undone inside a name too
}

} // namespace
