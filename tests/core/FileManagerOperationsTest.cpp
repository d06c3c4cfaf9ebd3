/*
 * Tests for DeviceFileManagerModel's file operations: name checks, folder creation, rename,
 * delete, upload and download on the computer and device sides. Each test builds a
 * FileManagerHarness, usually binds a device listing, drives the model's coroutines to completion
 * with runSync, and then checks errorMessage, statusText, isBusy, the selections and the adb calls
 * recorded by h.fake or by a script's call log. Observers on statusText fire while an operation is
 * under way, so tests can navigate, switch device, stop or start a listing at a known step. Tests
 * that change XDG_DATA_HOME or the current folder set them back before their checks.
 */
#include "FileManagerHarness.h"

#include "core/PlatformTexts.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Calls = QList<QStringList>;

// Turns a device command line into the argument vector the harness records for a shell call, so
// expected and recorded calls compare as equal lists.
QStringList sh(const QString &line) { return FileManagerHarness::shell(line); }

// A rejected name must fail in acceptableName and must also stop createFolder on both sides before
// any command runs or any local folder is made.
TEST(FileManagerOperations, NamesAreValidatedBeforeAnythingHappens)
{
    // An empty accepted means the name is refused; otherwise it holds the name that is used. For
    // example "  Отчёт 2024 " yields "Отчёт 2024" with its outer spaces trimmed, and ".nomedia" is
    // kept as it is because a leading dot is allowed.
    struct Case { QString raw; std::optional<QString> accepted; };
    const Case cases[] = {
        {QStringLiteral(" \n\t"), std::nullopt},          {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},             {QStringLiteral("a/b"), std::nullopt},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), std::nullopt},
        {QStringLiteral("  Отчёт 2024 "), QStringLiteral("Отчёт 2024")},
        {QStringLiteral(".nomedia"), QStringLiteral(".nomedia")},
    };
    // Accepted names only check acceptableName; each refused name then goes through a fresh
    // harness so that calls and files from one case cannot hide another.
    for (const Case &c : cases) {
        EXPECT_EQ(DeviceFileManagerModel::acceptableName(c.raw), c.accepted) << c.raw.toStdString();
        if (c.accepted)
            continue;
        FileManagerHarness h;
        h.bind();
        // Calls made by bind are cleared, so the later isEmpty check sees only calls that
        // createFolder made.
        h.fake.clearCalls();
        for (const FileManagerSide side : {FileManagerSide::local, FileManagerSide::device}) {
            // The error is reset on each side, so the message check proves that this side set it
            // again.
            h.model->errorMessage.set(std::nullopt);
            runSync(h.model->createFolder(c.raw, side));
            EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Укажите корректное имя без символа /."));
            EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка"));
        }
        // No adb call and no new entry in downloads: refusal happens before either side is
        // touched.
        EXPECT_TRUE(h.fake.calls().isEmpty());
        EXPECT_TRUE(QDir(h.downloads).isEmpty());
    }
}

// An existing file and a symlink whose target does not exist both count as taken names.
TEST(FileManagerOperations, LocalCreateRefusesAnyExistingNameEvenADanglingLink)
{
    FileManagerHarness h;
    h.writeFile(h.downloads + QStringLiteral("/taken"));
    // QFile::link(target, linkName) makes "link" point to the missing "nowhere", so a plain
    // exists() test on "link" would report false.
    QFile::link(h.downloads + QStringLiteral("/nowhere"), h.downloads + QStringLiteral("/link"));
    for (const char *name : {"taken", "link"}) {
        runSync(h.model->createFolder(QString::fromUtf8(name), FileManagerSide::local));
        EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Объект «%1» уже существует").arg(QString::fromUtf8(name)));
    }
    // Creating "link" must not follow the dangling link and make its target.
    EXPECT_FALSE(QFileInfo::exists(h.downloads + QStringLiteral("/nowhere")));
    // The surrounding spaces are trimmed before the folder is made, and the new name then appears
    // in the local listing.
    runSync(h.model->createFolder(QStringLiteral(" Новая папка "), FileManagerSide::local));
    EXPECT_TRUE(QFileInfo(h.downloads + QStringLiteral("/Новая папка")).isDir());
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Папка создана: Новая папка"));
    EXPECT_TRUE(h.localNames().contains(QStringLiteral("Новая папка")));
}

// A local rename that would land on an existing name is refused; a successful rename moves the
// selection to the new path.
TEST(FileManagerOperations, LocalRenameNeverReplacesAndSelectsTheNewName)
{
    FileManagerHarness h;
    h.writeFile(h.downloads + QStringLiteral("/a.txt"), "mine");
    h.writeFile(h.downloads + QStringLiteral("/b.txt"), "other");
    runSync(h.model->refreshLocal());
    // Selections hold absolute paths, not bare names.
    h.model->localSelection.set({h.downloads + QStringLiteral("/a.txt")});
    runSync(h.model->renameSelected(QStringLiteral("b.txt"), FileManagerSide::local));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Объект «b.txt» уже существует"));

    runSync(h.model->renameSelected(QStringLiteral("c.txt"), FileManagerSide::local));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Переименовано: c.txt"));
    EXPECT_EQ(h.model->localSelection(), QSet<QString>{h.downloads + QStringLiteral("/c.txt")});
    // b.txt is still present with its own content untouched, and a.txt now shows as c.txt.
    EXPECT_EQ(h.localNames(), (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));

    // Two or no selected items, or the same name: nothing at all.
    const QString status = h.model->statusText();
    // Clearing the error lets the next checks prove that neither no-op call set one.
    h.model->errorMessage.set(std::nullopt);
    // Renaming c.txt to its own name does nothing.
    runSync(h.model->renameSelected(QStringLiteral("c.txt"), FileManagerSide::local));
    // With two items selected the rename is ignored; the unchanged status and listing show that no
    // step ran.
    h.model->localSelection.set({h.downloads + QStringLiteral("/b.txt"), h.downloads + QStringLiteral("/c.txt")});
    runSync(h.model->renameSelected(QStringLiteral("d.txt"), FileManagerSide::local));
    EXPECT_EQ(h.model->statusText(), status);
    EXPECT_FALSE(h.model->errorMessage());
    EXPECT_EQ(h.localNames(), (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

// While another device folder is read, the entries of the folder before are gone and nothing of
// them is renamed; on the computer's side the renamed item stays in its own folder, wherever the
// pane is on its way to.
TEST(FileManagerOperations, RenameWhileAnotherFolderIsOpening)
{
    // Device root holds folder Other and file a.txt; Other is answered as empty.
    FileManagerHarness h;
    h.bind({{QStringLiteral("Other"), true}, {QStringLiteral("a.txt")}});
    h.answerListing(QStringLiteral("/sdcard/Other"), {});
    QObject receiver;
    bool renamed = false;
    // The observer fires when the status reports that /sdcard/Other is being read, which is while
    // openDevice is still under way. It then selects the old a.txt and starts a rename without
    // awaiting it; the renamed flag keeps it to one run.
    h.model->observe(h.model->statusText, &receiver, [&] {
        if (renamed || h.model->statusText() != QStringLiteral("Чтение /sdcard/Other…"))
            return;
        renamed = true;
        h.model->deviceSelection.set({QStringLiteral("/sdcard/a.txt")});
        h.model->renameSelected(QStringLiteral("b.txt"), FileManagerSide::device);
    });
    // Opening item 0 (the folder Other) triggers the observer above.
    runSync(h.model->openDevice(h.model->deviceItems().at(0)));
    ASSERT_TRUE(renamed);
    // The rename runs on its own, so the test waits until the model is idle and pending commands
    // have ended before it reads the calls.
    ASSERT_TRUE(waitUntil([&] { return !h.model->isBusy(); }));
    ASSERT_TRUE(settleCommands());
    // No change command at all: a.txt belonged to the folder that is no longer listed, so the
    // rename was refused.
    EXPECT_EQ(h.changeCalls(), Calls{});

    // The computer's side alike.
    QDir(h.downloads).mkdir(QStringLiteral("Sub"));
    h.writeFile(h.downloads + QStringLiteral("/x.txt"));
    runSync(h.model->refreshLocal());
    h.model->localSelection.set({h.downloads + QStringLiteral("/x.txt")});
    // The pane moves to Sub after selecting x.txt but before renaming; the rename must still act
    // in downloads, where x.txt was selected.
    h.model->localDirectory.set(h.downloads + QStringLiteral("/Sub"));
    runSync(h.model->renameSelected(QStringLiteral("y.txt"), FileManagerSide::local));
    EXPECT_TRUE(QFileInfo::exists(h.downloads + QStringLiteral("/y.txt")));
    EXPECT_FALSE(QFileInfo::exists(h.downloads + QStringLiteral("/Sub/y.txt")));
}

// Whether two names clash depends on the folder's storage: under /sdcard and /storage/emulated/0
// names differing only in case clash, under /data/local/tmp only equal names do.
TEST(FileManagerOperations, DeviceClashesFollowTheStoragesNotionOfEqualNames)
{
    struct Case { const char *folder; const char *listed; const char *wanted; bool refused; };
    const Case cases[] = {
        {"/sdcard/Music", "Photos", "photos", true},
        {"/sdcard/Music", "Photos", "Photos", true},
        {"/storage/emulated/0", "ALBUM", "album", true},
        {"/data/local/tmp", "Photos", "photos", false},
        {"/data/local/tmp", "Photos", "Photos", true},
    };
    for (const Case &c : cases) {
        FileManagerHarness h;
        h.bind();
        const QString folder = QString::fromUtf8(c.folder);
        // The listing of the folder holds one folder entry named as in "listed"; goToDevicePath
        // reads it, so the clash check has names to compare against.
        h.answerListing(folder, {{QString::fromUtf8(c.listed), true}});
        h.model->devicePathInput.set(folder);
        runSync(h.model->goToDevicePath());
        // Calls from navigation are cleared, so changeCalls shows only createFolder's work.
        h.fake.clearCalls();
        runSync(h.model->createFolder(QString::fromUtf8(c.wanted), FileManagerSide::device));
        if (c.refused) {
            EXPECT_EQ(h.model->errorMessage(),
                      QStringLiteral("Объект «%1» уже существует на Android").arg(QString::fromUtf8(c.wanted)))
                << c.folder << " " << c.wanted;
            EXPECT_TRUE(h.changeCalls().isEmpty()) << c.folder << " " << c.wanted;
        } else {
            // When allowed, exactly one mkdir with the full quoted path runs and no error is left.
            EXPECT_EQ(h.changeCalls(), Calls{sh(QStringLiteral("mkdir -- '%1/%2'").arg(folder, QString::fromUtf8(c.wanted)))});
            EXPECT_FALSE(h.model->errorMessage());
        }
    }
}

// On shared storage a change of letter case alone goes through a temporary name, because the
// device sees the new name as taken by the item itself.
TEST(FileManagerOperations, CaseOnlyRenameOnSharedStorage)
{
    // The item selected by its full device path is renamed to the same letters in lower case.
    FileManagerHarness h;
    h.bind({{QStringLiteral("photo.JPG")}});
    h.model->deviceSelection.set({QStringLiteral("/sdcard/photo.JPG")});
    h.fake.clearCalls();
    runSync(h.model->renameSelected(QStringLiteral("photo.jpg"), FileManagerSide::device));
    const Calls calls = h.changeCalls();
    // Two moves: first to a temporary name, then to the wanted one.
    ASSERT_EQ(calls.size(), 2);
    // Element 3 of a recorded call is the shell command text, after "-s", the serial and "shell".
    // The temporary name sits in the same folder and ends in twelve hex digits; the capture keeps
    // it so that the second move can be checked against it.
    const QRegularExpression first(QStringLiteral("mv -- '/sdcard/photo\\.JPG' '(/sdcard/\\.kestrel-rename-[0-9a-f]{12})'$"));
    const auto step = first.match(calls[0].value(3));
    ASSERT_TRUE(step.hasMatch()) << calls[0].value(3).toStdString();
    // The second command moves the captured temporary name to photo.jpg, which ends the rename.
    EXPECT_TRUE(calls[1].value(3).endsWith(QStringLiteral("mv -- '%1' '/sdcard/photo.jpg'").arg(step.captured(1))));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Операция завершена"));
}

// A failed device command shows its stderr trimmed of surrounding whitespace; with empty stderr a
// fixed message is shown instead.
TEST(FileManagerOperations, FailedDeviceOperationReportsTheToolOrAFixedText)
{
    FileManagerHarness h;
    h.bind();
    // Leading spaces and the trailing newline here must not appear in the message.
    h.fake.on(sh(QStringLiteral("mkdir -- '/sdcard/x'")), {.err = QStringLiteral("  mkdir: Read-only file system\n"), .exit = 1});
    // Exit 1 with no output at all gives the fixed text.
    h.fake.on(sh(QStringLiteral("mkdir -- '/sdcard/y'")), {.exit = 1});
    runSync(h.model->createFolder(QStringLiteral("x"), FileManagerSide::device));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("mkdir: Read-only file system"));
    runSync(h.model->createFolder(QStringLiteral("y"), FileManagerSide::device));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Команда ADB завершилась с ошибкой"));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка"));
    // A failure still ends the busy state.
    EXPECT_FALSE(h.model->isBusy());
}

TEST(FileManagerOperations, DeviceDeleteShowsProgressAndRemovesEachItem)
{
    FileManagerHarness h;
    // Names with a space and with an apostrophe test shell quoting; an apostrophe is written as
    // '\'' inside single quotes.
    h.bind({{QStringLiteral("a"), true}, {QStringLiteral("b c")}, {QStringLiteral("it's")}});
    h.model->deviceSelection.set({QStringLiteral("/sdcard/a"), QStringLiteral("/sdcard/b c"), QStringLiteral("/sdcard/it's")});
    // Only the second removal fails; the test checks that the third still runs afterwards.
    h.fake.on(sh(QStringLiteral("rm -rf -- '/sdcard/b c'")), {.err = QStringLiteral("rm: busy"), .exit = 1});
    QStringList statuses;
    QObject receiver;
    // Every status change is logged, so the progress "1 of 3" through "3 of 3" can be checked in
    // order.
    h.model->observe(h.model->statusText, &receiver, [&] { statuses << h.model->statusText(); });
    h.fake.clearCalls();
    runSync(h.model->deleteSelected(FileManagerSide::device));
    EXPECT_EQ(h.changeCalls(), (Calls{sh(QStringLiteral("rm -rf -- '/sdcard/a'")), sh(QStringLiteral("rm -rf -- '/sdcard/b c'")),
                                      sh(QStringLiteral("rm -rf -- '/sdcard/it'\\''s'"))}));
    EXPECT_EQ(statuses.mid(0, 3), (QStringList{QStringLiteral("Удаление 1 из 3…"), QStringLiteral("Удаление 2 из 3…"),
                                              QStringLiteral("Удаление 3 из 3…")}));
    // The failed item's name prefixes the tool's stderr, and the final status is the error text
    // even though two items were removed.
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("b c: rm: busy"));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка"));
    // The selection is cleared after the batch, whether or not it had failures.
    EXPECT_TRUE(h.model->deviceSelection().isEmpty());

    h.model->deviceSelection.set({QStringLiteral("/sdcard/a")});
    // With the failing rule reset and only a selected, the status reports one item removed.
    h.fake.on(sh(QStringLiteral("rm -rf -- '/sdcard/b c'")), {});
    runSync(h.model->deleteSelected(FileManagerSide::device));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Удалено с Android: 1"));
}

TEST(FileManagerOperations, LocalDeleteGoesToTheRealTrash)
{
    FileManagerHarness h;
    // The desktop trash is placed under a temporary folder, so the test's files never reach the
    // user's real trash.
    QTemporaryDir data; // the desktop Trash lives under XDG_DATA_HOME
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    h.writeFile(h.downloads + QStringLiteral("/one.txt"), "1");
    QDir(h.downloads).mkdir(QStringLiteral("two"));
    h.writeFile(h.downloads + QStringLiteral("/two/inner.txt"), "2");
    runSync(h.model->refreshLocal());
    h.model->localSelection.set({h.downloads + QStringLiteral("/one.txt"), h.downloads + QStringLiteral("/two")});
    runSync(h.model->deleteSelected(FileManagerSide::local));
    // XDG_DATA_HOME is restored, or removed when it was unset, before any EXPECT can stop the test
    // early.
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Перемещено в Корзину: 2"));
    EXPECT_FALSE(h.model->errorMessage());
    EXPECT_TRUE(h.localNames().isEmpty());
    EXPECT_TRUE(h.model->localSelection().isEmpty());
    // Both the file and the folder with its content arrive under Trash/files, and the local
    // listing and selection end up empty.
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/Trash/files/one.txt")));
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/Trash/files/two/inner.txt")));
}

// Without a home Trash Qt moves the first file under the current folder and calls it a success:
// the user learns where it lies, no success is reported, and the rest stay where they are.
TEST(FileManagerOperations, LocalDeleteSaysSoWhenTheFilesMissTheTrash)
{
    FileManagerHarness h;
    QTemporaryDir root;
    // A plain file named "plain" is made, and XDG_DATA_HOME points beneath it, so no home trash
    // folder can be created there.
    h.writeFile(root.filePath(QStringLiteral("plain")));
    const ScopedEnvironment dataHome("XDG_DATA_HOME", root.filePath(QStringLiteral("plain/share")).toUtf8());
    const QString start = root.filePath(QStringLiteral("start"));
    QDir().mkpath(start);
    const QString previous = QDir::currentPath();
    // The current folder is set to start, because the file that misses the trash is moved relative
    // to it; the previous folder is restored after the delete.
    QDir::setCurrent(start);
    h.writeFile(h.downloads + QStringLiteral("/one.txt"), "1");
    h.writeFile(h.downloads + QStringLiteral("/two.txt"), "2");
    runSync(h.model->refreshLocal());
    h.model->localSelection.set({h.downloads + QStringLiteral("/one.txt"), h.downloads + QStringLiteral("/two.txt")});
    runSync(h.model->deleteSelected(FileManagerSide::local));
    QDir::setCurrent(previous);

    // Where the first file ended up: a files folder under the current folder.
    const QString landed = start + QStringLiteral("/files/one.txt");
    EXPECT_TRUE(QFileInfo::exists(landed));
    // The message gives the full path of the moved file and where it now lies, then reports
    // two.txt as not moved because the trash is unavailable.
    EXPECT_EQ(h.model->errorMessage(),
              QStringLiteral("«") + h.downloads + QStringLiteral("/one.txt» перемещён не в Корзину, а в «") + landed +
                  QStringLiteral("»; он лежит там\ntwo.txt: не перемещено, Корзина недоступна"));
    EXPECT_NE(h.model->statusText(), QStringLiteral("Перемещено в Корзину: 2"));
    // two.txt stays in downloads, and no success count is shown.
    EXPECT_EQ(h.localNames(), QStringList{QStringLiteral("two.txt")});
}

// Free names are chosen against the device listing. photos clashes with Photos because /sdcard
// ignores case, so it becomes photos-2. report.pdf is taken and report-2.pdf clashes with
// Report-2.PDF, so it becomes report-3.pdf. new.txt is free.
TEST(FileManagerOperations, UploadChoosesFreeNamesAndPushesEachItem)
{
    FileManagerHarness h;
    h.bind({{QStringLiteral("report.pdf")}, {QStringLiteral("Report-2.PDF")}, {QStringLiteral("Photos"), true}});
    h.writeFile(h.downloads + QStringLiteral("/report.pdf"));
    QDir(h.downloads).mkdir(QStringLiteral("photos"));
    h.writeFile(h.downloads + QStringLiteral("/new.txt"));
    runSync(h.model->refreshLocal());
    h.model->localSelection.set({h.downloads + QStringLiteral("/report.pdf"), h.downloads + QStringLiteral("/photos"),
                                 h.downloads + QStringLiteral("/new.txt")});
    // Calls from bind and refreshLocal are cleared, so only the pushes are compared.
    h.fake.clearCalls();
    runSync(h.model->uploadSelected());
    // pushCalls gives the call list of one item's upload; the expected lists are joined in the
    // order the model pushes them.
    Calls expected = FileManagerHarness::pushCalls(h.downloads + QStringLiteral("/photos"), QStringLiteral("/sdcard/photos-2"));
    expected += FileManagerHarness::pushCalls(h.downloads + QStringLiteral("/new.txt"), QStringLiteral("/sdcard/new.txt"));
    expected += FileManagerHarness::pushCalls(h.downloads + QStringLiteral("/report.pdf"), QStringLiteral("/sdcard/report-3.pdf"));
    EXPECT_EQ(h.changeCalls(), expected);
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Скопировано на Android: 3 из 3"));
    EXPECT_FALSE(h.model->isBusy());
}

// A name the listing did not show (it appeared meanwhile) is refused by the device; the item
// then takes the next free name instead of failing or replacing.
TEST(FileManagerOperations, UploadRefusedByTheDeviceTakesTheNextFreeName)
{
    FileManagerHarness h;
    h.bind();
    h.writeFile(h.downloads + QStringLiteral("/a.txt"));
    runSync(h.model->refreshLocal());
    h.model->localSelection.set({h.downloads + QStringLiteral("/a.txt")});
    // The first call of an upload depends only on its destination, so a null source still gives
    // the call h.fake must answer with ADBService::kTargetExistsExitCode.
    h.fake.on(FileManagerHarness::pushCalls(QString(), QStringLiteral("/sdcard/a.txt"))[0], {.exit = ADBService::kTargetExistsExitCode});
    h.fake.clearCalls();
    runSync(h.model->uploadSelected());
    // One refused call for a.txt, then a full upload to a-2.txt; nothing replaces the existing
    // item.
    Calls expected{FileManagerHarness::pushCalls(QString(), QStringLiteral("/sdcard/a.txt"))[0]};
    expected += FileManagerHarness::pushCalls(h.downloads + QStringLiteral("/a.txt"), QStringLiteral("/sdcard/a-2.txt"));
    EXPECT_EQ(h.changeCalls(), expected);
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Скопировано на Android: 1 из 1"));
}

// Shared setup for upload tests that act while a batch is running. The device pane is in
// /sdcard/Music, which holds one.mp3, and two local files one.mp3 and two.mp3 are selected.
struct UploadRun {
    FileManagerHarness h;
    // Owner of the statusText observer; the observer lives as long as this object.
    QObject receiver;

    UploadRun()
    {
        h.bind({{QStringLiteral("Music"), true}, {QStringLiteral("Other"), true}});
        h.answerListing(QStringLiteral("/sdcard/Music"), {{QStringLiteral("one.mp3")}});
        // Other is answered as empty so that navigating there mid-batch succeeds.
        h.answerListing(QStringLiteral("/sdcard/Other"), {});
        h.model->devicePathInput.set(QStringLiteral("/sdcard/Music"));
        runSync(h.model->goToDevicePath());
        h.writeFile(h.downloads + QStringLiteral("/one.mp3"));
        h.writeFile(h.downloads + QStringLiteral("/two.mp3"));
        runSync(h.model->refreshLocal());
        h.model->localSelection.set({h.downloads + QStringLiteral("/one.mp3"), h.downloads + QStringLiteral("/two.mp3")});
    }
    // Runs `interrupt` once, as the first item starts.
    void whenFirstItemStarts(std::function<void()> interrupt)
    {
        // Mutable so that done persists across calls; it keeps interrupt to the first status that
        // starts the "1 of 2" progress text.
        h.model->observe(h.model->statusText, &receiver, [this, interrupt, done = false]() mutable {
            if (!done && h.model->statusText().startsWith(QStringLiteral("На Android 1 из 2"))) {
                done = true;
                interrupt();
            }
        });
    }
    // Only push calls, picked by element 2 of the recorded arguments, so listings and shell
    // commands are ignored.
    Calls pushes() const
    {
        Calls out;
        for (const QStringList &call : h.fake.calls())
            if (call.value(2) == QStringLiteral("push"))
                out << call;
        return out;
    }
};

// The batch's folder and names are fixed when it starts: moving the pane meanwhile sends
// nothing into a folder whose names were never checked.
TEST(FileManagerOperations, NavigatingDuringAnUploadKeepsTheBatchInItsFolder)
{
    UploadRun run;
    // During the first item the pane moves to /sdcard/Other; the navigation is started but not
    // awaited.
    run.whenFirstItemStarts([&] {
        run.h.model->devicePathInput.set(QStringLiteral("/sdcard/Other"));
        run.h.model->goToDevicePath();
    });
    runSync(run.h.model->uploadSelected());
    // Pending commands, the navigation among them, must end before the calls are read.
    ASSERT_TRUE(settleCommands());
    // Element 1 of pushCalls is the push itself. Both files still go to Music, and one.mp3 takes
    // one-2.mp3 because Music already listed one.mp3.
    EXPECT_EQ(run.pushes(), (Calls{FileManagerHarness::pushCalls(run.h.downloads + QStringLiteral("/one.mp3"),
                                                                 QStringLiteral("/sdcard/Music/one-2.mp3"))[1],
                                   FileManagerHarness::pushCalls(run.h.downloads + QStringLiteral("/two.mp3"),
                                                                 QStringLiteral("/sdcard/Music/two.mp3"))[1]}));
    EXPECT_FALSE(run.h.model->errorMessage());
    // The pane did move, which shows the batch kept its own folder and did not follow the pane.
    EXPECT_EQ(run.h.model->deviceDirectory(), QStringLiteral("/sdcard/Other"));
}

TEST(FileManagerOperations, AnotherDeviceStopsAnUploadAndReportsTheRest)
{
    UploadRun run;
    // A listing answer for /sdcard on serial OTHER, so that configure can list the new device.
    run.h.answerListing(QStringLiteral("/sdcard"), {}, QStringLiteral("OTHER"));
    // Switching device during the first item lets that push finish and stops the rest.
    run.whenFirstItemStarts([&] { run.h.model->configure(run.h.adb(), QStringLiteral("OTHER")); });
    runSync(run.h.model->uploadSelected());
    ASSERT_TRUE(settleCommands());
    EXPECT_EQ(run.pushes().size(), 1);
    // The unsent item is named with the device-change reason, and busy ends.
    EXPECT_EQ(run.h.model->errorMessage(), QStringLiteral("two.mp3: не скопировано (устройство сменилось)"));
    EXPECT_FALSE(run.h.model->isBusy());
}

TEST(FileManagerOperations, UploadStopsWhenTheFolderCannotBeReadFirst)
{
    UploadRun run;
    // Before pushing, the batch re-reads its folder; a failed read sends nothing and lists every
    // item as not copied after the read error.
    run.h.refuseListing(QStringLiteral("/sdcard/Music"), QStringLiteral("cd: I/O error"));
    run.h.fake.clearCalls();
    runSync(run.h.model->uploadSelected());
    EXPECT_TRUE(run.pushes().isEmpty());
    EXPECT_EQ(run.h.model->errorMessage(), QStringLiteral("Папка /sdcard/Music не прочитана: cd: I/O error\n"
                                                          "one.mp3: не скопировано\ntwo.mp3: не скопировано"));
    EXPECT_EQ(run.h.model->statusText(), QStringLiteral("Ошибка"));
    EXPECT_FALSE(run.h.model->isBusy());
}

TEST(FileManagerOperations, StopEndsABatchBeforeItsNextItem)
{
    UploadRun run;
    // stop() during the first item lets that push finish and keeps the second from starting, which
    // is reported with the stop reason.
    run.whenFirstItemStarts([&] { run.h.model->stop(); });
    runSync(run.h.model->uploadSelected());
    EXPECT_EQ(run.pushes().size(), 1);
    EXPECT_EQ(run.h.model->errorMessage(), QStringLiteral("two.mp3: не скопировано (работа остановлена)"));
}

// Busy counts operations: a listing that ends in the middle of a batch leaves the batch busy.
TEST(FileManagerOperations, BusyLastsUntilTheLastOverlappingOperationEnds)
{
    // Two device files are selected for deletion; busy must last across a listing that starts and
    // ends inside the batch.
    FileManagerHarness h;
    h.bind({{QStringLiteral("a")}, {QStringLiteral("b")}});
    h.model->deviceSelection.set({QStringLiteral("/sdcard/a"), QStringLiteral("/sdcard/b")});
    QObject receiver;
    bool listingDone = false;
    std::optional<bool> busyAfterListing;
    h.model->observe(h.model->statusText, &receiver, [&] {
        const QString status = h.model->statusText();
        // At the first progress step a device listing starts in a detached coroutine; it sets
        // listingDone when refreshDevice returns.
        if (status == QStringLiteral("Удаление 1 из 2…")) {
            [](FileManagerHarness &h, bool &done) -> QCoro::Task<void> {
                co_await h.model->refreshDevice(false);
                done = true;
            }(h, listingDone);
        } else if (status == QStringLiteral("Удаление 2 из 2…")) {
            // At the second step the test waits for the listing to end and records busy then.
            EXPECT_TRUE(waitUntil([&] { return listingDone; }));
            busyAfterListing = h.model->isBusy();
        }
    });
    runSync(h.model->deleteSelected(FileManagerSide::device));
    ASSERT_TRUE(busyAfterListing);
    // The batch was still busy after the listing ended, and only after the batch is the model
    // idle.
    EXPECT_TRUE(*busyAfterListing);
    EXPECT_FALSE(h.model->isBusy());
}

// An adb stand-in whose pull leaves what a real pull would at the destination (a folder for
// remote paths ending in "/DCIM" or "/photos.2020", else a file), whose listing prints the
// records the test wrote, and whose check of a folder's unreadable folders gives the answer the
// test wrote (every folder readable unless told). Every call goes to "calls", one argument
// vector per line.
struct PullingAdb {
    // Holds the script and its answer files; all of it is removed with the object.
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/adb");

    // Writes the listing answer and a default check answer (one "done" record ending in NUL, exit
    // 0, no stderr), then the script. Each call is logged with "$*". "$3" is the subcommand,
    // because every call starts with "-s" and the serial. The check case must come before the 'cd
    // ' case, because the check command also starts with cd and would otherwise get the listing. A
    // pull makes an empty file at "$5", or a folder for the two folder names.
    explicit PullingAdb(const QByteArray &records)
    {
        write(QStringLiteral("listing.bin"), records);
        answerCheck(QByteArray("done\0", 5), 0, {});
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "echo \"$*\" >> \"$here/calls\"\n"
                     "case \"$3\" in\n"
                     "  features) echo shell_v2;;\n"
                     "  shell) case \"$4\" in\n"
                     "    *'unread()'*) cat \"$here/check.bin\"; cat \"$here/check.err\" >&2; exit $(cat \"$here/check.exit\");;\n"
                     "    'cd '*) cat \"$here/listing.bin\";;\n"
                     "  esac;;\n"
                     "  pull) case \"$4\" in */DCIM|*/photos.2020) mkdir \"$5\";; *) : > \"$5\";; esac;;\n"
                     "esac\n"
                     "exit 0\n");
        script.close();
        // The owner execute bit lets ADBService run the script.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    // Writes content to a file of that name in dir, replacing any earlier content.
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(dir.path() + QLatin1Char('/') + name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // Sets what the next folder check prints on stdout and stderr and its exit code; the script
    // reads the three files on every check.
    void answerCheck(const QByteArray &out, int exit, const QByteArray &err) const
    {
        write(QStringLiteral("check.bin"), out);
        write(QStringLiteral("check.err"), err);
        write(QStringLiteral("check.exit"), QByteArray::number(exit));
    }
    // The checks asked for, by their first line up to the quoted folder (a call's script spans lines).
    QStringList checks() const
    {
        QFile f(dir.path() + QStringLiteral("/calls"));
        f.open(QIODevice::ReadOnly);
        QStringList out;
        const QByteArray checkStart = " 2>/dev/null && [ -r . ] && [ -x . ] ||";
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.contains(checkStart))
                out << QString::fromUtf8(line.left(line.indexOf(checkStart)));
        return out;
    }
    // Every logged line with a pull subcommand, in call order, as the full argument text.
    QStringList pulls() const
    {
        QFile f(dir.path() + QStringLiteral("/calls"));
        f.open(QIODevice::ReadOnly);
        QStringList out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.contains(" pull "))
                out << QString::fromUtf8(line);
        return out;
    }
};

TEST(FileManagerOperations, DownloadNeverWritesOverAnythingNotEvenThroughADanglingLink)
{
    FileManagerHarness h;
    // The device root holds a file and two folders, one with a dot in its name.
    PullingAdb adb(FileManagerHarness::records(
        {{QStringLiteral("report.pdf")}, {QStringLiteral("photos.2020"), true}, {QStringLiteral("DCIM"), true}}));
    runSync(h.model->configure(ADBService(adb.path), FileManagerHarness::serial));
    ASSERT_EQ(h.deviceNames().size(), 3);
    const QString d = h.downloads;
    const QString outside = h.home.path() + QStringLiteral("/outside.pdf");
    // report.pdf locally is a dangling link to a path outside downloads; the download must not
    // write through it.
    QFile::link(outside, d + QStringLiteral("/report.pdf"));
    QDir(d).mkdir(QStringLiteral("photos.2020"));
    h.model->deviceSelection.set({QStringLiteral("/sdcard/report.pdf"), QStringLiteral("/sdcard/photos.2020"),
                                  QStringLiteral("/sdcard/DCIM")});
    // Run twice, so the second run must avoid the names the first one created.
    runSync(h.model->downloadSelected());
    runSync(h.model->downloadSelected());
    // First run: DCIM is free, photos.2020 is taken so photos-2 is used, and report.pdf is taken
    // by the link so report-2.pdf is used. The second run moves each name one number up.
    EXPECT_EQ(adb.pulls(), (QStringList{
                               QStringLiteral("-s R58M pull /sdcard/DCIM %1/DCIM").arg(d),
                               QStringLiteral("-s R58M pull /sdcard/photos.2020 %1/photos-2").arg(d),
                               QStringLiteral("-s R58M pull /sdcard/report.pdf %1/report-2.pdf").arg(d),
                               QStringLiteral("-s R58M pull /sdcard/DCIM %1/DCIM-2").arg(d),
                               QStringLiteral("-s R58M pull /sdcard/photos.2020 %1/photos-3").arg(d),
                               QStringLiteral("-s R58M pull /sdcard/report.pdf %1/report-3.pdf").arg(d),
                           }));
    // Nothing was written through the link to its target.
    EXPECT_FALSE(QFileInfo::exists(outside));
    // The count prefix comes from PlatformTexts, so the check fits whatever text the platform
    // uses.
    EXPECT_EQ(h.model->statusText(), PlatformTexts::text(QStringLiteral("Скопировано на Mac: ")) + QStringLiteral("3 из 3"));
    EXPECT_FALSE(h.model->errorMessage());
    EXPECT_TRUE(h.localNames().contains(QStringLiteral("report-3.pdf")));
}

// A folder adb copied as if whole while the phone kept folders inside it closed (adb copies each
// as an empty folder and succeeds) is not counted as copied: the failure names what is missing, a
// few by name and the rest as a count, and a check that could not run says so. The copy stays.
// A file is judged by its pull alone.
TEST(FileManagerOperations, AFolderCopiedWithoutWhatThePhoneKeptClosedIsNotCountedAsCopied)
{
    // Builds check output as NUL-ended records; a finished check ends with the "done" record.
    const auto nulEnded = [](std::initializer_list<const char *> texts) {
        QByteArray out;
        for (const char *text : texts)
            out += QByteArray(text) + '\0';
        return out;
    };
    struct Case {
        const char *what;
        QByteArray answer;
        int exit;
        QByteArray err;
        std::optional<QString> failure;
    };
    // Shared opening of the failure message for folders the phone would not let adb read.
    const QString lead = QStringLiteral("DCIM: скопировано не всё: Android не дал прочитать ");
    // Cases: no unreadable folder; one, two or three named; five, where three are named and the
    // rest counted ("and 2 more"); the folder itself ("."); a check that fails (its stderr is
    // shown); and output without "done", shown as unchecked with its records.
    const Case cases[] = {
        {"whole", nulEnded({"done"}), 0, {}, std::nullopt},
        {"one", nulEnded({"./Android/data/medialib", "done"}), 0, {},
         lead + QStringLiteral("папку «Android/data/medialib», она скопирована пустой")},
        {"two", nulEnded({"./a b", "./x/it's \"q\"", "done"}), 0, {},
         lead + QStringLiteral("папки «a b» и «x/it's \"q\"», они скопированы пустыми")},
        {"three", nulEnded({"./1", "./2", "./3", "done"}), 0, {},
         lead + QStringLiteral("папки «1», «2» и «3», они скопированы пустыми")},
        {"five", nulEnded({"./1", "./2", "./3", "./4", "./5", "done"}), 0, {},
         lead + QStringLiteral("папки «1», «2», «3» и ещё 2, они скопированы пустыми")},
        {"itself", nulEnded({".", "done"}), 0, {}, lead + QStringLiteral("саму папку, она скопирована пустой")},
        {"no answer", {}, 1, "error: device offline",
         QStringLiteral("DCIM: скопировано, но не проверено, все ли папки Android дал прочитать: error: device offline")},
        {"cut short", nulEnded({"./a"}), 0, {},
         QStringLiteral("DCIM: скопировано, но не проверено, все ли папки Android дал прочитать: ./a")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FileManagerHarness h;
        PullingAdb adb(FileManagerHarness::records({{QStringLiteral("report.pdf")}, {QStringLiteral("DCIM"), true}}));
        // The check answer is set before configure, and the script reads it on every check.
        adb.answerCheck(c.answer, c.exit, c.err);
        runSync(h.model->configure(ADBService(adb.path), FileManagerHarness::serial));
        QStringList statuses;
        QObject receiver;
        h.model->observe(h.model->statusText, &receiver, [&] { statuses << h.model->statusText(); });
        h.model->deviceSelection.set({QStringLiteral("/sdcard/report.pdf"), QStringLiteral("/sdcard/DCIM")});
        runSync(h.model->downloadSelected());

        // Exactly one check, on the DCIM folder only: a file is judged by its pull alone.
        EXPECT_EQ(adb.checks(), QStringList{QStringLiteral("-s R58M shell cd '/sdcard/DCIM'")});
        EXPECT_EQ(h.model->errorMessage(), c.failure);
        const QString counted = PlatformTexts::text(QStringLiteral("Скопировано на Mac: ")) +
                                (c.failure ? QStringLiteral("1 из 2") : QStringLiteral("2 из 2"));
        // The count status appears during the run even when a failure follows; a failed check
        // drops DCIM from the count, giving 1 of 2.
        EXPECT_TRUE(statuses.contains(counted)) << statuses.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(h.model->statusText(), c.failure ? QStringLiteral("Ошибка") : counted);
        // The folder copy stays on disk in every case.
        EXPECT_TRUE(QFileInfo(h.downloads + QStringLiteral("/DCIM")).isDir());
        EXPECT_TRUE(QFileInfo::exists(h.downloads + QStringLiteral("/report.pdf")));
    }
}

// A file added to the computer's folder since its last listing shows before anything is copied.
TEST(FileManagerOperations, DownloadListsTheComputerFolderBeforeItsFirstItem)
{
    FileManagerHarness h;
    h.bind({{QStringLiteral("a.txt")}});
    // A file written after the harness's last local listing.
    h.writeFile(h.downloads + QStringLiteral("/added-meanwhile.txt"));
    ASSERT_FALSE(h.localNames().contains(QStringLiteral("added-meanwhile.txt")));
    // Pull calls wait at the "pull" gate until it is opened, so the test can look at the local
    // listing while the first item is held.
    h.fake.onPrefix({QStringLiteral("-s"), FileManagerHarness::serial, QStringLiteral("pull")}, {.gate = QStringLiteral("pull")});
    h.model->deviceSelection.set({QStringLiteral("/sdcard/a.txt")});
    auto download = h.model->downloadSelected();
    // True once any recorded call has pull as its subcommand, meaning the first item has started.
    const auto pulling = [&] {
        for (const QStringList &call : h.fake.calls())
            if (call.value(2) == QStringLiteral("pull"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(pulling));
    // The local listing was refreshed before the pull began.
    EXPECT_TRUE(h.localNames().contains(QStringLiteral("added-meanwhile.txt")));
    // Opening the gate lets the pull and the download finish.
    h.fake.open(QStringLiteral("pull"));
    runSync(std::move(download));
}

// The composed and the decomposed form of the same letters are one name in every clash check and
// every free-name search, on the device and on the computer (whose file system tells them apart).
TEST(FileManagerOperations, ComposedAndDecomposedFormsAreOneName)
{
    // The same word as a single precomposed é and as e followed by a combining acute accent.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    const QString txt = QStringLiteral(".txt");
    FileManagerHarness h;
    // The device has the decomposed folder and the decomposed .txt file; locally there is a
    // decomposed folder and a composed .txt, so each side holds both forms.
    h.bind({{decomposed, true}, {decomposed + txt}});
    QDir(h.downloads).mkdir(decomposed);
    h.writeFile(h.downloads + QLatin1Char('/') + composed + txt);
    runSync(h.model->refreshLocal());
    h.fake.clearCalls();

    // Either form where the other is: refused on both sides before anything runs.
    runSync(h.model->createFolder(composed, FileManagerSide::local));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Объект «") + composed + QStringLiteral("» уже существует"));
    EXPECT_FALSE(QFileInfo::exists(h.downloads + QLatin1Char('/') + composed));
    runSync(h.model->createFolder(composed, FileManagerSide::device));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Объект «") + composed + QStringLiteral("» уже существует на Android"));
    // No device command ran for either refusal.
    EXPECT_EQ(h.changeCalls(), QList<QStringList>{});

    // The other form of an item's own name is its own name: a rename to it changes nothing.
    h.model->errorMessage.set(std::nullopt);
    h.model->localSelection.set({h.downloads + QLatin1Char('/') + decomposed});
    // A rename of an item to the other form of its own name is a no-op on both sides: no error, no
    // device command, and the local folder keeps its decomposed name.
    runSync(h.model->renameSelected(composed, FileManagerSide::local));
    h.model->deviceSelection.set({QStringLiteral("/sdcard/") + decomposed});
    runSync(h.model->renameSelected(composed, FileManagerSide::device));
    EXPECT_FALSE(h.model->errorMessage());
    EXPECT_TRUE(QFileInfo(h.downloads + QLatin1Char('/') + decomposed).isDir());
    EXPECT_EQ(h.changeCalls(), QList<QStringList>{});

    // Copies take a free name against both forms.
    h.model->localSelection.set({h.downloads + QLatin1Char('/') + composed + txt});
    // Upload of composed.txt clashes with decomposed.txt on the device, so it goes to the composed
    // name with -2.
    runSync(h.model->uploadSelected());
    h.model->deviceSelection.set({QStringLiteral("/sdcard/") + decomposed + txt});
    // Download of decomposed.txt clashes with composed.txt locally, so it lands at the decomposed
    // name with -2; each copy keeps its own source's form.
    runSync(h.model->downloadSelected());
    Calls expected = FileManagerHarness::pushCalls(h.downloads + QLatin1Char('/') + composed + txt,
                                                   QStringLiteral("/sdcard/") + composed + QStringLiteral("-2.txt"));
    expected << FileManagerHarness::pullCall(QStringLiteral("/sdcard/") + decomposed + txt,
                                             h.downloads + QLatin1Char('/') + decomposed + QStringLiteral("-2.txt"));
    EXPECT_EQ(h.changeCalls(), expected);
}

// A pull that exits with 0 but leaves nothing behind did not copy anything.
TEST(FileManagerOperations, DownloadCountsOnlyWhatArrived)
{
    FileManagerHarness h;
    h.bind({{QStringLiteral("a.txt")}, {QStringLiteral("b.txt")}});
    // The pull of b.txt fails with stderr; the pull of a.txt exits 0 and prints a line but leaves
    // no file, since h.fake writes nothing.
    h.fake.onPrefix({QStringLiteral("-s"), FileManagerHarness::serial, QStringLiteral("pull"), QStringLiteral("/sdcard/b.txt")},
              {.err = QStringLiteral("adb: error: remote object does not exist"), .exit = 1});
    h.fake.onPrefix({QStringLiteral("-s"), FileManagerHarness::serial, QStringLiteral("pull"), QStringLiteral("/sdcard/a.txt")},
              {.out = QStringLiteral("1 file pulled")});
    h.model->deviceSelection.set({QStringLiteral("/sdcard/a.txt"), QStringLiteral("/sdcard/b.txt")});
    runSync(h.model->downloadSelected());
    // Both items are failures: a.txt is reported with its stdout text because nothing arrived, and
    // b.txt with its stderr.
    EXPECT_EQ(h.model->errorMessage(),
              QStringLiteral("a.txt: 1 file pulled\nb.txt: adb: error: remote object does not exist"));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка"));
    EXPECT_FALSE(h.model->isBusy());
}

} // namespace
