/*
 * Launches the built application as its own process beside a simulated phone and checks that,
 * untouched, it probes the phone and lists its packages, then quits cleanly on request. The app
 * runs on the offscreen platform with its XDG folders moved into the session's folder. Success is
 * read from the shell commands the phone records, not from the app's output, which goes to log
 * files. The 10 s limit is judged only when the machine was idle; the measured time is always
 * printed.
 */
#include "E2eTest.h"

#include "E2eTools.h"

#include "TimedChecks.h"
#include "bridge/DeviceSnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

class Application : public E2eTest {
protected:
    bool startsWithModel() const override { return false; }
};

// The built application, started offscreen beside a connected phone, probes it and lists
// its packages within 10 s with no action of the user, then quits cleanly when asked
// to end (SIGTERM, as a session ending sends).
TEST_F(Application, StartsProbesListsAndQuitsOnRequest)
{
    QString error;
    // The phone is connected through the session before the application starts.
    ASSERT_TRUE(session->connect(*phone, &error)) << error.toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each XDG folder is made under the session and limited to its owner; a runtime folder with
    // wider rights is rejected by Qt.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = session->path(QStringLiteral("app/") + QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setStandardOutputFile(session->path(QStringLiteral("app/output.log")));
    application.setStandardErrorFile(session->path(QStringLiteral("app/errors.log")));
    // Machine load is watched from before the start, so the time check can be skipped on a busy
    // machine.
    MachineLoad load = machineLoad();
    load.start();
    QElapsedTimer clock;
    clock.start();
    application.start(E2eTools::applicationBinary(), {});
    ASSERT_TRUE(application.waitForStarted(30000)) << application.errorString().toStdString();

    const QStringList wanted{QStringLiteral("pm list packages -f -3 --user 0"), QStringLiteral("pm list packages -f -s --user 0"),
                             QStringLiteral("pm list packages -d --user 0"),
                             QStringLiteral("pm list packages -u --user 0"), DeviceSnapshot::probeScript()};
    const auto seen = [&] {
        const QStringList commands = phone->shellCommands();
        // Every wanted command must appear among the phone's recorded shell commands, in any
        // order.
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &c) { return commands.contains(c); });
    };
    // Waited for longer than allowed, so a slow start shows its real time in the failure.
    const bool reached = eventually([&] { return seen() || application.state() == QProcess::NotRunning; }, 60000);
    const qint64 elapsed = clock.elapsed();
    // The wait also ends if the app exits, so seen() is checked again to tell success from an
    // early exit.
    ASSERT_TRUE(reached && seen()) << "the application did not probe and list the phone";
    if (TimedChecks::judgeOnIdleMachine("start-up within 10 s", load))
        EXPECT_LE(elapsed, 10000) << "probed and listed after " << elapsed << " ms";
    std::cout << "[ figure   ] the application probed and listed the phone " << elapsed << " ms after its start\n";

    ASSERT_EQ(application.state(), QProcess::Running);
    // On Unix terminate() sends SIGTERM; the app must still be running to receive it.
    application.terminate();
    ASSERT_TRUE(application.waitForFinished(30000)) << "the application did not quit";
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0);
}

} // namespace
