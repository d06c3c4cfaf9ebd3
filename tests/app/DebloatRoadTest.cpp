#include "AppTest.h"

#include "bridge/Bytes.h"
#include "design/DeckParagraph.h"
#include "design/DeckSegmented.h"
#include "design/ScreenHeader.h"
#include "shell/MainWindow.h"
#include "shell/SidebarItem.h"
#include "shell/SidebarView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonObject>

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

} // namespace
