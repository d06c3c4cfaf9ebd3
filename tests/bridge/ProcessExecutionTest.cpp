/*
 * Exercises runProcess on real `/bin/sh` children: stream collection, UTF-8 decoding, empty
 * standard input, time limits and the failure to start. It also covers CommandResult's helpers and
 * endChildProcesses ending runs started in processThreadPool, both text and byte runs.
 * ADBService::run's placement of "-s SERIAL" and the adb and fastboot locators are checked too.
 * The locator cases build executables under a temporary root and point a ToolSearchEnvironment at
 * them, so the search order can be read from which file wins as more are added.
 */
#include "bridge/ADBService.h"
#include "bridge/ProcessExecution.h"
#include "bridge/RawProcess.h"

#include "FakeTool.h"
#include "TestSupport.h"

#include <QFile>
#include <QElapsedTimer>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the script through `/bin/sh -c`; with no timeout given the run has no limit.
CommandResult sh(const QString &script, RunTimeout timeout = std::nullopt)
{
    return runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, timeout);
}

TEST(CommandResult, CombinedOutputJoinsOnlyNonBlankTexts)
{
    struct Case { QString out, err, combined; };
    // Texts that are only whitespace are left out. When both are non-blank they are joined so that
    // a blank line separates them ("a\n" and "b" give "a\n\nb"), and two blank texts give an empty
    // string.
    const Case cases[] = {
        {QStringLiteral(" \n"), QStringLiteral("boom"), QStringLiteral("boom")},
        {QStringLiteral("a\n"), QStringLiteral("b"), QStringLiteral("a\n\nb")},
        {QStringLiteral("  "), QStringLiteral("\n"), QString()},
        {QStringLiteral("x"), QString(), QStringLiteral("x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ((CommandResult{1, c.out, c.err}.combinedOutput()), c.combined) << c.out.toStdString();
    // Only exit code 0 counts as success; -1, used for failures to run, does not.
    EXPECT_TRUE((CommandResult{0, {}, {}}.succeeded()));
    EXPECT_FALSE((CommandResult{-1, {}, {}}.succeeded()));
}

TEST(RunProcess, CollectsBothStreamsAndExitCode)
{
    // Non-ASCII output must come back decoded as UTF-8 on both streams.
    const auto r = sh(QStringLiteral("printf 'привет'; printf 'oops' >&2; exit 3"));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.stdOut, QStringLiteral("привет"));
    EXPECT_EQ(r.stdErr, QStringLiteral("oops"));
}

TEST(RunProcess, LargeStderrBeforeStdoutDoesNotDeadlock)
{
    // A megabyte on stderr before anything reaches stdout fills a pipe buffer. If only one stream
    // were drained at a time, the child would block and the run would never end.
    const auto r = sh(QStringLiteral("head -c 1000000 /dev/zero | tr '\\0' e >&2; echo done"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdErr.size(), 1000000);
    EXPECT_EQ(r.stdOut, QStringLiteral("done\n"));
}

TEST(RunProcess, InvalidUtf8EmptiesOnlyThatStream)
{
    // The byte 0xFF makes stdout invalid UTF-8, so stdout comes back empty. stderr and the exit
    // code are unaffected.
    const auto r = sh(QStringLiteral("printf 'ok\\377'; printf 'fine' >&2; exit 2"));
    EXPECT_EQ(r.stdOut, QString());
    EXPECT_EQ(r.stdErr, QStringLiteral("fine"));
    EXPECT_EQ(r.exitCode, 2);
}

TEST(RunProcess, MissingExecutableFailsToStart)
{
    // A program that cannot start gives exit code -1, no stdout and a non-empty error text.
    const auto r = runProcess(QStringLiteral("/nonexistent/adb"), {QStringLiteral("devices")});
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.stdOut.isEmpty());
    EXPECT_FALSE(r.stdErr.isEmpty());
}

TEST(RunProcess, StandardInputIsEmpty)
{
    // `cat` would wait forever on an open input; it returns at once only because standard input is
    // empty.
    const auto r = sh(QStringLiteral("cat; echo end"));
    EXPECT_EQ(r.stdOut, QStringLiteral("end\n"));
}

TEST(RunProcess, TimeoutTerminatesAndKills)
{
    // Both children would run 30 s; the limit ends them long before.
    QElapsedTimer t;
    t.start();
    // After the 1 s limit the run reports -1, keeps the output printed so far and adds the
    // time-limit message to stderr.
    auto r = sh(QStringLiteral("echo started; sleep 30"), std::chrono::milliseconds(1000));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.stdOut.startsWith(QStringLiteral("started"))); // what came before the limit is kept
    EXPECT_TRUE(r.stdErr.contains(QStringLiteral("не завершилась")));
    EXPECT_LT(t.elapsed(), 20000);

    t.restart();
    // The script ignores the terminate signal, so only a kill can end it within the 20 s bound.
    r = sh(QStringLiteral("trap '' TERM; sleep 30"), std::chrono::milliseconds(200));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_LT(t.elapsed(), 20000);
}

// At the application's end a run that finishes within the grace keeps its own result, a run that
// would go on (even one that ignores the terminate) is ended with its group, and runs work again
// afterwards.
TEST(RunProcess, ChildrenStillRunningEndWithTheApplication)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each script touches a marker file first, so the test knows the child is running before it
    // ends children.
    const auto started = [&](const QString &name) { return QFile::exists(dir.filePath(name)); };
    // Runs are started in processThreadPool, the pool whose children endChildProcesses ends.
    const auto inPool = [&](const QString &script) {
        return QtConcurrent::run(processThreadPool(), [script] { return sh(script); });
    };
    QFuture<CommandResult> quick = inPool(QStringLiteral("touch '%1'; sleep 1; exit 7").arg(dir.filePath(QStringLiteral("quick"))));
    ASSERT_TRUE(waitUntil([&] { return started(QStringLiteral("quick")); }));
    // With a 20 s grace, the quick run finishes its 1 s sleep on its own and keeps exit code 7.
    endChildProcesses(std::chrono::seconds(20));
    EXPECT_EQ(quick.result().exitCode, 7);

    QFuture<CommandResult> endless = inPool(QStringLiteral("touch '%1'; sleep 60").arg(dir.filePath(QStringLiteral("endless"))));
    QFuture<CommandResult> stubborn =
        inPool(QStringLiteral("trap '' TERM; touch '%1'; sleep 60").arg(dir.filePath(QStringLiteral("stubborn"))));
    // A run read as bytes (a device folder's listing, a screenshot) ends with them: one that
    // waited on a phone without end held the pool, and a test's end, for as long.
    const QString rawScript = QStringLiteral("touch '%1'; sleep 60").arg(dir.filePath(QStringLiteral("raw")));
    QFuture<RawCommandResult> raw = QtConcurrent::run(processThreadPool(), [rawScript] {
        return runProcessRaw(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), rawScript});
    });
    ASSERT_TRUE(waitUntil([&] {
        return started(QStringLiteral("endless")) && started(QStringLiteral("stubborn")) && started(QStringLiteral("raw"));
    }));
    QElapsedTimer t;
    t.start();
    // A 100 ms grace is far shorter than the 60 s sleeps, so all three runs must be ended.
    endChildProcesses(std::chrono::milliseconds(100));
    EXPECT_LT(t.elapsed(), 20000);
    ASSERT_TRUE(endless.isFinished());
    ASSERT_TRUE(stubborn.isFinished());
    ASSERT_TRUE(raw.isFinished()) << "a run read as bytes outlived the application";
    // A run ended by a signal reports the signal number as its exit code: TERM for the cooperative
    // run and the byte run, KILL for the one that ignored TERM.
    EXPECT_EQ(endless.result().exitCode, SIGTERM);
    EXPECT_EQ(stubborn.result().exitCode, SIGKILL);
    EXPECT_EQ(raw.result().exitCode, SIGTERM);

    // Ending children once does not stop later runs from working.
    EXPECT_EQ(sh(QStringLiteral("exit 3")).exitCode, 3);
}

TEST(ADBServiceRun, SerialGoesFirstOnlyWhenNotEmpty)
{
    FakeTool fake;
    fake.on({QStringLiteral("devices"), QStringLiteral("-l")}, {.out = QStringLiteral("List of devices attached\n")});
    const ADBService adb(fake.adbPath());
    auto r = runSync(adb.run({QStringLiteral("devices"), QStringLiteral("-l")}));
    EXPECT_EQ(r.stdOut, QStringLiteral("List of devices attached\n"));
    // An empty serial counts as no serial, so this call records the same arguments as the first.
    runSync(adb.run({QStringLiteral("devices"), QStringLiteral("-l")}, QString()));
    runSync(adb.run({QStringLiteral("shell"), QStringLiteral("id")}, QStringLiteral("R58M")));
    const QList<QStringList> expected{
        {QStringLiteral("devices"), QStringLiteral("-l")},
        {QStringLiteral("devices"), QStringLiteral("-l")},
        {QStringLiteral("-s"), QStringLiteral("R58M"), QStringLiteral("shell"), QStringLiteral("id")},
    };
    EXPECT_EQ(fake.calls(), expected);
}

TEST(ADBServiceRun, MissingToolGivesFailedResult)
{
    const ADBService adb(QStringLiteral("/nonexistent/adb"));
    const auto r = runSync(adb.run({QStringLiteral("version")}));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(r.stdErr.isEmpty());
}

// Each test builds candidate tools under a temporary root. `make` writes a shell stub, executable
// unless asked otherwise, and returns its absolute path.
class Locators : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString make(const QString &relative, bool executable = true)
    {
        const QString p = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    : QFile::ReadOwner | QFile::WriteOwner);
        return p;
    }
    // Fixed folders and home point inside the root and PATH is empty, so no tool outside the root
    // can be found.
    ToolSearchEnvironment env()
    {
        ToolSearchEnvironment e;
        e.fixedFolders = {root.path() + QStringLiteral("/opt/homebrew/bin"), root.path() + QStringLiteral("/usr/local/bin")};
        e.home = root.path() + QStringLiteral("/home");
        e.path = QString();
        return e;
    }
};

// Each newly made file wins over the ones before it, which gives the order from highest to lowest:
// bundled platform-tools, the fixed folders, home's Library/Android/sdk, PATH, then the late
// folders. A non-executable candidate is skipped.
TEST_F(Locators, SearchOrderAndSkips)
{
    auto e = env();
    e.lateFolders = {root.path() + QStringLiteral("/home/Android/Sdk/platform-tools"),
                     root.path() + QStringLiteral("/usr/lib/android-sdk/platform-tools")};
    EXPECT_EQ(ADBService::locateADB(e), std::nullopt);

    // The late folders come last, in their order.
    const QString debianSdk = make(QStringLiteral("usr/lib/android-sdk/platform-tools/adb"));
    EXPECT_EQ(ADBService::locateADB(e), debianSdk);
    const QString studioSdk = make(QStringLiteral("home/Android/Sdk/platform-tools/adb"));
    EXPECT_EQ(ADBService::locateADB(e), studioSdk);

    const QString fromPath = make(QStringLiteral("bin/adb"));
    // The empty entries before the first ':' and after the last are ignored; only the absolute
    // middle entry counts.
    e.path = QStringLiteral(":") + root.path() + QStringLiteral("/bin:");
    EXPECT_EQ(ADBService::locateADB(e), fromPath);

    const QString sdk = make(QStringLiteral("home/Library/Android/sdk/platform-tools/adb"));
    EXPECT_EQ(ADBService::locateADB(e), sdk);

    make(QStringLiteral("opt/homebrew/bin/adb"), false); // not executable: skipped
    const QString local = make(QStringLiteral("usr/local/bin/adb"));
    EXPECT_EQ(ADBService::locateADB(e), local);

    const QString bundled = make(QStringLiteral("bundle/platform-tools/adb"));
    e.bundledPlatformTools = root.path() + QStringLiteral("/bundle/platform-tools");
    EXPECT_EQ(ADBService::locateADB(e), bundled);
}

TEST(ToolSearch, OnLinuxTheSdkFoldersComeAfterPath)
{
    // Reads the real environment, so the expected late folders depend on the platform.
    const ToolSearchEnvironment e = ToolSearchEnvironment::current();
#ifdef Q_OS_MACOS
    EXPECT_TRUE(e.lateFolders.isEmpty());
#else
    EXPECT_EQ(e.lateFolders, (QStringList{QDir::homePath() + QStringLiteral("/Android/Sdk/platform-tools"),
                                          QStringLiteral("/usr/lib/android-sdk/platform-tools")}));
#endif
}

TEST_F(Locators, RelativePathEntriesAndFoldersNeverCount)
{
    auto e = env();
    QDir().mkpath(root.path() + QStringLiteral("/dir/adb")); // a folder named adb
    // "." and "bin" are relative entries. Together with the cwd change below they would resolve to
    // real executables, so only a rule against relative entries explains the nullopt result.
    e.path = QStringLiteral(".:bin:") + root.path() + QStringLiteral("/dir");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(root.path());
    make(QStringLiteral("adb"));
    make(QStringLiteral("bin/adb"));
    EXPECT_EQ(ADBService::locateADB(e), std::nullopt);
    // Restores the working directory so later tests are not affected.
    QDir::setCurrent(cwd);
}

TEST_F(Locators, FastbootPrefersTheFolderOfAdb)
{
    auto e = env();
    const QString local = make(QStringLiteral("usr/local/bin/fastboot"));
    const QString besideAdb = make(QStringLiteral("tools/fastboot"));
    // The folder of the given adb wins over every fixed folder.
    EXPECT_EQ(ADBService::locateFastboot(root.path() + QStringLiteral("/tools/adb"), e), besideAdb);
    EXPECT_EQ(ADBService::locateFastboot(std::nullopt, e), local);
    const QString brew = make(QStringLiteral("opt/homebrew/bin/fastboot"));
    // Without an adb path the fixed folders are searched in order, so the homebrew folder wins
    // over /usr/local/bin once both hold fastboot.
    EXPECT_EQ(ADBService::locateFastboot(std::nullopt, e), brew);
}

} // namespace
