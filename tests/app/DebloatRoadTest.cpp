#include "AppTest.h"

#include "GeometryWalk.h"
#include "WidgetTestSupport.h"

#include "bridge/Bytes.h"
#include "design/DeckParagraph.h"
#include "design/DeckSegmented.h"
#include "design/Panel.h"
#include "design/ScreenHeader.h"
#include "screenkit/ScrollAwayHeader.h"
#include "shell/MainWindow.h"
#include "shell/SidebarItem.h"
#include "shell/SidebarView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include <algorithm>

namespace {

class DebloatRoad : public AppTest {
protected:
    // The candidate list, once the screen shows it.
    QAbstractItemView *candidates() const { return lookup<QAbstractItemView>(QStringLiteral("Кандидаты на очистку")); }
    // The phone's package the screen shows as `shown` (its label once the phone told it, else its
    // name), when no other is shown so.
    QJsonObject phonePackage(const QString &shown) const
    {
        QJsonObject found;
        int count = 0;
        for (const QJsonValue &v : phone->packages()) {
            const QJsonObject p = v.toObject();
            if (p.value(QStringLiteral("label")).toString() == shown || p.value(QStringLiteral("name")).toString() == shown) {
                found = p;
                ++count;
            }
        }
        return count == 1 ? found : QJsonObject();
    }
    // The label of the first candidate of `riskTitle` that the phone will act on.
    QString candidateOf(const QStringList &riskTitles) const
    {
        const QStringList labels = rowTexts(candidates());
        const QStringList described = rowTexts(candidates(), Qt::AccessibleTextRole);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QJsonObject p = phonePackage(labels[i]);
            if (p.isEmpty() || p.contains(QStringLiteral("failures")))
                continue;
            for (const QString &risk : riskTitles)
                if (described[i].startsWith(labels[i] + QStringLiteral(". ") + risk + QStringLiteral(".")))
                    return labels[i];
        }
        return {};
    }
    void clickSegment(DeckSegmented *control, const QString &title)
    {
        ASSERT_TRUE(control);
        const QList<DeckSegmented::Item> items = control->items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].title == title) {
                click(control, control->segmentRects().at(i).center().toPoint());
                return;
            }
        FAIL() << "no segment \"" << title.toStdString() << "\"";
    }
    QString headerSubtitle() const
    {
        QWidget *screen = lookup(QStringLiteral("debloatScreen"));
        auto *header = screen ? firstShown<ScreenHeader>(screen) : nullptr;
        return header ? header->subtitleLabel()->text() : QString();
    }
    // The plan bar's «Просмотреть план» once the bar counts one package and the button can be
    // reached; none before.
    QWidget *reviewOfOne() const
    {
        QWidget *bar = lookup(QStringLiteral("debloatPlanBar"));
        QWidget *review = bar ? lookup(QStringLiteral("Просмотреть план"), bar) : nullptr;
        return review && reachable(review) && shownTexts({}, bar).contains(QStringLiteral("1 приложений в плане"))
            ? review
            : nullptr;
    }
    // The listed safe candidates that "Выбрать все безопасные" adds to the plan: the system's.
    int safeSystemCandidates() const
    {
        int count = 0;
        const QStringList labels = rowTexts(candidates());
        const QStringList described = rowTexts(candidates(), Qt::AccessibleTextRole);
        for (qsizetype i = 0; i < labels.size(); ++i)
            if (described[i].startsWith(labels[i] + QStringLiteral(". Безопасно."))
                && phonePackage(labels[i]).value(QStringLiteral("system")).toBool())
                ++count;
        return count;
    }
    // Ticks the first safe candidate, as the user does, and waits for the plan bar to rest.
    void tickASafeCandidate(QString *ticked = nullptr)
    {
        ASSERT_TRUE(eventually([&] { return candidates() && !rowTexts(candidates()).isEmpty(); }));
        const QString safe = candidateOf({QStringLiteral("Безопасно")});
        ASSERT_FALSE(safe.isEmpty());
        if (ticked)
            *ticked = safe;
        clickRow(candidates(), safe);
        ASSERT_TRUE(eventually([&] { return reviewOfOne() != nullptr; })) << "the plan bar counts the one";
        settle();
    }
    // Turns the wheel up over the list until the list is at its top and the controls above it
    // stop moving, as the user scrolls back to them.
    void wheelToTheListsTop()
    {
        QAbstractItemView *list = candidates();
        QWidget *chip = find(QStringLiteral("riskChip-Safe"));
        ASSERT_TRUE(list && chip);
        const QScrollBar *scroll = list->verticalScrollBar();
        for (int turn = 0; turn < 60; ++turn) {
            const QRect before = GeometryWalk::inWindow(chip);
            const bool atTop = scroll->value() == scroll->minimum();
            turnWheel(list->viewport(), -1);
            settle();
            if (atTop && scroll->value() == scroll->minimum() && GeometryWalk::inWindow(chip) == before)
                return;
        }
        FAIL() << "the list never came back to its top";
    }
    // What the plan bar lies on, and what is drawn squeezed above the list.
    QStringList coveredOrSqueezed() const
    {
        QWidget *screen = lookup(QStringLiteral("debloatScreen"));
        auto *fold = screen ? firstShown<ScrollAwayHeader>(screen) : nullptr;
        if (!fold)
            return {QStringLiteral("no controls above the list")};
        return GeometryWalk::underPanel(mainWindow(), lookup<DeckPanel>(QStringLiteral("debloatPlanBar")))
            + GeometryWalk::squeezed(fold->content());
    }

    // Opens the review of a plan of one (the bar may still be sliding in) and confirms it.
    void disableThePlanOfOne(QWidget *review)
    {
        clickOnceClear(review);
        QWidget *sheet = nullptr;
        ASSERT_TRUE(eventually([&] { return (sheet = dialog()) != nullptr && sheet->objectName() == QStringLiteral("debloatReview"); }));
        auto *confirm = find<QAbstractButton>(QStringLiteral("confirmPlan"), sheet);
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->text(), QStringLiteral("Отключить 1"));
        ASSERT_TRUE(eventually([&] { return confirm->isEnabled(); }, 10000));
        click(confirm);
    }
};

// A safe candidate and a riskier one are picked, the action set to removal for the user, the
// plan reviewed and its risk acknowledged: both packages leave user 0 on the phone, nothing else
// is touched, and the screen no longer offers them.
TEST_F(DebloatRoad, PickReviewAcknowledgeAndRunRemovesThePlannedPackages)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && !rowTexts(candidates()).isEmpty(); }));
    const QString safe = candidateOf({QStringLiteral("Безопасно")});
    // The riskier levels are listed once the user turns their chips on.
    for (const QString &chip : {QStringLiteral("riskChip-Advanced"), QStringLiteral("riskChip-Critical")}) {
        auto *button = find<QAbstractButton>(chip);
        ASSERT_TRUE(button);
        click(button);
    }
    QString risky;
    ASSERT_TRUE(eventually([&] {
        risky = candidateOf({QStringLiteral("Для опытных"), QStringLiteral("Критично")});
        return !risky.isEmpty();
    })) << "the phone has no advanced or critical candidate";
    ASSERT_FALSE(safe.isEmpty()) << rowTexts(candidates(), Qt::AccessibleTextRole).join(QStringLiteral(" | ")).toStdString();
    const QString subtitleBefore = headerSubtitle();
    const int candidatesBefore = subtitleBefore.section(QLatin1Char(' '), 0, 0).toInt();
    ASSERT_GT(candidatesBefore, 2) << subtitleBefore.toStdString();

    clickRow(candidates(), safe);
    clickRow(candidates(), risky);
    QWidget *bar = nullptr;
    ASSERT_TRUE(eventually([&] {
        const QList<QWidget *> bars = findAll(QStringLiteral("debloatPlanBar"));
        bar = bars.size() == 1 ? bars.first() : nullptr;
        return bar && shownTexts({}, bar).contains(QStringLiteral("2 приложений в плане"));
    })) << "the plan bar counts both";
    clickSegment(find<DeckSegmented>(QStringLiteral("Действие очистки")), QStringLiteral("Удалить для пользователя"));
    settle();
    click(find(QStringLiteral("Просмотреть план"), bar));

    QWidget *review = nullptr;
    ASSERT_TRUE(eventually([&] { return (review = dialog()) != nullptr && review->objectName() == QStringLiteral("debloatReview"); }));
    EXPECT_EQ(findAll(QStringLiteral("Приложений: 2"), review).size(), 1);
    EXPECT_EQ(rowTexts(find<QAbstractItemView>(QStringLiteral("Пакеты плана"), review)).size(), 2);
    QWidget *confirm = find(QStringLiteral("confirmPlan"), review);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(static_cast<QAbstractButton *>(confirm)->text(), QStringLiteral("Удалить 2"));
    EXPECT_FALSE(confirm->isEnabled()) << "a risky plan waits for the acknowledgement";
    settle();
    EXPECT_TRUE(phone->shellCommands().filter(QStringLiteral("pm uninstall")).isEmpty()) << "nothing ran before";

    click(find(QStringLiteral("acknowledgement"), review));
    ASSERT_TRUE(eventually([&] { return confirm->isEnabled(); }, 10000));
    click(confirm);

    const QString safeName = phonePackage(safe).value(QStringLiteral("name")).toString();
    const QString riskyName = phonePackage(risky).value(QStringLiteral("name")).toString();
    ASSERT_TRUE(eventually([&] {
        return !phone->package(safeName).value(QStringLiteral("installed")).toBool()
            && !phone->package(riskyName).value(QStringLiteral("installed")).toBool();
    })) << "both leave user 0";
    EXPECT_EQ(dialog(), nullptr) << "the review closed";
    // The screen no longer offers them, counts two candidates fewer and has no plan left.
    EXPECT_TRUE(eventually([&] {
        const QStringList rows = rowTexts(candidates());
        return !rows.contains(safe) && !rows.contains(risky)
            && headerSubtitle().section(QLatin1Char(' '), 0, 0).toInt() == candidatesBefore - 2
            && findAll(QStringLiteral("debloatPlanBar")).isEmpty();
    })) << headerSubtitle().toStdString();
    settle();
    const QStringList uninstalls = phone->shellCommands().filter(QStringLiteral("pm uninstall"));
    EXPECT_EQ(uninstalls.size(), 2);
    EXPECT_TRUE(uninstalls.contains(QStringLiteral("pm uninstall --user 0 ") + safeName));
    EXPECT_TRUE(uninstalls.contains(QStringLiteral("pm uninstall --user 0 ") + riskyName));
}

// A safe candidate that the user installed, not the maker, disabled as the user does: the
// header's safe count and the space it says may be freed both stand for the safe candidates the
// screen lists, as the phone sizes them, before the run and after it.
TEST_F(DebloatRoad, TheSafeCountAndTheFreedSpaceDropTogetherWhenAnInstalledAppIsDisabled)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && !rowTexts(candidates()).isEmpty(); }));
    // The listed candidates as the phone has them, and the header the user should read over them.
    struct Listed {
        int candidates = 0;
        QList<QJsonObject> safe;
        qint64 safeBytes = 0;
        QString header() const
        {
            return QStringLiteral("%1 кандидатов · безопасных %2 · потенциально освободится %3")
                .arg(candidates).arg(safe.size()).arg(Bytes::shortText(safeBytes));
        }
    };
    const auto listed = [&] {
        Listed l;
        const QStringList labels = rowTexts(candidates());
        const QStringList described = rowTexts(candidates(), Qt::AccessibleTextRole);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QJsonObject p = phonePackage(labels[i]);
            if (p.isEmpty() || !described[i].startsWith(labels[i] + QStringLiteral(". ")))
                continue; // a category's heading
            ++l.candidates;
            if (described[i].startsWith(labels[i] + QStringLiteral(". Безопасно."))) {
                l.safe << p;
                l.safeBytes += p.value(QStringLiteral("codeSize")).toInteger();
            }
        }
        return l;
    };
    Listed before;
    EXPECT_TRUE(eventually([&] {
        before = listed();
        return headerSubtitle() == before.header();
    })) << headerSubtitle().toStdString() << " | expected " << before.header().toStdString();

    QJsonObject installed;
    for (const QJsonObject &p : before.safe)
        if (!p.value(QStringLiteral("system")).toBool() && p.value(QStringLiteral("codeSize")).toInteger() > 0
            && !p.contains(QStringLiteral("failures")))
            installed = p;
    ASSERT_FALSE(installed.isEmpty()) << "the phone lists no safe app of the user's";
    const QString label = installed.value(QStringLiteral("label")).toString();
    clickRow(candidates(), label);
    QWidget *review = nullptr;
    ASSERT_TRUE(eventually([&] { return (review = reviewOfOne()) != nullptr; }));
    disableThePlanOfOne(review);
    if (HasFatalFailure())
        return;

    const QString name = installed.value(QStringLiteral("name")).toString();
    ASSERT_TRUE(eventually([&] { return phone->package(name).value(QStringLiteral("enabled")).toInt() == 3; }))
        << "disabled for the user on the phone";
    Listed after;
    EXPECT_TRUE(eventually([&] {
        after = listed();
        return !rowTexts(candidates()).contains(label) && headerSubtitle() == after.header();
    })) << headerSubtitle().toStdString() << " | expected " << after.header().toStdString();
    EXPECT_EQ(after.safe.size(), before.safe.size() - 1);
    EXPECT_EQ(after.safeBytes, before.safeBytes - installed.value(QStringLiteral("codeSize")).toInteger());
}

// The same screen at the smallest window, where its controls scroll away with the list.
class SmallestWindowDebloatRoad : public DebloatRoad {
protected:
    QSize windowSize() const override { return MainWindow::kMinimumSize; }

    std::optional<QString> sidebarBadge() const
    {
        auto *sidebar = mainWindow()->findChild<SidebarView *>();
        SidebarItem *item = sidebar ? sidebar->item(AppRoute::debloat) : nullptr;
        return item ? item->badge() : std::nullopt;
    }
};

// One safe candidate ticked and "Отключить 1" confirmed in the plan's review, as the user does:
// the run takes the plan bar away, never leaving it on an empty plan, and the sidebar's badge
// with it; while the bar is drawn, a click on its button never lands on a row beneath it.
TEST_F(SmallestWindowDebloatRoad, ARunPlanTakesItsBarAndItsBadgeAway)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && !rowTexts(candidates()).isEmpty(); }));
    const QString safe = candidateOf({QStringLiteral("Безопасно")});
    ASSERT_FALSE(safe.isEmpty());
    clickRow(candidates(), safe);
    QWidget *review = nullptr;
    ASSERT_TRUE(eventually([&] { return (review = reviewOfOne()) != nullptr; })) << "the plan bar counts the one";
    EXPECT_EQ(sidebarBadge(), QStringLiteral("1"));
    disableThePlanOfOne(review);
    if (HasFatalFailure())
        return;

    // Until the bar has gone: what it says, and where a click on its button would land.
    QStringList said;
    QStringList strayed;
    ASSERT_TRUE(eventually([&] {
        QWidget *shown = lookup(QStringLiteral("debloatPlanBar"));
        if (!shown)
            return true;
        for (const QString &text : shownTexts(QString(), shown))
            if (text.endsWith(QStringLiteral(" приложений в плане")) && !said.contains(text))
                said << text;
        QWidget *button = lookup(QStringLiteral("Просмотреть план"), shown);
        QWidget *top = shown->window();
        const QPoint aim = button ? button->mapTo(top, button->rect().center()) : QPoint();
        const QRect host(shown->parentWidget()->mapTo(top, QPoint(0, 0)), shown->parentWidget()->size());
        QWidget *hit = button && host.contains(aim) ? top->childAt(aim) : nullptr;
        QAbstractItemView *list = candidates();
        if (hit && list && (hit == list->viewport() || list->viewport()->isAncestorOf(hit)))
            strayed << QStringLiteral("%1,%2").arg(aim.x()).arg(aim.y());
        return false;
    })) << "the plan bar stays after its plan ran: " << said.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("0 приложений в плане"))) << said.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(strayed.isEmpty()) << "a click on the bar's button would select a row at "
                                   << strayed.join(QStringLiteral(" ")).toStdString();
    EXPECT_EQ(sidebarBadge(), std::nullopt);
    const QString name = phonePackage(safe).value(QStringLiteral("name")).toString();
    EXPECT_TRUE(eventually([&] { return phone->package(name).value(QStringLiteral("enabled")).toInt() == 3; }))
        << "disabled for the user on the phone";
    // The list no longer offers it, and no bar comes back.
    EXPECT_TRUE(eventually([&] { return !rowTexts(candidates()).contains(safe); }));
    settle();
    EXPECT_TRUE(findAll(QStringLiteral("debloatPlanBar")).isEmpty());
    EXPECT_EQ(sidebarBadge(), std::nullopt);
}

// One safe candidate ticked and the list back at its top, as the user scrolls it: the plan bar
// lies on none of the controls above the list, and "Выбрать все безопасные" and "Снять выбор"
// take their clicks: the plan takes every safe system candidate, then empties.
TEST_F(SmallestWindowDebloatRoad, TheSelectionButtonsAboveTheListAreNeverUnderThePlanBar)
{
    goTo(AppRoute::debloat);
    QString ticked;
    tickASafeCandidate(&ticked);
    if (HasFatalFailure())
        return;
    wheelToTheListsTop();
    if (HasFatalFailure())
        return;
    QStringList faults = coveredOrSqueezed();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();

    // The ticked one stays in the plan, whether the system's or the user's.
    const int planned = safeSystemCandidates()
        + (phonePackage(ticked).value(QStringLiteral("system")).toBool() ? 0 : 1);
    ASSERT_GT(planned, 1);
    QWidget *bar = find(QStringLiteral("debloatPlanBar"));
    click(find(QStringLiteral("Выбрать все безопасные")));
    const QString counted = QStringLiteral("%1 приложений в плане").arg(planned);
    EXPECT_TRUE(eventually([&] { return shownTexts({}, bar).contains(counted); }))
        << "expected \"" << counted.toStdString() << "\": " << shownTexts({}, bar).join(QStringLiteral(" | ")).toStdString();
    settle();
    faults = coveredOrSqueezed();
    EXPECT_TRUE(faults.isEmpty()) << "with the plan grown:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();

    click(find(QStringLiteral("Снять выбор")));
    EXPECT_TRUE(eventually([&] { return findAll(QStringLiteral("debloatPlanBar")).isEmpty(); })) << "the plan empties";
}

// A window as short as it goes and wide, where the controls above the list scroll away and take
// one line at first.
class ShortWindowDebloatRoad : public DebloatRoad {
protected:
    QSize windowSize() const override { return QSize(MainWindow::kDefaultSize.width(), MainWindow::kMinimumSize.height()); }
};

// With a plan out, the legend shown and the list at its top, the window narrowed step by step to
// its least width and widened back: the controls wrap onto more lines and back, and at every width they end
// above the plan bar, drawn whole. The candidate is ticked with the keys: a click would have the
// list bring the clicked row into view a moment later, wherever the window's edge then is.
TEST_F(ShortWindowDebloatRoad, NarrowedWithAPlanOutTheControlsEndAboveThePlanBar)
{
    goTo(AppRoute::debloat);
    ASSERT_TRUE(eventually([&] { return candidates() && !rowTexts(candidates()).isEmpty(); }));
    // The legend of the risk levels too, whose lines the narrowing wraps onto more.
    click(find(QStringLiteral("Пояснение уровней риска")));
    settle();
    QAbstractItemView *list = candidates();
    const QString safe = candidateOf({QStringLiteral("Безопасно")});
    ASSERT_FALSE(safe.isEmpty());
    for (int press = 0; press < 40 && QApplication::focusWidget() != list; ++press)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Tab reaches the candidate list";
    const QStringList labels = rowTexts(list);
    for (int press = 0; press < labels.size() && labels.value(list->currentIndex().row()) != safe; ++press)
        key(Qt::Key_Down);
    ASSERT_EQ(labels.value(list->currentIndex().row()), safe);
    key(Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return reviewOfOne() != nullptr; })) << "the plan bar counts the one";
    settle();
    wheelToTheListsTop();
    if (HasFatalFailure())
        return;

    auto *fold = firstShown<ScrollAwayHeader>(find(QStringLiteral("debloatScreen")));
    ASSERT_TRUE(fold);
    const int wideHeight = fold->contentHeight(fold->width());
    int tallest = wideHeight;
    const auto check = [&](int width) {
        const QStringList faults = coveredOrSqueezed();
        EXPECT_TRUE(faults.isEmpty()) << "at " << width << " wide:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    };
    check(windowSize().width());
    const int least = MainWindow::kMinimumSize.width();
    QList<int> widths;
    for (int width = windowSize().width() - 40; width > least; width -= 40)
        widths << width;
    widths << least;
    for (int width : widths) {
        resizeWindow(QSize(width, windowSize().height()));
        settle();
        tallest = std::max(tallest, fold->contentHeight(fold->width()));
        check(width);
    }
    EXPECT_GT(tallest, wideHeight) << "the controls took more lines as the window narrowed";
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->minimum()) << "the list stays at its top";
    std::reverse(widths.begin(), widths.end());
    widths << windowSize().width();
    for (int width : widths) {
        resizeWindow(QSize(width, windowSize().height()));
        settle();
        check(width);
    }
}

// The sizes at which the Debloat screen is used, the smallest first.
const QSize kDebloatSizes[] = {MainWindow::kMinimumSize, QSize(1020, 700), QSize(1100, 700), MainWindow::kDefaultSize};

class DebloatSizesRoad : public DebloatRoad, public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }

    void keepPicture(const QString &step) const
    {
        const QString folder = QStringLiteral(KESTREL_BUILD_DIR "/screenshots/road");
        QDir().mkpath(folder);
        mainWindow()->grab().save(QStringLiteral("%1/debloat-plan-%2-%3x%4.png")
                                      .arg(folder, step)
                                      .arg(GetParam().width())
                                      .arg(GetParam().height()));
    }
};

// With a plan out, at each size: the list back at its top, one and two turns of the wheel down
// from there, the list scrolled further, the window narrowed while it is, and each control above
// the list reached backwards with Shift+Tab. At every step the plan bar lies on no control, and
// the controls above the list are drawn whole: moved up out of view, never squeezed. A control
// taking the focus shows whole.
TEST_P(DebloatSizesRoad, ThePlanBarCoversNoControlAndTheControlsMoveAwayWhole)
{
    const std::string size = std::to_string(GetParam().width()) + "x" + std::to_string(GetParam().height());
    const auto check = [&](const std::string &step) {
        const QStringList faults = coveredOrSqueezed();
        EXPECT_TRUE(faults.isEmpty()) << step << " at " << size << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        keepPicture(QString::fromStdString(step).section(QLatin1Char(':'), 0, 0).replace(QLatin1Char(' '), QLatin1Char('-')));
    };
    goTo(AppRoute::debloat);
    tickASafeCandidate();
    if (HasFatalFailure())
        return;
    QAbstractItemView *list = candidates();
    ASSERT_TRUE(list->hasFocus()) << "the click on a row focuses the list";
    wheelToTheListsTop();
    if (HasFatalFailure())
        return;
    check("the list at its top");
    for (const char *step : {"one turn down", "two turns down"}) {
        turnWheel(list->viewport(), 1);
        settle();
        check(step);
    }
    for (int turn = 0; turn < 40 && list->verticalScrollBar()->value() == 0; ++turn) {
        turnWheel(list->viewport(), 1);
        settle();
    }
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    check("the list scrolled");

    auto *fold = firstShown<ScrollAwayHeader>(find(QStringLiteral("debloatScreen")));
    ASSERT_TRUE(fold);
    if (GetParam().width() > MainWindow::kMinimumSize.width()) {
        const bool out = fold->height() == 0;
        resizeWindow(QSize(std::max(MainWindow::kMinimumSize.width(), GetParam().width() - 280), GetParam().height()));
        settle();
        check("narrowed while the list is scrolled");
        if (out)
            EXPECT_EQ(fold->height(), 0) << "out of view above a scrolled list, the controls stay out";
    }

    // Backwards from the list (past the plan bar's button) through the controls above it.
    QStringList reached;
    for (int press = 0; press < 16; ++press) {
        key(Qt::Key_Backtab);
        settle();
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !fold->isAncestorOf(focused)) {
            if (!reached.isEmpty())
                break;
            continue;
        }
        reached << GeometryWalk::describe(focused);
        EXPECT_EQ(GeometryWalk::shownPart(focused), GeometryWalk::inWindow(focused))
            << GeometryWalk::describe(focused).toStdString() << " takes the focus out of view";
        check("focused: " + GeometryWalk::describe(focused).toStdString());
    }
    EXPECT_TRUE(reached.contains(GeometryWalk::describe(find(QStringLiteral("Снять выбор")))))
        << "Shift+Tab from the list reached " << reached.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DebloatSizesRoad, ::testing::ValuesIn(kDebloatSizes),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
