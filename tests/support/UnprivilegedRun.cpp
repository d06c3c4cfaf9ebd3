#include "UnprivilegedRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <csignal>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Everything the child needs is made before the fork: between fork and exec it may only call
// what is safe in a copy of a process with threads.
struct Launch {
    QList<QByteArray> arguments;
    QList<QByteArray> environment;
    std::vector<char *> argv;
    std::vector<char *> envp;

    void seal()
    {
        for (QByteArray &a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

void writeAll(int fd, const char *text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

} // namespace

bool checkedAsUnprivilegedUser()
{
    if (::geteuid() != 0)
        return false;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        ADD_FAILURE() << "checkedAsUnprivilegedUser runs the current test: call it inside one";
        return true;
    }
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;

    // The run's temporary folder and home: the files its checks make are that user's own.
    QTemporaryDir folder;
    if (!folder.isValid() || ::chown(QFile::encodeName(folder.path()).constData(), uid, gid) != 0) {
        ADD_FAILURE() << "no folder for the user nobody in " << folder.path().toStdString() << ": "
                      << std::strerror(errno);
        return true;
    }
    Launch launch;
    // This very program, where the system can name it without the folders on its path (which that
    // user may not enter).
    const QByteArray self = QFile::exists(QStringLiteral("/proc/self/exe"))
                                ? QByteArray("/proc/self/exe")
                                : QFile::encodeName(QCoreApplication::applicationFilePath());
    launch.arguments << self << QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    const QByteArray place = QFile::encodeName(folder.path());
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        // A report file of this run is root's; the folders are given anew below.
        if (entry.startsWith("GTEST_OUTPUT=") || entry.startsWith("TMPDIR=") || entry.startsWith("HOME=") ||
            entry.startsWith("XDG_"))
            continue;
        launch.environment << entry;
    }
    launch.environment << "TMPDIR=" + place << "HOME=" + place;
    launch.seal();

    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return true;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return true;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            writeAll(STDERR_FILENO, "cannot become the user nobody\n");
            ::_exit(126);
        }
#ifdef __linux__
        // Set after the change of user, which clears it: the run ends with this test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        // The folder this test was started in may be closed to that user.
        if (::chdir(place.constData()) != 0)
            ::_exit(126);
        ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
        writeAll(STDERR_FILENO, "cannot start this program again as the user nobody\n");
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray output;
    char buffer[4096];
    // One test's run: a minute is plenty even on a loaded machine; a run that hangs is ended.
    QDeadlineTimer deadline(60000);
    bool hung = false;
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            hung = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Passed, and it was this one test that ran.
    const bool passed = !hung && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        output.contains("[  PASSED  ] 1 test.");
    EXPECT_TRUE(passed) << "as the user nobody (uid " << uid << ")" << (hung ? ", ended after a minute" : "")
                        << ":\n" << output.toStdString();
    return true;
}
