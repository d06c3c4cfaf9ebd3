/*
 * Finds the adb and fastboot tools, and runs adb or any executable off the calling thread. Each
 * locator builds an ordered list of candidate paths from a ToolSearchEnvironment and takes the
 * first that is an executable regular file, so the list's order is the order of preference. Runs
 * hand the process to processThreadPool through QtConcurrent and are awaited as QCoro tasks.
 */
#include "ADBService.h"

#include "Resources.h"
#include "ShellStatus.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The order is the caller's own first candidates, the fixed folders, the home SDK, each absolute
// PATH entry, then the late folders. Duplicates are kept; a repeated path only costs a second
// check.
QStringList candidates(const QString &tool, const QStringList &first, const ToolSearchEnvironment &env)
{
    QStringList list = first;
    for (const QString &folder : env.fixedFolders)
        list << folder + QLatin1Char('/') + tool;
    if (!env.home.isEmpty())
        list << env.home + QStringLiteral("/Library/Android/sdk/platform-tools/") + tool;
    if (env.path) {
        // SkipEmptyParts drops empty entries, so a PATH of "/usr/bin::/bin" gives two candidates,
        // not three.
        for (const QString &entry : env.path->split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            // A relative entry would make the current folder's files count as tools.
            if (!QDir::isAbsolutePath(entry))
                continue;
            list << entry + QLatin1Char('/') + tool;
        }
    }
    for (const QString &folder : env.lateFolders)
        list << folder + QLatin1Char('/') + tool;
    return list;
}

std::optional<QString> firstExecutable(const QStringList &list)
{
    // Gives none when the list is empty or nothing in it is an executable file.
    for (const QString &candidate : list)
        if (isExecutableFile(candidate))
            return candidate;
    return std::nullopt;
}

} // namespace

ToolSearchEnvironment ToolSearchEnvironment::current()
{
    ToolSearchEnvironment env;
    const QString tools = Resources::path(QStringLiteral("platform-tools"));
    env.bundledPlatformTools = tools;
    env.fixedFolders = {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin")};
    env.home = QDir::homePath();
    // An unset PATH leaves path as none, so no PATH entries are searched. A PATH that is set but
    // empty is kept and also yields no entries.
    if (qEnvironmentVariableIsSet("PATH"))
        env.path = qEnvironmentVariable("PATH");
#ifndef Q_OS_MACOS
    // Android Studio's own SDK, then Debian's.
    env.lateFolders = {env.home + QStringLiteral("/Android/Sdk/platform-tools"),
                       QStringLiteral("/usr/lib/android-sdk/platform-tools")};
#endif
    return env;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::optional<QString> ADBService::locateADB(const ToolSearchEnvironment &env)
{
    QStringList first;
    // The bundled adb goes first only when the file exists; firstExecutable still requires it to
    // be executable.
    if (!env.bundledPlatformTools.isEmpty() && QFileInfo::exists(env.bundledPlatformTools + QStringLiteral("/adb")))
        first << env.bundledPlatformTools + QStringLiteral("/adb");
    return firstExecutable(candidates(QStringLiteral("adb"), first, env));
}

std::optional<QString> ADBService::locateFastboot(const std::optional<QString> &nextTo, const ToolSearchEnvironment &env)
{
    QStringList first;
    // A fastboot beside the given adb comes first: /sdk/platform-tools/adb gives
    // /sdk/platform-tools/fastboot.
    if (nextTo)
        first << QFileInfo(*nextTo).path() + QStringLiteral("/fastboot");
    return firstExecutable(candidates(QStringLiteral("fastboot"), first, env));
}

QCoro::Task<CommandResult> ADBService::run(QStringList arguments, QString serial, RunTimeout timeout) const
{
    QStringList argv;
    if (!serial.isEmpty())
        argv << QStringLiteral("-s") << serial;
    argv += arguments;
    // The lambda captures copies of the path, the arguments and the timeout, so the pool thread
    // reads nothing of this object while the coroutine waits.
    const QString adb = executableURL;
    co_return co_await QtConcurrent::run(processThreadPool(), [adb, argv, timeout] { return runAdb(adb, argv, timeout); });
}

QCoro::Task<CommandResult> runProcessAsync(QString executable, QStringList arguments, RunTimeout timeout)
{
    co_return co_await QtConcurrent::run(processThreadPool(), [executable, arguments, timeout] {
        return runProcess(executable, arguments, timeout);
    });
}
