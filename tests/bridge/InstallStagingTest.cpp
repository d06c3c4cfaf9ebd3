/*
 * Tests two install staging helpers. stageInstallFiles places each chosen file in a working folder
 * under a numbered name, by hard link, symbolic link or copy. withShownNames turns staged paths in
 * adb's and the device's texts back into the names the user chose. A staged name keeps a plain
 * extension and its case, and a failed copy leaves the folder empty and names the user's path. The
 * small helpers read bytes, read inode numbers and write fixtures with Qt and stat directly, so
 * the checks do not pass through the code under test.
 */
#include "bridge/InstallStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing staged file shows as a byte
// mismatch.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives 0 when stat fails; stat follows symbolic links, so a symlink and its target report the
// same inode, which the link checks rely on.
ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Returns the path so a fixture can be written and named in one expression; a failed open is
// recorded, but the test goes on.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Each way of staging gives adb the user's bytes under our name; a link costs no disk.
TEST(InstallStaging, EachMethodPutsTheUsersFileUnderOurName)
{
    QTemporaryDir user;
    const QString base = write(user.filePath(QStringLiteral("base.apk")), "BASE");
    // The semicolons and spaces would split a shell line; the upper-case extension must survive
    // staging as 1.APK.
    const QString split = write(user.filePath(QStringLiteral("sp;touch x;x.APK")), "SPLIT");
    // An extension with a space in it is not kept, so this file is staged under the bare name 2.
    const QString odd = write(user.filePath(QStringLiteral("notes.ap k")), "NOTES");
    struct Case {
        const char *what;
        StagingMethod method;
    };
    for (const Case &c : {Case{"hard link", StagingMethod::hardLink}, Case{"symbolic link", StagingMethod::symbolicLink},
                          Case{"copy", StagingMethod::copy}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // The second list holds the names shown to the user, carried into each StagedFile, as the
        // check on files.at(1).shown confirms.
        const Staging staging = stageInstallFiles({base, split, odd}, {QStringLiteral("b"), QStringLiteral("s"),
                                                                       QStringLiteral("o")},
                                                  folder.path(), {c.method});
        ASSERT_FALSE(staging.error.has_value()) << staging.error->toStdString();
        ASSERT_EQ(staging.files.size(), 3);
        const QStringList names{QStringLiteral("0.apk"), QStringLiteral("1.APK"), QStringLiteral("2")};
        const QList<QByteArray> bytes{"BASE", "SPLIT", "NOTES"};
        const QStringList sources{base, split, odd};
        for (qsizetype i = 0; i < 3; ++i) {
            const QString path = staging.files.at(i).path;
            EXPECT_EQ(path, folder.path() + QLatin1Char('/') + names.at(i));
            EXPECT_EQ(contents(path), bytes.at(i));
            EXPECT_EQ(QFileInfo(path).isSymLink(), c.method == StagingMethod::symbolicLink);
            // Both kinds of link share the source's inode, since stat follows the symbolic one;
            // only a copy gets a new inode.
            EXPECT_EQ(inode(path) == inode(sources.at(i)), c.method != StagingMethod::copy);
        }
        EXPECT_EQ(staging.files.at(1).shown, QStringLiteral("s"));
    }
}

// A copy that cannot be written whole (a full disk; here a limit on file size) stages nothing
// and says which file, in Russian.
TEST(InstallStaging, AFailedCopyStagesNothingAndSaysWhy)
{
    QTemporaryDir user;
    QTemporaryDir folder;
    const QString small = write(user.filePath(QStringLiteral("base.apk")), QByteArray(100, 'b'));
    const QString large = write(user.filePath(QStringLiteral("Большой;x.apk")), QByteArray(64 * 1024, 'l'));

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 16 KiB lets the 100-byte file copy whole but stops the 64 KiB one part way, so one file is
    // already staged when the other fails.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Staging staging = stageInstallFiles({small, large}, {small, large}, folder.path(), {StagingMethod::copy});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(staging.error.has_value());
    // The message names the user's path as given in the shown list, not the staged name.
    EXPECT_TRUE(staging.error->startsWith(QStringLiteral("Не удалось подготовить файл «") + large
                                          + QStringLiteral("» к установке: ")))
        << staging.error->toStdString();
    EXPECT_TRUE(staging.error->endsWith(QStringLiteral("Ничего не установлено"))) << staging.error->toStdString();
    EXPECT_TRUE(staging.files.isEmpty());
    // An empty folder shows that the 100-byte copy already staged was removed as well; the listing
    // is printed if not.
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    // The failed copy left the source at its full 64 KiB.
    EXPECT_EQ(contents(large).size(), 64 * 1024);
}

// adb's and the device's texts name the staged files; the user reads their own names.
TEST(InstallStaging, TextsNameTheUsersFiles)
{
    // withShownNames works on text alone, so this folder need not exist on disk.
    const QString folder = QStringLiteral("/tmp/kestrel-A1");
    // Each staged path is paired with the user's name; 10.apk sits beside 0.apk and 1.apk to show
    // that a name is matched whole, not by prefix.
    const QList<StagedFile> files{{folder + QStringLiteral("/0.apk"), QStringLiteral("/home/u/base.apk")},
                                  {folder + QStringLiteral("/1.apk"), QStringLiteral("/home/u/sp;x/0.apk")},
                                  {folder + QStringLiteral("/10.apk"), QStringLiteral("splits/base-ru.apk")}};
    struct Case {
        const char *what;
        QString text;
        QString shown;
    };
    // In the device case, /data/app/vmdl5.tmp/1.apk takes the last part of the second shown name,
    // 0.apk. In the last case a bare 0.apk, 0.apks, 20.apk and 0.apk.bak stay, while
    // /tmp/kestrel-A2/0.apk, in another folder, takes base.apk like a device path.
    const QList<Case> cases{
        {"adb names a staged path", QStringLiteral("adb: failed to install /tmp/kestrel-A1/1.apk: Failure [X]"),
         QStringLiteral("adb: failed to install /home/u/sp;x/0.apk: Failure [X]")},
        {"quoted", QStringLiteral("adb: failed to stat \"/tmp/kestrel-A1/0.apk\": No such file or directory"),
         QStringLiteral("adb: failed to stat \"/home/u/base.apk\": No such file or directory")},
        {"the device's session file",
         QStringLiteral("Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl5.tmp/1.apk: bad]"),
         QStringLiteral("Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl5.tmp/0.apk: bad]")},
        {"an archive entry", QStringLiteral("/tmp/kestrel-A1/10.apk and /data/app/vmdl5.tmp/10.apk"),
         QStringLiteral("splits/base-ru.apk and /data/app/vmdl5.tmp/base-ru.apk")},
        {"other names stay", QStringLiteral("0.apk /x/0.apks /x/20.apk /x/0.apk.bak /tmp/kestrel-A2/0.apk"),
         QStringLiteral("0.apk /x/0.apks /x/20.apk /x/0.apk.bak /tmp/kestrel-A2/base.apk")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withShownNames(c.text, files, folder), c.shown) << c.what;
    // The CommandResult overload rewrites both streams and keeps the exit code.
    const CommandResult mapped = withShownNames(
        CommandResult{1, QStringLiteral("/tmp/kestrel-A1/0.apk"), QStringLiteral("/tmp/kestrel-A1/1.apk")}, files, folder);
    EXPECT_EQ(mapped, (CommandResult{1, QStringLiteral("/home/u/base.apk"), QStringLiteral("/home/u/sp;x/0.apk")}));
}

} // namespace
