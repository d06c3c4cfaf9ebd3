/*
 * Tests the two-pane file manager screen and its table models with GoogleTest and Qt widgets.
 * Model tests feed a PublishedList owned by a small Observable into a table model and check sort
 * order, selection, cell texts and signal consistency through QAbstractItemModelTester. Screen
 * tests build a FileScreenHarness with a fake device listing and real local files. They drive the
 * view by clicks, keys, dialogs or by setting the shared model's published values, then let queued
 * work run with settle() or settleScreen() before reading widgets, model values and the fake
 * command runner's recorded calls. Geometry tests resize the harness's reader and compare widget
 * rectangles in window coordinates.
 */
#include "FileManagerHarness.h"
#include "GeometryWalk.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "screens/files/FileTableModel.h"

#include "core/PlatformTexts.h"
#include "design/DeckButton.h"
#include "design/DeckCheckbox.h"
#include "design/DeckEmptyState.h"
#include "design/DeckParagraph.h"
#include "design/DeckText.h"
#include "design/OperationBar.h"
#include "design/Theme.h"
#include "design/Typo.h"
#include "design/Tokens.h"
#include "shell/AppDialogs.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DialogPresenter.h"
#include "shell/KestrelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Entry = FileScreenHarness::Entry;

// Device listing shared by most screen tests: two folders with no size and three files of 512,
// 4'200'000 and 0 bytes. Shown sorted, folders come first and files by name: DCIM, Download,
// app.apk, notes.txt, song.mp3.
const QList<Entry> kDeviceEntries{{QStringLiteral("DCIM"), true},         {QStringLiteral("Download"), true},
                                  {QStringLiteral("notes.txt"), false, 512}, {QStringLiteral("song.mp3"), false, 4'200'000},
                                  {QStringLiteral("app.apk"), false, 0}};

// Reads the display text of column 0 for every row in the model's current order, so sort results
// can be compared as one list; an empty model gives an empty list.
QStringList shownNames(QAbstractItemModel *rows)
{
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, 0).data().toString();
    return names;
}

// PublishedList is built with its Observable owner, so this struct gives the model tests a list to
// feed a table model without a whole file manager model.
struct ListOwner : Observable {
    PublishedList<DeviceFileItem> items{this};
};

// Builds an item whose path is "/sdcard/" plus the name, with the modification time taken as UTC
// seconds since the epoch; folders pass std::nullopt as size.
DeviceFileItem entry(const QString &name, bool folder, std::optional<qint64> size, qint64 seconds)
{
    return {QStringLiteral("/sdcard/") + name, name, folder, size, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)};
}

// A double-click as the window system delivers it (below).
void doubleClick(QWidget *target, QPoint at);

// Checks every column in both directions: folders always stay above files, and the one selected
// row follows its item wherever the sort moves it.
TEST(FileTableModel, SortsByEachColumnKeepingFoldersFirstAndTheSelection)
{
    ListOwner owner;
    DeviceFileTableModel rows(owner.items);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A selection model on the same rows, so the test can see whether sorting moves persistent
    // selection along with the item.
    QItemSelectionModel selection(&rows);
    // In display order, as the listing delivers it.
    owner.items.set({entry(QStringLiteral("B"), true, std::nullopt, 30), entry(QStringLiteral("a"), true, std::nullopt, 10),
                     entry(QStringLiteral("c.txt"), false, 300, 20), entry(QStringLiteral("d.txt"), false, 100, 40),
                     entry(QStringLiteral("e.txt"), false, 200, 5)});
    // Row 3 of the list as delivered is d.txt; it is the item every case below expects to find
    // selected.
    selection.select(rows.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    struct Case { int column; Qt::SortOrder order; QStringList expected; };
    // Traced for the files: size ascending gives d (100), e (200), c (300), and modified ascending
    // gives e (5), c (20), d (40). Name ascending puts B before a and descending reverses it. The
    // folders have no size, and in both size orders they come out B then a.
    const Case cases[] = {
        {DeviceFileTableModel::nameColumn, Qt::DescendingOrder, {"a", "B", "e.txt", "d.txt", "c.txt"}},
        {DeviceFileTableModel::sizeColumn, Qt::AscendingOrder, {"B", "a", "d.txt", "e.txt", "c.txt"}},
        {DeviceFileTableModel::sizeColumn, Qt::DescendingOrder, {"B", "a", "c.txt", "e.txt", "d.txt"}},
        {DeviceFileTableModel::modifiedColumn, Qt::AscendingOrder, {"a", "B", "e.txt", "c.txt", "d.txt"}},
        {DeviceFileTableModel::modifiedColumn, Qt::DescendingOrder, {"B", "a", "d.txt", "c.txt", "e.txt"}},
        {DeviceFileTableModel::nameColumn, Qt::AscendingOrder, {"B", "a", "c.txt", "d.txt", "e.txt"}},
    };
    // The sorts run one after another on the same model, so each case also checks a sort made from
    // the previous order, not only from the listing's.
    for (const Case &c : cases) {
        rows.sort(c.column, c.order);
        EXPECT_EQ(shownNames(&rows), c.expected) << c.column << " " << c.order;
        const QModelIndexList selected = selection.selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.at(0).data().toString(), QStringLiteral("d.txt"));
    }
    // A new listing keeps the chosen order.
    rows.sort(DeviceFileTableModel::sizeColumn, Qt::DescendingOrder);
    // Set after a size-descending sort, the new listing comes out y.txt (9) before x.txt (1): the
    // sort column and direction outlive the list they were set on.
    owner.items.set({entry(QStringLiteral("x.txt"), false, 1, 1), entry(QStringLiteral("y.txt"), false, 9, 1)});
    EXPECT_EQ(shownNames(&rows), (QStringList{"y.txt", "x.txt"}));
    // An empty listing must leave no rows, and the fatal tester checks that the removal signals
    // agree with it.
    owner.items.set({});
    EXPECT_EQ(rows.rowCount(), 0);
}

// Symbols follow the last extension only and ignore case, as in "Backup.TAR.GZ" and
// "photo.jpeg.txt". A name without an extension, or one ending in a dot, gets the plain document
// symbol. A folder gets the folder symbol whatever its name looks like.
TEST(FileTableModel, CellsSymbolsAndTexts)
{
    struct Case { const char *name; bool folder; const char *symbol; };
    const Case cases[] = {
        {"Backup.TAR.GZ", false, "archivebox"}, {"photo.jpeg.txt", false, "doc.text"}, {"README", false, "doc"},
        {"clips.mp4", true, "folder.fill"},     {"base.APKS", false, "shippingbox"},   {"a.HEIC", false, "photo"},
        {"movie.mkv", false, "film"},           {"voice.m4a", false, "waveform"},      {"book.pdf", false, "doc.richtext"},
        {"archive.", false, "doc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileSymbol(QString::fromUtf8(c.name), c.folder), QString::fromUtf8(c.symbol)) << c.name;

    // A model of its own, so the cell and header texts are read without any screen around them.
    ListOwner owner;
    DeviceFileTableModel rows(owner.items);
    owner.items.set({entry(QStringLiteral("Folder"), true, std::nullopt, 1), entry(QStringLiteral("zero"), false, 0, 0)});
    // A folder, which has no size, and a file of zero bytes both show a dash in the size column
    // instead of a number.
    EXPECT_EQ(rows.index(0, DeviceFileTableModel::sizeColumn).data().toString(), QStringLiteral("—"));
    EXPECT_EQ(rows.index(1, DeviceFileTableModel::sizeColumn).data().toString(), QStringLiteral("—"));
    // The accessible text puts the kind of item before its name, so a screen reader can tell
    // folders from files.
    EXPECT_EQ(rows.index(0, DeviceFileTableModel::nameColumn).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Папка Folder"));
    EXPECT_EQ(rows.index(1, DeviceFileTableModel::nameColumn).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Файл zero"));
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Имя"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Размер"));
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Изменён"));

    // Dates as the interface writes them on a computer set to English: numbers, no month name;
    // midday in UTC stays on the 12th or a neighbour in every time zone.
    const ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The item's time is 12:00 UTC on 12 December; the pattern below accepts day 11, 12 or 13 of
    // month 12, two-digit hours and minutes, and no seconds.
    owner.items.set({entry(QStringLiteral("dated.txt"), false, 1, QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC).toSecsSinceEpoch())});
    const QString date = rows.index(0, DeviceFileTableModel::modifiedColumn).data().toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^1[123]\.12\.2026 \d{2}:\d{2}$)")).match(date).hasMatch())
        << date.toStdString();
}

TEST(FileManagerScreen, BothPanesListTheirFoldersAndCountThem)
{
    // A local name ending in "/" gives a folder, listed without the slash, as the expected names
    // show.
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("Photos/"), QStringLiteral("report.pdf")});
    QAbstractItemModelTester localTester(f.state->localRows());
    QAbstractItemModelTester deviceTester(f.state->deviceRows());
    EXPECT_EQ(shownNames(f.state->deviceRows()), (QStringList{"DCIM", "Download", "app.apk", "notes.txt", "song.mp3"}));
    EXPECT_EQ(shownNames(f.state->localRows()), (QStringList{"Photos", "report.pdf"}));
    // The counts label gives the computer's count first and the device's second: two local items,
    // five on the device.
    EXPECT_EQ(f.view->countsLabel()->text(), PlatformTexts::text(QStringLiteral("Mac")) + QStringLiteral(": 2 · Android: 5"));
    EXPECT_EQ(f.view->statusLabel()->text(), QStringLiteral("Объектов на Android: 5"));
    EXPECT_EQ(f.view->devicePane()->title(), QStringLiteral("Pixel 7"));
    // A ready device names the pane after the phone and colours the title with the success tone;
    // the unready case below uses the warning tone.
    EXPECT_EQ(f.view->devicePane()->titleTone(), Tone::success);
    EXPECT_EQ(f.view->localPane()->title(), PlatformTexts::text(QStringLiteral("Mac")));
    EXPECT_EQ(f.view->devicePane()->pathField()->text(), QStringLiteral("/sdcard"));
    EXPECT_EQ(f.view->localPane()->pathField()->text(), f.downloads);
    // The empty state exists only when a pane has nothing to list, so a populated pane returns
    // null.
    EXPECT_FALSE(f.view->devicePane()->emptyState());
    EXPECT_FALSE(f.view->statusSpinner()->isVisible());
    // One row height for every row.
    EXPECT_EQ(f.view->devicePane()->table()->rowHeight(0), FileTableView::kRowHeight);
    EXPECT_EQ(f.view->devicePane()->table()->rowHeight(4), FileTableView::kRowHeight);
}

// Selection flows both ways: a table selection is written into the model as full device paths, and
// a selection set on the model is drawn in the table.
TEST(FileManagerScreen, SelectionIsTheModelsBothWays)
{
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    FileTableView *table = f.view->devicePane()->table();
    // Row 2 of the sorted device list is app.apk. With nothing selected locally, only the download
    // direction is enabled, and rename needs exactly one selected item.
    table->selectRow(2);
    settle();
    EXPECT_EQ(f.model()->deviceSelection(), QSet<QString>{QStringLiteral("/sdcard/app.apk")});
    EXPECT_TRUE(f.view->downloadButton()->isEnabled());
    EXPECT_FALSE(f.view->uploadButton()->isEnabled());
    EXPECT_TRUE(f.view->devicePane()->renameButton()->isEnabled());

    // Two items selected through the model: rename turns off because it takes one item, while
    // delete stays on and the count label shows 2.
    f.model()->deviceSelection.set({QStringLiteral("/sdcard/DCIM"), QStringLiteral("/sdcard/song.mp3")});
    settle();
    QStringList selected;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"DCIM", "song.mp3"}));
    EXPECT_FALSE(f.view->devicePane()->renameButton()->isEnabled());
    EXPECT_TRUE(f.view->devicePane()->deleteButton()->isEnabled());
    EXPECT_EQ(f.view->devicePane()->selectionCount()->text(), QStringLiteral("Выбрано: 2"));

    // Sorting by size keeps what is selected.
    table->horizontalHeader()->setSortIndicator(DeviceFileTableModel::sizeColumn, Qt::DescendingOrder);
    // Changing the header's sort indicator sorts the table; the model's selected paths must come
    // through unchanged.
    EXPECT_EQ(f.model()->deviceSelection(), (QSet<QString>{QStringLiteral("/sdcard/DCIM"), QStringLiteral("/sdcard/song.mp3")}));
}

// While a device operation runs, the device's navigation and actions wait with the transfer
// buttons; the computer's pane stays usable.
TEST(FileManagerScreen, BusyDisablesTheDeviceSideOnly)
{
    // The busy state is checked from inside a running delete, which only the status text reveals.
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("a.txt")});
    // Both sides get a selection first, so the transfer buttons start enabled and their later
    // disabling comes from the busy state, not from an empty selection.
    f.model()->localSelection.set({f.downloads + QStringLiteral("/a.txt")});
    f.model()->deviceSelection.set({QStringLiteral("/sdcard/notes.txt")});
    settle();
    FilePane *device = f.view->devicePane();
    FilePane *local = f.view->localPane();
    EXPECT_TRUE(device->pathField()->isEnabled());
    EXPECT_TRUE(device->actionBar()->isEnabled());
    EXPECT_TRUE(f.view->uploadButton()->isEnabled());

    QObject receiver;
    bool checked = false;
    // Runs on every status text change. It acts once, when the delete reports its first of one
    // items, and checks the widgets while the operation is still running; settle() inside lets the
    // view catch up with the busy state first.
    f.model()->observe(f.model()->statusText, &receiver, [&] {
        if (checked || !f.model()->statusText().startsWith(QStringLiteral("Удаление 1 из 1")))
            return;
        checked = true;
        settle();
        EXPECT_FALSE(device->pathField()->isEnabled());
        EXPECT_FALSE(device->actionBar()->isEnabled());
        EXPECT_FALSE(device->upButton()->isEnabled());
        EXPECT_FALSE(device->refreshButton()->isEnabled());
        EXPECT_FALSE(f.view->uploadButton()->isEnabled());
        EXPECT_FALSE(f.view->downloadButton()->isEnabled());
        EXPECT_FALSE(f.view->refreshBothButton()->isEnabled());
        EXPECT_TRUE(f.view->statusSpinner()->isVisible());
        EXPECT_TRUE(f.view->transferSpinner()->isVisible());
        EXPECT_TRUE(local->actionBar()->isEnabled());
        EXPECT_TRUE(local->pathField()->isEnabled());
        // The computer's up button is expected off during the operation, even though the
        // computer's path field and action bar stay usable.
        EXPECT_FALSE(local->upButton()->isEnabled());
        // A context menu built mid-operation must have every non-separator action disabled; the
        // action's text is printed for any failure.
        std::unique_ptr<QMenu> menu(device->makeContextMenu());
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        // A double-click on a folder does not navigate mid-operation.
        doubleClick(device->table()->viewport(), device->table()->visualRect(f.state->deviceRows()->index(0, 0)).center());
        EXPECT_EQ(f.model()->deviceDirectory(), QStringLiteral("/sdcard"));
    });
    // Asking to delete opens the confirmation; the operation, and with it the observer above,
    // starts only once the confirming button is pressed.
    f.state->requestDelete(FileManagerSide::device);
    auto *box = qobject_cast<QMessageBox *>(f.view->deleteDialog()->dialog());
    ASSERT_TRUE(box);
    press(box, QStringLiteral("Удалить безвозвратно"));
    // Fails if the running-operation status never appeared, which would mean no check above ran.
    ASSERT_TRUE(waitUntil([&] { return checked; }));
    f.settleScreen();
    // After the operation ends and the screen settles, the device action bar is enabled again.
    EXPECT_TRUE(device->actionBar()->isEnabled());
}

TEST(FileManagerScreen, WithoutAReadyDeviceTheDevicePaneSaysSo)
{
    // Harness with no device entries, no local files, 1100 px wide and no ready device.
    FileScreenHarness none({}, {}, 1100, false);
    FilePane *device = none.view->devicePane();
    ASSERT_TRUE(device->emptyState());
    EXPECT_EQ(device->emptyState()->titleLabel()->text(), QStringLiteral("Android недоступен"));
    EXPECT_EQ(device->title(), QStringLiteral("Android"));
    EXPECT_EQ(device->titleTone(), Tone::warning);
    EXPECT_FALSE(device->actionBar()->isEnabled());
    EXPECT_FALSE(device->upButton()->isEnabled());
    EXPECT_FALSE(none.view->downloadButton()->isEnabled());
    ASSERT_TRUE(none.view->localPane()->emptyState());
    EXPECT_EQ(none.view->localPane()->emptyState()->titleLabel()->text(), QStringLiteral("Папка пуста"));
    // The header subtitle names both sides, with the platform's name for the computer first.
    EXPECT_EQ(FileManagerView::headerSubtitle(*none.h.model), PlatformTexts::text(QStringLiteral("Mac ⇄ ")) + "Android");

    // An unauthorized device is named, but gets no serial.
    none.h.connect(QStringLiteral("unauthorized"), FileScreenHarness::serial);
    none.settleScreen();
    EXPECT_EQ(device->title(), QStringLiteral("Pixel 7"));
    EXPECT_EQ(device->titleTone(), Tone::warning);
    EXPECT_FALSE(none.model()->isDeviceReady());

    // Becoming ready binds the model and lists /sdcard; an empty folder says so once listed.
    none.h.connect(QStringLiteral("device"), FileScreenHarness::serial);
    none.settleScreen();
    EXPECT_TRUE(none.model()->isDeviceReady());
    ASSERT_TRUE(device->emptyState());
    EXPECT_EQ(device->emptyState()->titleLabel()->text(), QStringLiteral("Папка пуста"));
}

// The screen made again (the route left and entered again) over the state it kept, while the
// phone is slow to list the folder: the device pane takes no path and no action from the moment
// it is made until the listing has come, so nothing typed or clicked meanwhile is dropped.
TEST(FileManagerScreen, AScreenMadeAgainTakesNoDevicePathBeforeItsFolderIsRead)
{
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("a.txt")});
    ASSERT_TRUE(f.model()->canUseDevice());
    // The listing of /sdcard is answered empty but held behind the "sdcard" gate until the test
    // opens it, which plays a slow phone.
    f.h.fake.on({QStringLiteral("-s"), FileScreenHarness::serial, QStringLiteral("shell"),
                 ADBService::deviceListingCommand(QStringLiteral("/sdcard"))},
                {.out = QString(), .gate = QStringLiteral("sdcard")});
    // A second view over the same model and state plays the screen made again.
    auto *again = new FileManagerView(f.h.model.get(), f.state.get(), true);
    DeckSizeReader reader(again);
    FilePane *device = again->devicePane();
    // True while the device pane accepts neither a path nor an action nor a refresh.
    const auto takesNothing = [&] {
        return !device->pathField()->isEnabled() && !device->actionBar()->isEnabled() &&
               !device->refreshButton()->isEnabled();
    };
    EXPECT_TRUE(takesNothing()) << "usable as it is made";
    reader.resize(1100, 640);
    reader.show();
    settle();
    EXPECT_TRUE(takesNothing()) << "usable once shown";
    // Opening the gate lets the held listing arrive; only after that may the device pane take
    // input.
    f.h.fake.open(QStringLiteral("sdcard"));
    f.settleScreen();
    EXPECT_TRUE(device->pathField()->isEnabled());
    EXPECT_TRUE(device->actionBar()->isEnabled());
}

// A folder the device could not list is not called empty: the pane says it was not read, and why.
TEST(FileManagerScreen, AFolderThatWasNotReadIsNotCalledEmpty)
{
    FileScreenHarness f({}, {}, 1100, false);
    const QString why = ADBService::missingListingToolsText({QStringLiteral("printf")});
    // The listing fails with exit code 127 and output naming printf as missing, which the pane
    // must report as a folder it could not read, with the reason from missingListingToolsText.
    f.h.fake.on({QStringLiteral("-s"), FileScreenHarness::serial, QStringLiteral("shell"),
                 ADBService::deviceListingCommand(QStringLiteral("/sdcard"))},
                {.out = QStringLiteral("kestrel-missing-tools: printf\n"), .exit = 127});
    f.h.connect(QStringLiteral("device"), FileScreenHarness::serial);
    f.settleScreen();
    FilePane *device = f.view->devicePane();
    ASSERT_TRUE(device->emptyState());
    EXPECT_EQ(device->emptyState()->titleLabel()->text(), QStringLiteral("Папка не прочитана"));
    ASSERT_TRUE(device->emptyState()->messageLabel());
    EXPECT_EQ(device->emptyState()->messageLabel()->text(), why);
    EXPECT_EQ(device->emptyState()->tile()->tone(), Tone::warning);

    // Once it lists, an empty folder says so.
    f.answerListing(QStringLiteral("/sdcard"), {});
    device->refreshButton()->click();
    f.settleScreen();
    ASSERT_TRUE(device->emptyState());
    EXPECT_EQ(device->emptyState()->titleLabel()->text(), QStringLiteral("Папка пуста"));
}

// One name dialog serves both actions: new folder starts with a default name, rename starts with
// the selected item's name, and each has its own title and confirm button.
TEST(FileManagerScreen, NameDialogCreatesAndRenames)
{
    FileScreenHarness f(kDeviceEntries, {});
    f.view->devicePane()->newFolderButton()->click();
    auto *dialog = qobject_cast<QInputDialog *>(f.view->nameDialog()->dialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая папка"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Укажите имя новой папки."));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("Новая папка"));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Создать"));
    EXPECT_EQ(dialog->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("Имя"));
    dialog->setTextValue(QStringLiteral("Backup"));
    dialog->accept();
    f.settleScreen();
    EXPECT_FALSE(f.state->nameAction());
    // The folder is made with mkdir, with "--" before the path and the path in single quotes.
    EXPECT_TRUE(f.h.fake.calls().contains(QStringList{QStringLiteral("-s"), FileScreenHarness::serial, QStringLiteral("shell"),
                                                      QStringLiteral("mkdir -- '/sdcard/Backup'")}));

    // Cancelling calls nothing.
    f.h.fake.clearCalls();
    f.model()->deviceSelection.set({QStringLiteral("/sdcard/notes.txt")});
    settle();
    f.view->devicePane()->renameButton()->click();
    dialog = qobject_cast<QInputDialog *>(f.view->nameDialog()->dialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Переименовать"));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("notes.txt"));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Переименовать"));
    dialog->reject();
    f.settleScreen();
    EXPECT_FALSE(f.state->nameAction());
    EXPECT_TRUE(f.h.fake.calls().isEmpty());
}

// The two sides ask differently: local items go to the Trash with a restore note, device items are
// deleted for good.
TEST(FileManagerScreen, DeleteConfirmationsAndTheErrorAlert)
{
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    f.model()->localSelection.set({f.downloads + QStringLiteral("/a.txt"), f.downloads + QStringLiteral("/b.txt"),
                                   f.downloads + QStringLiteral("/c.txt")});
    settle();
    std::unique_ptr<QMenu> menu(f.view->localPane()->makeContextMenu());
    // The trash action is the menu's last entry.
    QAction *trash = menu->actions().last();
    EXPECT_EQ(trash->text(), QStringLiteral("Переместить в Корзину"));
    trash->trigger();
    auto *box = qobject_cast<QMessageBox *>(f.view->deleteDialog()->dialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Удалить выбранные объекты: 3?"));
    EXPECT_EQ(box->informativeText(),
              PlatformTexts::text(QStringLiteral("Объекты с Mac будут перемещены в Корзину, откуда их можно восстановить.")));
    box->reject();
    settle();
    // Rejecting the confirmation clears the pending delete side, and all three files stay on disk.
    EXPECT_FALSE(f.state->deleteSide());
    EXPECT_EQ(QDir(f.downloads).entryList(QDir::Files).size(), 3);

    f.model()->deviceSelection.set({QStringLiteral("/sdcard/notes.txt")});
    settle();
    f.view->devicePane()->deleteButton()->click();
    box = qobject_cast<QMessageBox *>(f.view->deleteDialog()->dialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Удалить выбранные объекты: 1?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Объекты будут безвозвратно удалены с Android. Папки удаляются "
                                                     "вместе со всем содержимым. Отменить это действие нельзя."));
    box->reject();
    settle();

    // Setting an error message opens the alert; plain text format keeps "<busy>" from being read
    // as markup.
    f.model()->errorMessage.set(QStringLiteral("rm: <busy>"));
    auto *alert = qobject_cast<QMessageBox *>(f.view->errorAlert()->dialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Файловый менеджер"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("rm: <busy>"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().at(0)->text(), QStringLiteral("Закрыть"));
    // Its single close button dismisses the alert and clears the model's error message.
    alert->buttons().at(0)->click();
    settle();
    EXPECT_FALSE(f.model()->errorMessage());
}

// What a window system delivers for a double-click: a click, then a press that is also a
// double-click, then its release.
void doubleClick(QWidget *target, QPoint at)
{
    // Every event targets the same point, so both presses land on the same row.
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// One double-click opens a file once.
TEST(FileManagerScreen, DoubleClickOpensOnce)
{
    // A local file opens through the desktop service on double-click, and it must be opened
    // exactly once.
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("report.pdf")});
    FileTableView *table = f.view->localPane()->table();
    const QRect cell = table->visualRect(f.state->localRows()->index(0, 0));
    doubleClick(table->viewport(), cell.center());
    settle();
    EXPECT_EQ(f.desktop.openedPaths, QStringList{f.downloads + QStringLiteral("/report.pdf")});

    // A device file is not opened; a device folder is entered.
    FileTableView *deviceTable = f.view->devicePane()->table();
    // The DCIM listing is answered before the double-click, so entering the folder lists its one
    // image.
    f.answerListing(QStringLiteral("/sdcard/DCIM"), {{QStringLiteral("IMG_1.jpg")}});
    doubleClick(deviceTable->viewport(), deviceTable->visualRect(f.state->deviceRows()->index(0, 0)).center());
    f.settleScreen();
    EXPECT_EQ(f.model()->deviceDirectory(), QStringLiteral("/sdcard/DCIM"));
    EXPECT_EQ(shownNames(f.state->deviceRows()), QStringList{"IMG_1.jpg"});
    // Entering a device folder opens nothing on the computer; the open count stays at the earlier
    // one.
    EXPECT_EQ(f.desktop.openedPaths.size(), 1);
}

TEST(FileManagerScreen, PathFieldsAndTheHiddenToggle)
{
    // Names starting with a dot stay out of the list until the hidden toggle is switched on.
    FileScreenHarness f(kDeviceEntries, {QStringLiteral("visible.txt"), QStringLiteral(".hidden")});
    EXPECT_EQ(shownNames(f.state->localRows()), QStringList{"visible.txt"});
    f.view->localPane()->hiddenToggle()->click();
    f.settleScreen();
    EXPECT_EQ(shownNames(f.state->localRows()), (QStringList{".hidden", "visible.txt"}));
    EXPECT_TRUE(f.model()->showHiddenFiles());

    // Return in a path field is the jump button.
    f.answerListing(QStringLiteral("/sdcard/DCIM"), {{QStringLiteral("IMG_1.jpg")}});
    DeckTextField *path = f.view->devicePane()->pathField();
    path->lineEdit()->selectAll();
    // Typed text goes into the model's path input key by key, before Return is pressed.
    QTest::keyClicks(path->lineEdit(), QStringLiteral("DCIM"));
    EXPECT_EQ(f.model()->devicePathInput(), QStringLiteral("DCIM"));
    // Return jumps to the typed path; the relative "DCIM" resolves against /sdcard, and the field
    // then shows the absolute path.
    QTest::keyClick(path->lineEdit(), Qt::Key_Return);
    f.settleScreen();
    EXPECT_EQ(f.model()->deviceDirectory(), QStringLiteral("/sdcard/DCIM"));
    EXPECT_EQ(path->text(), QStringLiteral("/sdcard/DCIM"));

    // The computer's root has no parent.
    f.model()->chooseLocalDirectory(QStringLiteral("/"));
    f.settleScreen();
    EXPECT_FALSE(f.view->localPane()->upButton()->isEnabled());
}

TEST(FileManagerScreen, CompactAndWideArrangements)
{
    // 1100 px gives the wide arrangement: a splitter between the panes, a transfer column of
    // kTransferWidth, captioned transfer buttons and all columns shown.
    FileScreenHarness wide(kDeviceEntries, {}, 1100);
    EXPECT_TRUE(wide.view->splitter());
    EXPECT_EQ(wide.view->transferColumn()->width(), FileManagerView::kTransferWidth);
    EXPECT_GE(wide.view->localPane()->width(), FileManagerView::kPaneMinimumWidth);
    EXPECT_EQ(wide.view->uploadButton()->text(), QStringLiteral("На Android"));
    EXPECT_EQ(wide.view->downloadButton()->text(), PlatformTexts::text(QStringLiteral("На Mac")));
    EXPECT_FALSE(wide.view->devicePane()->table()->isColumnHidden(DeviceFileTableModel::modifiedColumn));

    // At 700 px the splitter goes, the transfer column narrows, its buttons lose their captions
    // and the date column is hidden; all five device rows are still listed.
    wide.reader->resize(700, 640);
    settle();
    EXPECT_FALSE(wide.view->splitter());
    EXPECT_EQ(wide.view->transferColumn()->width(), FileManagerView::kCompactTransferWidth);
    EXPECT_TRUE(wide.view->uploadButton()->text().isEmpty());
    EXPECT_TRUE(wide.view->devicePane()->table()->isColumnHidden(DeviceFileTableModel::modifiedColumn));
    EXPECT_EQ(shownNames(wide.state->deviceRows()).size(), 5);

    // With the fifth argument false, the view is made without its header.
    FileScreenHarness routeStyle(kDeviceEntries, {}, 1100, true, false);
    EXPECT_FALSE(routeStyle.view->header());
}

// The transfer buttons hold their symbol and caption whole in both arrangements (the caption
// comes after the button is made), and the hidden-files box is the design's, which reads in
// the dark scheme.
TEST(FileManagerScreen, TransferCaptionsSitInsideTheirButtons)
{
    // Runs in both arrangements. At 700 px the captions are empty, so the lower bound is 2 × 8 +
    // 15 = 31 px. With a caption it adds 4 plus the caption font's line height.
    for (const int width : {1100, 700}) {
        FileScreenHarness f(kDeviceEntries, {}, width);
        for (DeckButton *button : {f.view->uploadButton(), f.view->downloadButton()}) {
            SCOPED_TRACE(button->text().toStdString() + " at " + std::to_string(width));
            EXPECT_EQ(button->height(), button->sizeHint().height());
            const qreal caption = button->text().isEmpty() ? 0 : 4 + QFontMetricsF(Typo::caption()).height();
            EXPECT_GE(button->height(), int(2 * 8 + 15 + caption));
        }
    }
    // The unchecked box's outline against the pane, as the eye meets it: at least the 3:1 of
    // a control's boundary, in both schemes.
    const auto luminance = [](QColor c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        Theme::apply(scheme, false);
        FileScreenHarness f(kDeviceEntries, {});
        DeckCheckbox *hidden = f.view->localPane()->hiddenToggle();
        ASSERT_TRUE(hidden);
        QWidget *pane = f.view->localPane();
        const QImage look = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grabbed image is in device pixels, so the point at the box's left edge, halfway
        // down, is scaled by the pane's pixel ratio.
        const QPoint origin = hidden->mapTo(pane, QPoint(0, hidden->height() / 2)) * pane->devicePixelRatio();
        // The best contrast starts at 1, the ratio of a colour with itself.
        qreal best = 1;
        // The pixel at the scan's origin stands for the pane behind the box; each pixel to its
        // right is compared with it as (lighter + 0.05) / (darker + 0.05).
        const qreal behind = luminance(look.pixelColor(origin));
        for (int x = 1; x < int(DeckCheckbox::kBoxSize) + 4; ++x) {
            const qreal l = luminance(look.pixelColor(origin + QPoint(x, 0)));
            best = std::max(best, (std::max(l, behind) + 0.05) / (std::min(l, behind) + 0.05));
        }
        EXPECT_GE(best, 3.0) << int(scheme);
    }
    // Ends on the dark scheme, so later tests start from the same scheme.
    Theme::apply(ColorScheme::dark, false);
}

// The route keeps its file manager in the window's memory; the window has one of its own,
// which goes with the window.
TEST(FileManagerScreen, TheWindowOwnsItsModelAndClosingItEndsIt)
{
    // The window's model is watched through QPointer, which turns null once the object is deleted.
    ShellHarness h;
    KestrelApp app(h.model.get(), h.settings.get());
    app.showFileManagerWindow();
    QPointer<QWidget> window = app.fileManagerWindow();
    ASSERT_TRUE(window);
    auto *view = window->findChild<FileManagerView *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->header());
    QPointer<DeviceFileManagerModel> model = view->state()->model();
    // Queued device commands must finish before the window closes.
    ASSERT_TRUE(settleCommands());
    window->close();
    settle();
    // Deferred deletes are delivered by hand on each poll, so the closed window and the model that
    // goes with it are destroyed within the wait.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window;
    }));
    EXPECT_FALSE(model);
    // Showing the window again makes a new view with a model of its own.
    app.showFileManagerWindow();
    auto *again = app.fileManagerWindow()->findChild<FileManagerView *>();
    ASSERT_TRUE(again);
    EXPECT_NE(again->state()->model(), nullptr);
}

// The status bar keeps the counts at its right edge and wraps them under the status text when
// the window is too narrow for one line; the action bars' buttons stand Space::xs apart.
TEST(FileManagerScreen, StatusBarWrapsAndActionBarsAreTight)
{
    // The right edges and the button gap are read in the view's coordinates.
    FileScreenHarness f(kDeviceEntries, {}, 1100);
    FileManagerView *v = f.view;
    const auto rightEdge = [&](QWidget *w) { return w->mapTo(v, QPoint(w->width(), 0)).x(); };
    // The counts end one gutter short of the view's right edge; at 1100 px they share the status
    // text's line, with centres at most 1 px apart.
    EXPECT_EQ(rightEdge(v->countsLabel()), v->width() - int(Space::gutter));
    EXPECT_NEAR(v->countsLabel()->geometry().center().y(), v->statusLabel()->geometry().center().y(), 1);
    for (FilePane *pane : {v->localPane(), v->devicePane()})
        EXPECT_EQ(pane->renameButton()->x() - pane->newFolderButton()->geometry().right() - 1, int(Space::xs));

    // A long status text at 640 px pushes the counts below the status text, still at the right
    // edge and inside the bar.
    f.model()->statusText.set(QStringLiteral("Копирование на Android: DCIM/Camera/IMG_20240101_120000.jpg, "
                                             "осталось 12 объектов из 40"));
    f.reader->resize(640, 640);
    settle();
    EXPECT_GT(v->countsLabel()->y(), v->statusLabel()->y());
    EXPECT_EQ(rightEdge(v->countsLabel()), v->width() - int(Space::gutter));
    // Both lines stay inside the bar.
    EXPECT_LE(v->countsLabel()->geometry().bottom(), v->countsLabel()->parentWidget()->height());
}

// No control of a pane's action bar stands alone on a line: in the route at 820 px the three
// buttons went one per line, in the window "В Корзину" and "Удалить" each on a line of its own,
// because the box and the count kept a column beside them; at 1020 px the box and the count went
// down alone. At every width from the route's at 820 px on, each control's line holds another
// control of its bar, the bar is never taller than two lines, and the two bars, the footers of
// their panes, stand at one height, so they line up across the window.
TEST(FileManagerScreen, ActionBarControlsNeverStandAloneAndTheFootersLineUp)
{
    // Widths run from 580 to 1400 px in steps of 10. At each width, each control must share a line
    // with another control of its bar, stay inside the bar, and keep the bar within two lines.
    FileScreenHarness f(kDeviceEntries, {}, 1400);
    bool wrapped = false;
    // The fourth control is the hidden-files box where the pane has one, and the selection count
    // otherwise.
    const auto controlsOf = [](FilePane *pane) {
        QList<QWidget *> controls{pane->newFolderButton(), pane->renameButton(), pane->deleteButton()};
        controls << (pane->hiddenToggle() ? static_cast<QWidget *>(pane->hiddenToggle())
                                          : static_cast<QWidget *>(pane->selectionCount()));
        return controls;
    };
    const auto footersLineUp = [&] {
        const QRect local = GeometryWalk::inWindow(f.view->localPane()->actionBar());
        const QRect device = GeometryWalk::inWindow(f.view->devicePane()->actionBar());
        EXPECT_EQ(local.top(), device.top());
        EXPECT_EQ(local.height(), device.height());
        // The first lines line up too.
        EXPECT_EQ(GeometryWalk::inWindow(f.view->localPane()->newFolderButton()).top(),
                  GeometryWalk::inWindow(f.view->devicePane()->newFolderButton()).top());
    };
    for (int width = 580; width <= 1400; width += 10) {
        f.reader->resize(width, 640);
        settle();
        SCOPED_TRACE(testing::Message() << width << " px");
        footersLineUp();
        for (FilePane *pane : {f.view->localPane(), f.view->devicePane()}) {
            SCOPED_TRACE(pane->actionBar()->objectName().toStdString());
            QWidget *bar = pane->actionBar();
            const QList<QWidget *> controls = controlsOf(pane);
            QSet<int> lines;
            for (QWidget *control : controls) {
                lines << GeometryWalk::inWindow(control).center().y();
                const bool partnered = std::any_of(controls.begin(), controls.end(), [&](QWidget *other) {
                    return other != control && GeometryWalk::shareALine(control, other);
                });
                EXPECT_TRUE(partnered) << GeometryWalk::describe(control).toStdString() << " stands alone on its line";
                EXPECT_TRUE(QRect(QPoint(), bar->size()).contains(QRect(control->mapTo(bar, QPoint()), control->size())));
            }
            // heightForWidth(4000) is taken as the height of a bar whose controls all fit on one
            // line.
            EXPECT_LE(bar->height(), bar->heightForWidth(4000) * 2);
            wrapped |= lines.size() > 1;
        }
    }
    // Fails unless some width in the sweep made a bar wrap, so the line checks above were tried on
    // two-line bars too.
    EXPECT_TRUE(wrapped); // the widths pass where the bars take two lines

    // Panes the user made unequal: the narrow one's bar takes two lines, the wide one's one, and
    // the footers still line up.
    f.reader->resize(1400, 640);
    settle();
    QSplitter *splitter = f.view->splitter();
    ASSERT_TRUE(splitter);
    // The splitter holds the local pane, the transfer column and the device pane; indices 0 and 2
    // are the panes. The local pane is set to its minimum and the device pane takes the rest.
    const QList<int> sizes = splitter->sizes();
    const int panes = sizes[0] + sizes[2];
    splitter->setSizes({FileManagerView::kPaneMinimumWidth, sizes[1], panes - FileManagerView::kPaneMinimumWidth});
    settle();
    // The narrowed local bar must wrap while the wide device bar stays on one line, and their
    // footers still line up.
    ASSERT_FALSE(GeometryWalk::shareALine(f.view->localPane()->newFolderButton(), f.view->localPane()->deleteButton()));
    ASSERT_TRUE(GeometryWalk::shareALine(f.view->devicePane()->newFolderButton(), f.view->devicePane()->selectionCount()));
    footersLineUp();
}

// The name column keeps at least 88 px and the date column at least 76, however the user drags
// and however narrow the pane.
TEST(FileManagerScreen, NameAndDateColumnsKeepTheirMinimums)
{
    FileScreenHarness f(kDeviceEntries, {}, 1100);
    FileTableView *table = f.view->localPane()->table();
    QHeaderView *header = table->horizontalHeader();
    // Dragging the date column to 30 px leaves it at its 76 px minimum.
    header->resizeSection(LocalFileTableModel::modifiedColumn, 30);
    settle();
    EXPECT_EQ(header->sectionSize(LocalFileTableModel::modifiedColumn), 76);
    // Dragging the date column wide leaves the name its 88 px of the table's width.
    const auto nameShown = [&] {
        // The room left for the name: the viewport width minus the size and date columns.
        return table->viewport()->width() - header->sectionSize(LocalFileTableModel::sizeColumn)
               - header->sectionSize(LocalFileTableModel::modifiedColumn);
    };
    // Dragging the date column to the whole viewport width is cut back until the name keeps
    // exactly 88 px.
    header->resizeSection(LocalFileTableModel::modifiedColumn, table->viewport()->width());
    settle();
    EXPECT_EQ(nameShown(), 88);
    EXPECT_GE(header->sectionSize(LocalFileTableModel::nameColumn), 88);
    // A narrow pane takes the room from the other columns, the last first, each down to its
    // own minimum.
    header->resizeSection(LocalFileTableModel::modifiedColumn, 140);
    // The table's width minus its viewport's width is the frame around the viewport, so the
    // viewport becomes 88 + 72 + 76 + 10 = 246 px. With the name at 88 and size at 72, the date
    // falls from 140 to 86 px.
    table->resize(table->width() - table->viewport()->width() + 88 + 72 + 76 + 10, table->height());
    settle();
    EXPECT_GE(nameShown(), 88);
    EXPECT_EQ(header->sectionSize(LocalFileTableModel::modifiedColumn), 76 + 10);
    EXPECT_EQ(header->sectionSize(LocalFileTableModel::sizeColumn), 72);
    // 20 px less: the date gives up 10 to reach its 76 minimum, then the size gives the other 10
    // and falls to 62.
    table->resize(table->width() - 20, table->height());
    settle();
    EXPECT_GE(nameShown(), 88);
    EXPECT_EQ(header->sectionSize(LocalFileTableModel::modifiedColumn), 76);
    EXPECT_EQ(header->sectionSize(LocalFileTableModel::sizeColumn), 62);
}

// A change of scheme rebuilds the file manager; its columns come back as wide as they were, so
// "Размер" is never cut, in the file-manager window and on the Files route alike.
TEST(FileManagerScreen, ColumnsKeepTheirWidthsThroughAChangeOfScheme)
{
    // The file manager is checked in the window and on the Files route at once, so a scheme change
    // is seen to rebuild both.
    ShellHarness h;
    h.connect();
    KestrelApp app(h.model.get(), h.settings.get());
    app.showMainWindow();
    app.mainWindow()->resize(1360, 880);
    h->route.set(AppRoute::files);
    app.showFileManagerWindow();
    app.fileManagerWindow()->resize(1280, 780);
    settle();
    const QList<std::pair<const char *, QWidget *>> places{{"window", app.fileManagerWindow()},
                                                           {"route", app.mainWindow()}};
    // Every column's width in each table of each place, and the room the size title needs.
    const auto widths = [&] {
        QList<int> all;
        for (const auto &[place, window] : places) {
            const QList<FileTableView *> tables = window->findChildren<FileTableView *>();
            EXPECT_EQ(tables.size(), 2) << place;
            for (FileTableView *table : tables) {
                QHeaderView *header = table->horizontalHeader();
                const QString title = table->model()->headerData(LocalFileTableModel::sizeColumn, Qt::Horizontal).toString();
                // The size column must hold its title's width plus Space::s on each side.
                const int needed = header->fontMetrics().horizontalAdvance(title) + 2 * int(Space::s);
                EXPECT_GE(header->sectionSize(LocalFileTableModel::sizeColumn), needed) << place;
                for (int column = 0; column < header->count(); ++column)
                    all << header->sectionSize(column);
            }
        }
        return all;
    };
    // Widths of every column in all four tables are taken before any scheme change. Each
    // appearance mode must give back the same list, in the same order.
    const QList<int> first = widths();
    for (AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        h.settings->appearance.set(mode);
        h.settings->applyAppearance();
        settle();
        EXPECT_EQ(widths(), first) << int(mode);
    }
}

} // namespace

