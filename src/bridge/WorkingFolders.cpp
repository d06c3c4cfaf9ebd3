#include "WorkingFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QUuid>

#include <memory>
#include <mutex>

namespace WorkingFolders {

namespace {

struct Held {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<QLockFile>> locks; // by folder
};

Held &held()
{
    static Held instance;
    return instance;
}

void removeTree(const QString &root)
{
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString dir = pending.takeFirst();
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto infos = QDir(dir).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : infos)
            if (!info.isSymLink())
                pending << info.filePath();
    }
    QDir(root).removeRecursively();
}

bool isWorkingFolderName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^kestrel-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(name).hasMatch();
}

std::shared_ptr<QLockFile> newLock(const QString &folder)
{
    auto lock = std::make_shared<QLockFile>(QDir(folder).filePath(lockFileName()));
    // Only a dead owner makes a lock stale, never its age: an install may run for an hour.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString lockFileName()
{
    return QStringLiteral(".kestrel-owner.lock");
}

QString location()
{
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty())
        return temp;
    const QString named = qEnvironmentVariable("TMPDIR");
    return named.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(QFileInfo(named).absoluteFilePath());
}

QString create()
{
    const QString folder =
        location() + QStringLiteral("/kestrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(QFileInfo(folder).path()) ||
        !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    auto lock = newLock(folder);
    if (!lock->tryLock(0)) {
        QDir(folder).removeRecursively();
        return {};
    }
    const std::lock_guard guard(held().mutex);
    held().locks.insert(folder, std::move(lock));
    return folder;
}

void remove(const QString &folder)
{
    // Only a folder this instance made and still holds: anything else (an empty name is the
    // current folder) may be the user's.
    if (!isWorkingFolderName(QFileInfo(folder).fileName()))
        return;
    std::shared_ptr<QLockFile> lock;
    {
        const std::lock_guard guard(held().mutex);
        lock = held().locks.take(folder);
    }
    if (!lock)
        return;
    // The lock goes first: a folder without one is never touched by another instance's start.
    lock->unlock();
    removeTree(folder);
}

void removeAll()
{
    QStringList folders;
    {
        const std::lock_guard guard(held().mutex);
        folders = held().locks.keys();
    }
    for (const QString &folder : folders)
        remove(folder);
}

int removeStale(const QString &tempFolder)
{
    int removed = 0;
    const QFileInfoList entries = QDir(tempFolder).entryInfoList({QStringLiteral("kestrel-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !isWorkingFolderName(entry.fileName()))
            continue;
        const QString folder = entry.absoluteFilePath();
        {
            const std::lock_guard guard(held().mutex);
            if (held().locks.contains(folder))
                continue;
        }
        if (!QFileInfo::exists(QDir(folder).filePath(lockFileName())))
            continue;
        // Taken only from an owner that no longer runs (the lock file names its process).
        auto lock = newLock(folder);
        if (!lock->tryLock(0))
            continue;
        lock->unlock();
        removeTree(folder);
        ++removed;
    }
    return removed;
}

} // namespace WorkingFolders
