#include "core/TrashMove.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
