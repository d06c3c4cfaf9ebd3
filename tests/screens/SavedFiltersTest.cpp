/*
 * Tests the saved-filter feature of the applications screen through AppsHarness: the saved-filter
 * menu from the filter bar, the sheet that names and stores the current filter, how a stored
 * filter's text fields are applied back to the model's filter properties, and the filter bar's
 * counts and reset button. Tests set up state by writing h.settings->savedFilters directly, and
 * read it back to check what the UI stored; h-> reaches the model's search, kind, state, risk,
 * sort and selection properties. After UI actions the tests call settle so that queued updates
 * land before the assertions run.
 */
#include "screens/packages/ApplicationsFilterBar.h"
#include "screens/packages/SaveFilterSheet.h"

#include "design/DeckButton.h"
#include "design/DeckSegmented.h"
#include "design/FilterChip.h"
#include "design/MenuButton.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DialogPresenter.h"

#include "ApplicationsHarness.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The kind defaults to the same text that a save with no kind filter stores, so a bare
// stored(name) matches a filter saved from an unfiltered list.
SavedFilter stored(const QString &name, const QString &query = {}, const QString &kind = QStringLiteral("Все"),
                   const QStringList &states = {}, const QList<int> &risks = {})
{
    SavedFilter f;
    f.name = name;
    f.query = query;
    f.kind = kind;
    f.states = states;
    f.risks = risks;
    return f;
}

// Fetched on each use rather than kept, so each check reads the menu as it stands after the latest
// settings change.
QMenu *savedMenu(AppsHarness &h) { return h.view->filterBar()->savedFilterMenu(); }

// Opens the sheet from the menu, as the user does.
SaveFilterSheet *openSheet(AppsHarness &h)
{
    menuAction(savedMenu(h), QStringLiteral("Сохранить текущий фильтр…"))->trigger();
    settle();
    // qobject_cast yields null when no SaveFilterSheet is shown, and callers guard against that
    // with ASSERT_TRUE.
    return qobject_cast<SaveFilterSheet *>(h.view->saveFilterPresenter()->dialog());
}

TEST(SavedFilters, MenuListsFiltersInStoredOrderWithADeleteSubmenu)
{
    AppsHarness h;
    // With nothing saved, the menu holds a disabled placeholder, a separator shown as "—", and the
    // save item.
    EXPECT_EQ(menuTexts(savedMenu(h)), S({"Сохранённых фильтров нет", "—", "Сохранить текущий фильтр…"}));
    EXPECT_FALSE(menuAction(savedMenu(h), QStringLiteral("Сохранённых фильтров нет"))->isEnabled());
    // Duplicate names are accepted and kept in stored order; the ampersand shows doubled in the
    // menu texts so Qt does not treat it as a mnemonic marker.
    h.settings->savedFilters.set({stored(QStringLiteral("Отключённые")), stored(QStringLiteral("A&B")),
                                  stored(QStringLiteral("Отключённые"))});
    // Once filters exist, the placeholder gives way to one entry per filter, plus a "Удалить"
    // submenu between two separators.
    EXPECT_EQ(menuTexts(savedMenu(h)), S({"Отключённые", "A&&B", "Отключённые", "—", "Удалить", "—",
                                          "Сохранить текущий фильтр…"}));
    QMenu *remove = menuAction(savedMenu(h), QStringLiteral("Удалить"))->menu();
    ASSERT_TRUE(remove);
    EXPECT_EQ(menuTexts(remove), S({"Отключённые", "A&&B", "Отключённые"}));
    // Deleting one of two namesakes removes only that one.
    const QUuid second = h.settings->savedFilters()[2].id;
    remove->actions()[2]->trigger();
    ASSERT_EQ(h.settings->savedFilters().size(), 2);
    // After index 2 is removed, the first entry is the other namesake: it has the same name and a
    // different id.
    EXPECT_NE(h.settings->savedFilters()[0].id, second);
    EXPECT_EQ(h.settings->savedFilters()[0].name, QStringLiteral("Отключённые"));
}

TEST(SavedFilters, TheSheetOffersTheNextNumberAndSavesTheNameAsTyped)
{
    AppsHarness h;
    h.settings->savedFilters.set({stored(QStringLiteral("Один")), stored(QStringLiteral("Два"))});
    SaveFilterSheet *sheet = openSheet(h);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), SaveFilterSheet::kWidth);
    // Two stored filters give number 3, which is the count plus one.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Фильтр 3"));
    sheet->cancelButton()->click();
    settle();
    EXPECT_FALSE(h.view->state()->showSaveFilter());
    EXPECT_EQ(h.settings->savedFilters().size(), 2);

    // After a deletion the number follows the count, even when that name is taken.
    h.settings->savedFilters.set({stored(QStringLiteral("Фильтр 2"))});
    sheet = openSheet(h);
    ASSERT_TRUE(sheet);
    // One stored filter gives number 2 even though "Фильтр 2" already exists; nothing checks for a
    // clash.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Фильтр 2"));

    const struct {
        const char *typed;
        bool usable;
    } names[] = {{"", false}, {"   ", false}, {" \t ", false}, {"\n", true}, {"  Мои  ", true}};
    // Each row sets the text and emits textEdited by hand, because QLineEdit::setText does not
    // emit textEdited. Only empty text or text made of spaces and tabs disables Save; a lone
    // newline counts as usable.
    for (const auto &n : names) {
        sheet->nameField()->lineEdit()->setText(QString::fromUtf8(n.typed));
        Q_EMIT sheet->nameField()->textEdited(QString::fromUtf8(n.typed));
        EXPECT_EQ(sheet->saveButton()->isEnabled(), n.usable) << n.typed;
    }
    // Return does not save.
    QTest::keyClick(sheet->nameField()->lineEdit(), Qt::Key_Return);
    // Still one filter after Return, so the sheet did not save.
    EXPECT_EQ(h.settings->savedFilters().size(), 1);

    // These model values are set while the sheet is open, so Save takes the filter as it is at
    // click time, not as it was when the sheet opened.
    h->searchText.set(QStringLiteral(" камера "));
    h->packageFilter.set(PackageFilter::system);
    h->stateFilters.set({PackageState::disabled});
    h->riskFilters.set({RemovalRisk::safe, RemovalRisk::critical});
    sheet->saveButton()->click();
    settle();
    EXPECT_FALSE(h.view->state()->showSaveFilter());
    ASSERT_EQ(h.settings->savedFilters().size(), 2);
    const SavedFilter saved = h.settings->savedFilters().last();
    // The name and the query are both stored with their surrounding spaces.
    EXPECT_EQ(saved.name, QStringLiteral("  Мои  "));
    EXPECT_EQ(saved.query, QStringLiteral(" камера "));
    // The kind is stored as its display text, and states are stored as plain names.
    EXPECT_EQ(saved.kind, QStringLiteral("Системные"));
    EXPECT_EQ(saved.states, S({"disabled"}));
    QList<int> risks = saved.risks;
    // Risks are sorted before comparing because the set they come from has no defined order; safe
    // and critical come out as 0 and 3.
    std::sort(risks.begin(), risks.end());
    EXPECT_EQ(risks, (QList<int>{0, 3}));
}

TEST(SavedFilters, SavingWithNoFilterActiveStoresEmptyValues)
{
    AppsHarness h;
    SaveFilterSheet *sheet = openSheet(h);
    ASSERT_TRUE(sheet);
    // No settle is needed here: the assertion right after the click relies on the store being
    // updated synchronously.
    sheet->saveButton()->click();
    ASSERT_EQ(h.settings->savedFilters().size(), 1);
    const SavedFilter saved = h.settings->savedFilters()[0];
    EXPECT_EQ(saved.name, QStringLiteral("Фильтр 1"));
    // An empty search stores a null QString, and the kind falls back to "Все".
    EXPECT_EQ(saved.query, QString());
    EXPECT_EQ(saved.kind, QStringLiteral("Все"));
    EXPECT_TRUE(saved.states.isEmpty());
    EXPECT_TRUE(saved.risks.isEmpty());
}

TEST(SavedFilters, ApplyingSkipsWhatItDoesNotKnowAndKeepsSortSelectionAndInspector)
{
    AppsHarness h;
    // Sort and selection are set first, so each case can check that applying a filter leaves them
    // unchanged.
    h->sortOrder.set(PackageSort::size);
    h->selectedPackageIDs.set({QStringLiteral("com.example.beta")});
    // Each case pairs a stored filter with the model values expected after applying it. In b, an
    // empty kind gives all, the unknown state "frozen" and risk 7 are dropped, and risk 1 gives
    // review. In c, "system" is not a display text, so it falls back to all; duplicates collapse,
    // -1 is dropped, and 3 gives critical.
    const struct {
        SavedFilter filter;
        PackageFilter kind;
        QSet<PackageState> states;
        QSet<RemovalRisk> risks;
    } cases[] = {
        {stored(QStringLiteral("a"), QStringLiteral("бета"), QStringLiteral("Пользовательские"), {QStringLiteral("enabled")},
                {2}),
         PackageFilter::user, {PackageState::enabled}, {RemovalRisk::advanced}},
        {stored(QStringLiteral("b"), QString(), QString(), {QStringLiteral("disabled"), QStringLiteral("frozen")}, {1, 7}),
         PackageFilter::all, {PackageState::disabled}, {RemovalRisk::review}},
        {stored(QStringLiteral("c"), QString(), QStringLiteral("system"),
                {QStringLiteral("removedForUser"), QStringLiteral("removedForUser")}, {-1, 3, 3}),
         PackageFilter::all, {PackageState::removedForUser}, {RemovalRisk::critical}},
    };
    for (const auto &c : cases) {
        // Only this case's filter is stored, so its name finds the one menu entry to trigger.
        h.settings->savedFilters.set({c.filter});
        menuAction(savedMenu(h), c.filter.name)->trigger();
        SCOPED_TRACE(c.filter.name.toStdString());
        EXPECT_EQ(h->searchText(), c.filter.query);
        EXPECT_EQ(h->packageFilter(), c.kind);
        EXPECT_EQ(h->stateFilters(), c.states);
        EXPECT_EQ(h->riskFilters(), c.risks);
        EXPECT_EQ(h->sortOrder(), PackageSort::size);
        EXPECT_EQ(h->selectedPackageIDs().size(), 1);
    }
}

TEST(SavedFilters, FilterBarCountsTheWholeCatalogueAndShowsResetWhileFiltering)
{
    AppsHarness h;
    ApplicationsFilterBar *bar = h.view->filterBar();
    // Reads each kind segment's count badge; -1 marks a segment with no count.
    const auto counts = [&] {
        QList<int> values;
        for (const DeckSegmented::Item &item : bar->kindSegments()->items())
            values << item.count.value_or(-1);
        return values;
    };
    // 6 in total, split 3 and 3 by kind, counted over the whole catalogue.
    EXPECT_EQ(counts(), (QList<int>{6, 3, 3}));
    EXPECT_EQ(bar->stateChip(PackageState::enabled)->count(), 4);
    EXPECT_EQ(bar->stateChip(PackageState::disabled)->count(), 1);
    EXPECT_EQ(bar->stateChip(PackageState::removedForUser)->count(), 1);
    EXPECT_FALSE(bar->resetButton()->isVisible());

    bar->stateChip(PackageState::disabled)->click();
    chooseSegment(bar->kindSegments(), QVariant(int(PackageFilter::user)));
    settle();
    EXPECT_EQ(h->stateFilters(), QSet<PackageState>{PackageState::disabled});
    EXPECT_EQ(h->packageFilter(), PackageFilter::user);
    EXPECT_TRUE(bar->stateChip(PackageState::disabled)->isOn());
    // The counts are unchanged after filtering by state and kind, so the active filter does not
    // narrow them.
    EXPECT_EQ(counts(), (QList<int>{6, 3, 3}));
    EXPECT_EQ(bar->stateChip(PackageState::enabled)->count(), 4);
    EXPECT_TRUE(bar->resetButton()->isVisible());

    // A risk filter hidden with the risk chips is out of force: the list is whole and no
    // "Сбросить" offers to undo it. Shown again, it filters, and "Сбросить" clears it.
    h->packageFilter.set(PackageFilter::all);
    h->stateFilters.set({});
    bar->riskChip(RemovalRisk::critical)->click();
    settle();
    const QStringList critical = S({"com.android.systemui"});
    EXPECT_EQ(h.shownNames(), critical);
    // Hiding the risk column hides the chips, and the critical filter stops narrowing the list
    // while the model keeps it.
    h.settings->showRiskColumn.set(false);
    settle();
    EXPECT_FALSE(bar->riskChip(RemovalRisk::critical)->isVisible());
    EXPECT_EQ(h.shownNames().size(), 6);
    EXPECT_FALSE(bar->resetButton()->isVisible());
    h.settings->showRiskColumn.set(true);
    settle();
    // Shown again, the chip is still on, so the risk filter survived the hiding.
    EXPECT_TRUE(bar->riskChip(RemovalRisk::critical)->isOn());
    EXPECT_EQ(h.shownNames(), critical);
    EXPECT_TRUE(bar->resetButton()->isVisible());
    bar->resetButton()->click();
    settle();
    EXPECT_TRUE(h->riskFilters().isEmpty());
    EXPECT_FALSE(bar->resetButton()->isVisible());
    // Blank search is no filter.
    h->searchText.set(QStringLiteral("  "));
    settle();
    // A search of only spaces does not bring back the reset button.
    EXPECT_FALSE(bar->resetButton()->isVisible());
}

} // namespace
