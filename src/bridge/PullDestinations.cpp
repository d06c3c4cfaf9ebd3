#include "PullDestinations.h"

#include "ProcessExecution.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace PullDestinations {

namespace {

struct Listed {
    std::mutex mutex;
    QStringList destinations; // once per pull under way or cut off
};

Listed &listed()
{
    static Listed *instance = new Listed;
    return *instance;
}

void removeWritten(const QString &path)
{
    const QFileInfo info(path);
    // A link is removed itself, never what it points to.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

CommandResult pull(const QString &destination, const std::function<CommandResult()> &run)
{
    {
        const std::lock_guard guard(listed().mutex);
        listed().destinations << destination;
    }
    const CommandResult result = run();
    // Ended with the application (the end asks adb to stop; a failure of its own then goes
    // unread as well): it stays listed until the end removes it.
    if (result.succeeded() || !childProcessesEnding()) {
        const std::lock_guard guard(listed().mutex);
        listed().destinations.removeOne(destination);
    }
    return result;
}

QStringList removeUnfinished()
{
    QStringList unfinished;
    {
        const std::lock_guard guard(listed().mutex);
        unfinished.swap(listed().destinations);
    }
    for (const QString &destination : unfinished)
        removeWritten(destination);
    return unfinished;
}

} // namespace PullDestinations
