#include "AppTest.h"

#include "GeometryWalk.h"
#include "PausedDoubleClick.h"

#include "design/DeckParagraph.h"
#include "design/Panel.h"
#include "screens/packages/DebloatRowDelegate.h"
#include "shell/MainWindow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace {

QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Clicks on list rows as a user aims them, at the window sizes a user meets: the rows beside and
// under the bars that float over a list's lower edge, and several rows gathered with Ctrl and
// Shift. A click aimed at a row reaches that row, never a bar, the inspector or a button of theirs.
class RowClicksRoad : public AppTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }

    // The Applications list, once the screen shows it.
    QAbstractItemView *packageList() const
    {
        const QList<QWidget *> panes = findAll(QStringLiteral("packageListPane"));
        return panes.size() == 1 ? firstShown<QAbstractItemView>(panes.first()) : nullptr;
    }
    QAbstractItemView *candidates() const { return lookup<QAbstractItemView>(QStringLiteral("Кандидаты на очистку")); }
    // Applications with its first row selected by Ctrl+click and the selection bar at rest:
    // the list and its rows' texts.
    void selectTheFirstApplication(QAbstractItemView *&list, QStringList &rows)
    {
        goTo(AppRoute::applications);
        ASSERT_TRUE(eventually([&] { return packageList() && rowTexts(packageList()).size() > 20; }));
        list = packageList();
        rows = rowTexts(list);
        clickRowAcross(list, rows.first(), 0.5, Qt::ControlModifier);
        ASSERT_TRUE(eventually([&] { return selectionBarButton(QStringLiteral("Удалить")) != nullptr; }))
            << "the selection bar never came to rest";
        ASSERT_TRUE(packageList()) << "the list gave way to something else";
    }

    // A click with `modifiers` at `at` in the viewport of `view`, where nothing may lie over it:
    // what lies under the pointer is checked once it has moved there, and a click that would
    // land elsewhere is not made.
    void clickInRow(QAbstractItemView *view, QPoint at, Qt::KeyboardModifiers modifiers, const char *where)
    {
        QWidget *top = view->window();
        const QPoint point = view->viewport()->mapTo(top, at);
        QTest::mouseMove(top->windowHandle(), point);
        QWidget *hit = top->childAt(point);
        if (hit != view->viewport()) {
            ADD_FAILURE() << "a click " << where << " would land on "
                          << (hit ? GeometryWalk::describe(hit).toStdString() : std::string("the window itself"));
            return;
        }
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, modifiers, point);
        QCoreApplication::processEvents();
    }
    // A click with `modifiers` on the row of `view` showing `text`, at `across` of its width (0 its
    // left edge, 1 its right), scrolled into view first as a user would, clear of a floating bar.
    void clickRowAcross(QAbstractItemView *view, const QString &text, qreal across, Qt::KeyboardModifiers modifiers)
    {
        ASSERT_TRUE(view);
        const int row = int(rowTexts(view).indexOf(text));
        ASSERT_GE(row, 0) << "no row \"" << text.toStdString() << "\"";
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        const auto point = [&] {
            const QRect r = view->visualRect(index);
            return QPoint(r.left() + int(across * (r.width() - 1)), r.center().y());
        };
        view->scrollTo(index);
        QCoreApplication::processEvents();
        if (!reachable(view->viewport(), point())) {
            view->scrollTo(index, QAbstractItemView::PositionAtCenter);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(eventually([&] { return reachable(view->viewport(), point()); }, 20000))
            << "something lies over the row \"" << text.toStdString() << "\"";
        clickInRow(view, point(), modifiers, "on a row");
    }
    // The points of a row a user may aim at: its edges and corners, just inside, and its middle;
    // its right end stops short of the list's own scroll bar, which lies over the rows.
    static QList<std::pair<const char *, QPoint>> partsOf(QAbstractItemView *view, const QRect &r)
    {
        int right = r.right() - 2;
        if (QScrollBar *bar = view->verticalScrollBar(); bar->isVisible()) {
            QWidget *top = view->window();
            right = std::min(right, view->viewport()->mapFrom(top, bar->mapTo(top, QPoint(0, 0))).x() - 2);
        }
        const int left = r.left() + 2, top = r.top() + 1, bottom = r.bottom() - 1;
        return {{"at its left end", QPoint(left, r.center().y())},   {"in its middle", r.center()},
                {"at its right end", QPoint(right, r.center().y())}, {"on its top edge", QPoint(r.center().x(), top)},
                {"on its bottom edge", QPoint(r.center().x(), bottom)}, {"in its lower left corner", QPoint(left, bottom)},
                {"in its lower right corner", QPoint(right, bottom)}};
    }
    // The last row of `view`, scrolled to the end as the user drags the scroll bar down, where
    // it stands whole above the floating bar `bar`: its rect, or none.
    std::optional<QRect> lastRowAboveBar(QAbstractItemView *view, const QString &bar)
    {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QRect row = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        const bool scrolls = view->verticalScrollBar()->maximum() > 0;
        const bool inView = row.top() >= 0;
        const bool aboveBar = row.bottom() <= cardTop(bar, view);
        EXPECT_TRUE(scrolls) << "the list is too short to end under the bar";
        EXPECT_TRUE(inView) << "the last row is not whole in view: " << row.top();
        EXPECT_TRUE(aboveBar) << "the last row is not whole above the bar: " << row.bottom() << " > " << cardTop(bar, view);
        return scrolls && inView && aboveBar ? std::optional(row) : std::nullopt;
    }
    static constexpr int kParts = 7, kBottomEdge = 4;
    // A click with `modifiers` on part `part` of partsOf() of the last row of `view`, aimed
    // where the row stands now, above the floating bar `bar`. False when the row is not there.
    bool clickLastRow(QAbstractItemView *view, const QString &bar, int part, Qt::KeyboardModifiers modifiers)
    {
        const std::optional<QRect> row = lastRowAboveBar(view, bar);
        if (!row)
            return false;
        const auto [where, at] = partsOf(view, *row).at(part);
        SCOPED_TRACE(where);
        clickInRow(view, at, modifiers, where);
        return true;
    }
    // The top of the floating bar `name`'s card in `view`'s viewport.
    int cardTop(const QString &name, QAbstractItemView *view) const
    {
        auto *bar = qobject_cast<DeckPanel *>(lookup(name));
        QWidget *top = view->window();
        return bar ? view->viewport()->mapFrom(top, bar->mapTo(top, bar->panelRect().topLeft().toPoint())).y() : -1;
    }
    // The inspector's shown button `text`, when there is one.
    QWidget *inspectorButton(const QString &text) const
    {
        QWidget *inspector = lookup(QStringLiteral("inspector"));
        return inspector ? lookup(text, inspector) : nullptr;
    }
    // Closes the inspector and clears the selection as a user does, until the bar has gone.
    void clearSelection()
    {
        if (!packageList()) // a compact window shows the inspector in the list's place
            click(find(QStringLiteral("closeInspector")));
        ASSERT_TRUE(eventually([&] { return selectionBarButton(QStringLiteral("Удалить")) != nullptr; }));
        click(selectionBarButton(QStringLiteral("Дополнительные действия над выбранными приложениями")));
        chooseInMenu(QStringLiteral("Снять выделение"));
        ASSERT_TRUE(eventually([&] { return findAll(QStringLiteral("selectionBar")).isEmpty(); })) << "the bar stayed";
        settle();
    }
    // The first `count` of `rows`, in the order selectedRows() gives.
    static QStringList firstOf(const QStringList &rows, int count)
    {
        QStringList first = rows.mid(0, count);
        first.sort();
        return first;
    }
    // The texts of the rows `view` shows selected, sorted.
    static QStringList selectedRows(QAbstractItemView *view)
    {
        QStringList rows;
        for (const QModelIndex &index : view->selectionModel()->selectedRows())
            rows << index.data().toString();
        rows.sort();
        return rows;
    }
};

// One app selected, the list scrolled to its end: the last row stands whole above the selection
// bar and takes a click on every part of it, with Ctrl (each adds it, then takes it away again)
// and plain (it alone is selected and inspected). Once the selection is cleared and the bar has
// gone, the list ends at the bottom of its viewport again, no room left for the bar.
TEST_P(RowClicksRoad, TheLastApplicationTakesEveryClickWhileTheSelectionBarIsOut)
{
    QAbstractItemView *list = nullptr;
    QStringList rows;
    selectTheFirstApplication(list, rows);
    ASSERT_FALSE(HasFatalFailure());
    const QModelIndex last = list->model()->index(int(rows.size()) - 1, 0);
    for (int part = 0; part < kParts; ++part)
        for (bool adding : {true, false}) {
            ASSERT_TRUE(clickLastRow(list, QStringLiteral("selectionBar"), part, Qt::ControlModifier));
            EXPECT_EQ(list->selectionModel()->isSelected(last), adding)
                << (adding ? "a Ctrl+click did not add the last row" : "a Ctrl+click did not take the last row away");
            EXPECT_EQ(selectedRows(list).size(), adding ? 2 : 1);
        }
    ASSERT_TRUE(clickLastRow(list, QStringLiteral("selectionBar"), kBottomEdge, Qt::NoModifier));
    EXPECT_EQ(selectedRows(list), QStringList{rows.last()});
    ASSERT_TRUE(eventually([&] {
        auto *title = lookup<DeckParagraph>(QStringLiteral("inspectorTitle"));
        return title && title->text() == rows.last();
    })) << "the inspector does not show the last row";

    clearSelection();
    ASSERT_FALSE(HasFatalFailure());
    list = packageList();
    ASSERT_TRUE(list);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->visualRect(last).bottom(), list->viewport()->rect().bottom())
        << "the list still ends short of its viewport's bottom after the bar left";
}

// The Debloat screen at the sizes where its list shows several rows under its controls.
class PlanBarRoad : public RowClicksRoad {};

// One candidate ticked, the list scrolled to its end: the last candidate stands whole above the
// plan bar and a click on every part of it ticks it, and a second one unticks it.
TEST_P(PlanBarRoad, TheLastCandidateTakesEveryClickWhileThePlanBarIsOut)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && rowTexts(candidates()).size() > 2; }));
    QAbstractItemView *list = candidates();
    const QStringList rows = rowTexts(list); // the first line heads the first group
    clickRowAcross(list, rows.at(1), 0.5, Qt::NoModifier);
    const auto planHolds = [&](int count) {
        QWidget *bar = lookup(QStringLiteral("debloatPlanBar"));
        return bar && shownTexts(QString::number(count) + QStringLiteral(" приложений в плане"), bar).size() == 1;
    };
    ASSERT_TRUE(eventually([&] { return planHolds(1); })) << "the plan bar never counted the candidate";
    settle();
    for (int part = 0; part < kParts; ++part)
        for (bool ticking : {true, false}) {
            ASSERT_TRUE(clickLastRow(list, QStringLiteral("debloatPlanBar"), part, Qt::NoModifier));
            EXPECT_TRUE(eventually([&] { return planHolds(ticking ? 2 : 1); }, 10000))
                << (ticking ? "a click did not tick the last candidate" : "a click did not untick the last candidate");
            settle(); // the bar's texts change and may change its lines
        }
}

// A double click on a row whose first click opens the inspector, beside the list or in its
// place, right where the inspector's "Удалить" comes: the row is inspected, and the second press
// presses nothing there, so no confirmation shows and the phone is asked nothing.
TEST_P(RowClicksRoad, ADoubleClickOnARowPressesNothingTheFirstClickBroughtUnderIt)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && rowTexts(packageList()).size() > 20; }));
    const QStringList rows = rowTexts(packageList());
    const QString label = rows.at(rows.size() / 2);
    QWidget *window = mainWindow();
    // Where this row's inspector shows its "Удалить".
    clickRow(packageList(), label);
    QPoint target;
    ASSERT_TRUE(eventually([&] {
        QWidget *remove = inspectorButton(QStringLiteral("Удалить"));
        if (!remove || !reachable(remove) || model->isDetailsLoading())
            return false;
        target = remove->mapTo(window, remove->rect().center());
        return true;
    })) << "the inspector shows no \"Удалить\"";
    clearSelection();
    ASSERT_FALSE(HasFatalFailure());

    // The row scrolled under that spot, as the user scrolls.
    QAbstractItemView *list = packageList();
    ASSERT_TRUE(list);
    const QModelIndex index = list->model()->index(int(rows.indexOf(label)), 0);
    const QPoint spot = list->viewport()->mapFrom(window, target);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + list->visualRect(index).center().y()
                                        - spot.y());
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->visualRect(index).contains(spot)) << "the row cannot be scrolled under the spot";
    ASSERT_TRUE(reachable(list->viewport(), spot));

    const int commandsBefore = int(phone->shellCommands().size());
    bool underThePointer = false;
    pausedDoubleClick(window->windowHandle(), target, [&] {
        underThePointer = eventually([&] {
            QWidget *remove = inspectorButton(QStringLiteral("Удалить"));
            return remove && remove->isEnabled() && reachable(remove, remove->mapFrom(window, target));
        }, 20000);
    });
    ASSERT_TRUE(underThePointer) << "the first click brought no \"Удалить\" under the pointer";
    settle();
    EXPECT_EQ(dialog(), nullptr) << "the second press of the double click pressed \"Удалить\"";
    auto *title = lookup<DeckParagraph>(QStringLiteral("inspectorTitle"));
    EXPECT_TRUE(title && title->text() == label);
    const QRegularExpression action(QStringLiteral("^(pm (disable|enable|uninstall|clear|default-state)|cmd package)"));
    EXPECT_EQ(phone->shellCommands().mid(commandsBefore).filter(action), QStringList());
}

// Rows gathered one by one with Ctrl, then a range with Shift, each click on the row's right
// end, where the inspector would stand had it come beside the list: every row is selected, the
// list stays in place and no click reaches a button of the inspector or of the bar, so no
// confirmation ever shows and the phone is asked nothing.
TEST_P(RowClicksRoad, CtrlAndShiftClicksGatherRowsAndReachNothingElse)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && rowTexts(packageList()).size() > 5; }));
    const QStringList rows = rowTexts(packageList());
    const int commandsBefore = int(phone->shellCommands().size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        clickRowAcross(packageList(), rows.at(i), 0.97, Qt::ControlModifier);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(dialog(), nullptr);
        ASSERT_TRUE(packageList()) << "the list gave way to something else";
        EXPECT_EQ(selectedRows(packageList()), firstOf(rows, i + 1));
    }
    clickRowAcross(packageList(), rows.at(4), 0.97, Qt::ShiftModifier);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(packageList());
    EXPECT_EQ(selectedRows(packageList()), firstOf(rows, 5));
    EXPECT_EQ(lookup(QStringLiteral("inspector")), nullptr) << "gathering rows opened the inspector";
    settle();
    EXPECT_EQ(dialog(), nullptr);
    const QRegularExpression action(QStringLiteral("^(pm (disable|enable|uninstall|clear|default-state)|cmd package)"));
    EXPECT_EQ(phone->shellCommands().mid(commandsBefore).filter(action), QStringList());
}

// The lists of a whole catalogue (the Debloat list runs to more lines than the list lays out at
// once), ticked at their end while their floating bar is out, at the window sizes a user meets.
class ListEndRoad : public RowClicksRoad {
protected:
    QStringList phoneOptions() const override { return {QStringLiteral("--packages"), QStringLiteral("300")}; }

    // The texts of the rows of `view` that show in its viewport, wholly or in part.
    static QStringList rowsInView(QAbstractItemView *view)
    {
        QStringList shown;
        const QRect area = view->viewport()->rect();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (view->visualRect(index).intersects(area))
                shown << index.data().toString();
        }
        return shown;
    }
    // How far the last row of `view` ends above the card of the floating bar `bar` (a list at its
    // end keeps that however tall the bar), when the row is whole in view and clear of the bar;
    // else what is wrong.
    QString lastRowPlace(QAbstractItemView *view, const QString &bar) const
    {
        const QRect row = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        if (row.top() < 0 || row.bottom() > view->viewport()->rect().bottom())
            return QStringLiteral("the last row is not whole in view (%1…%2)").arg(row.top()).arg(row.bottom());
        const int card = cardTop(bar, view);
        if (row.bottom() > card)
            return QStringLiteral("the last row (%1…%2) is under the bar (from %3)").arg(row.top()).arg(row.bottom()).arg(card);
        return QStringLiteral("%1 px above the bar").arg(card - row.bottom());
    }
    static bool clear(const QString &place) { return place.endsWith(QStringLiteral("above the bar")); }
    // The list `view` scrolled to its end as the user drags its scroll bar down, once it stands still.
    void scrollToEnd(QAbstractItemView *view)
    {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        settle();
    }
    // A point of the last row of `view`: on its check box, or its middle.
    static QPoint lastRowPoint(QAbstractItemView *view, bool onBox)
    {
        const QRect row = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        return onBox ? DebloatRowDelegate::rowLayout(QRectF(row), DebloatEntry{}).checkBox.center().toPoint()
                     : row.center();
    }
};

// A candidate ticked, the list scrolled to its end: a tick on the last candidate's box or on
// the rest of its row, and the untick after it, change the plan and never where the list
// stands: the same rows stay in view, the last one whole above the bar.
TEST_P(ListEndRoad, ATickAtTheEndOfTheCandidatesLeavesTheListWhereItStands)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && rowTexts(candidates()).size() > 2; }));
    QAbstractItemView *list = candidates();
    clickRowAcross(list, rowTexts(list).at(1), 0.5, Qt::NoModifier); // the first line heads a group
    const auto planHolds = [&](int count) {
        QWidget *bar = lookup(QStringLiteral("debloatPlanBar"));
        return bar && shownTexts(QString::number(count) + QStringLiteral(" приложений в плане"), bar).size() == 1;
    };
    ASSERT_TRUE(eventually([&] { return planHolds(1); })) << "the plan bar never counted the candidate";
    settle();
    scrollToEnd(list);
    const QString bar = QStringLiteral("debloatPlanBar");
    const struct {
        const char *where;
        bool onBox;
    } kParts[] = {{"on its box", true}, {"on its row", false}};
    for (const auto &part : kParts)
        for (bool ticking : {true, false}) {
            SCOPED_TRACE(std::string(ticking ? "ticking " : "unticking ") + part.where);
            const QStringList before = rowsInView(list);
            const int barTop = cardTop(bar, list);
            const QString place = lastRowPlace(list, bar);
            ASSERT_TRUE(clear(place)) << place.toStdString();
            clickInRow(list, lastRowPoint(list, part.onBox), Qt::NoModifier, part.where);
            ASSERT_TRUE(eventually([&] { return planHolds(ticking ? 2 : 1); }, 10000)) << "the plan did not follow";
            settle();
            ASSERT_EQ(lastRowPlace(list, bar), place) << "the list left its end";
            if (cardTop(bar, list) == barTop) // a bar of another height moves a list at its end with it
                EXPECT_EQ(rowsInView(list), before) << "the list moved";
        }
}

// One app selected, the Applications list scrolled to its end: Ctrl ticks the last row in and
// out of the selection, and the same rows stay in view; a plain click on it opens the inspector
// (beside the list, which narrows and may wrap the bar onto another line, or in the list's place
// in a compact window), and a list still shown stays at its end, its last row whole above the bar.
TEST_P(ListEndRoad, ATickAtTheEndOfTheApplicationsLeavesTheListAtItsEnd)
{
    QAbstractItemView *list = nullptr;
    QStringList rows;
    selectTheFirstApplication(list, rows);
    ASSERT_FALSE(HasFatalFailure());
    scrollToEnd(list);
    const QString bar = QStringLiteral("selectionBar");
    for (bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "adding the last row" : "taking the last row away");
        const QStringList before = rowsInView(list);
        const int barTop = cardTop(bar, list);
        const QString place = lastRowPlace(list, bar);
        ASSERT_TRUE(clear(place)) << place.toStdString();
        clickInRow(list, lastRowPoint(list, false), Qt::ControlModifier, "on the last row");
        ASSERT_TRUE(eventually([&] { return selectedRows(list).size() == (adding ? 2 : 1); }, 10000));
        settle();
        ASSERT_EQ(lastRowPlace(list, bar), place) << "the list left its end";
        if (cardTop(bar, list) == barTop)
            EXPECT_EQ(rowsInView(list), before) << "the list moved";
    }
    const QString place = lastRowPlace(list, bar);
    clickInRow(list, lastRowPoint(list, false), Qt::NoModifier, "on the last row");
    ASSERT_TRUE(eventually([&] {
        auto *title = lookup<DeckParagraph>(QStringLiteral("inspectorTitle"));
        return title && title->text() == rows.last();
    })) << "the inspector does not show the last row";
    settle();
    if (!packageList())
        return; // the inspector stands in the list's place
    EXPECT_EQ(lastRowPlace(list, bar), place) << "the list left its end";
}

const QSize kSizes[] = {MainWindow::kMinimumSize, QSize(1020, 700), MainWindow::kDefaultSize};

std::string sizeLabel(const ::testing::TestParamInfo<QSize> &info) { return sizeName(info.param).toStdString(); }

INSTANTIATE_TEST_SUITE_P(Sizes, RowClicksRoad, ::testing::ValuesIn(kSizes), sizeLabel);
INSTANTIATE_TEST_SUITE_P(Sizes, ListEndRoad,
                         ::testing::Values(MainWindow::kMinimumSize, QSize(1020, 700), QSize(1100, 700), MainWindow::kDefaultSize),
                         sizeLabel);
INSTANTIATE_TEST_SUITE_P(Sizes, PlanBarRoad, ::testing::Values(MainWindow::kMinimumSize, QSize(1100, 700), MainWindow::kDefaultSize), sizeLabel);

} // namespace
