#include "core/TrashMove.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The process's current folder for one scope: Qt's fallback puts "files" and "info" there.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// The root of a writable drive other than the one of the temporary folder (a tmpfs such as
// /dev/shm), where the machine has one; empty where it has none.
QString otherDrive()
{
    const QString home = QStorageInfo(QDir::tempPath()).rootPath();
    for (const QString &candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/run/shm")}) {
        const QStorageInfo volume(candidate);
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() && volume.rootPath() == candidate &&
            volume.rootPath() != home && QFileInfo(candidate).isWritable())
            return candidate;
    }
    return {};
}

// Folders made for one test at a drive's root, removed again when empty: a Trash the user
// already had there stays, with everything in it.
class MadeFolders {
public:
    void make(const QString &path)
    {
        QStringList missing;
        for (QString folder = path; !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath())
            missing.prepend(folder);
        ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
        m_made += missing;
    }
    ~MadeFolders()
    {
        // The deepest first.
        std::sort(m_made.begin(), m_made.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &folder : m_made)
            QDir().rmdir(folder);
    }

private:
    QStringList m_made;
};

} // namespace

TEST(TrashMove, AMissingDataFolderIsMadeAndTheFileLandsInTheHomeTrash)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("home/.local/share"));
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.toUtf8());
    const QString start = root.filePath(QStringLiteral("start"));
    writeFile(start + QStringLiteral("/files/mine.txt"), "mine");
    const QString original = root.filePath(QStringLiteral("work/Отчёт.txt"));
    writeFile(original, "report");
    const ScopedCurrentFolder current(start);

    const TrashMove::Outcome outcome = TrashMove::move(original);
    EXPECT_EQ(outcome.kind, TrashMove::Outcome::Kind::trashed) << outcome.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(original));
    QFile trashed(data + QStringLiteral("/Trash/files/Отчёт.txt"));
    EXPECT_TRUE(trashed.open(QIODevice::ReadOnly) && trashed.readAll() == "report");
    EXPECT_EQ(QFileInfo(outcome.where).canonicalFilePath(), QFileInfo(trashed).canonicalFilePath());
    EXPECT_EQ(QDir(start + QStringLiteral("/files")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("mine.txt")});
    EXPECT_FALSE(QFileInfo::exists(start + QStringLiteral("/info")));
    EXPECT_EQ(QFileInfo(data).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::Permissions());
}

// A data folder that cannot be made (its path runs through a file): wherever Qt puts the file,
// it is not called the Trash, and the user learns both paths.
TEST(TrashMove, AFileThatMissesTheTrashIsSaidToAndWhereItLies)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("plain")), "not a folder");
    const ScopedEnvironment dataHome("XDG_DATA_HOME", root.filePath(QStringLiteral("plain/share")).toUtf8());
    const QString start = root.filePath(QStringLiteral("start"));
    QDir().mkpath(start);
    const QString original = root.filePath(QStringLiteral("work/a.txt"));
    writeFile(original, "a");
    const ScopedCurrentFolder current(start);

    const TrashMove::Outcome outcome = TrashMove::move(original);
    // Qt falls back to "files" under the current folder and reports success.
    ASSERT_EQ(outcome.kind, TrashMove::Outcome::Kind::misplaced) << outcome.message.toStdString();
    EXPECT_EQ(outcome.where, start + QStringLiteral("/files/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(outcome.where));
    EXPECT_EQ(outcome.message, QStringLiteral("«") + original + QStringLiteral("» перемещён не в Корзину, а в «") +
                                   outcome.where + QStringLiteral("»; он лежит там"));
}

TEST(TrashMove, OnlyAFilesFolderOfATrashCountsAsTheTrash)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("share"));
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.toUtf8());
    for (const QString &folder : {QStringLiteral("share/Trash/files"), QStringLiteral("share/Trash/info"),
                                 QStringLiteral("work/files"), QStringLiteral("share/Other/files")})
        QDir().mkpath(root.filePath(folder));
    const struct {
        const char *path;
        bool inTrash;
    } cases[] = {
        {"share/Trash/files", true},
        {"share/Trash/info", false},
        {"work/files", false},
        {"share/Other/files", false},
    };
    for (const auto &c : cases) {
        const QString item = root.filePath(QLatin1String(c.path) + QStringLiteral("/x.txt"));
        writeFile(item, "x");
        EXPECT_EQ(TrashMove::isInTrash(item, root.filePath(QStringLiteral("work"))), c.inTrash) << c.path;
    }
}

// A file on another drive goes to that drive's Trash (".Trash-UID" or ".Trash/UID" at its root),
// not the home Trash: that is the Trash too, and the batch goes on.
TEST(TrashMove, TheTrashOfAnotherDriveIsTheTrash)
{
    const QString drive = otherDrive();
    if (drive.isEmpty())
        GTEST_SKIP() << "no second writable drive on this machine (such as a tmpfs at /dev/shm)";
    QTemporaryDir home;
    const ScopedEnvironment dataHome("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    QTemporaryDir work(drive + QStringLiteral("/kestrel-trash-test-XXXXXX"));
    ASSERT_TRUE(work.isValid()) << drive.toStdString();
    const QString uid = QString::number(::getuid());
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    MadeFolders made;
    const struct {
        QString folder;
        bool inTrash;
    } cases[] = {
        {drive + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files"), true},
        {drive + QStringLiteral("/.Trash/") + uid + QStringLiteral("/files"), true},
        {drive + QStringLiteral("/.Trash-") + uid + QStringLiteral("/info"), false},
        {work.filePath(QStringLiteral(".Trash-") + uid + QStringLiteral("/files")), false},
    };
    for (const auto &c : cases) {
        made.make(c.folder);
        const QString item = c.folder + QStringLiteral("/") + unique + QStringLiteral(".txt");
        writeFile(item, "x");
        EXPECT_EQ(TrashMove::isInTrash(item, work.path()), c.inTrash) << c.folder.toStdString();
        QFile::remove(item);
    }

    // Moved for real: Qt puts it into the drive's own Trash, and that counts.
    const QString original = work.filePath(unique + QStringLiteral(".txt"));
    writeFile(original, "on the other drive");
    const TrashMove::Outcome outcome = TrashMove::move(original);
    EXPECT_EQ(outcome.kind, TrashMove::Outcome::Kind::trashed) << outcome.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_TRUE(outcome.where.startsWith(drive + QStringLiteral("/.Trash"))) << outcome.where.toStdString();
    QFile::remove(outcome.where);
    const QString info = QFileInfo(QFileInfo(outcome.where).absolutePath()).absolutePath() + QStringLiteral("/info/") +
                         QFileInfo(outcome.where).fileName() + QStringLiteral(".trashinfo");
    QFile::remove(info);
}
