#include "AppTest.h"

#include "core/AppModel.h"
#include "design/DeckSearchField.h"
#include "design/FilterChip.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>

#include <functional>

namespace {

class SearchRoad : public AppTest {
protected:
    // A search field by the name the user sees (its placeholder or accessible name), and its list.
    struct Search {
        const char *name;
        std::function<void()> open; // brings the field into view, as the user does
        QString field;
        QString screen; // the screen's object name: the sidebar shares names with lists
        QString list;
        // A part of a row's text that some rows have and others not, chosen from what is shown.
        std::function<QString(const QStringList &rows)> filterFrom;
        // The count the screen shows beside the list, if it shows one.
        QRegularExpression count;
    };

    QLineEdit *field(const QString &name) { return find<QLineEdit>(name); }
    DeckSearchField *searchFieldOf(QLineEdit *edit) const
    {
        for (QWidget *w = edit; w; w = w->parentWidget())
            if (auto *search = qobject_cast<DeckSearchField *>(w))
                return search;
        return nullptr;
    }
    QStringList counts(const QRegularExpression &count) const
    {
        return count.pattern().isEmpty() ? QStringList{} : shownTexts().filter(count);
    }

    // Clicks the field's magnifier, types a filter, sees the list shrink, then clears the field
    // with its own × (a mouse click): the whole list and its count come back, and the focus stays
    // in the field.
    void filterAndClear(const Search &s)
    {
        SCOPED_TRACE(s.name);
        auto *list = find<QAbstractItemView>(s.list, find(s.screen));
        QLineEdit *edit = field(s.field);
        ASSERT_TRUE(list && edit);
        ASSERT_TRUE(eventually([&] { return list->model()->rowCount() > 1; })) << "the list fills";
        settle();
        const QStringList full = rowTexts(list);
        const QStringList fullCount = counts(s.count);
        if (!s.count.pattern().isEmpty())
            ASSERT_EQ(fullCount.size(), 1) << "the screen counts its rows";
        const QString filter = s.filterFrom(full);
        ASSERT_FALSE(filter.isEmpty());

        // The user aims at the magnifier at the field's leading end: it is the field's too.
        DeckSearchField *search = searchFieldOf(edit);
        ASSERT_TRUE(search);
        ASSERT_GT(edit->x(), 0);
        click(search, QPoint(edit->x() / 2, search->height() / 2));
        ASSERT_TRUE(edit->hasFocus()) << "a click on the magnifier leaves the field unfocused";
        type(filter);
        ASSERT_TRUE(eventually([&] {
            const QStringList rows = rowTexts(list);
            return !rows.isEmpty() && rows.size() < full.size();
        })) << "typing \"" << filter.toStdString() << "\" shrinks the list";
        settle();
        if (!s.count.pattern().isEmpty())
            EXPECT_NE(counts(s.count), fullCount);

        QWidget *cross = find(QStringLiteral("Очистить поиск"), search);
        ASSERT_TRUE(cross);
        click(cross);
        EXPECT_EQ(edit->text(), QString());
        ASSERT_TRUE(eventually([&] { return rowTexts(list).size() == full.size(); }))
            << "after the ×: " << rowTexts(list).size() << " rows of " << full.size();
        settle();
        EXPECT_EQ(rowTexts(list).size(), full.size());
        EXPECT_EQ(counts(s.count), fullCount);
        EXPECT_TRUE(edit->hasFocus()) << "the × leaves the focus in the field";
        EXPECT_FALSE(reachable(cross)) << "an empty field shows no ×";
    }
};

// A whole name of one row: it picks that row and the few named alike.
QString oneRowsName(const QStringList &rows)
{
    return rows.isEmpty() ? QString() : rows.at(rows.size() / 2);
}

// Every list screen's search field, reached by its magnifier, typed into and cleared with its
// own ×: the whole list and the count the screen shows come back, as the empty field promises.
TEST_F(SearchRoad, EverySearchFieldsCrossBringsTheWholeListBack)
{
    const QList<Search> searches = {
        {"Applications", [&] { goTo(AppRoute::applications); }, QStringLiteral("Поиск приложений"),
         QStringLiteral("applications"), QStringLiteral("packageList"), oneRowsName, QRegularExpression(QStringLiteral("^Показано \\d+ из \\d+"))},
        {"Debloat", [&] { goTo(AppRoute::debloat); }, QStringLiteral("Название, пакет, описание"),
         QStringLiteral("debloatScreen"), QStringLiteral("debloatList"),
         [](const QStringList &rows) {
             return rows.size() > 2 ? rows.at(1) : QString(); // a candidate: the first row is a group heading
         },
         QRegularExpression(QStringLiteral("^\\d+ кандидатов"))},
        {"Permissions' picker", [&] { goTo(AppRoute::permissions); }, QStringLiteral("Поиск приложения"),
         QStringLiteral("permissionsScreen"), QStringLiteral("packagePicker"), oneRowsName, {}},
        {"Permission manager",
         [&] {
             // The user app asking for the most runtime permissions, opened from the picker.
             QString name;
             qsizetype most = 0;
             for (const QJsonValue &v : phone->packages()) {
                 const QJsonObject p = v.toObject();
                 const qsizetype asked = p.value(QStringLiteral("runtimePermissions")).toArray().size();
                 if (!p.value(QStringLiteral("system")).toBool() && asked > most) {
                     most = asked;
                     name = p.value(QStringLiteral("name")).toString();
                 }
             }
             ASSERT_GE(most, 3);
             QString label;
             for (const AndroidPackage &p : model->packages())
                 if (p.name == name)
                     label = p.displayName;
             clickRow(find<QAbstractItemView>(QStringLiteral("packagePicker")), label);
         },
         QStringLiteral("Поиск разрешения"), QStringLiteral("permissionsScreen"), QStringLiteral("Runtime-разрешения"),
         [](const QStringList &rows) { return rows.isEmpty() ? QString() : rows.first(); }, {}},
    };
    for (const Search &s : searches) {
        s.open();
        if (HasFatalFailure())
            return;
        filterAndClear(s);
        if (HasFatalFailure())
            return;
    }
}

// The Applications count, "Показано N из M", as shown and read: {N, M}, or {-1, -1} when none.
std::pair<int, int> shownOfTotal(const QStringList &texts)
{
    static const QRegularExpression count(QStringLiteral("^Показано (\\d+) из (\\d+)"));
    for (const QString &text : texts)
        if (const QRegularExpressionMatch m = count.match(text); m.hasMatch())
            return {m.captured(1).toInt(), m.captured(2).toInt()};
    return {-1, -1};
}

class RiskLevelsRoad : public SearchRoad {
protected:
    std::pair<int, int> applicationsCount() const { return shownOfTotal(shownTexts(QStringLiteral("Показано "))); }
    QAbstractItemView *packageList() const
    {
        QWidget *screen = lookup(QStringLiteral("applications"));
        return screen ? lookup<QAbstractItemView>(QStringLiteral("packageList"), screen) : nullptr;
    }
    // Settings' "Показывать уровень риска", flipped as the user does (scrolled into view first),
    // then back to Applications.
    void flipRiskLevels(bool shown)
    {
        goTo(AppRoute::settings);
        // The switch, not its row, which is read aloud by the same name.
        QAbstractButton *toggle = nullptr;
        ASSERT_TRUE(eventually([&] {
            for (QWidget *w : findAll(QStringLiteral("Показывать уровень риска")))
                if (auto *button = qobject_cast<QAbstractButton *>(w))
                    toggle = button;
            return toggle != nullptr;
        }));
        for (QWidget *p = toggle->parentWidget(); p; p = p->parentWidget())
            if (auto *page = qobject_cast<QScrollArea *>(p)) {
                page->ensureWidgetVisible(toggle);
                QCoreApplication::processEvents();
                break;
            }
        ASSERT_NE(toggle->isChecked(), shown);
        click(toggle);
        ASSERT_TRUE(eventually([&] { return toggle->isChecked() == shown; }, 10000));
        settle();
        goTo(AppRoute::applications);
    }
};

// "Safe" turned on in Applications, then the risk levels hidden in Settings: back in Applications
// no chip shows the filter, so none is in force: every package is listed and counted, and no
// "Сбросить" offers to undo a filter the user cannot see. Shown again (from the screen's menu),
// the chip comes back lit and filters as before.
TEST_F(RiskLevelsRoad, ARiskFilterHiddenWithTheRiskLevelsFiltersNothing)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] {
        const auto [shown, total] = applicationsCount();
        return packageList() && total > 1 && shown == total && rowTexts(packageList()).size() == total;
    })) << "the whole list at first";
    settle();
    const int total = applicationsCount().second;

    click(find(QStringLiteral("Safe")));
    int safe = 0;
    ASSERT_TRUE(eventually([&] {
        safe = applicationsCount().first;
        return safe > 0 && safe < total && rowTexts(packageList()).size() == safe;
    })) << "\"Safe\" filters the list";
    settle();

    flipRiskLevels(false);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(eventually([&] {
        return packageList() && applicationsCount() == std::pair(total, total)
            && rowTexts(packageList()).size() == total;
    })) << "shown " << applicationsCount().first << " of " << applicationsCount().second << ", "
        << (packageList() ? rowTexts(packageList()).size() : 0) << " rows, of " << total;
    settle();
    EXPECT_TRUE(findAll(QStringLiteral("Safe")).isEmpty()) << "the risk chips are hidden";
    EXPECT_TRUE(findAll(QStringLiteral("Сбросить")).isEmpty()) << "no filter to reset is shown";

    // Shown again from the screen's own menu, while the list is on screen.
    click(find(QStringLiteral("sortMenu")));
    chooseInMenu(QStringLiteral("Показывать уровень риска"));
    EXPECT_TRUE(eventually([&] {
        auto *chip = qobject_cast<FilterChip *>(lookup(QStringLiteral("Safe")));
        return chip && chip->isOn() && applicationsCount() == std::pair(safe, total)
            && rowTexts(packageList()).size() == safe;
    })) << "the chip comes back lit and filters: shown " << applicationsCount().first << " of " << total;
}

} // namespace
