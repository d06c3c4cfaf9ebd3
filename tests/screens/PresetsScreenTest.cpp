// The Presets screen, its cards and the preview sheet: texts and rules, the library through the
// real file system, the model's flows through the fake adb, and pictures of the main states.
#include "screens/packages/PresetCardDelegate.h"
#include "screens/packages/PresetPreviewSheet.h"
#include "screens/packages/PresetsState.h"
#include "screens/packages/PresetsView.h"

#include "core/PlatformTexts.h"
#include "shell/AppDialogs.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DialogPresenter.h"
#include "screenkit/ScreenMemory.h"

#include "design/Accessibility.h"
#include "design/DeckButton.h"
#include "design/DeckSegmented.h"
#include "design/DeckSizeReader.h"
#include "design/DeckText.h"
#include "design/Labels.h"
#include "design/Motion.h"
#include "design/Panel.h"
#include "design/Theme.h"
#include "design/Tokens.h"
#include "design/Transition.h"

#include "../shell/ShellHarness.h"
#include "../shell/UiTestSupport.h"
#include "FakeDesktop.h"
#include "PlaceMarkerNames.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Serial of the one fake device the tests connect. The adb calls checked in the preview-sheet test
// carry it after "-s".
const QString kSerial = QStringLiteral("R58N12ABCDE");

// Builds a preset whose first field is always 1. Tests that check newest-first order pass their
// own creation stamps; the others share one fixed UTC stamp.
PackagePreset preset(const QString &name, const QStringList &packages, PresetAction action = PresetAction::disable,
                     const QString &description = {}, const QString &createdAt = QStringLiteral("2026-03-04T05:06:07Z"))
{
    return PackagePreset{1, name, description, action, packages, createdAt};
}

// The open result is not checked. A path that cannot be opened therefore reads as empty bytes, and
// comparisons treat it as empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Opening WriteOnly truncates, so an existing target such as "old" is replaced entirely. The same
// helper places a plain file where the library folder should be.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Members initialise in declaration order, so dir exists before library takes its path inside it.
// The screen, reader and tester are rebuilt by every show() call.
struct PresetsFixture {
    ShellHarness h;
    FakeDesktop desktop;
    ScreenMemory memory;
    QTemporaryDir dir;
    QString library = dir.filePath(QStringLiteral("Presets"));
    // The reader is the top-level widget that is resized and shown, with the screen inside it.
    // Resizing it is how the tests change the screen's width.
    std::unique_ptr<DeckSizeReader> reader;
    PresetsView *screen = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The model's library folder is pointed at the temporary directory before any screen exists.
    // Loads and saves therefore only ever touch that folder.
    PresetsFixture() { h->presetLibraryFolder = library; }

    // The folder is created first because the library may not exist yet. The screen sees the new
    // file only on its next reload, either through show() or lib()->reload().
    void addPreset(const QString &file, const PackagePreset &p)
    {
        QDir().mkpath(library);
        writeFile(QDir(library).filePath(file), p.encode());
    }
    // Each call builds a new view. The tester is replaced before the reader, so the previous
    // tester goes while the previous reader still exists. The Fatal mode aborts on any breach of
    // the model's consistency rules.
    PresetsView *show(int width = 1100, int height = 900)
    {
        screen = new PresetsView(h.model.get(), &memory);
        tester = std::make_unique<QAbstractItemModelTester>(screen->grid()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        reader = std::make_unique<DeckSizeReader>(screen);
        reader->resize(width, height);
        reader->show();
        waitReload();
        return screen;
    }
    // Queued commands are drained first, then the interface settles, so a library reload the model
    // started has reached the grid before assertions run.
    void waitReload()
    {
        settleCommands();
        settle();
    }
    // Only valid after show() has set screen.
    PresetLibrary *lib() const { return screen->state()->library(); }
    // A card's panel in the grid's viewport.
    QRectF cardPanel(int row) const
    {
        // Uses the same layout call as the delegate, on the row's cell and on the preset at the
        // same library row. This assumes grid rows follow library order.
        QListView *grid = screen->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return screen->cardDelegate()->layout(cell, lib()->presets().at(row).preset).panel;
    }
    // A card's button by its rectangle in the grid's viewport.
    void clickCard(int row, QRectF PresetCardDelegate::Layout::*button)
    {
        QListView *grid = screen->grid();
        const QModelIndex index = grid->model()->index(row, 0);
        const QRect cell = grid->visualRect(index);
        const auto layout = screen->cardDelegate()->layout(cell, lib()->presets().at(row).preset);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, (layout.*button).center().toPoint());
        settle();
    }
};

// ---- Rules ----

TEST(PresetCard, CreationTimeAndTexts)
{
    // verbatim means creationText must return the stamp unchanged. Fractional seconds, a date
    // alone, free text and a space instead of "T" all stay as stored. Whole-second stamps with Z
    // or an offset are reformatted.
    const struct {
        QString createdAt;
        bool verbatim;
    } cases[] = {
        {"2026-03-04T05:06:07Z", false},
        {"2026-03-04T05:06:07+03:00", false},
        {"2026-03-04T05:06:07.5Z", true},
        {"2026-03-04", true},
        {"вчера вечером", true},
        {"2026-03-04 05:06:07", true},
    };
    // A reformatted stamp must still contain its year yet differ from the input, which shows it
    // was parsed rather than echoed.
    for (const auto &c : cases) {
        const QString shown = PresetCardDelegate::creationText(c.createdAt);
        if (c.verbatim)
            EXPECT_EQ(shown, c.createdAt) << c.createdAt.toStdString();
        else
            EXPECT_TRUE(shown.contains(QStringLiteral("2026")) && shown != c.createdAt) << shown.toStdString();
    }
    // The interface writes Russian on a computer set to English: no English month, no seconds.
    {
        // The machine's default locale is English for this block only. The pattern accepts three
        // days, so the local time zone can shift the calendar day without failing the test.
        const ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString shown = PresetCardDelegate::creationText(QStringLiteral("2026-12-12T12:00:00Z"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^1[123] дек\. 2026 г\., \d{2}:\d{2}$)")).match(shown).hasMatch())
            << shown.toStdString();
    }
    // The locale's abbreviated date and short time, whatever the machine's own locale; midday
    // in UTC stays on the 14th or a neighbour in every time zone.
    const struct {
        // Passing a locale explicitly overrides the interface's own Russian choice. This is how
        // the English format is reached at all.
        QLocale locale;
        const char *pattern;
    } styles[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), R"(^1[345] мар\. 2026 г\., \d{2}:\d{2}$)"},
        {QLocale(QLocale::English, QLocale::UnitedStates), R"(^Mar 1[345], 2026, \d{1,2}:\d{2}.{1,2}[AP]M$)"},
    };
    // Midday UTC is used so any zone lands on the 14th or a neighbouring day. The English pattern
    // allows one or two characters before AM/PM for the space variants the locale may use.
    for (const auto &style : styles) {
        const QString shown = PresetCardDelegate::creationText(QStringLiteral("2026-03-14T12:00:00Z"), style.locale);
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(style.pattern)).match(shown).hasMatch()) << shown.toStdString();
        // Fractional seconds are not the written form: shown as stored in every locale.
        EXPECT_EQ(PresetCardDelegate::creationText(QStringLiteral("2026-03-14T12:00:00.250Z"), style.locale),
                  QStringLiteral("2026-03-14T12:00:00.250Z"));
    }
    // The abbreviated date pattern drops seconds and weekday, leaving month, day and year.
    EXPECT_EQ(PresetCardDelegate::abbreviatedDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("MMM d, yyyy"));
    // The two tooltips distinguish a card that can apply from one waiting for a connected device.
    EXPECT_EQ(PresetCardDelegate::applyToolTip(true), QStringLiteral("Сверить с устройством и показать предпросмотр"));
    EXPECT_EQ(PresetCardDelegate::applyToolTip(false), QStringLiteral("Требуется подключённое устройство"));
    EXPECT_EQ(PresetCardDelegate::badgeIcon(PresetAction::uninstall), QStringLiteral("minus.circle"));
    EXPECT_EQ(PresetCardDelegate::badgeIcon(PresetAction::disable), QStringLiteral("pause.circle"));
    // With a count of zero the tooltip explains where to select apps instead of showing a count.
    EXPECT_EQ(PresetsView::saveSelectedToolTip(0), QStringLiteral("Сначала выберите приложения в разделе «Приложения»"));
    EXPECT_EQ(PresetsView::saveSelectedToolTip(3), QStringLiteral("Сохранить 3 выбранных пакетов"));
    // Spaces and a tab are rejected, but a lone line break passes this check. The store test shows
    // that such a name still saves nothing.
    EXPECT_FALSE(PresetsView::nameAllowsSaving(QStringLiteral(" \t ")));
    EXPECT_TRUE(PresetsView::nameAllowsSaving(QStringLiteral("\n")));
    EXPECT_TRUE(PresetsView::nameAllowsSaving(QStringLiteral(" a ")));
}

// ---- Screen ----

TEST(PresetsScreen, HeaderFollowsTheSelectionAndOpensTheFolder)
{
    // The header starts with no selection, so saving is disabled while import stays available.
    PresetsFixture f;
    PresetsView *s = f.show();
    EXPECT_FALSE(s->saveSelectedButton()->isEnabled());
    EXPECT_EQ(s->saveSelectedButton()->toolTip(), QStringLiteral("Сначала выберите приложения в разделе «Приложения»"));
    EXPECT_TRUE(s->importButton()->isEnabled());
    // The folder tooltip goes through PlatformTexts, so the expected wording is the platform's
    // variant of the text.
    EXPECT_EQ(s->folderButton()->toolTip(), PlatformTexts::text(QStringLiteral("Открыть папку библиотеки в Finder")));
    // Selection is set straight on the model. After settle the button, its tooltip and the form
    // subtitle all carry the count of 3.
    f.h->selectedPackageIDs.set({"com.b", "com.a", "com.c"});
    settle();
    EXPECT_TRUE(s->saveSelectedButton()->isEnabled());
    EXPECT_EQ(s->saveSelectedButton()->toolTip(), QStringLiteral("Сохранить 3 выбранных пакетов"));
    EXPECT_EQ(s->formHeader()->subtitleLabel()->text(), QStringLiteral("Будет записано 3 выбранных пакетов"));
    // The folder button asks the fake desktop to open the library path, and the folder exists on
    // disk afterwards.
    QTest::mouseClick(s->folderButton(), Qt::LeftButton);
    EXPECT_EQ(f.desktop.openedPaths, QStringList{f.library});
    EXPECT_TRUE(QFileInfo(f.library).isDir());

    // An empty library: its subtitle and the 240 px empty panel.
    EXPECT_EQ(s->libraryHeader()->subtitleLabel()->text(), QStringLiteral("Пока пусто"));
    EXPECT_TRUE(s->emptyLibrary()->isVisible());
    EXPECT_FALSE(s->grid()->isVisible());
    // The widget's height includes the panel's shadow margins. Subtracting them leaves the drawn
    // panel, which must be 240 px within 1 px of rounding.
    const QMarginsF shadow = Panel::shadowMargins(PanelStyle{});
    EXPECT_NEAR(s->emptyLibrary()->height() - shadow.top() - shadow.bottom(), 240, 1);
}

// The form stays hidden until "Сохранить выбранные" is pressed. It then opens with a time-stamped
// default name and the disable action.
TEST(PresetsScreen, SaveFormDefaultsRulesAndStore)
{
    PresetsFixture f;
    PresetsView *s = f.show();
    f.h->selectedPackageIDs.set({"com.b", "com.a"});
    settle();
    EXPECT_FALSE(s->saveForm()->isVisible());
    QTest::mouseClick(s->saveSelectedButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(s->saveForm()->isVisible());
    // Default name pattern: the word "Пресет", then day.month.year hours:minutes.
    static const QRegularExpression stamp(QStringLiteral("^Пресет \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    EXPECT_TRUE(stamp.match(s->nameField()->text()).hasMatch()) << s->nameField()->text().toStdString();
    EXPECT_EQ(s->actionPicker()->selection().toInt(), int(PresetAction::disable));

    // A second press resets what the form held.
    typeText(s->descriptionField()->lineEdit(), QStringLiteral("x"));
    // The second segment of the picker maps to uninstall, and the click updates the state at once.
    QTest::mouseClick(s->actionPicker(), Qt::LeftButton, {}, s->actionPicker()->segmentRects().at(1).center().toPoint());
    EXPECT_EQ(s->state()->presetAction(), PresetAction::uninstall);
    s->nameField()->lineEdit()->selectAll();
    typeText(s->nameField()->lineEdit(), QStringLiteral("другое"));
    ASSERT_EQ(s->nameField()->text(), QStringLiteral("другое"));
    // Pressing the header button again while the form is open resets name, description and action
    // to their defaults, discarding the edits above.
    QTest::mouseClick(s->saveSelectedButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(stamp.match(s->nameField()->text()).hasMatch());
    EXPECT_EQ(s->descriptionField()->text(), QString());
    EXPECT_EQ(s->state()->presetAction(), PresetAction::disable);

    // Spaces only: both disabled; a line break only: enabled, but nothing is stored.
    s->state()->presetName.set(QStringLiteral("   "));
    settle();
    EXPECT_FALSE(s->storeButton()->isEnabled());
    EXPECT_FALSE(s->exportFormButton()->isEnabled());
    EXPECT_TRUE(s->cancelButton()->isEnabled());
    // A lone line break enables the store button. Pressing it records no operation and leaves the
    // form open.
    s->state()->presetName.set(QStringLiteral("\n"));
    settle();
    EXPECT_TRUE(s->storeButton()->isEnabled());
    QTest::mouseClick(s->storeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(f.h->recentOperations().isEmpty());
    EXPECT_TRUE(s->saveForm()->isVisible());

    // Padding on name and description is trimmed when storing. The file takes the trimmed name
    // plus ".json", and the packages are stored sorted, so the selection {b, a} becomes {a, b}.
    s->state()->presetName.set(QStringLiteral("  Чистка  "));
    s->state()->presetDescription.set(QStringLiteral(" для всех \n"));
    s->state()->presetAction.set(PresetAction::uninstall);
    settle();
    EXPECT_EQ(s->actionPicker()->selection().toInt(), int(PresetAction::uninstall));
    QTest::mouseClick(s->storeButton(), Qt::LeftButton);
    // The store triggers a reload, hence waitReload rather than settle before reading the library.
    f.waitReload();
    EXPECT_FALSE(s->saveForm()->isVisible());
    ASSERT_EQ(f.h->recentOperations().size(), 1);
    EXPECT_EQ(f.h->recentOperations().first().title, QStringLiteral("Пресет сохранён"));
    // The operation detail joins the name and the package count, here "Чистка" and 2.
    EXPECT_EQ(f.h->recentOperations().first().detail, QStringLiteral("Чистка · 2 пакетов"));
    ASSERT_EQ(f.lib()->presets().size(), 1);
    const StoredPreset stored = f.lib()->presets().first();
    EXPECT_EQ(QFileInfo(stored.path).fileName(), QStringLiteral("Чистка.json"));
    EXPECT_EQ(stored.preset.name, QStringLiteral("Чистка"));
    EXPECT_EQ(stored.preset.description, QStringLiteral("для всех"));
    EXPECT_EQ(stored.preset.action, PresetAction::uninstall);
    EXPECT_EQ(stored.preset.packages, (QStringList{"com.a", "com.b"}));
    // The stored stamp is UTC with whole seconds and a trailing Z, the form creationText
    // reformats.
    static const QRegularExpression utc(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    EXPECT_TRUE(utc.match(stored.preset.createdAt).hasMatch()) << stored.preset.createdAt.toStdString();
    EXPECT_EQ(s->libraryHeader()->subtitleLabel()->text(), QStringLiteral("1 пресетов"));
    EXPECT_TRUE(s->grid()->isVisible());
}

// A name holding arg() markers is recorded as it was typed, beside the count.
TEST(PresetsScreen, AStoredNameWithPlaceMarkersIsRecordedAsTyped)
{
    PresetsFixture f;
    PresetsView *s = f.show();
    f.h->selectedPackageIDs.set({"com.b", "com.a"});
    // Each pass reopens the form, which resets it, then stores under a name holding arg() markers.
    // The newest operation is expected first, so first() is the one just made.
    for (const QString &name : kPlaceMarkerNames) {
        SCOPED_TRACE(name.toStdString());
        QTest::mouseClick(s->saveSelectedButton(), Qt::LeftButton);
        settle();
        s->state()->presetName.set(name);
        settle();
        QTest::mouseClick(s->storeButton(), Qt::LeftButton);
        f.waitReload();
        ASSERT_FALSE(f.h->recentOperations().isEmpty());
        EXPECT_EQ(f.h->recentOperations().first().detail, name + QStringLiteral(" · 2 пакетов"));
    }
}

// prepareSaveForm opens the form directly, without the button.
TEST(PresetsScreen, AFailedStoreKeepsTheFormAndRecordsNothing)
{
    PresetsFixture f;
    PresetsView *s = f.show();
    f.h->selectedPackageIDs.set({"com.a"});
    s->prepareSaveForm();
    settle();
    // A file where the library folder should be: the write fails.
    QDir(f.library).removeRecursively();
    writeFile(f.library, "not a folder");
    s->saveToLibrary();
    settle();
    // On failure the form stays, no operation or toast is recorded, and an alert shows the library
    // title with the error text after a fixed prefix.
    EXPECT_TRUE(s->saveForm()->isVisible());
    EXPECT_TRUE(f.h->recentOperations().isEmpty());
    EXPECT_TRUE(f.h->toasts().isEmpty());
    ASSERT_TRUE(s->errorAlert()->dialog());
    auto *box = qobject_cast<QMessageBox *>(s->errorAlert()->dialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Библиотека пресетов"));
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Не удалось сохранить пресет: ")));
    // Dismissing the alert clears the library's error message, which is held until the alert is
    // closed.
    box->reject();
    settle();
    EXPECT_FALSE(f.lib()->errorMessage().has_value());
}

// Export goes through the model to a path the fake save panel returns. It closes the form but adds
// nothing to the library.
TEST(PresetsScreen, ExportOfTheFormGoesThroughTheModelAndAddsNoCard)
{
    PresetsFixture f;
    PresetsView *s = f.show();
    f.h->selectedPackageIDs.set({"com.a"});
    s->prepareSaveForm();
    settle();
    f.desktop.saveAnswer = f.dir.filePath(QStringLiteral("out.json"));
    QTest::mouseClick(s->exportFormButton(), Qt::LeftButton);
    f.waitReload();
    ASSERT_EQ(f.desktop.requests.size(), 1);
    EXPECT_EQ(f.desktop.requests[0].title, QStringLiteral("Сохранить JSON-пресет"));
    // The suggested file name carries an 8-digit date and a 6-digit time.
    static const QRegularExpression name(QStringLiteral("^larkspur-preset-\\d{8}-\\d{6}\\.json$"));
    EXPECT_TRUE(name.match(f.desktop.requests[0].suggestedName).hasMatch());
    EXPECT_EQ(PackagePreset::decode(readAll(*f.desktop.saveAnswer))->packages, QStringList{"com.a"});
    EXPECT_FALSE(s->saveForm()->isVisible());
    EXPECT_TRUE(f.lib()->presets().isEmpty());

    // A cancelled panel keeps the form; a failed write still closes it (the model reports).
    s->prepareSaveForm();
    // With no save answer the panel counts as cancelled and the form stays open.
    f.desktop.saveAnswer.reset();
    s->chooseExportDestination();
    EXPECT_TRUE(s->state()->showSaveForm());
    // A path under folders that do not exist makes the write fail. The form still closes and the
    // model holds the error message instead.
    f.desktop.saveAnswer = f.dir.filePath(QStringLiteral("missing/folder/out.json"));
    s->chooseExportDestination();
    EXPECT_FALSE(s->state()->showSaveForm());
    EXPECT_TRUE(f.h->presetErrorMessage().has_value());
}

TEST(PresetsScreen, ImportCopiesInAndPreviewsTheChosenFile)
{
    PresetsFixture f;
    // A file of the same name already sits in the library before the import.
    f.addPreset("Мой.json", preset("Старый", {"com.old"}));
    PresetsView *s = f.show();
    const QString chosen = f.dir.filePath(QStringLiteral("Мой.json"));
    writeFile(chosen, preset("Новый", {"com.a"}).encode());
    f.desktop.openFilesAnswer = {chosen};
    QTest::mouseClick(s->importButton(), Qt::LeftButton);
    f.waitReload();
    EXPECT_EQ(f.desktop.requests.at(0).title, QStringLiteral("Выберите JSON-пресет"));
    EXPECT_EQ(f.desktop.requests.at(0).nameFilters, QStringList{"JSON (*.json)"});
    // The import does not overwrite. The copy gets a "-2" suffix, so the library holds both
    // presets.
    EXPECT_TRUE(QFileInfo::exists(QDir(f.library).filePath(QStringLiteral("Мой-2.json"))));
    EXPECT_EQ(f.lib()->presets().size(), 2);
    // The imported preset is previewed even though no device is connected here.
    ASSERT_TRUE(f.h->presetPreview().has_value());
    EXPECT_EQ(f.h->presetPreview()->preset.name, QStringLiteral("Новый"));
}

TEST(PresetsScreen, CardsApplyExportAndDelete)
{
    PresetsFixture f;
    // Different stamps make the order testable: the later stamp comes first, whatever the file
    // names.
    f.addPreset("a.json", preset("Первый", {"com.a"}, PresetAction::disable, {}, "2026-01-01T00:00:00Z"));
    f.addPreset("b.json", preset("Второй", {"com.b", "com.c"}, PresetAction::uninstall, "описание", "2026-02-01T00:00:00Z"));
    PresetsView *s = f.show();
    ASSERT_EQ(f.lib()->presets().size(), 2);
    EXPECT_EQ(f.lib()->presets().at(0).preset.name, QStringLiteral("Второй")); // newest first
    EXPECT_EQ(s->libraryHeader()->subtitleLabel()->text(), QStringLiteral("2 пресетов"));

    // No device: "Применить" does nothing; "Экспорт" works.
    f.clickCard(0, &PresetCardDelegate::Layout::apply);
    EXPECT_FALSE(f.h->presetPreview().has_value());
    const QString target = f.dir.filePath(QStringLiteral("exported.json"));
    // The target already holds other bytes. Exporting overwrites it with exactly the stored file's
    // bytes, and the suggested name is the stored file's name.
    writeFile(target, "old");
    f.desktop.saveAnswer = target;
    f.clickCard(0, &PresetCardDelegate::Layout::exportButton);
    EXPECT_EQ(f.desktop.requests.last().title, QStringLiteral("Экспорт пресета"));
    EXPECT_EQ(f.desktop.requests.last().suggestedName, QStringLiteral("b.json"));
    EXPECT_EQ(readAll(target), readAll(f.lib()->presets().at(0).path));
    // Onto the stored file itself: it stays whole.
    const QByteArray original = readAll(QDir(f.library).filePath("b.json"));
    f.desktop.saveAnswer = QDir(f.library).filePath("b.json");
    f.clickCard(0, &PresetCardDelegate::Layout::exportButton);
    EXPECT_EQ(readAll(QDir(f.library).filePath("b.json")), original);
    EXPECT_FALSE(s->errorAlert()->dialog());

    // With a device: the preview of the stored file.
    f.h.connect(QStringLiteral("device"), kSerial);
    settle();
    // Once connected, the delegate allows apply. Row 1 is the older preset.
    EXPECT_TRUE(s->cardDelegate()->canApply());
    f.clickCard(1, &PresetCardDelegate::Layout::apply);
    ASSERT_TRUE(f.h->presetPreview().has_value());
    EXPECT_EQ(f.h->presetPreview()->preset.name, QStringLiteral("Первый"));

    // Delete asks first; "Отмена" keeps the file.
    f.clickCard(1, &PresetCardDelegate::Layout::trash);
    auto *box = qobject_cast<QMessageBox *>(s->deleteConfirmation()->dialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Удалить пресет «Первый»?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Файл будет перемещён в Корзину — его можно восстановить."));
    box->reject();
    settle();
    EXPECT_TRUE(QFileInfo::exists(QDir(f.library).filePath("a.json")));
    EXPECT_FALSE(s->state()->pendingDelete().has_value());

    QTemporaryDir data; // the desktop Trash lives under XDG_DATA_HOME
    {
        // XDG_DATA_HOME is overridden only inside this block, so the trash move lands under the
        // temporary folder. The freedesktop trash layout puts the file under Trash/files.
        const ScopedEnvironment trashHome("XDG_DATA_HOME", data.path().toUtf8());
        f.clickCard(1, &PresetCardDelegate::Layout::trash);
        box = qobject_cast<QMessageBox *>(s->deleteConfirmation()->dialog());
        ASSERT_TRUE(box);
        press(box, QStringLiteral("Переместить в Корзину"));
        f.waitReload();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(f.library).filePath("a.json")));
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/Trash/files/a.json")));
    EXPECT_EQ(f.lib()->presets().size(), 1);
}

// Five cards at 1240 px give more than one row at most column counts.
TEST(PresetsScreen, GridColumnsFollowTheWidth)
{
    PresetsFixture f;
    for (int i = 0; i < 5; ++i)
        f.addPreset(QStringLiteral("p%1.json").arg(i), preset(QStringLiteral("П%1").arg(i), {"com.a"}));
    PresetsView *s = f.show(1240, 900);
    // What a person sees: every card whole in the grid, side by side in rows, each card between
    // its smallest and largest width, and as many a row as fit at the smallest width.
    QListView *grid = s->grid();
    // Cell margins are removed so the comparisons use the card's own width, not the cell's.
    const QMargins m = PresetCardDelegate::cellMargins();
    const QRect shown = grid->viewport()->rect();
    QList<QRect> cards;
    for (int row = 0; row < 5; ++row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        EXPECT_TRUE(shown.contains(cell)) << row << " lies at " << cell.y() << " in a grid " << shown.height() << " high";
        cards << cell.marginsRemoved(m);
    }
    // The distinct left edges among cards sharing the first card's top count the columns.
    QSet<int> lefts;
    for (const QRect &card : cards) {
        if (card.top() == cards.first().top())
            lefts << card.left();
        EXPECT_GE(card.width(), PresetCardDelegate::kMinimumWidth);
        EXPECT_LE(card.width(), PresetCardDelegate::kMaximumWidth);
        for (const QRect &other : cards)
            EXPECT_TRUE(&card == &other || !card.intersects(other));
    }
    const int perRow = int(lefts.size());
    EXPECT_GE(perRow, 1);
    // No room beside the row's last card for one more of the smallest width.
    int lastRight = 0;
    for (const QRect &card : cards)
        if (card.top() == cards.first().top())
            lastRight = std::max(lastRight, card.right());
    // Adding one more gap and a minimum-width card past the row's right edge must overflow the
    // viewport. This shows the columns are as many as fit.
    EXPECT_GT(lastRight + int(Space::m) + PresetCardDelegate::kMinimumWidth, grid->viewport()->width());

    // Shape to shape, Space::m across and down; the grid as tall as its rows and the last row's shadow.
    for (const int windowWidth : {1240, 900, 600}) {
        SCOPED_TRACE(windowWidth);
        // show() rebuilds the screen at each width, so g and cardPanel refer to the new grid.
        PresetGridView *g = f.show(windowWidth, 900)->grid();
        const int gap = int(Space::m);
        const QRectF first = f.cardPanel(0);
        if (g->columns() > 1)
            EXPECT_DOUBLE_EQ(f.cardPanel(1).left() - first.right(), gap);
        // Index columns() is the first card of the second row, directly below card 0.
        const QRectF below = f.cardPanel(g->columns());
        EXPECT_DOUBLE_EQ(below.top() - first.bottom(), gap);
        EXPECT_DOUBLE_EQ(below.left(), first.left());
        // Rounds up. With 2 columns, (5+1)/2 = 3 rows, and the last row starts at index 3*2-2 = 4.
        const int rows = (5 + g->columns() - 1) / g->columns();
        const QRectF last = f.cardPanel(rows * g->columns() - g->columns());
        // The grid must be as tall as the last row's panel plus the shadow reaching below it,
        // within 1 px.
        EXPECT_NEAR(g->height(), last.bottom() + PresetCardDelegate::shadowReach().bottom(), 1);
    }
}

// Judged by where the view put each card, not by the grid's own arithmetic: at every screen
// width each card lies whole inside the grid, which is as tall as its rows, and none lies over
// another.
TEST(PresetsScreen, EveryCardLiesInsideTheGridAtEveryWidth)
{
    PresetsFixture f;
    for (int i = 0; i < 5; ++i)
        f.addPreset(QStringLiteral("p%1.json").arg(i), preset(QStringLiteral("П%1").arg(i), {"com.a"}));
    // A single screen is resized 1201 times, one pixel at a time, to catch widths where the layout
    // misplaces a card.
    PresetsView *s = f.show(600, 900);
    QStringList hidden;
    for (int width = 600; width <= 1800; ++width) {
        f.reader->resize(width, 900);
        settle();
        QListView *grid = s->grid();
        QList<QRect> placed;
        for (int row = 0; row < 5; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            const bool inside = grid->viewport()->rect().contains(cell);
            // A card counts as placed only if it is whole in the viewport and overlaps no card
            // already placed. Anything else is recorded with its width and position.
            const bool apart = std::none_of(placed.cbegin(), placed.cend(), [&](const QRect &r) { return r.intersects(cell); });
            if (inside && apart)
                placed << cell;
            else
                hidden << QStringLiteral("%1 px: card %2 at %3,%4 in %5×%6")
                              .arg(width)
                              .arg(row + 1)
                              .arg(cell.x())
                              .arg(cell.y())
                              .arg(grid->viewport()->width())
                              .arg(grid->viewport()->height());
        }
    }
    // Only the first 20 misplacements are printed, followed by the total.
    EXPECT_TRUE(hidden.isEmpty()) << hidden.mid(0, 20).join(QLatin1Char('\n')).toStdString() << "\n("
                                  << hidden.size() << " in all)";
}

// The panels' shapes stand on the gutter, where the header's text starts: the explainer, the
// save form, the empty library and the cards, all at 24 px.
TEST(PresetsScreen, PanelsStandOnTheGutter)
{
    PresetsFixture f;
    PresetsView *s = f.show(1100, 900);
    // Maps the drawn shape's corner, not the widget's, so shadow margins do not shift the measured
    // edge.
    const auto shapeLeft = [&](DeckPanel *panel) { return panel->mapTo(s, panel->panelRect().topLeft().toPoint()).x(); };
    auto *explainer = s->findChild<DeckPanel *>(QStringLiteral("presets-explainer"));
    ASSERT_TRUE(explainer);
    EXPECT_EQ(shapeLeft(explainer), int(Space::gutter));
    EXPECT_EQ(shapeLeft(static_cast<DeckPanel *>(s->emptyLibrary())), int(Space::gutter));
    EXPECT_EQ(s->libraryHeader()->titleLabel()->mapTo(s, QPoint(0, 0)).x(), int(Space::gutter));
    // The right edges line up with the gutter too.
    EXPECT_EQ(explainer->mapTo(s, explainer->panelRect().topRight().toPoint()).x(), s->width() - int(Space::gutter));

    f.h->selectedPackageIDs.set({"com.a"});
    settle();
    s->prepareSaveForm();
    settle();
    EXPECT_EQ(shapeLeft(s->saveForm()), int(Space::gutter));
    // Space::l between the explainer's shape and the form's, and between the form's and the
    // library's header.
    const int explainerBottom = explainer->mapTo(s, explainer->panelRect().bottomLeft().toPoint()).y();
    const int formTop = s->saveForm()->mapTo(s, s->saveForm()->panelRect().topLeft().toPoint()).y();
    EXPECT_NEAR(formTop - explainerBottom, Space::l, 1);

    f.addPreset("a.json", preset("Первый", {"com.a"}));
    f.lib()->reload();
    f.waitReload();
    // The reload finishes asynchronously, so the test waits until the grid is visible with its one
    // card.
    ASSERT_TRUE(waitUntil([&] { return f.lib()->presets().size() == 1 && s->grid()->isVisible(); }));
    const QRectF card = f.cardPanel(0);
    const int cardLeft = s->grid()->viewport()->mapTo(s, card.topLeft().toPoint()).x();
    // Columns narrower than their room stand in its middle.
    EXPECT_EQ(cardLeft, int(Space::gutter) + s->grid()->columnInsets().left());
    const int headerBottom = s->libraryHeader()->mapTo(s, QPoint(0, s->libraryHeader()->height())).y();
    // The first card's top lies Space::m below the library header, within 1 px.
    EXPECT_NEAR(s->grid()->viewport()->mapTo(s, card.topLeft().toPoint()).y() - headerBottom, Space::m, 1);
}

// "Сохранить выбранные" unrolls the form with Motion::smooth; it closes at once; under reduce
// motion it is simply there.
TEST(PresetsScreen, SaveFormAppearsSmoothly)
{
    PresetsFixture f;
    PresetsView *s = f.show();
    f.h->selectedPackageIDs.set({"com.a"});
    settle();
    // Reduce motion is a global setting, so it is set explicitly before each half of the test.
    A11y::setReduceMotion(false);
    QTest::mouseClick(s->saveSelectedButton(), Qt::LeftButton);
    settle();
    // The open runs an animation with the smooth duration. Once it finishes, the height limit and
    // opacity are back to unclamped and opaque.
    QAbstractAnimation *unroll = Transition::animation(s->saveForm());
    ASSERT_TRUE(unroll);
    EXPECT_EQ(unroll->duration(), Motion::smooth().durationMs());
    EXPECT_TRUE(s->saveForm()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !Transition::isRunning(s->saveForm()); }));
    EXPECT_EQ(s->saveForm()->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_DOUBLE_EQ(Transition::opacity(s->saveForm()), 1.0);
    // Closing is immediate and starts no transition.
    QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(s->saveForm()->isVisible());
    EXPECT_FALSE(Transition::isRunning(s->saveForm()));

    // With reduce motion the form is visible straight away and no transition is running.
    A11y::setReduceMotion(true);
    QTest::mouseClick(s->saveSelectedButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(s->saveForm()->isVisible());
    EXPECT_FALSE(Transition::isRunning(s->saveForm()));
}

// Accessibility reads each card as an item named by its preset, holding its three buttons with
// their names; pressing them there does what a click does.
TEST(PresetsScreen, CardButtonsAreAccessibleByName)
{
    PresetsFixture f;
    f.addPreset("a.json", preset("Первый", {"com.a"}, PresetAction::disable, {}, "2026-01-01T00:00:00Z"));
    PresetsView *s = f.show();
    // The grid's interface is a list with one child per card, named by the card's preset.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(s->grid());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->role(), QAccessible::List);
    ASSERT_EQ(grid->childCount(), 1);
    QAccessibleInterface *card = grid->child(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Первый"));
    EXPECT_EQ(card->parent(), grid);
    EXPECT_EQ(grid->indexOfChild(card), 0);
    // Each card holds three button children inside its rectangle. The trash button's name includes
    // the preset name.
    ASSERT_EQ(card->childCount(), 3);
    QStringList names;
    for (int i = 0; i < card->childCount(); ++i) {
        QAccessibleInterface *button = card->child(i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->parent(), card);
        EXPECT_TRUE(card->rect().contains(button->rect()));
        names << button->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{"Применить", "Экспорт", "Удалить пресет Первый"}));
    QAccessibleInterface *apply = card->child(0);
    // Without a device apply reports itself disabled, and its description carries the same text as
    // the tooltip.
    EXPECT_TRUE(apply->state().disabled);
    EXPECT_EQ(apply->text(QAccessible::Description), QStringLiteral("Требуется подключённое устройство"));
    // Where a button is drawn, accessibility finds it.
    const QPoint trashCentre = card->child(2)->rect().center();
    // Hit-testing at the trash button's drawn centre returns that same child, so drawing and
    // accessibility agree on where it is.
    EXPECT_EQ(card->childAt(trashCentre.x(), trashCentre.y()), card->child(2));

    // Pressed through accessibility: the trash asks to delete, "Применить" waits for a device.
    apply->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(f.h->presetPreview().has_value());
    card->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    ASSERT_TRUE(s->state()->pendingDelete().has_value());
    EXPECT_EQ(s->state()->pendingDelete()->preset.name, QStringLiteral("Первый"));
    qobject_cast<QMessageBox *>(s->deleteConfirmation()->dialog())->reject();
    settle();

    // The same apply interface is checked again after connecting. It now reports enabled, and
    // pressing it opens the preview.
    f.h.connect(QStringLiteral("device"), kSerial);
    settle();
    EXPECT_FALSE(apply->state().disabled);
    EXPECT_EQ(apply->text(QAccessible::Description), QStringLiteral("Сверить с устройством и показать предпросмотр"));
    apply->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(f.h->presetPreview().has_value());
    EXPECT_EQ(f.h->presetPreview()->preset.name, QStringLiteral("Первый"));
}

// ---- Preview sheet ----

PresetPreview previewOf(PresetAction action, const QList<PresetPackageEntry> &entries, const QString &description = {})
{
    QStringList names;
    for (const auto &e : entries)
        names << e.packageName;
    return PresetPreview(preset(QStringLiteral("Чистка"), names, action, description), entries);
}

TEST(PresetPreviewSheet, CountersWarningEntriesAndButtons)
{
    ShellHarness h;
    // Two entries have a kind and one has none. That gives found 2, missing 1, system 1 and user
    // 1, in the order the counters list them.
    const PresetPreview mixed = previewOf(PresetAction::uninstall,
                                          {{"com.a", "Почта", PackageKind::user},
                                           {"com.sys", "Система", PackageKind::system},
                                           {"com.gone", "com.gone", std::nullopt}});
    PresetPreviewSheet sheet(h.model.get(), mixed);
    EXPECT_EQ(sheet.size(), QSize(720, 620));
    EXPECT_EQ(sheet.counters(), (QList<std::pair<QString, QString>>{
                                    {"Найдено", "2"}, {"Отсутствует", "1"}, {"Системных", "1"}, {"Пользовательских", "1"}}));
    EXPECT_TRUE(sheet.systemWarning());
    // Uninstall makes the execute button destructive and large, and the badge shows danger.
    EXPECT_EQ(sheet.executeButton()->buttonStyle().role, DeckButtonRole::destructive);
    EXPECT_EQ(sheet.executeButton()->buttonStyle().size, DeckButtonSize::large);
    EXPECT_EQ(sheet.actionBadge()->tone(), Tone::danger);
    EXPECT_TRUE(sheet.selectButton()->isEnabled());
    QAbstractItemModelTester tester(sheet.entryList()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(sheet.entryList()->model()->rowCount(), 3);
    // A missing row reads its label followed by the "not on the device" text.
    EXPECT_EQ(sheet.entryList()->model()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("com.gone, Нет на устройстве"));

    // With nothing found, select and execute are disabled and only close remains. Disable makes
    // execute primary and the badge a warning.
    const PresetPreview none = previewOf(PresetAction::disable, {{"com.x", "com.x", std::nullopt}});
    PresetPreviewSheet empty(h.model.get(), none);
    EXPECT_EQ(empty.counters().at(0), (std::pair<QString, QString>{"Найдено", "0"}));
    EXPECT_FALSE(empty.systemWarning());
    EXPECT_FALSE(empty.selectButton()->isEnabled());
    EXPECT_FALSE(empty.executeButton()->isEnabled());
    EXPECT_TRUE(empty.closeButton()->isEnabled());
    EXPECT_EQ(empty.executeButton()->buttonStyle().role, DeckButtonRole::primary);
    EXPECT_EQ(empty.actionBadge()->tone(), Tone::warning);
}

// The shell shows the sheet for the model's preview; its buttons run the model's flows.
TEST(PresetPreviewSheet, SelectAndExecuteThroughTheShell)
{
    ShellHarness h;
    h.connect(QStringLiteral("device"), kSerial);
    QWidget host;
    host.resize(900, 700);
    host.show();
    // AppDialogs watches the model and opens the sheet on the host once a preview is set.
    AppDialogs dialogs(h.model.get(), &host);
    // The device's package list: com.a is a user app and com.b a system app. com.missing is
    // absent.
    h->packages.set({AndroidPackage(QStringLiteral("com.a"), std::nullopt, PackageKind::user),
                     AndroidPackage(QStringLiteral("com.b"), std::nullopt, PackageKind::system)});
    const PresetPreview preview = previewOf(PresetAction::disable, {{"com.b", "com.b", PackageKind::system},
                                                                    {"com.missing", "com.missing", std::nullopt},
                                                                    {"com.a", "com.a", PackageKind::user}});
    h->presetPreview.set(preview);
    settle();
    auto *sheet = qobject_cast<PresetPreviewSheet *>(dialogs.presetPreview()->dialog());
    ASSERT_TRUE(sheet);
    // Select picks only the found entries, clears the preview and reports the count of 2 in the
    // status text.
    QTest::mouseClick(sheet->selectButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(h->selectedPackageIDs(), (QSet<QString>{"com.a", "com.b"}));
    EXPECT_FALSE(h->presetPreview().has_value());
    EXPECT_EQ(h->statusText(), QStringLiteral("Выбрано из пресета: 2"));

    // "Закрыть" and Escape leave the selection alone.
    h->selectedPackageIDs.set({"com.z"});
    for (const bool escape : {false, true}) {
        h->presetPreview.set(preview);
        settle();
        sheet = qobject_cast<PresetPreviewSheet *>(dialogs.presetPreview()->dialog());
        ASSERT_TRUE(sheet);
        if (escape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_FALSE(h->presetPreview().has_value()) << escape;
        EXPECT_EQ(h->selectedPackageIDs(), QSet<QString>{"com.z"}) << escape;
    }

    h->presetPreview.set(preview);
    settle();
    sheet = qobject_cast<PresetPreviewSheet *>(dialogs.presetPreview()->dialog());
    ASSERT_TRUE(sheet);
    // Execute closes the sheet, holds a pending execution and asks for confirmation before any adb
    // call.
    QTest::mouseClick(sheet->executeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(h->presetPreview().has_value());
    ASSERT_TRUE(h->pendingPresetExecution().has_value());
    auto *confirm = qobject_cast<QMessageBox *>(dialogs.presetExecution()->dialog());
    ASSERT_TRUE(confirm);
    press(confirm, QStringLiteral("Отключить"));
    // The commands run asynchronously. The recorded operation marks their end.
    ASSERT_TRUE(waitUntil([&] { return !h->recentOperations().isEmpty(); }));
    QList<QStringList> disables;
    for (const QStringList &c : h.fake.calls())
        if (c.contains(QStringLiteral("disable-user")))
            disables << c;
    // One disable-user call per found package, in the preview's order: com.b, then com.a. The
    // missing entry gets no call.
    EXPECT_EQ(disables, (QList<QStringList>{{"-s", kSerial, "shell", "pm", "disable-user", "--user", "0", "com.b"},
                                            {"-s", kSerial, "shell", "pm", "disable-user", "--user", "0", "com.a"}}));
}

// ---- Pictures ----

TEST(PresetsScreenshots, MainStates)
{
    ScreenshotGuard guard;
    struct Shot {
        const char *name;
        ColorScheme scheme;
        int width;
        int presets;
        bool form;
    };
    // Preset counts index into the three samples. The form shots also need selected packages,
    // which are set below.
    const QList<Shot> shots{
        {"empty-wide-dark", ColorScheme::dark, 1240, 0, false},
        {"empty-compact-light", ColorScheme::light, 600, 0, false},
        {"cards-wide-dark", ColorScheme::dark, 1240, 3, false},
        {"cards-wide-light", ColorScheme::light, 1240, 3, false},
        {"cards-compact-dark", ColorScheme::dark, 600, 3, false},
        {"form-wide-light", ColorScheme::light, 1240, 3, true},
        {"form-compact-dark", ColorScheme::dark, 600, 1, true},
    };
    for (const Shot &shot : shots) {
        Theme::apply(shot.scheme, false);
        PresetsFixture f;
        Theme::apply(shot.scheme, false);
        // The third sample has a stamp creationText leaves as written and a name too long for one
        // line of a card.
        const QList<PackagePreset> samples{
            preset(QStringLiteral("Чистка Samsung"), {"com.a", "com.b", "com.c", "com.d"}, PresetAction::disable,
                   QStringLiteral("Отключает предустановленные сервисы производителя, которые не нужны на рабочем телефоне"),
                   "2026-03-04T05:06:07Z"),
            preset(QStringLiteral("Без рекламы"), {"com.ads.one", "com.ads.two"}, PresetAction::uninstall, {},
                   "2026-02-01T10:00:00Z"),
            preset(QStringLiteral("Мой набор с очень длинным названием, которое не помещается в одну строку карточки"),
                   {"com.x"}, PresetAction::disable, QStringLiteral("Вручную"), QStringLiteral("вчера")),
        };
        for (int i = 0; i < shot.presets; ++i)
            f.addPreset(QStringLiteral("p%1.json").arg(i), samples[i]);
        // A device is connected whenever cards are shown, so the pictures show apply enabled.
        if (shot.presets > 0)
            f.h.connect(QStringLiteral("device"), kSerial);
        f.h->selectedPackageIDs.set({"com.a", "com.b"});
        PresetsView *s = f.show(shot.width, 1000);
        if (shot.form) {
            s->prepareSaveForm();
            // A fixed name keeps the form picture independent of the clock.
            s->state()->presetName.set(QStringLiteral("Пресет 04.03.2026 05:06"));
        }
        f.waitReload();
        // The geometry walk must report nothing before the picture is saved.
        EXPECT_EQ(GeometryWalk::seenFaults(f.reader.get()), QStringList()) << shot.name;
        EXPECT_TRUE(saveScreenshot(f.reader.get(), QStringLiteral("presets"), QString::fromLatin1(shot.name)));
    }

    const QList<std::pair<const char *, ColorScheme>> sheets{{"preview-dark", ColorScheme::dark},
                                                              {"preview-light", ColorScheme::light}};
    for (const auto &[name, scheme] : sheets) {
        Theme::apply(scheme, false);
        ShellHarness h;
        Theme::apply(scheme, false);
        PresetPreview preview = previewOf(PresetAction::uninstall,
                                          {{"com.google.android.gm", "Gmail", PackageKind::user},
                                           {"com.samsung.android.bixby.agent", "Bixby", PackageKind::system},
                                           {"com.facebook.appmanager", "com.facebook.appmanager", std::nullopt},
                                           {"com.samsung.android.game.gamehome", "Game Launcher", PackageKind::system},
                                           {"com.netflix.mediaclient", "com.netflix.mediaclient", std::nullopt}},
                                          QStringLiteral("Удаляет сервисы производителя и предустановленную рекламу"));
        // Adds one name to the preview's inapplicable list so the picture includes it.
        preview.inapplicableNames = {QStringLiteral("not a package")};
        PresetPreviewSheet sheet(h.model.get(), preview);
        sheet.show();
        settle();
        EXPECT_EQ(GeometryWalk::seenFaults(&sheet), QStringList()) << name;
        EXPECT_TRUE(saveScreenshot(&sheet, QStringLiteral("presets"), QString::fromLatin1(name)));
    }
}

} // namespace

namespace {

// The cards' buttons are drawn, yet the keyboard reaches them: Tab enters the grid at the first
// card's first button and walks button by button, card by card, skipping "Применить" while it
// cannot work, then leaves; Shift+Tab enters at the last; Return and Space press the one reached.
TEST(PresetsScreen, TabWalksTheCardsButtonsAndReturnPressesThem)
{
    // Both presets share the default stamp. Later checks compare against the library's own row 0
    // rather than a fixed name.
    PresetsFixture f;
    f.addPreset(QStringLiteral("a.json"), preset(QStringLiteral("Первый"), {QStringLiteral("com.a")}));
    f.addPreset(QStringLiteral("b.json"), preset(QStringLiteral("Второй"), {QStringLiteral("com.b")}));
    PresetsView *s = f.show();
    ASSERT_EQ(s->grid()->model()->rowCount(), 2);
    s->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s->window()));
    using Part = PresetCardDelegate::Button;
    QList<std::pair<int, Part>> visited;
    // Records the current row and focused button, then presses Tab or Backtab. It stops when focus
    // leaves the grid, and the cap of 12 is above the six stops two cards can have.
    const auto walk = [&](bool forward) {
        visited.clear();
        for (int i = 0; i < 12 && s->grid()->hasFocus(); ++i) {
            visited << std::pair{s->grid()->currentIndex().row(), s->cardDelegate()->focusPart()};
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        }
    };
    // Tab from the folder button is the path by which the keyboard enters the grid.
    s->folderButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s->folderButton(), Qt::Key_Tab);
    ASSERT_TRUE(s->grid()->hasFocus()) << "Tab does not reach the cards";
    walk(true);
    EXPECT_EQ(visited, (QList<std::pair<int, Part>>{{0, Part::exportFile}, {0, Part::trash}, {1, Part::exportFile},
                                                    {1, Part::trash}})); // no device: no "Применить"
    EXPECT_FALSE(s->grid()->hasFocus());
    // One Backtab from outside re-enters at the last card's last button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(s->grid()->hasFocus());
    EXPECT_EQ(s->grid()->currentIndex().row(), 1);
    EXPECT_EQ(s->cardDelegate()->focusPart(), Part::trash);

    f.h.connect(QStringLiteral("device"), kSerial);
    settle();
    // With a device, walking backward reaches apply on each card before moving to the previous
    // card.
    walk(false);
    EXPECT_EQ(visited, (QList<std::pair<int, Part>>{{1, Part::trash}, {1, Part::exportFile}, {1, Part::apply},
                                                    {0, Part::trash}, {0, Part::exportFile}, {0, Part::apply}}));
    // Entering the grid with a tab reason lands on card 0's first button, which is now apply.
    // Return presses it and opens its preview.
    s->grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s->grid(), Qt::Key_Return);
    ASSERT_TRUE(f.h->presetPreview().has_value());
    EXPECT_EQ(f.h->presetPreview()->preset.name, f.lib()->presets().at(0).preset.name);
    f.h->presetPreview.set(std::nullopt);
    // The window is activated again before the next key presses.
    s->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s->window()));
    s->grid()->setFocus(Qt::TabFocusReason);
    // From apply, two Tabs reach trash on card 0, and Space presses it, so card 0 becomes the
    // pending delete.
    QTest::keyClick(s->grid(), Qt::Key_Tab);
    QTest::keyClick(s->grid(), Qt::Key_Tab);
    QTest::keyClick(s->grid(), Qt::Key_Space);
    ASSERT_TRUE(s->state()->pendingDelete().has_value());
    EXPECT_EQ(s->state()->pendingDelete()->preset.name, f.lib()->presets().at(0).preset.name);
}

} // namespace
