#include "bridge/WorkingFolders.h"

#include "TestSupport.h"
#include "UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString newFolderName()
{
    return QStringLiteral("kestrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A process number no process can have: the kernel's limit itself.
qint64 deadPid()
{
    QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 max = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toLongLong() : 0;
    return max > 0 ? max : qint64(4194304);
}

// A lock file as a killed instance leaves it: this process's own lock, its pid swapped for one
// that has ended.
QByteArray lockOfAnEndedInstance(const QString &scratch)
{
    const QString path = QDir(scratch).filePath(QStringLiteral("probe.lock"));
    QLockFile probe(path);
    if (!probe.tryLock(0))
        return {};
    QFile file(path);
    QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    probe.unlock();
    const qsizetype firstLine = content.indexOf('\n');
    return QByteArray::number(deadPid()) + content.mid(firstLine);
}

} // namespace

// An archive's modes keep an ordinary user, never root, from removing what they cover.
TEST(WorkingFolders, AFolderIsPrivateMarkedAndGoneWithAllItHolds)
{
    if (checkedAsUnprivilegedUser())
        return;
    QTemporaryDir temp;
    const ScopedEnvironment tmpdir("TMPDIR", temp.path().toUtf8());
    const QString folder = WorkingFolders::create();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).path(), temp.path());
    EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(WorkingFolders::lockFileName())));
    // An archive may leave a folder without write permission.
    writeFile(folder + QStringLiteral("/locked/base.apk"), "apk");
    QFile::setPermissions(folder + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const QString second = WorkingFolders::create();
    WorkingFolders::remove(second);
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo::exists(folder));

    // The application's end takes what is still held.
    WorkingFolders::removeAll();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// At a start: the folder of an instance that was killed goes; one a running instance holds, one
// this instance holds, a folder without a lock file and other names stay.
TEST(WorkingFolders, AStartRemovesOnlyTheFoldersOfEndedInstances)
{
    QTemporaryDir temp;
    QTemporaryDir scratch;
    const QByteArray endedLock = lockOfAnEndedInstance(scratch.path());
    ASSERT_FALSE(endedLock.isEmpty());

    const QString ended = temp.filePath(newFolderName());
    writeFile(ended + QStringLiteral("/0.apk"), "apk");
    writeFile(QDir(ended).filePath(WorkingFolders::lockFileName()), endedLock);
    QFile::setPermissions(ended, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString running = temp.filePath(newFolderName());
    writeFile(running + QStringLiteral("/0.apk"), "apk");
    QLockFile runningLock(QDir(running).filePath(WorkingFolders::lockFileName()));
    ASSERT_TRUE(runningLock.tryLock(0));

    const QString unmarked = temp.filePath(newFolderName());
    writeFile(unmarked + QStringLiteral("/0.apk"), "apk");
    const QString other = temp.filePath(QStringLiteral("kestrel-notes"));
    writeFile(other + QLatin1Char('/') + WorkingFolders::lockFileName(), endedLock);
    // A link with a working folder's name, to a folder that looks like an ended instance's.
    const QString target = scratch.filePath(QStringLiteral("target"));
    writeFile(target + QStringLiteral("/notes.txt"), "notes");
    writeFile(QDir(target).filePath(WorkingFolders::lockFileName()), endedLock);
    const QString link = temp.filePath(newFolderName());
    ASSERT_TRUE(QFile::link(target, link));

    QString mine;
    {
        const ScopedEnvironment tmpdir("TMPDIR", temp.path().toUtf8());
        mine = WorkingFolders::create();
    }
    ASSERT_FALSE(mine.isEmpty());

    EXPECT_EQ(WorkingFolders::removeStale(temp.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(ended));
    for (const QString &kept : {running, unmarked, other, mine})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/0.apk")));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    QFile notes(target + QStringLiteral("/notes.txt"));
    EXPECT_TRUE(notes.open(QIODevice::ReadOnly) && notes.readAll() == "notes") << "what the link points to went";
    EXPECT_TRUE(runningLock.isLocked());
    WorkingFolders::remove(mine);
}

// Only a folder this instance made and still holds goes: never an empty name (the current
// folder), another folder, another instance's working folder, or one of ours that went already.
TEST(WorkingFolders, ARemoveTouchesOnlyAFolderThisInstanceHolds)
{
    QTemporaryDir temp;
    const ScopedEnvironment tmpdir("TMPDIR", temp.path().toUtf8());
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    writeFile(current.filePath(QStringLiteral("mine.txt")), "mine");

    const QString user = temp.filePath(QStringLiteral("photos"));
    writeFile(user + QStringLiteral("/a.jpg"), "jpg");
    const QString another = temp.filePath(newFolderName());
    writeFile(another + QStringLiteral("/0.apk"), "apk");
    QLockFile anotherLock(QDir(another).filePath(WorkingFolders::lockFileName()));
    ASSERT_TRUE(anotherLock.tryLock(0));
    const QString gone = WorkingFolders::create();
    ASSERT_FALSE(gone.isEmpty());
    WorkingFolders::remove(gone);
    // A folder of that name made again after ours went is no longer ours.
    writeFile(gone + QStringLiteral("/0.apk"), "apk");

    struct Case {
        const char *what;
        QString path;
        QString kept; // a file that must stay
    };
    const Case cases[] = {
        {"an empty name", QString(), current.filePath(QStringLiteral("mine.txt"))},
        {"the current folder", QStringLiteral("."), current.filePath(QStringLiteral("mine.txt"))},
        {"a folder of the user's", user, user + QStringLiteral("/a.jpg")},
        {"another instance's working folder", another, another + QStringLiteral("/0.apk")},
        {"one of ours that went", gone, gone + QStringLiteral("/0.apk")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolders::remove(c.path);
        EXPECT_TRUE(QFileInfo::exists(c.kept)) << c.kept.toStdString();
    }
    WorkingFolders::removeAll();
    for (const Case &c : cases)
        EXPECT_TRUE(QFileInfo::exists(c.kept)) << c.what << ": " << c.kept.toStdString();
    EXPECT_TRUE(anotherLock.isLocked());
}
