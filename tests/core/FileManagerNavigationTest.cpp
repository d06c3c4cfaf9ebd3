#include "FileManagerHarness.h"

#include "core/PlatformTexts.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

namespace {

using Outcome = DeviceFileManagerModel::ListingOutcome;

TEST(FileManagerPaths, NormalizedDevicePathTable)
{
    // Each row is what the user typed, the folder it is resolved against and the device path the
    // model should produce.
    struct Case { const char *typed, *base, *expected; };
    // Blank or whitespace-only input yields the base. Surrounding whitespace is trimmed. Relative
    // input is joined onto the base, and doubled slashes and "." are dropped ("a//b/./c/.." gives
    // /sdcard/a/b once "c/.." cancels). ".." never climbs above "/" ("/../../x" gives /x). "~" is
    // not expanded on the device, "..." is an ordinary name and a trailing slash is removed.
    const Case cases[] = {
        {"", "/sdcard", "/sdcard"},
        {"  \n", "/sdcard", "/sdcard"},
        {"  DCIM/Camera ", "/sdcard", "/sdcard/DCIM/Camera"},
        {"a//b/./c/..", "/sdcard", "/sdcard/a/b"},
        {"/../../x", "/sdcard", "/x"},
        {"..", "/", "/"},
        {"~/x", "/sdcard", "/sdcard/~/x"},
        {"/sdcard/.../x", "/", "/sdcard/.../x"},
        {"/sdcard/", "/", "/sdcard"},
        {"x", "/", "/x"},
    };
    // The streamed typed and base strings label whichever row fails.
    for (const Case &c : cases)
        EXPECT_EQ(DeviceFileManagerModel::normalizedDevicePath(QString::fromUtf8(c.typed), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.expected))
            << c.typed << " against " << c.base;
}

TEST(FileManagerPaths, ParentAndChildTable)
{
    // The parent of "/" is "/" itself. A trailing slash is ignored. A path without a leading slash
    // counts from the root, and "/a/../b" is cleaned to /b before its parent, "/", is taken.
    const QList<std::pair<const char *, const char *>> parents{
        {"/", "/"}, {"/sdcard", "/"}, {"/sdcard/DCIM/", "/sdcard"}, {"sdcard/a", "/sdcard"}, {"/a/../b", "/"}};
    for (const auto &[path, parent] : parents)
        EXPECT_EQ(DeviceFileManagerModel::parentDevicePath(QString::fromUtf8(path)), QString::fromUtf8(parent)) << path;
    // Joining a child onto the root must not produce a doubled slash.
    EXPECT_EQ(DeviceFileManagerModel::deviceChildPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(DeviceFileManagerModel::deviceChildPath(QStringLiteral("/sdcard"), QStringLiteral("x")),
              QStringLiteral("/sdcard/x"));
}

TEST(FileManagerPaths, SharedStorageIgnoresLetterCase)
{
    using M = FileNaming::NameMatch;
    // Folders on shared storage (/sdcard, /storage/emulated/0, a named /storage volume,
    // /mnt/sdcard, /data/media/0 and anything below them) compare names ignoring case. /sdcardx
    // shows the prefix must be a whole path segment, and /storage itself, "/" and /data/local/tmp
    // compare exactly.
    const QList<std::pair<const char *, M>> cases{
        {"/sdcard", M::ignoringCase},          {"/sdcard/DCIM", M::ignoringCase},
        {"/storage/emulated/0", M::ignoringCase}, {"/storage/1A2B-3C4D/Music", M::ignoringCase},
        {"/mnt/sdcard/x", M::ignoringCase},    {"/data/media/0", M::ignoringCase},
        {"/data/local/tmp", M::exact},         {"/sdcardx", M::exact},
        {"/", M::exact},                       {"/storage", M::exact},
    };
    // A failing row prints the folder that was judged.
    for (const auto &[folder, match] : cases)
        EXPECT_EQ(DeviceFileManagerModel::nameMatch(QString::fromUtf8(folder)), match) << folder;
}

TEST(FileManagerModel, StartsInDownloadsOrHomeAndUnbound)
{
    // With the harness's home, the local pane starts in its downloads folder and the device pane
    // defaults to /sdcard even before any device is bound.
    FileManagerHarness h;
    EXPECT_EQ(h.model->localDirectory(), h.downloads);
    EXPECT_EQ(h.model->localPathInput(), h.downloads);
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard"));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Готово"));
    EXPECT_FALSE(h.model->isDeviceReady());

    // A bare temporary directory passed as home makes the model fall back to that directory,
    // cleaned, for the local pane.
    QTemporaryDir bare;
    DeviceFileManagerModel model(bare.path());
    EXPECT_EQ(model.localDirectory(), QDir::cleanPath(bare.path()));
}

TEST(FileManagerModel, ConfigureKeepsTheFolderForTheSameBindingAndResetsForAnother)
{
    // bind configures the harness's adb and serial and answers the /sdcard listing with a single
    // DCIM folder.
    FileManagerHarness h;
    h.bind({{QStringLiteral("DCIM"), true}});
    EXPECT_TRUE(h.model->isDeviceReady());
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("DCIM")});
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Объектов на Android: 1"));

    // The DCIM folder is entered and a file selected, so configure with the same tool and serial
    // can be seen to keep both.
    h.answerListing(QStringLiteral("/sdcard/DCIM"), {{QStringLiteral("a.jpg")}});
    runSync(h.model->openDevice(h.model->deviceItems().at(0)));
    h.model->deviceSelection.set({QStringLiteral("/sdcard/DCIM/a.jpg")});
    runSync(h.model->configure(h.adb(), FileManagerHarness::serial));
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/DCIM"));
    EXPECT_EQ(h.model->deviceSelection(), QSet<QString>{QStringLiteral("/sdcard/DCIM/a.jpg")});

    // Another adb at another path is another binding.
    FakeTool other;
    other.setDefault({});
    runSync(h.model->configure(ADBService(other.adbPath()), FileManagerHarness::serial));
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard"));
    EXPECT_TRUE(h.model->deviceSelection().isEmpty());

    // No serial: the pane empties, nothing is run.
    h.fake.clearCalls();
    other.clearCalls();
    runSync(h.model->configure(h.adb(), std::nullopt));
    EXPECT_FALSE(h.model->isDeviceReady());
    EXPECT_TRUE(h.model->deviceItems().isEmpty());
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Android-устройство недоступно"));
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_TRUE(other.calls().isEmpty());
}

TEST(FileManagerModel, DeviceParentStopsAtTheRootAndRunsNothingThere)
{
    FileManagerHarness h;
    h.bind();
    h.answerListing(QStringLiteral("/"), {{QStringLiteral("sdcard"), true}, {QStringLiteral("system"), true}});
    runSync(h.model->goToDeviceParent());
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/"));
    EXPECT_EQ(h.deviceNames(), (QStringList{QStringLiteral("sdcard"), QStringLiteral("system")}));
    h.fake.clearCalls();
    runSync(h.model->goToDeviceParent());
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

// A folder the device refuses, reached by any move: the model goes back to the folder whose
// entries the pane still shows, so the next new folder lands there and not in the refused one.
TEST(FileManagerModel, FailedListingAfterAMoveReturnsToTheShownFolder)
{
    // name labels a failure for the move being tried, and run starts that move on the model and
    // hands back its unfinished task.
    struct Move { const char *name; std::function<QCoro::Task<void>(DeviceFileManagerModel &)> run; };
    // Both ways into a folder, opening its entry and typing its path, must end the same way when
    // the listing is refused.
    const QList<Move> moves{
        {"open", [](DeviceFileManagerModel &m) { return m.openDevice(m.deviceItems().at(0)); }},
        {"path", [](DeviceFileManagerModel &m) {
             m.devicePathInput.set(QStringLiteral("Android"));
             return m.goToDevicePath();
         }},
    };
    // Each move gets its own harness, so no state carries between the two rounds.
    for (const Move &move : moves) {
        FileManagerHarness h;
        h.bind({{QStringLiteral("Android"), true}, {QStringLiteral("notes.txt")}});
        // The fake answers the listing of /sdcard/Android with this error text as the refusal.
        h.refuseListing(QStringLiteral("/sdcard/Android"), QStringLiteral("cd: /sdcard/Android: Permission denied"));
        runSync(move.run(*h.model));
        EXPECT_EQ(h.model->errorMessage(), QStringLiteral("cd: /sdcard/Android: Permission denied")) << move.name;
        EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка")) << move.name;
        // After the refusal the folder, the path field and the entries all go back to /sdcard, the
        // folder the pane still shows.
        EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard")) << move.name;
        EXPECT_EQ(h.model->devicePathInput(), QStringLiteral("/sdcard")) << move.name;
        EXPECT_EQ(h.deviceNames(), (QStringList{QStringLiteral("Android"), QStringLiteral("notes.txt")})) << move.name;
        EXPECT_FALSE(h.model->isBusy()) << move.name;

        // Calls are cleared so changeCalls holds only what createFolder ran.
        h.fake.clearCalls();
        runSync(h.model->createFolder(QStringLiteral("New"), FileManagerSide::device));
        // The mkdir naming /sdcard/New proves that the new folder is made in the folder returned
        // to and not in the refused one.
        EXPECT_EQ(h.changeCalls(), QList<QStringList>{FileManagerHarness::shell(QStringLiteral("mkdir -- '/sdcard/New'"))})
            << move.name;
    }
}

// A folder whose listing failed is never shown as an empty folder: the model keeps why, for the
// folder shown only, and a listing of it clears it.
TEST(FileManagerModel, AFolderThatCannotBeReadIsNoEmptyFolder)
{
    // missingListingToolsText builds the reason given when the listed tools are absent on the
    // device, and it is used here as the refusal text for /sdcard.
    const QString why = ADBService::missingListingToolsText({QStringLiteral("printf"), QStringLiteral("stat")});
    FileManagerHarness h;
    h.refuseListing(QStringLiteral("/sdcard"), why);
    h.refuseListing(QStringLiteral("/x"), QStringLiteral("cd: /x: No such file or directory"));
    h.answerListing(QStringLiteral("/sdcard/Music"), {{QStringLiteral("song.mp3")}});
    // The first listing done by configure is refused, so the pane shows no entries and keeps the
    // reason both as its read failure and as its error.
    runSync(h.model->configure(h.adb(), FileManagerHarness::serial));
    EXPECT_EQ(h.model->deviceReadFailure(), why);
    EXPECT_EQ(h.model->errorMessage(), why);
    EXPECT_TRUE(h.deviceNames().isEmpty());

    // go types a path into the device field and runs the jump to its end.
    const auto go = [&](const char *path) {
        h.model->devicePathInput.set(QString::fromUtf8(path));
        runSync(h.model->goToDevicePath());
    };
    // A failed move brings the unread folder back, and why with it.
    go("/x");
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard"));
    EXPECT_EQ(h.model->deviceReadFailure(), why);
    // While another folder is read, and once it lists, nothing failed there.
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard/Music")), {.gate = QStringLiteral("music"),
                                                                            .outBytes = FileManagerHarness::records({{QStringLiteral("song.mp3")}})});
    h.model->devicePathInput.set(QStringLiteral("/sdcard/Music"));
    // The task is kept unfinished; the assertion below runs before its gate opens and before it is
    // run to completion.
    auto music = h.model->goToDevicePath();
    EXPECT_EQ(h.model->deviceReadFailure(), std::nullopt);
    h.fake.open(QStringLiteral("music"));
    runSync(std::move(music));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")});
    EXPECT_EQ(h.model->deviceReadFailure(), std::nullopt);
    // A failed move from a folder that lists leaves it as it was.
    go("/x");
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/Music"));
    EXPECT_EQ(h.model->deviceReadFailure(), std::nullopt);
    // The folder shown fails to list again: its old entries stay, and why is kept for it.
    h.refuseListing(QStringLiteral("/sdcard/Music"), QStringLiteral("error: device offline"));
    runSync(h.model->refreshDevice(false));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")});
    EXPECT_EQ(h.model->deviceReadFailure(), QStringLiteral("error: device offline"));
    // Another device starts afresh.
    runSync(h.model->configure(h.adb(), QStringLiteral("other")));
    EXPECT_EQ(h.model->deviceReadFailure(), std::nullopt);
}

// A device without stat lists its entries with no size and no time, and the status line says why.
TEST(FileManagerModel, WithoutStatTheStatusLineSaysSizesAreUnknown)
{
    FileManagerHarness h;
    // The explicit lengths keep the embedded zero bytes that a C string literal would otherwise
    // cut short.
    const QByteArray noStat = QByteArray("!\0\0\0stat\0", 9);
    // The fake's output is noStat followed by records for a file and a folder; the status expected
    // below ties the unknown sizes to the missing stat command.
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")),
              {.outBytes = noStat + QByteArray("f\0\0\0a.txt\0d\0\0\0DCIM\0", 19)});
    runSync(h.model->configure(h.adb(), FileManagerHarness::serial));
    EXPECT_EQ(h.model->statusText(),
              QStringLiteral("Объектов на Android: 2 · размеры и даты неизвестны: на Android нет команды stat"));
    // Folders sort ahead of files, so DCIM comes first and the file a.txt is at index 1.
    ASSERT_EQ(h.deviceNames(), (QStringList{QStringLiteral("DCIM"), QStringLiteral("a.txt")}));
    EXPECT_EQ(h.model->deviceItems().at(1).size, std::nullopt);
    EXPECT_EQ(h.model->deviceItems().at(1).modifiedAt, std::nullopt);
    // The missing stat is not an error: errorMessage and the read failure stay empty while the
    // status line explains it.
    EXPECT_EQ(h.model->errorMessage(), std::nullopt);
    EXPECT_EQ(h.model->deviceReadFailure(), std::nullopt);
}

// An error left by another operation does not make a good jump look failed.
TEST(FileManagerModel, GoToDevicePathJudgesItsOwnListing)
{
    // The older error is set by hand to stand for one left over from some earlier operation.
    FileManagerHarness h;
    h.bind();
    h.model->errorMessage.set(QStringLiteral("an older error"));
    h.answerListing(QStringLiteral("/sdcard/Music"), {{QStringLiteral("song.mp3")}});
    // Spaces and a trailing slash around a relative name: the jump trims them and resolves Music
    // against /sdcard.
    h.model->devicePathInput.set(QStringLiteral(" Music/ "));
    runSync(h.model->goToDevicePath());
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/Music"));
    // On success the field is rewritten to the full normalized path.
    EXPECT_EQ(h.model->devicePathInput(), QStringLiteral("/sdcard/Music"));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")});
}

// A listing that arrives while the user types a path into a pane's field leaves the typed text,
// and Return goes where it says, not back to the folder that was read.
TEST(FileManagerModel, APathTypedWhileAFolderIsReadIsKept)
{
    // configure's /sdcard listing is held by the "sdcard" gate so the field can be typed into
    // while the folder is read.
    FileManagerHarness h;
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")),
              {.outBytes = FileManagerHarness::records({{QStringLiteral("Music"), true}}), .gate = QStringLiteral("sdcard")});
    auto binding = h.model->configure(h.adb(), FileManagerHarness::serial);
    // waitUntil polls until the model reports it is reading, so the text below is typed mid-read
    // and not before the reading starts.
    ASSERT_TRUE(waitUntil([&] { return h.model->isDeviceReading(); }));
    h.model->devicePathInput.set(QStringLiteral("Music"));
    h.fake.open(QStringLiteral("sdcard"));
    runSync(std::move(binding));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("Music")});
    // The arriving listing left the typed "Music" in the field instead of writing /sdcard over it.
    EXPECT_EQ(h.model->devicePathInput(), QStringLiteral("Music"));
    h.answerListing(QStringLiteral("/sdcard/Music"), {{QStringLiteral("song.mp3")}});
    // Return resolves the kept "Music" against /sdcard and enters it.
    runSync(h.model->goToDevicePath());
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/Music"));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")});

    QDir(h.downloads).mkdir(QStringLiteral("Sub"));
    // The same for the computer's pane: a local refresh is started, the field is typed into before
    // it finishes, and the typed "Sub" survives.
    auto local = h.model->refreshLocal();
    h.model->localPathInput.set(QStringLiteral("Sub"));
    runSync(std::move(local));
    EXPECT_EQ(h.model->localPathInput(), QStringLiteral("Sub"));
    // The relative "Sub" is resolved against the downloads folder.
    runSync(h.model->goToLocalPath());
    EXPECT_EQ(h.model->localDirectory(), h.downloads + QStringLiteral("/Sub"));
    EXPECT_EQ(h.model->localPathInput(), h.downloads + QStringLiteral("/Sub"));
}

// A device bound while the computer's folder is still read: the device pane is reading from the
// moment of binding, so no path or action is taken then only to be dropped when its reading
// begins. Checked before the event loop runs, while nothing has answered.
TEST(FileManagerModel, ABoundDevicePaneIsReadingBeforeTheComputersListingArrives)
{
    FileManagerHarness h;
    // A local file gives the computer's pane an entry whose arrival can be waited for.
    h.writeFile(h.downloads + QStringLiteral("/a.txt"));
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")),
              {.outBytes = FileManagerHarness::records({{QStringLiteral("Music"), true}}), .gate = QStringLiteral("sdcard")});
    // The device listing is gated, so configure cannot finish until the gate opens.
    auto binding = h.model->configure(h.adb(), FileManagerHarness::serial);
    // These checks run right after the call, before the event loop has had any chance to deliver
    // either pane's listing.
    EXPECT_TRUE(h.model->isDeviceReady());
    EXPECT_TRUE(h.model->isDeviceReading());
    EXPECT_FALSE(h.model->canUseDevice());
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Чтение /sdcard…"));

    // Still so once the computer's folder has come, until the device's does.
    ASSERT_TRUE(waitUntil([&] { return h.localNames() == QStringList{QStringLiteral("a.txt")}; }));
    EXPECT_TRUE(h.model->isDeviceReading());
    EXPECT_FALSE(h.model->canUseDevice());
    // Opening the gate lets the device listing through; only then can the device pane be used.
    h.fake.open(QStringLiteral("sdcard"));
    runSync(std::move(binding));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("Music")});
    EXPECT_FALSE(h.model->isDeviceReading());
    EXPECT_TRUE(h.model->canUseDevice());
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Объектов на Android: 1"));
}

TEST(FileManagerModel, NameThatIsNotUtf8IsListedButTakesNoAction)
{
    FileManagerHarness h;
    h.bind({{QStringLiteral("Camera"), true}});
    // records builds one folder record for "bad"; the insert puts a byte just before its last
    // byte.
    QByteArray unreadable = FileManagerHarness::records({{QStringLiteral("bad"), true}});
    unreadable.insert(unreadable.size() - 1, '\xff'); // "bad\xff": not UTF-8
    // The fresh /sdcard listing holds "camera", "notes.txt" and the record whose name is not
    // UTF-8.
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")),
              {.outBytes = FileManagerHarness::records({{QStringLiteral("camera"), true}, {QStringLiteral("notes.txt")}}) +
                           unreadable});
    // The odd name neither fails the listing nor sets an error.
    EXPECT_EQ(runSync(h.model->refreshDevice(false)), Outcome::shown);
    EXPECT_FALSE(h.model->errorMessage());
    // The undecodable byte is shown as the Unicode replacement character, so the entry sorts and
    // displays by that name.
    const QString bad = QStringLiteral("bad") + QChar(QChar::ReplacementCharacter);
    EXPECT_EQ(h.deviceNames(), (QStringList{bad, QStringLiteral("camera"), QStringLiteral("notes.txt")}));
    // The status line counts every entry and, separately, those that cannot be acted on.
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Объектов на Android: 3 · недоступны (имя не в UTF-8): 1"));

    // Nothing takes it, not even through a selection that names it.
    const DeviceFileItem unusable = h.model->deviceItems().first();
    ASSERT_FALSE(unusable.isUsable());
    // A selection naming that entry's path yields no selected items.
    h.model->deviceSelection.set({unusable.path});
    EXPECT_TRUE(h.model->selectedDeviceItems().isEmpty());
    // Calls are cleared so the check below covers only open, rename, delete and download, none of
    // which may launch a command.
    h.fake.clearCalls();
    runSync(h.model->openDevice(unusable));
    runSync(h.model->renameSelected(QStringLiteral("x"), FileManagerSide::device));
    runSync(h.model->deleteSelected(FileManagerSide::device));
    runSync(h.model->downloadSelected());
    EXPECT_EQ(h.fake.calls(), QList<QStringList>{});
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard"));

    // The rest of the listing serves the clash checks ("camera" takes "Camera" on shared storage).
    runSync(h.model->createFolder(QStringLiteral("Camera"), FileManagerSide::device));
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Объект «Camera» уже существует на Android"));
    EXPECT_EQ(h.fake.calls(), QList<QStringList>{});

    // A listing of that folder that failed serves none: the device decides.
    h.refuseListing(QStringLiteral("/sdcard"), QStringLiteral("ls: /sdcard: I/O error"));
    EXPECT_EQ(runSync(h.model->refreshDevice(false)), Outcome::failed);
    h.fake.clearCalls();
    runSync(h.model->createFolder(QStringLiteral("Camera"), FileManagerSide::device));
    EXPECT_EQ(h.changeCalls(), QList<QStringList>{FileManagerHarness::shell(QStringLiteral("mkdir -- '/sdcard/Camera'"))});
}

TEST(FileManagerModel, LateListingOfAFolderLeftIsDropped)
{
    FileManagerHarness h;
    // A and B are both folders in /sdcard, each answered with one file.
    h.bind({{QStringLiteral("A"), true}, {QStringLiteral("B"), true}});
    h.answerListing(QStringLiteral("/sdcard/A"), {{QStringLiteral("from-a")}});
    h.answerListing(QStringLiteral("/sdcard/B"), {{QStringLiteral("from-b")}});
    // The listing is copied because the first open replaces the model's items before the second
    // reads them.
    const QList<DeviceFileItem> sdcard = h.model->deviceItems();
    // Both opens are started before either finishes, so the second supersedes the first.
    auto first = h.model->openDevice(sdcard.at(0));
    auto second = h.model->openDevice(sdcard.at(1));
    // The first task is finished first; its answer for A must be dropped because the pane has left
    // A for B.
    runSync(std::move(first));
    runSync(std::move(second));
    EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/B"));
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("from-b")});
    // The dropped reading does not leave the pane busy.
    EXPECT_FALSE(h.model->isBusy());
}

// A folder being read: the pane names it at once over no entries (nothing acts on those of the
// folder before) and says it is reading; the entries come with the answer. A refusal brings the
// folder before back with its entries, and the pane moves on from there.
TEST(FileManagerModel, AFolderBeingReadHoldsNoneOfTheFolderBefore)
{
    // name labels failures; target is the folder the move reads; run starts the move and returns
    // its task.
    struct Move {
        const char *name;
        QString target;
        std::function<QCoro::Task<void>(DeviceFileManagerModel &)> run;
    };
    // The three moves are opening DCIM, typing DCIM and going up to the root from /sdcard.
    const QList<Move> moves{
        {"open", QStringLiteral("/sdcard/DCIM"), [](DeviceFileManagerModel &m) { return m.openDevice(m.deviceItems().at(0)); }},
        {"path", QStringLiteral("/sdcard/DCIM"), [](DeviceFileManagerModel &m) {
             m.devicePathInput.set(QStringLiteral("DCIM"));
             return m.goToDevicePath();
         }},
        {"parent", QStringLiteral("/"), [](DeviceFileManagerModel &m) { return m.goToDeviceParent(); }},
    };
    // One gate holds every target's answer until the checks made mid-read are done.
    const QString gate = QStringLiteral("answer");
    // Each move is tried both with an answer and with a refusal.
    for (const bool refused : {false, true}) {
        for (const Move &move : moves) {
            const std::string label = std::string(move.name) + (refused ? ", refused" : ", read");
            FileManagerHarness h;
            h.bind({{QStringLiteral("DCIM"), true}, {QStringLiteral("old.txt")}});
            // A refusal carries this error text and exit status 1; an answer lists one file,
            // new.jpg.
            if (refused)
                h.fake.on(FileManagerHarness::listing(move.target),
                          {.err = QStringLiteral("cd: Permission denied"), .exit = 1, .gate = gate});
            else
                h.fake.on(FileManagerHarness::listing(move.target),
                          {.outBytes = FileManagerHarness::records({{QStringLiteral("new.jpg")}}), .gate = gate});
            h.fake.clearCalls();
            auto task = move.run(*h.model);
            // While the gated listing is pending, the pane already names the target folder, holds
            // no entries and is busy reading.
            EXPECT_EQ(h.model->deviceDirectory(), move.target) << label;
            EXPECT_EQ(h.model->devicePathInput(), move.target) << label;
            EXPECT_EQ(h.deviceNames(), QStringList()) << label;
            EXPECT_TRUE(h.model->isDeviceReading()) << label;
            EXPECT_TRUE(h.model->isBusy()) << label;
            // A selection naming an entry of the folder before takes nothing.
            h.model->deviceSelection.set({QStringLiteral("/sdcard/old.txt")});
            EXPECT_TRUE(h.model->selectedDeviceItems().isEmpty()) << label;
            // The delete is started mid-read; with nothing selected it must send no command.
            auto removal = h.model->deleteSelected(FileManagerSide::device);

            h.fake.open(gate);
            runSync(std::move(task));
            runSync(std::move(removal));
            // changeCalls is checked after both tasks finish, so any command sent late by the
            // delete would show here.
            EXPECT_EQ(h.changeCalls(), QList<QStringList>()) << label;
            EXPECT_FALSE(h.model->isDeviceReading()) << label;
            EXPECT_FALSE(h.model->isBusy()) << label;
            if (!refused) {
                EXPECT_EQ(h.model->deviceDirectory(), move.target) << label;
                EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("new.jpg")}) << label;
                EXPECT_FALSE(h.model->errorMessage()) << label;
                continue;
            }
            // On refusal the error is the device's text, and the folder, field and entries of
            // /sdcard come back.
            EXPECT_EQ(h.model->errorMessage(), QStringLiteral("cd: Permission denied")) << label;
            EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard")) << label;
            EXPECT_EQ(h.model->devicePathInput(), QStringLiteral("/sdcard")) << label;
            EXPECT_EQ(h.deviceNames(), (QStringList{QStringLiteral("DCIM"), QStringLiteral("old.txt")})) << label;

            // Opening DCIM from the restored entries shows that the pane works from /sdcard again.
            h.answerListing(QStringLiteral("/sdcard/DCIM"), {{QStringLiteral("a.jpg")}});
            runSync(h.model->openDevice(h.model->deviceItems().at(0)));
            EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/DCIM")) << label;
            EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("a.jpg")}) << label;
        }
    }
}

// A newer move takes the place of a reading still running: its answer, late or refused, writes
// nothing and ends nothing of the newer reading, whether that one was answered first or is still
// being read, when the pane goes on saying it reads its folder (and not that the folder is empty).
TEST(FileManagerModel, ASupersededReadingNeitherWritesNorKeepsThePaneBusy)
{
    // "late" gates the DCIM reading that is superseded; "newer" gates the Music reading that
    // replaces it.
    const QString late = QStringLiteral("late");
    const QString newer = QStringLiteral("newer");
    // All four cases: the late reading answered or refused, and the newer one finished before it
    // or still pending.
    for (const bool refused : {false, true}) {
        for (const bool newerFirst : {true, false}) {
            const std::string label = std::string(refused ? "refused" : "read") +
                                      (newerFirst ? ", the newer answered first" : ", the newer still read");
            FileManagerHarness h;
            h.bind({{QStringLiteral("DCIM"), true}});
            if (refused)
                h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard/DCIM")),
                          {.err = QStringLiteral("cd: I/O error"), .exit = 1, .gate = late});
            else
                h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard/DCIM")),
                          {.outBytes = FileManagerHarness::records({{QStringLiteral("late.jpg")}}), .gate = late});
            h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard/Music")),
                      {.outBytes = FileManagerHarness::records({{QStringLiteral("song.mp3")}}), .gate = newer});
            // The DCIM open is started and, before it is answered, a jump to /sdcard/Music
            // supersedes it.
            auto first = h.model->openDevice(h.model->deviceItems().at(0));
            h.model->devicePathInput.set(QStringLiteral("/sdcard/Music"));
            auto second = h.model->goToDevicePath();
            // In this case the newer reading completes first and the pane shows Music settled.
            if (newerFirst) {
                h.fake.open(newer);
                runSync(std::move(second));
                EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")}) << label;
                EXPECT_FALSE(h.model->isBusy()) << label;
                EXPECT_FALSE(h.model->isDeviceReading()) << label;
            }

            // The late DCIM answer arrives after the newer move; it must not overwrite the pane in
            // either order.
            h.fake.open(late);
            runSync(std::move(first));
            // Here Music is still being read: the late answer must neither end that reading nor
            // report an error or an empty folder.
            if (!newerFirst) {
                EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/Music")) << label;
                EXPECT_EQ(h.deviceNames(), QStringList()) << label;
                EXPECT_TRUE(h.model->isDeviceReading()) << label;
                EXPECT_TRUE(h.model->isBusy()) << label;
                EXPECT_FALSE(h.model->errorMessage()) << label;
                EXPECT_EQ(h.model->statusText(), QStringLiteral("Чтение /sdcard/Music…")) << label;
                h.fake.open(newer);
                runSync(std::move(second));
            }
            // Every case ends on the Music listing, idle, with no error.
            EXPECT_EQ(h.model->deviceDirectory(), QStringLiteral("/sdcard/Music")) << label;
            EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("song.mp3")}) << label;
            EXPECT_FALSE(h.model->isBusy()) << label;
            EXPECT_FALSE(h.model->isDeviceReading()) << label;
            EXPECT_FALSE(h.model->errorMessage()) << label;
            EXPECT_EQ(h.model->statusText(), QStringLiteral("Объектов на Android: 1")) << label;
        }
    }
}

// Into a folder, up and into it again while the phone is slow: the listings begun before the last
// move, the folder's first one among them, are dropped in whatever order they come, so the pane
// reads the folder entered again and shows only its newest listing.
TEST(FileManagerModel, AFolderEnteredAgainShowsNoListingBegunBeforeTheMove)
{
    // Gate names double as keys into moves, so the loop below can finish the task whose answer it
    // let through.
    const QString first = QStringLiteral("first");
    const QString parent = QStringLiteral("parent");
    const QString again = QStringLiteral("again");
    const QString dcim = QStringLiteral("/sdcard/DCIM");
    // The first DCIM listing and the /sdcard listing are released in both orders.
    for (const QStringList &order : {QStringList{first, parent}, QStringList{parent, first}}) {
        const std::string label = order.join(QStringLiteral(", ")).toStdString() + " answered first";
        FileManagerHarness h;
        h.bind({{QStringLiteral("DCIM"), true}});
        // onSequence answers the first DCIM listing with old.jpg behind "first" and the second
        // with new.jpg behind "again".
        h.fake.onSequence(FileManagerHarness::listing(dcim),
                          {{.outBytes = FileManagerHarness::records({{QStringLiteral("old.jpg")}}), .gate = first},
                           {.outBytes = FileManagerHarness::records({{QStringLiteral("new.jpg")}}), .gate = again}});
        // Going up from DCIM lists /sdcard, held behind "parent".
        h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")),
                  {.outBytes = FileManagerHarness::records({{QStringLiteral("DCIM"), true}}), .gate = parent});
        h.fake.clearCalls();
        // Each move once its listing has started, so the folder's listings take their answers in turn.
        const auto listingsStarted = [&](qsizetype count) {
            return waitUntil([&] { return h.fake.calls().size() == count; });
        };
        std::map<QString, QCoro::Task<void>> moves;
        moves.emplace(first, h.model->openDevice(h.model->deviceItems().at(0)));
        ASSERT_TRUE(listingsStarted(1)) << label;
        // The parent move starts while the first DCIM listing is still held.
        moves.emplace(parent, h.model->goToDeviceParent());
        ASSERT_TRUE(listingsStarted(2)) << label;
        // The parent move has shown /sdcard's DCIM entry, which the next open uses.
        ASSERT_EQ(h.deviceNames(), QStringList{QStringLiteral("DCIM")}) << label;
        // Entering DCIM again starts the third listing, the second DCIM one, held behind "again".
        auto entered = h.model->openDevice(h.model->deviceItems().at(0));
        ASSERT_TRUE(listingsStarted(3)) << label;

        // Releasing the two earlier listings, in this round's order, must change nothing the pane
        // shows.
        for (const QString &gate : order) {
            h.fake.open(gate);
            runSync(std::move(moves.at(gate)));
        }
        EXPECT_EQ(h.model->deviceDirectory(), dcim) << label;
        // Still reading DCIM with no entries: neither old.jpg nor the /sdcard listing was written.
        EXPECT_EQ(h.deviceNames(), QStringList()) << label;
        EXPECT_TRUE(h.model->isDeviceReading()) << label;
        EXPECT_EQ(h.model->statusText(), QStringLiteral("Чтение /sdcard/DCIM…")) << label;

        // Only the newest listing, behind "again", fills the pane.
        h.fake.open(again);
        runSync(std::move(entered));
        EXPECT_EQ(h.model->deviceDirectory(), dcim) << label;
        EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("new.jpg")}) << label;
        EXPECT_FALSE(h.model->isDeviceReading()) << label;
        EXPECT_FALSE(h.model->isBusy()) << label;
    }
}

TEST(FileManagerModel, SilentFailureReportsButLeavesBusyAndCountAlone)
{
    FileManagerHarness h;
    h.bind({{QStringLiteral("a")}});
    // Exit status 1 with no error text: the model must make up its own message naming the folder.
    h.fake.on(FileManagerHarness::listing(QStringLiteral("/sdcard")), {.exit = 1});
    QList<bool> busy;
    QObject receiver;
    // observe records every isBusy change; an empty record means the refresh with true never
    // toggled busy.
    h.model->observe(h.model->isBusy, &receiver, [&] { busy << h.model->isBusy(); });
    EXPECT_EQ(runSync(h.model->refreshDevice(true)), Outcome::failed);
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_EQ(h.model->errorMessage(), QStringLiteral("Android не разрешил открыть /sdcard"));
    EXPECT_EQ(h.model->statusText(), QStringLiteral("Ошибка"));
    // The entries listed before the failure stay and the count is not rewritten.
    EXPECT_EQ(h.deviceNames(), QStringList{QStringLiteral("a")});
}

TEST(FileManagerModel, LocalListingSortsFoldersFirstIgnoringCaseAndHidesDotFiles)
{
    FileManagerHarness h;
    // writeFile gives each file a one-byte content, as the size check below relies on.
    for (const char *name : {"b", "A", "a", ".hidden"})
        h.writeFile(h.downloads + QLatin1Char('/') + QString::fromUtf8(name));
    QDir(h.downloads).mkdir(QStringLiteral("Zeta"));
    QDir(h.downloads).mkdir(QStringLiteral("Альфа"));
    runSync(h.model->refreshLocal());
    const QStringList names = h.localNames();
    ASSERT_EQ(names.size(), 5);
    // Folders come first ordered ignoring case, then files; "A" and "a" tie, so their order is
    // checked as a set.
    EXPECT_EQ(names.mid(0, 2), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Zeta")}));
    EXPECT_EQ(QSet<QString>(names.begin() + 2, names.begin() + 4), (QSet<QString>{QStringLiteral("A"), QStringLiteral("a")}));
    EXPECT_EQ(names.at(4), QStringLiteral("b"));
    // Folders carry no size; the last file shows its single byte.
    EXPECT_FALSE(h.model->localItems().at(0).size);
    EXPECT_EQ(h.model->localItems().at(4).size, 1);

    // Turning showHiddenFiles on and refreshing brings the dot file back.
    h.model->showHiddenFiles.set(true);
    runSync(h.model->refreshLocal());
    EXPECT_TRUE(h.localNames().contains(QStringLiteral(".hidden")));
}

TEST(FileManagerModel, LocalNavigation)
{
    FileManagerHarness h;
    QDir(h.downloads).mkdir(QStringLiteral("Sub"));
    runSync(h.model->refreshLocal());
    // The Sub folder is selected before it is opened, so the open can be seen to clear the
    // selection.
    h.model->localSelection.set({h.downloads + QStringLiteral("/Sub")});
    runSync(h.model->openLocal(h.model->localItems().at(0)));
    EXPECT_EQ(h.model->localDirectory(), h.downloads + QStringLiteral("/Sub"));
    EXPECT_TRUE(h.model->localSelection().isEmpty());
    runSync(h.model->goToLocalParent());
    EXPECT_EQ(h.model->localDirectory(), h.downloads);

    // On the computer "~" is expanded to home, and "Sub/.." cancels to the downloads folder.
    h.model->localPathInput.set(QStringLiteral("~/Downloads/Sub/.."));
    runSync(h.model->goToLocalPath());
    EXPECT_EQ(h.model->localDirectory(), h.downloads);

    h.writeFile(h.downloads + QStringLiteral("/file.txt"));
    // A file path typed as a folder is refused with a not-found message built from PlatformTexts,
    // and the field goes back to the folder shown.
    h.model->localPathInput.set(h.downloads + QStringLiteral("/file.txt"));
    runSync(h.model->goToLocalPath());
    EXPECT_EQ(h.model->errorMessage(),
              PlatformTexts::text(QStringLiteral("Папка Mac не найдена: ")) + h.downloads + QStringLiteral("/file.txt"));
    EXPECT_EQ(h.model->localPathInput(), h.downloads);

    // A model starting at the root stays there when asked for its parent.
    DeviceFileManagerModel atRoot(h.home.path());
    runSync(atRoot.chooseLocalDirectory(QStringLiteral("/")));
    runSync(atRoot.goToLocalParent());
    EXPECT_EQ(atRoot.localDirectory(), QStringLiteral("/"));
}

TEST(FileManagerModel, UnreadableLocalFolderKeepsTheShownOne)
{
    FileManagerHarness h;
    h.writeFile(h.downloads + QStringLiteral("/keep.txt"));
    runSync(h.model->refreshLocal());
    // The folder exists only long enough to describe it as an item; it is removed before the open.
    QDir(h.downloads).mkdir(QStringLiteral("Gone"));
    LocalFileItem gone{h.downloads + QStringLiteral("/Gone"), QStringLiteral("Gone"), true, std::nullopt, std::nullopt};
    QDir(h.downloads).rmdir(QStringLiteral("Gone"));
    // Opening the vanished folder fails, and the pane keeps the folder and entries it showed
    // before.
    runSync(h.model->openLocal(gone));
    ASSERT_TRUE(h.model->errorMessage());
    EXPECT_TRUE(h.model->errorMessage()->startsWith(PlatformTexts::text(QStringLiteral("Не удалось открыть папку Mac: "))));
    EXPECT_EQ(h.model->localDirectory(), h.downloads);
    EXPECT_EQ(h.model->localPathInput(), h.downloads);
    EXPECT_EQ(h.localNames(), QStringList{QStringLiteral("keep.txt")});
}

// Executables and launchers are shown in their folder instead of being run.
TEST(FileManagerModel, OpeningAFileNeverStartsAProgram)
{
    // Each case names a file, whether it gets the owner's execute bit and whether opening it
    // should reveal its folder instead of the file.
    FileManagerHarness h;
    struct Case { const char *name; bool executable; bool opensFolder; };
    const Case cases[] = {
        {"notes.txt", false, false},
        {"tool", true, true},
        {"app.desktop", false, true},
        {"App.DESKTOP", false, true},
        {"script.sh", true, true},
    };
    QStringList opened;
    // pathOpener is replaced to record what would be opened, so nothing is actually launched.
    h.model->pathOpener = [&](const QString &path) { opened << path; };
    for (const Case &c : cases) {
        const QString path = h.downloads + QLatin1Char('/') + QString::fromUtf8(c.name);
        h.writeFile(path);
        if (c.executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        opened.clear();
        // The item is built as a one-byte file with no time; the expected path is the folder for
        // executables and .desktop files in any letter case, else the file itself.
        runSync(h.model->openLocal({path, QString::fromUtf8(c.name), false, 1, std::nullopt}));
        EXPECT_EQ(opened, QStringList{c.opensFolder ? h.downloads : path}) << c.name;
    }
}

} // namespace
