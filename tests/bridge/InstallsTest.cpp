/*
 * Tests ADBService's install, pull and screenshot calls against a fake adb, plus the archive
 * checks used for APKS containers. An install stages the chosen files, or the APK entries of an
 * unpacked archive, in a kestrel-<UUID> folder under TMPDIR, calls adb with those numbered names
 * and removes the folder afterwards. The Installs fixture points TMPDIR at a folder of its own, so
 * any leftover shows up in workingFolders(). zipBytes writes archives by hand, so tests can build
 * entries that zip(1) would not produce: links, devices, encryption flags or false sizes. The
 * failure tests check how installFailure, exceptionReason and pullFailure pick one sentence out of
 * adb's output.
 */
#include "bridge/ADBService.h"
#include "bridge/ArchiveUnpacker.h"
#include "bridge/ProcessExecution.h"

#include "FakeTool.h"
#include "TestSupport.h"
#include "ZipBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The serial that every fake rule and every expected call is keyed on.
const QString kSerial = QStringLiteral("R58M");

using ZipBytes::crc32;
using ZipBytes::put16;
using ZipBytes::put32;

// One stored (uncompressed) entry of a hand-written zip archive.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    // 0100644 is a regular file with mode 644; tests put other file types here to build links,
    // devices, sockets and pipes.
    quint32 unixMode = 0100644;
    // General-purpose flag bits, written to both headers; bit 0 marks an entry as encrypted.
    quint16 flags = 0;
    // Goes only into the uncompressed size fields; the compressed size stays the real data length,
    // so a reader can still walk to the next header.
    std::optional<quint32> declaredSize; // a size that differs from the data
};

// Writes a valid zip archive byte by byte, so names that zip(1) would clean up survive.
QByteArray zipBytes(const QList<RawEntry> &entries)
{
    // out collects local headers with their data; directory collects the central records, appended
    // after all data once every offset is known.
    QByteArray out, directory;
    for (const RawEntry &e : entries) {
        // The local header's offset, stored in the matching directory record.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(e.data);
        const quint32 size = e.declaredSize.value_or(quint32(e.data.size()));
        // Local header: signature, version needed 2.0, flags, method 0 (stored) and a zero time
        // and date.
        put32(out, 0x04034b50); put16(out, 20); put16(out, e.flags); put16(out, 0); put32(out, 0);
        // CRC, then the compressed size (the real length) and the uncompressed size (the declared
        // one, if set).
        put32(out, crc); put32(out, quint32(e.data.size())); put32(out, size);
        put16(out, quint16(e.name.size())); put16(out, 0);
        out += e.name;
        out += e.data;
        // In the central record, version made by 0x031E puts Unix in the high byte, so readers
        // take the upper half of the external attributes as a Unix mode.
        put32(directory, 0x02014b50); put16(directory, 0x031E); put16(directory, 20); put16(directory, e.flags);
        put16(directory, 0); put32(directory, 0); put32(directory, crc); put32(directory, quint32(e.data.size()));
        put32(directory, size); put16(directory, quint16(e.name.size())); put16(directory, 0); put16(directory, 0);
        // The external attributes carry the mode shifted into their top 16 bits; the local
        // header's offset follows.
        put16(directory, 0); put16(directory, 0); put32(directory, e.unixMode << 16); put32(directory, offset);
        directory += e.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    // End record: disk numbers 0, the entry count for this disk and in total, the directory's size
    // and offset, and no comment.
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size())); put32(out, quint32(directory.size())); put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// Each test gets its own temporary folder, so leftovers are visible and tests run apart.
class Installs : public ::testing::Test {
protected:
    FakeTool fake;
    // adb runs the fake's executable, so each call is recorded in fake.calls() and answered by the
    // rules set with on or onPrefix.
    ADBService adb{fake.adbPath()};
    QTemporaryDir files;
    QTemporaryDir temp;
    // Read when the fixture is built, before SetUp changes TMPDIR, so TearDown can put the old
    // value back.
    QByteArray savedTmp = qgetenv("TMPDIR");

    void SetUp() override
    {
        // Working folders are made under TMPDIR, so they land in temp, where stagedCall and
        // workingFolders() look for them.
        qputenv("TMPDIR", temp.path().toUtf8());
        // A default answer for every split install; tests that need a gate or other output add
        // their own rule.
        fake.onPrefix({QStringLiteral("-s"), kSerial, QStringLiteral("install-multiple")},
                      {.out = QStringLiteral("Success\n")});
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp); }

    QString write(const QString &relative, const QByteArray &bytes = "APK")
    {
        const QString path = files.path() + QLatin1Char('/') + relative;
        // Creates parent folders, so a relative path such as chosen/x.apk or tree/a/b.apk can be
        // written directly.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Zips the folder `tree` under files/ with zip(1); `links` keeps symbolic links as links.
    QString zipTree(const QString &tree, const QString &archiveName, bool links = false)
    {
        const QString archive = files.path() + QLatin1Char('/') + archiveName;
        // The folder and archive go in as positional parameters $1 and $2, with "sh" as $0, so
        // names with spaces or quotes are never parsed by the shell. Only the switch is pasted
        // into the script, and -y makes zip store symbolic links as links.
        const auto r = runProcess(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -q -r %1 \"$2\" .")
                                                             .arg(links ? QStringLiteral("-y") : QString()),
                                   QStringLiteral("sh"), files.path() + QLatin1Char('/') + tree, archive});
        EXPECT_EQ(r.exitCode, 0) << r.combinedOutput().toStdString();
        return archive;
    }

    // The call's verb, "-r" and the names adb got, each checked to lie in a working folder of
    // its own: kestrel- and an upper-case UUID.
    QStringList stagedCall(const QStringList &call) const
    {
        static const QRegularExpression folder(
            QStringLiteral("^kestrel-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
        // Calls look like -s SERIAL VERB -r PATHS..., so positions 2 and 3 hold the verb and -r,
        // and the paths start at 4.
        QStringList out = call.mid(2, 2);
        for (const QString &path : call.mid(4)) {
            const QFileInfo info(path);
            // Each file's folder must sit directly in temp and match the pattern; only the file
            // name goes into the result, so expectations never see the random folder.
            EXPECT_EQ(QFileInfo(info.path()).path(), temp.path()) << path.toStdString();
            EXPECT_TRUE(folder.match(QFileInfo(info.path()).fileName()).hasMatch()) << path.toStdString();
            out << info.fileName();
        }
        return out;
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static ino_t inode(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QStringList workingFolders() const
    {
        // Any entry under temp with the kestrel- prefix counts as a leftover of some install.
        return QDir(temp.path()).entryList({QStringLiteral("kestrel-*")}, QDir::AllEntries | QDir::Hidden);
    }
};

TEST_F(Installs, ChoosesTheInstallFormByCountAndExtension)
{
    fake.onPrefix({QStringLiteral("-s"), kSerial, QStringLiteral("install")}, {.out = QStringLiteral("Success\n")});
    // An empty choice is refused before adb starts, with -1 and the no-files message.
    const auto none = runSync(adb.install({}, kSerial));
    EXPECT_EQ(none, (CommandResult{-1, QString(), QStringLiteral("Файлы не выбраны")}));
    EXPECT_TRUE(fake.calls().isEmpty());

    const QString apk = write(QStringLiteral("app.apk"));
    const QString xapk = write(QStringLiteral("app.xapk"));
    const QString apks = write(QStringLiteral("b.apks"));
    // One .apk or one .xapk goes to plain install; two files go to install-multiple, and an .apks
    // beside another file is passed on as 1.apks, not unpacked.
    EXPECT_TRUE(runSync(adb.install({apk}, kSerial)).succeeded());
    runSync(adb.install({xapk}, kSerial));
    runSync(adb.install({apk, apks}, kSerial));
    // adb gets each file under a name of ours that keeps its extension.
    const QList<QStringList> expected{
        {QStringLiteral("install"), QStringLiteral("-r"), QStringLiteral("0.apk")},
        {QStringLiteral("install"), QStringLiteral("-r"), QStringLiteral("0.xapk")},
        {QStringLiteral("install-multiple"), QStringLiteral("-r"), QStringLiteral("0.apk"), QStringLiteral("1.apks")},
    };
    ASSERT_EQ(fake.calls().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stagedCall(fake.calls().at(i)), expected.at(i));
    // Every working folder was removed after each of the three installs.
    EXPECT_TRUE(workingFolders().isEmpty());
}

// A file may be called anything, and so may an archive's entry, which the user never sees: adb
// writes the name as it is into the device's shell line ("install-write -S N SESSION NAME -"),
// so adb only gets names of ours, each the very file the user chose (a hard link here, where
// both lie on one file system: no copy).
TEST_F(Installs, UserFileNamesNeverReachAdb)
{
    // Each install waits at a gate of its own while the test looks at what adb got.
    int held = 0;
    // Each call adds rules for both verbs under a new gate (held-1, held-2 and so on), so the next
    // install blocks in the fake until that gate opens, while its staged files can still be read.
    const auto holdNextInstall = [&] {
        const QString gate = QStringLiteral("held-%1").arg(++held);
        for (const QString &verb : {QStringLiteral("install"), QStringLiteral("install-multiple")})
            fake.onPrefix({QStringLiteral("-s"), kSerial, verb}, {.out = QStringLiteral("Success\n"), .gate = gate});
        return gate;
    };
    // Shell metacharacters, quotes, a newline, a leading -r, format specifiers, Cyrillic, and a
    // name where .apk is not the end.
    const QStringList names{
        QStringLiteral("sp;cd sdcard;touch x;x.apk"), QStringLiteral("a b 'c' \"d\".apk"), QStringLiteral("$(touch y).apk"),
        QStringLiteral("`id`.apk"), QStringLiteral("new\nline.apk"), QStringLiteral("-r.apk"), QStringLiteral("%1 %s.apk"),
        QStringLiteral("Проба ё.apk"), QStringLiteral("x.apk;rm"),
    };
    const QString base = write(QStringLiteral("base.apk"), "BASE");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Each chosen file holds its own name as bytes, so staged contents show which file was
        // linked.
        const QString user = write(QStringLiteral("chosen/") + name, name.toUtf8());
        // Only a name ending in .apk keeps an extension; x.apk;rm is staged as a bare 0 or 1.
        const QString plainSuffix = name.endsWith(QStringLiteral(".apk")) ? QStringLiteral(".apk") : QString();
        struct Form {
            QStringList chosen;
            QStringList staged;
            QList<QByteArray> bytes;
        };
        // Alone, the file is staged as 0; after base.apk it is 1, with base staged as 0.apk.
        const QList<Form> forms{
            {{user}, {QStringLiteral("0") + plainSuffix}, {name.toUtf8()}},
            {{base, user}, {QStringLiteral("0.apk"), QStringLiteral("1") + plainSuffix}, {"BASE", name.toUtf8()}},
        };
        for (const Form &form : forms) {
            fake.clearCalls();
            const QString gate = holdNextInstall();
            auto task = adb.install(form.chosen, kSerial);
            // The gate holds the install, so exactly one call is seen while the working folder
            // still exists.
            ASSERT_TRUE(waitUntil([&] { return fake.calls().size() == 1; }));
            const QStringList call = fake.calls().first();
            EXPECT_EQ(stagedCall(call).mid(2), form.staged);
            for (qsizetype i = 0; i < form.staged.size(); ++i) {
                const QString staged = call.at(4 + i);
                EXPECT_EQ(contents(staged), form.bytes.at(i));
                // The same inode shows that on one file system the file is hard-linked, not
                // copied.
                EXPECT_EQ(inode(staged), inode(form.chosen.at(i))) << "a hard link, not a copy";
            }
            // Once released, the install succeeds, its folder is gone and the user's file is
            // unchanged.
            fake.open(gate);
            EXPECT_TRUE(runSync(std::move(task)).succeeded());
            EXPECT_TRUE(workingFolders().isEmpty());
            EXPECT_EQ(contents(user), name.toUtf8());
        }
        if (plainSuffix.isEmpty())
            continue; // only *.apk entries are installed from an archive
        // zip -r adds to an existing archive, so the previous name's archive is deleted first.
        QFile::remove(files.path() + QStringLiteral("/entries.apks"));
        write(QStringLiteral("tree/") + name, name.toUtf8());
        const QString archive = zipTree(QStringLiteral("tree"), QStringLiteral("entries.apks"));
        // Removing the entry after zipping keeps the next name's archive to one entry.
        QFile::remove(files.path() + QStringLiteral("/tree/") + name);
        fake.clearCalls();
        const QString gate = holdNextInstall();
        auto task = adb.install({archive}, kSerial);
        ASSERT_TRUE(waitUntil([&] { return fake.calls().size() == 1; }));
        const QStringList call = fake.calls().first();
        // The archive entry, whatever its name, is staged as 0.apk and carries its own bytes.
        EXPECT_EQ(stagedCall(call).mid(2), QStringList{QStringLiteral("0.apk")});
        EXPECT_EQ(contents(call.at(4)), name.toUtf8());
        fake.open(gate);
        EXPECT_TRUE(runSync(std::move(task)).succeeded());
        EXPECT_TRUE(workingFolders().isEmpty());
    }
}

TEST_F(Installs, ApksArchiveInstallsItsApksInNameOrderAndCleansUp)
{
    // The gate keeps the unpacked and staged files readable until the test has looked at them.
    fake.onPrefix({QStringLiteral("-s"), kSerial, QStringLiteral("install-multiple")},
                  {.out = QStringLiteral("Success\n"), .gate = QStringLiteral("held")});
    // Entries whose file or folder name starts with a dot are left out, as is toc.pb, leaving five
    // entries ending in .apk or .APK.
    const QStringList entries{QStringLiteral("base.apk"), QStringLiteral("split_config.arm64_v8a.apk"),
                              QStringLiteral("Split_b.apk"), QStringLiteral(".hidden.apk"), QStringLiteral("toc.pb"),
                              QStringLiteral("splits/nested/a_density.APK"), QStringLiteral(".meta/c.apk"),
                              QStringLiteral("ro/z.apk")};
    for (const QString &entry : entries)
        write(QStringLiteral("tree/") + entry, entry.toUtf8()); // each file holds its entry's name
    // A folder the archive marks read-only must not keep the working folder alive.
    QFile::setPermissions(files.path() + QStringLiteral("/tree/ro"), QFile::ReadOwner | QFile::ExeOwner);
    // The archive records ro's owner-only r-x mode; the mode is restored afterwards so the
    // temporary folder can still be deleted.
    const QString archive = zipTree(QStringLiteral("tree"), QStringLiteral("App.APKS"));
    QFile::setPermissions(files.path() + QStringLiteral("/tree/ro"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // App.APKS is accepted: the extension is matched without regard to case.
    auto task = adb.install({archive}, kSerial);
    ASSERT_TRUE(waitUntil([&] { return fake.calls().size() == 1; }));
    const QStringList call = fake.calls().first();
    ASSERT_EQ(call.mid(0, 4), (QStringList{QStringLiteral("-s"), kSerial, QStringLiteral("install-multiple"),
                                           QStringLiteral("-r")}));
    // Sorted by file name alone, in byte order: Split_b (upper-case S) comes before a_density,
    // then base, split_config and z. The folder part plays no role, and 1.APK keeps its upper-case
    // extension.
    EXPECT_EQ(stagedCall(call).mid(2), (QStringList{QStringLiteral("0.apk"), QStringLiteral("1.APK"),
                                                    QStringLiteral("2.apk"), QStringLiteral("3.apk"),
                                                    QStringLiteral("4.apk")}));
    // The entries in the order of their file names, each under a name of ours.
    QStringList staged;
    for (const QString &path : call.mid(4))
        staged << QString::fromUtf8(contents(path));
    EXPECT_EQ(staged, (QStringList{QStringLiteral("Split_b.apk"), QStringLiteral("splits/nested/a_density.APK"),
                                   QStringLiteral("base.apk"), QStringLiteral("split_config.arm64_v8a.apk"),
                                   QStringLiteral("ro/z.apk")}));
    fake.open(QStringLiteral("held"));
    const auto r = runSync(std::move(task));
    EXPECT_TRUE(r.succeeded()) << r.combinedOutput().toStdString();
    // Cleanup succeeded even with the unpacked read-only ro folder inside.
    EXPECT_TRUE(workingFolders().isEmpty());
}

TEST_F(Installs, ApksWithoutApkOrNotAZipInstallsNothing)
{
    write(QStringLiteral("tree/toc.pb"));
    write(QStringLiteral("tree/base.apk/readme.txt")); // a folder named like an APK
    const QString archive = zipTree(QStringLiteral("tree"), QStringLiteral("empty.apks"));
    // Refused with -1 and the no-APK message; a folder named base.apk does not count as an APK.
    EXPECT_EQ(runSync(adb.install({archive}, kSerial)),
              (CommandResult{-1, QString(), QStringLiteral("В контейнере APKS не найдено APK-файлов")}));

    const auto garbage = runSync(adb.install({write(QStringLiteral("x.apks"), "not a zip at all, really")}, kSerial));
    EXPECT_EQ(garbage.exitCode, -1);
    // A file that is not a zip fails with a message mentioning ZIP.
    EXPECT_TRUE(garbage.stdErr.contains(QStringLiteral("ZIP"))) << garbage.stdErr.toStdString();

    // Neither case reached adb or left a working folder.
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(workingFolders().isEmpty());
}

TEST_F(Installs, HostileArchivesAreRefusedBeforeAnythingIsUnpacked)
{
    struct Case { const char *what; QList<RawEntry> entries; QString reason; };
    // Each case lists its entries and a word the refusal must contain: ".." for climbing out, or a
    // Russian word for absolute paths, links, special files, encryption or total size. In the last
    // case 0x20 + 0xFFFFFFF0 = 0x100000010, 16 bytes past 4 GiB, though each value fits in 32
    // bits.
    const QList<Case> cases{
        {"parent", {{"base.apk", "A"}, {"../evil.apk", "E"}}, QStringLiteral("..")},
        {"nested parent", {{"a/../../evil.apk", "E"}}, QStringLiteral("..")},
        {"backslash parent", {{"..\\evil.apk", "E"}}, QStringLiteral("..")},
        {"absolute", {{"/tmp/evil.apk", "E"}}, QStringLiteral("абсолютный")},
        {"link", {{"base.apk", "A"}, {"link.apk", "/etc/passwd", 0120777}}, QStringLiteral("ссылка")},
        {"character device", {{"tty.apk", "", 0020644}}, QStringLiteral("специальный")},
        {"block device", {{"disk.apk", "", 0060644}}, QStringLiteral("специальный")},
        {"socket", {{"sock.apk", "", 0140644}}, QStringLiteral("специальный")},
        {"encrypted", {{"base.apk", "A", 0100644, 1}}, QStringLiteral("зашифрованный")},
        // Each entry alone fits; together they pass 4 GiB. The second is refused before its data is read.
        {"over 4 GiB declared", {{"a.apk", QByteArray(0x20, 'A')}, {"b.apk", "B", 0100644, 0, 0xFFFFFFF0u}},
         QStringLiteral("объём")},
    };
    for (const Case &c : cases) {
        // One archive file is overwritten for each case; 0120777 marks a link whose data is its
        // target, 0020644, 0060644 and 0140644 mark a character device, a block device and a
        // socket, and flag 1 marks encryption.
        const QString archive = write(QStringLiteral("hostile.apks"), zipBytes(c.entries));
        const auto r = runSync(adb.install({archive}, kSerial));
        EXPECT_EQ(r.exitCode, -1) << c.what;
        // Every refusal opens with the same prefix and then names its reason.
        EXPECT_TRUE(r.stdErr.startsWith(QStringLiteral("Архив отклонён"))) << c.what << " " << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(c.reason)) << c.what << " " << r.stdErr.toStdString();
    }
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(workingFolders().isEmpty());
    // evil.apk exists neither beside the working folders nor at the absolute path it named.
    EXPECT_FALSE(QFile::exists(temp.path() + QStringLiteral("/evil.apk")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil.apk")));
}

// libarchive reads an entry marked as a named pipe as a plain file (some zip tools set that
// bit on ordinary files): it lands as a regular file, never as a pipe.
TEST_F(Installs, AnEntryMarkedAsAPipeLandsAsAPlainFile)
{
    // Mode 0010644 marks a named pipe.
    const QString archive = write(QStringLiteral("pipe.apks"), zipBytes({{"pipe.apk", "P", 0010644}}));
    QTemporaryDir out;
    // Unpacks straight into a folder of the test's own, with no install involved.
    ASSERT_TRUE(unpackArchive(archive, out.path()).succeeded());
    const QFileInfo landed(out.filePath(QStringLiteral("pipe.apk")));
    EXPECT_TRUE(landed.isFile());
    // Its one data byte was written.
    EXPECT_EQ(landed.size(), 1);
}

TEST_F(Installs, ZipToolLinkEntryIsRefused)
{
    write(QStringLiteral("tree/base.apk"));
    // A link to a system file, which zip -y stores as a link entry, so the refusal is checked
    // against a real tool's archive too.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), files.path() + QStringLiteral("/tree/other.apk")));
    const QString archive = zipTree(QStringLiteral("tree"), QStringLiteral("links.apks"), true);
    const auto r = runSync(adb.install({archive}, kSerial));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.stdErr.contains(QStringLiteral("ссылка"))) << r.stdErr.toStdString();
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(workingFolders().isEmpty());
}

TEST_F(Installs, UnpackedTotalIsCapped)
{
    // Two 3000-byte entries make 6000, so a cap of 6000 passes and 5999 is refused.
    write(QStringLiteral("tree/base.apk"), QByteArray(3000, 'x'));
    write(QStringLiteral("tree/split.apk"), QByteArray(3000, 'y'));
    const QString archive = zipTree(QStringLiteral("tree"), QStringLiteral("big.apks"));
    QTemporaryDir out;
    // inspectArchive returns a reason only when it refuses, so no value means the archive is
    // accepted.
    EXPECT_FALSE(inspectArchive(archive, 6000).has_value());
    EXPECT_TRUE(inspectArchive(archive, 5999).has_value());
    const auto refused = unpackArchive(archive, out.path(), 5999);
    EXPECT_EQ(refused.exitCode, -1);
    EXPECT_TRUE(QDir(out.path()).isEmpty()); // the first entry, written before the second was refused, is gone
    EXPECT_TRUE(unpackArchive(archive, out.path(), 6000).succeeded());
    // Both entries are found as APK files.
    EXPECT_EQ(collectApkFiles(out.path()).size(), 2);
}

TEST_F(Installs, AnEntryLargerThanDeclaredIsRefusedAndOnlyWhatTheCallWroteIsRemoved)
{
    // The directory declares one byte; the entry holds 3000.
    const QString archive = write(QStringLiteral("liar.apks"), zipBytes({{"a/base.apk", QByteArray(3000, 'x'), 0100644, 0, 1u}}));
    // The declared size, 1, is under 2000, so the check of the directory alone passes and only
    // unpacking meets the 3000 bytes.
    EXPECT_FALSE(inspectArchive(archive, 2000).has_value());
    QTemporaryDir out;
    // A file present before the call must survive the cleanup of a refused unpack.
    QFile kept(out.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const auto r = unpackArchive(archive, out.path(), 2000);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.stdErr.startsWith(QStringLiteral("Архив отклонён"))) << r.stdErr.toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep.txt")});
}

TEST_F(Installs, DamagedDirectoriesAreRefusedWithoutReadingPastTheEnd)
{
    // Two entries of 1 and 2 bytes. The answers for the damaged variants below are ignored; only
    // that each call returns matters.
    const QByteArray good = zipBytes({{"base.apk", "A"}, {"split/x.apk", "BB"}});
    EXPECT_FALSE(inspectArchive(write(QStringLiteral("good.apks"), good)).has_value());
    // Every cut and every flipped byte of the directory and end record gives an answer, never a crash.
    for (qsizetype n = 0; n < good.size(); ++n)
        inspectArchive(write(QStringLiteral("cut.apks"), good.left(n)));
    // Each of the last 120 bytes is set to 0x00, 0xFF and 0x7F in turn.
    for (qsizetype i = good.size() - 120; i < good.size(); ++i) {
        for (char value : {char(0x00), char(0xFF), char(0x7F)}) {
            QByteArray bad = good;
            bad[i] = value;
            inspectArchive(write(QStringLiteral("flip.apks"), bad));
        }
    }
    // Losing only the final byte of the end record is still refused.
    EXPECT_TRUE(inspectArchive(write(QStringLiteral("cut.apks"), good.left(good.size() - 1))).has_value());
}

// No temporary folder to be had (TMPDIR leads through a regular file, which stops root too): no
// install form runs adb, each says why, and nothing is removed, neither the chosen files nor the
// folder the application was started from.
TEST_F(Installs, WithoutATemporaryFolderNothingRunsAndNothingIsRemoved)
{
    const QString apk = write(QStringLiteral("app.apk"), "APK");
    const QString split = write(QStringLiteral("split.apk"), "SPLIT");
    const QString archive = write(QStringLiteral("set.apks"), zipBytes({{"base.apk", "A"}, {"split.apk", "B"}}));
    const QString blocker = write(QStringLiteral("blocker"), "a file");
    QTemporaryDir start;
    // A path leading through a regular file cannot be created, with or without permission, so
    // every staging attempt fails.
    qputenv("TMPDIR", (blocker + QStringLiteral("/tmp")).toUtf8());
    const QString previous = QDir::currentPath();
    // Restores the current folder even when an assertion returns early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    // The test runs from start, which holds only mine.txt, so anything a failed install deleted
    // from the current folder would show.
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    QFile mine(start.filePath(QStringLiteral("mine.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    // A single file, a split set and an archive each fail with the same message, naming the
    // folder.
    const QList<QStringList> forms{{apk}, {apk, split}, {archive}};
    for (const QStringList &chosen : forms) {
        SCOPED_TRACE(chosen.join(QStringLiteral(", ")).toStdString());
        const CommandResult r = runSync(adb.install(chosen, kSerial));
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_EQ(r.stdErr, QStringLiteral("Не удалось создать временную папку ") + blocker + QStringLiteral("/tmp"));
    }
    // Nothing reached adb, and every file involved, the blocker included, still holds what was
    // written.
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(contents(start.filePath(QStringLiteral("mine.txt"))), QByteArray("mine"));
    EXPECT_EQ(QDir(start.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("mine.txt")});
    EXPECT_EQ(contents(apk), QByteArray("APK"));
    EXPECT_EQ(contents(split), QByteArray("SPLIT"));
    EXPECT_FALSE(contents(archive).isEmpty());
    EXPECT_EQ(contents(blocker), QByteArray("a file"));
}

TEST_F(Installs, PullRunsAdbPullWithBothPaths)
{
    // A failing pull answers on stderr; the result is passed on as adb gave it.
    fake.onPrefix({QStringLiteral("-s"), kSerial, QStringLiteral("pull")}, {.err = QStringLiteral("no such file"), .exit = 1});
    const auto r = runSync(adb.pullAPK(QStringLiteral("/data/app/x/base.apk"), QStringLiteral("/out/base.apk"), kSerial));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.stdErr, QStringLiteral("no such file"));
    // Both pull calls become -s SERIAL pull SOURCE TARGET, with no other options.
    runSync(adb.pullDeviceItem(QStringLiteral("/sdcard/DCIM"), QStringLiteral("/out"), kSerial));
    const QList<QStringList> expected{
        {QStringLiteral("-s"), kSerial, QStringLiteral("pull"), QStringLiteral("/data/app/x/base.apk"), QStringLiteral("/out/base.apk")},
        {QStringLiteral("-s"), kSerial, QStringLiteral("pull"), QStringLiteral("/sdcard/DCIM"), QStringLiteral("/out")},
    };
    EXPECT_EQ(fake.calls(), expected);
}

class Screenshots : public ::testing::Test {
protected:
    FakeTool fake;
    ADBService adb{fake.adbPath()};
    QTemporaryDir dir;
    // exec-out streams screencap's PNG on stdout as raw bytes.
    const QStringList command{QStringLiteral("-s"), kSerial, QStringLiteral("exec-out"), QStringLiteral("screencap"),
                              QStringLiteral("-p")};
    QString target() const { return dir.path() + QStringLiteral("/shot.png"); }
};

TEST_F(Screenshots, SavesExactlyThePngBytes)
{
    // A PNG signature followed by a NUL, a 0xFF and a CR LF pair; any text handling of the output
    // would change these bytes.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray("\x00\x01\xff\r\n binary", 12);
    // outBytes answers with raw bytes rather than text.
    fake.on(command, {.outBytes = png});
    const auto r = runSync(adb.captureScreenshot(kSerial, target()));
    // On success, stdout reports the saved path.
    EXPECT_EQ(r, (CommandResult{0, QStringLiteral("Снимок сохранён: ") + target(), QString()}));
    QFile f(target());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), png);
    EXPECT_EQ(fake.calls(), QList<QStringList>{command});
}

TEST_F(Screenshots, FailuresWriteNothingAndKeepAnOldFile)
{
    {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old image");
    }
    // Reads the target again after each attempt.
    auto oldContent = [&] { QFile f(target()); f.open(QIODevice::ReadOnly); return f.readAll(); };

    // A non-zero exit is passed through with adb's stderr.
    fake.on(command, {.err = QStringLiteral("error: device offline"), .exit = 1});
    auto r = runSync(adb.captureScreenshot(kSerial, target()));
    EXPECT_EQ(r, (CommandResult{1, QString(), QStringLiteral("error: device offline")}));
    EXPECT_EQ(oldContent(), QByteArray("old image"));

    // Exit status 0 but an error text instead of an image.
    fake.on(command, {.out = QStringLiteral("/system/bin/sh: screencap: inaccessible or not found\n")});
    r = runSync(adb.captureScreenshot(kSerial, target()));
    // Exit 0 with text is still a failure: -1, an empty stdout, and stderr carrying the text adb
    // printed.
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.stdOut.isEmpty());
    EXPECT_TRUE(r.stdErr.contains(QStringLiteral("screencap: inaccessible"))) << r.stdErr.toStdString();
    EXPECT_EQ(oldContent(), QByteArray("old image"));

    // Empty output is refused too, and the old file stays.
    fake.on(command, {.outBytes = QByteArray()});
    EXPECT_EQ(runSync(adb.captureScreenshot(kSerial, target())).exitCode, -1);
    EXPECT_EQ(oldContent(), QByteArray("old image"));
}

TEST_F(Screenshots, UnwritableDestinationFailsAfterAdbSucceeded)
{
    fake.on(command, {.outBytes = QByteArray("\x89PNG\r\n\x1a\nxx", 10)});
    // The missing folder does not exist, so saving fails after adb's one call has already
    // succeeded.
    const auto r = runSync(adb.captureScreenshot(kSerial, dir.path() + QStringLiteral("/missing/shot.png")));
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(r.stdErr.isEmpty());
    EXPECT_EQ(fake.calls().size(), 1);
}

// Why an install failed, as the history and the toast say it: adb's code with its sentence, a long
// sentence cut with an ellipsis.
TEST(InstallFailure, NamesAdbsCodeAndReasonOrItsLastLine)
{
    // A reason of nullopt stands for an install that succeeded.
    struct Case {
        const char *what;
        CommandResult result;
        std::optional<QString> reason;
    };
    // 123 characters after the code: the first 99 stay.
    const QString longReason = QStringLiteral("Package com.example.app signatures do not match the previously installed "
                                              "version; ignoring! Uninstall it first, then retry.");
    // Failure [CODE: text] gives CODE: text, and an empty text after the colon leaves the code
    // alone. Bracket text without a code is kept, and without a Failure line the last non-empty
    // stderr line is used. With nothing said, the reason is the exit code. A Failure line counts
    // even with exit 0.
    const QList<Case> cases{
        {"installed", {0, QStringLiteral("Performing Streamed Install\nSuccess\n"), {}}, std::nullopt},
        {"a split without its base",
         {1, QStringLiteral("Performing Streamed Install\n"),
          QStringLiteral("adb: failed to install /tmp/split_config.ru.apk: Failure [INSTALL_FAILED_INVALID_APK: Full "
                         "install must include a base package]\n")},
         QStringLiteral("INSTALL_FAILED_INVALID_APK: Full install must include a base package")},
        {"not an APK",
         {1, QStringLiteral("Performing Streamed Install\n"),
          QStringLiteral("adb: failed to install /tmp/notes.apk: Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to parse "
                         "/data/app/vmdl1.tmp/base.apk: Failed to load asset path]\n")},
         QStringLiteral("INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl1.tmp/base.apk: Failed to load asset "
                        "path")},
        {"downgrade",
         {1, QStringLiteral("Failure [INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected: Update version code 1 is "
                            "older than current 5]\r\n"), {}},
         QStringLiteral("INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected: Update version code 1 is older than "
                        "current 5")},
        {"a long reason",
         {1, QStringLiteral("Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE: ") + longReason + QStringLiteral("]\n"), {}},
         QStringLiteral("INSTALL_FAILED_UPDATE_INCOMPATIBLE: ") + longReason.left(99) + QStringLiteral("…")},
        {"a failure that exits 0", {0, QStringLiteral("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n"), {}},
         QStringLiteral("INSTALL_FAILED_INSUFFICIENT_STORAGE")},
        {"a code with nothing after its colon", {1, QStringLiteral("Failure [INSTALL_FAILED_ABORTED: ]\n"), {}},
         QStringLiteral("INSTALL_FAILED_ABORTED")},
        {"a failure without a code", {1, QStringLiteral("Failure [not installed for 0]\n"), {}},
         QStringLiteral("not installed for 0")},
        {"adb's own error", {1, {}, QStringLiteral("adb: failed to stat /x/a.apk: No such file or directory\n\n")},
         QStringLiteral("adb: failed to stat /x/a.apk: No such file or directory")},
        {"nothing said", {255, {}, {}}, QStringLiteral("код завершения 255")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::installFailure(c.result), c.reason) << c.what;
}

// A full phone answers an install with an exception and its stack, no "Failure [...]": the reason is
// the exception's message, never the last frame.
TEST(InstallFailure, AnExceptionGivesItsMessageNotItsLastFrame)
{
    // Two stack frames, indented by tabs; spaced swaps each tab for four spaces to test the other
    // indentation.
    const QString frames = QStringLiteral("\tat android.util.ExceptionUtils.wrap(ExceptionUtils.java:34)\n"
                                          "\tat com.android.server.pm.PackageInstallerService.createSession("
                                          "PackageInstallerService.java:566)\n");
    const QString spaced = QString(frames).replace(QLatin1Char('\t'), QStringLiteral("    "));
    // One exception wraps another; the reason is the inner message, with both class names
    // stripped.
    const QString wrapped = QStringLiteral("android.os.ParcelableException: java.io.IOException: Requested internal "
                                           "only, but not enough space\n");
    const QString space = QStringLiteral("Requested internal only, but not enough space");
    struct Case {
        const char *what;
        CommandResult result;
        QString reason;
    };
    // The message after the last exception class name is kept even when it has a colon of its own,
    // as in Unknown package: com.example.app.
    const QList<Case> cases{
        {"after the announcement, frames indented by a tab",
         {1, {}, QStringLiteral("adb: failed to install app.apk:\nException occurred while executing 'install':\n") +
                     wrapped + frames},
         space},
        {"frames indented by spaces, on the output stream, CR LF",
         {1, QString(QStringLiteral("adb: failed to install app.apk:\nException occurred while executing 'install':\n") +
                     wrapped + spaced).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), {}},
         space},
        {"an announcement without the command's name",
         {1, {}, QStringLiteral("Exception occurred while executing:\n") + wrapped + spaced}, space},
        {"no announcement: the first line naming an exception",
         {1, {}, QStringLiteral("adb: failed to install app.apk:\njava.lang.SecurityException: Shell does not have "
                                "permission to access user 150\n") + frames},
         QStringLiteral("Shell does not have permission to access user 150")},
        {"an exception without a message keeps its name",
         {1, {}, QStringLiteral("Exception occurred while executing 'install':\njava.lang.NullPointerException\n") +
                     frames},
         QStringLiteral("java.lang.NullPointerException")},
        {"a message that names a package keeps it",
         {1, {}, QStringLiteral("Exception occurred while executing 'install-existing':\n"
                                "java.lang.IllegalArgumentException: Unknown package: com.example.app\n") + frames},
         QStringLiteral("Unknown package: com.example.app")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::installFailure(c.result), std::optional(c.reason)) << c.what;
    // A "Failure [...]" still says it first; output without an exception names none.
    EXPECT_EQ(ADBService::installFailure({1, QStringLiteral("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n") + frames, {}}),
              std::optional(QStringLiteral("INSTALL_FAILED_INSUFFICIENT_STORAGE")));
    // exceptionReason on its own gives nothing for a line that names no exception.
    EXPECT_EQ(ADBService::exceptionReason(QStringLiteral("adb: failed to stat /x/a.apk: No such file or directory")),
              std::nullopt);
}

// Why a pull saved no file, as the export's dialog says it: the reason after adb's quoted paths.
TEST(PullFailure, NamesAdbsReason)
{
    struct Case {
        const char *what;
        CommandResult result;
        std::optional<QString> reason;
    };
    // The reason is what follows the last quote and its colon, so a quote and a colon inside the
    // path do not cut it short. A bare error: prefix is dropped, the timeout text is kept whole,
    // and silence gives the exit code.
    const QList<Case> cases{
        {"pulled", {0, QStringLiteral("/data/app/a/base.apk: 1 file pulled, 0 skipped.\n"), {}}, std::nullopt},
        {"a full disk",
         {1, {}, QStringLiteral("adb: error: cannot write '/home/u/Kestrel-Export-1/com.a/base.apk': No space left on device\n")},
         QStringLiteral("No space left on device")},
        {"a quote and a colon in the path",
         {1, {}, QStringLiteral("adb: error: cannot create '/home/u/it's: here/base.apk': Permission denied\n")},
         QStringLiteral("Permission denied")},
        {"the device's refusal",
         {1, QStringLiteral("[ 10%] /data/app/a/base.apk\n"),
          QStringLiteral("adb: error: failed to copy '/data/app/a/base.apk' to '/tmp/base.apk': remote Permission denied\n")},
         QStringLiteral("remote Permission denied")},
        {"a file gone from the device",
         {1, {}, QStringLiteral("adb: error: failed to stat remote object '/data/app/a/base.apk': No such file or directory\n")},
         QStringLiteral("No such file or directory")},
        {"no device", {1, {}, QStringLiteral("error: device '127.0.0.1:5555' not found\n")},
         QStringLiteral("device '127.0.0.1:5555' not found")},
        {"our own time limit", {-1, {}, QStringLiteral("Команда не завершилась за 10 с и была остановлена.")},
         QStringLiteral("Команда не завершилась за 10 с и была остановлена.")},
        {"nothing said", {1, {}, {}}, QStringLiteral("код завершения 1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADBService::pullFailure(c.result), c.reason) << c.what;
}

} // namespace
