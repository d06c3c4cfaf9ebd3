/*
 * Exercises the model's debloat workflow, from the package list down to adb commands. The tests
 * fill h->packages and set the risk filter, the search text, the selection and the action. They
 * then read the derived values: candidates, risk counts, reclaimable bytes and the plan. The plan
 * holds only selected names that are also visible, enabled candidates, and it keeps the
 * candidates' order. runDebloatPlan sends one pm disable-user call per plan item through h.fake.
 * It then removes the plan's names from the selection, whether the commands succeed or fail.
 */
#include "ModelHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Decimal megabytes, so the plan test's 94 * MB is the 90 MB of com.maker.mystery plus the 4 MB of
// com.android.nfc.
constexpr qint64 MB = 1'000'000;

// Only name, kind and state go through the constructor, and the size is set afterwards.
// std::nullopt stands for an unknown size. An empty label leaves displayName as the constructor
// made it.
AndroidPackage pkg(const QString &name, PackageKind kind, std::optional<qint64> size,
                   PackageState state = PackageState::enabled, const QString &label = {})
{
    AndroidPackage p(name, std::nullopt, kind, std::nullopt, state);
    p.apkSize = size;
    if (!label.isEmpty())
        p.displayName = label;
    return p;
}

// Keeps the items' order, so the tests can check ordering by comparing the names joined with
// commas.
QStringList names(const QList<DebloatPlanItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.package.name;
    return out;
}

// Safe: the analytics and ad rules, and user packages; review: unknown system packages;
// advanced: com.android.nfc; critical: com.android.settings.
QList<AndroidPackage> catalogue()
{
    // The .off and .gone entries share the analytics prefix and carry 70 MB each. If inactive
    // packages were counted, debloatSafeBytes would be 200 MB instead of 60 MB.
    return {
        pkg("com.android.nfc", PackageKind::system, 4 * MB),
        pkg("com.android.settings", PackageKind::system, 30 * MB),
        pkg("com.maker.mystery", PackageKind::system, 90 * MB),
        pkg("com.user.game", PackageKind::user, 10 * MB, PackageState::enabled, "Игра"),
        pkg("com.vendor.adservice", PackageKind::system, std::nullopt),
        pkg("com.vendor.analytics", PackageKind::system, 50 * MB),
        pkg("com.vendor.analytics.off", PackageKind::system, 70 * MB, PackageState::disabled),
        pkg("com.vendor.analytics.gone", PackageKind::system, 70 * MB, PackageState::removedForUser),
    };
}

// With no packages, highestRisk() of the empty plan falls back to RemovalRisk::safe and the byte
// total is 0.
TEST(Debloat, EmptyCatalogue)
{
    ModelHarness h;
    EXPECT_TRUE(h->debloatCandidates().isEmpty());
    EXPECT_TRUE(h->debloatRiskCounts().isEmpty());
    const DebloatPlan plan = h->debloatPlan();
    EXPECT_TRUE(plan.items.isEmpty());
    EXPECT_EQ(plan.highestRisk(), RemovalRisk::safe);
    EXPECT_EQ(plan.reclaimableBytes(), 0);
}

// Worked order for the first case: analytics (50 MB), game (10 MB) and adservice (unknown size,
// counted as 0) all share the lowest risk. The review-risk mystery package comes after them
// despite its 90 MB. An empty risk set shows every risk, and leading or trailing blanks in the
// search are ignored.
TEST(Debloat, CandidatesFilterAndOrderTable)
{
    ModelHarness h;
    h->packages.set(catalogue());
    struct Case { QSet<RemovalRisk> risks; QString search; QStringList expected; };
    const Case cases[] = {
        // Lower risk first, then larger size; an unknown size counts as 0. Inactive packages never appear.
        {{RemovalRisk::safe, RemovalRisk::review},
         {},
         {"com.vendor.analytics", "com.user.game", "com.vendor.adservice", "com.maker.mystery"}},
        {{},
         {},
         {"com.vendor.analytics", "com.user.game", "com.vendor.adservice", "com.maker.mystery", "com.android.nfc",
          "com.android.settings"}},
        {{RemovalRisk::critical}, {}, {"com.android.settings"}},
        {{}, QStringLiteral("  игра "), {"com.user.game"}},                  // display name, any case
        {{}, QStringLiteral("VENDOR.AD"), {"com.vendor.adservice"}},          // package name
        {{}, QStringLiteral("сбор АНАЛИТИКИ"), {"com.vendor.analytics"}},    // summary, other case
        {{}, QStringLiteral("пользовательские функции не"), {}},             // only in the consequence
    };
    // Each case sets both the filter and the search, so nothing carries over from the previous
    // case. The search text labels any failure.
    for (const Case &c : cases) {
        h->debloatRiskFilter.set(c.risks);
        h->debloatSearchText.set(c.search);
        EXPECT_EQ(names(h->debloatCandidates()).join(u','), c.expected.join(u',')) << c.search.toStdString();
    }
    // The counts ignore filter and search, and count only enabled packages.
    const QHash<RemovalRisk, int> counts = h->debloatRiskCounts();
    // The three are com.vendor.analytics, com.user.game and com.vendor.adservice. The two inactive
    // analytics packages are left out.
    EXPECT_EQ(counts.value(RemovalRisk::safe), 3);
    EXPECT_EQ(counts.value(RemovalRisk::review), 1);
    EXPECT_EQ(counts.value(RemovalRisk::advanced), 1);
    EXPECT_EQ(counts.value(RemovalRisk::critical), 1);
    // The space to free is that of the same safe packages, the user's too; the filter plays no part.
    EXPECT_EQ(h->debloatSafeBytes(), 60 * MB);
}

// Each size is close to the qint64 maximum, so adding the two would overflow. The sum is clamped
// at the maximum instead.
TEST(Debloat, SafeBytesSaturateInsteadOfOverflowing)
{
    ModelHarness h;
    EXPECT_EQ(h->debloatSafeBytes(), 0);
    const qint64 huge = std::numeric_limits<qint64>::max() - 10;
    h->packages.set({pkg("com.user.one", PackageKind::user, huge), pkg("com.user.two", PackageKind::user, huge)});
    EXPECT_EQ(h->debloatSafeBytes(), std::numeric_limits<qint64>::max());
}

// An empty risk filter shows all risks, so both toggled system packages become plan items.
TEST(Debloat, PlanFollowsSelectionFilterAndAction)
{
    ModelHarness h;
    h->packages.set(catalogue());
    h->debloatRiskFilter.set({});
    h->toggleDebloatSelection("com.android.nfc");
    h->toggleDebloatSelection("com.maker.mystery");
    h->toggleDebloatSelection("com.vendor.analytics.off"); // selected, but not enabled
    DebloatPlan plan = h->debloatPlan();
    // The plan follows candidate order (review before advanced), not the order of the toggles.
    EXPECT_EQ(names(plan.items), (QStringList{"com.maker.mystery", "com.android.nfc"}));
    EXPECT_EQ(plan.action, PresetAction::disable);
    EXPECT_EQ(plan.highestRisk(), RemovalRisk::advanced);
    // criticalItems() holds one entry although the highest risk in the plan is only advanced.
    EXPECT_EQ(plan.criticalItems().size(), 1);
    EXPECT_EQ(plan.reclaimableBytes(), 94 * MB);

    // Search hides nfc from the plan but leaves it in the selection.
    h->debloatSearchText.set(QStringLiteral("mystery"));
    EXPECT_EQ(names(h->debloatPlan().items), QStringList{"com.maker.mystery"});
    EXPECT_TRUE(h->debloatSelection().contains("com.android.nfc")); // hidden, still selected
    h->debloatSearchText.set(QString());
    // Changing the action changes only plan.action; the two items stay.
    h->debloatAction.set(PresetAction::uninstall);
    EXPECT_EQ(h->debloatPlan().items.size(), 2);
    EXPECT_EQ(h->debloatPlan().action, PresetAction::uninstall);

    // The second toggle removes nfc. Excluding an unknown name does nothing. The inactive .off
    // package stays selected, although it never reaches the plan.
    h->toggleDebloatSelection("com.android.nfc");
    h->excludeFromPlan("com.maker.mystery");
    h->excludeFromPlan("com.not.there");
    EXPECT_EQ(h->debloatSelection(), QSet<QString>{"com.vendor.analytics.off"});
    h->clearDebloatSelection();
    EXPECT_TRUE(h->debloatSelection().isEmpty());
}

// The existing nfc selection is kept. com.user.game is left out because it is a user package, even
// though its risk is RemovalRisk::safe.
TEST(Debloat, SelectAllSafeTakesOnlyVisibleSafeSystemPackages)
{
    ModelHarness h;
    h->packages.set(catalogue());
    h->debloatSelection.set({"com.android.nfc"});
    h->selectAllSafeForDebloat();
    EXPECT_EQ(h->debloatSelection(), (QSet<QString>{"com.android.nfc", "com.vendor.analytics", "com.vendor.adservice"}));

    h->debloatSelection.set({});
    // With only review visible, no package at RemovalRisk::safe is on screen, so nothing is added.
    h->debloatRiskFilter.set({RemovalRisk::review});
    h->selectAllSafeForDebloat();
    EXPECT_TRUE(h->debloatSelection().isEmpty());

    // The search narrows the visible safe packages to adservice alone.
    h->debloatRiskFilter.set({RemovalRisk::safe});
    h->debloatSearchText.set(QStringLiteral("adservice"));
    h->selectAllSafeForDebloat();
    EXPECT_EQ(h->debloatSelection(), QSet<QString>{"com.vendor.adservice"});
}

// The only selected name is inactive, so the plan is empty. Running it leaves the review open and
// issues no adb call; settleCommands waits for any background work before the check.
TEST(Debloat, EmptyPlanDoesNotRun)
{
    ModelHarness h;
    h->packages.set(catalogue());
    h->isDebloatReviewPresented.set(true);
    h->debloatSelection.set({"com.vendor.analytics.off"}); // selected, but no candidate
    h->runDebloatPlan();
    EXPECT_TRUE(h->isDebloatReviewPresented());
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

} // namespace

namespace {

// The filter hides com.android.nfc (advanced), so the plan is analytics, game and mystery in
// candidate order. The game's disable fails with exit 1, yet mystery is still disabled after it.
// The run continues past a failure and records the operation as not succeeded.
TEST(Debloat, RunExecutesThePlanAndUnselectsItsNames)
{
    ModelHarness h;
    h->devices.set({AndroidDevice{"SER1", "device", "Pixel", "1"}});
    h->selectedDeviceID.set(QStringLiteral("SER1"));
    h->packages.set(catalogue());
    h->debloatRiskFilter.set({RemovalRisk::safe, RemovalRisk::review});
    h->debloatSelection.set({"com.vendor.analytics", "com.user.game", "com.maker.mystery", "com.android.nfc"});
    h->isDebloatReviewPresented.set(true);
    // Every call not scripted otherwise gets the default empty reply.
    h.fake.setDefault({});
    // Prefix of each disable command: pm disable-user for user 0 on SER1. The package name is
    // appended as the last argument.
    const QStringList disable{"-s", "SER1", "shell", "pm", "disable-user", "--user", "0"};
    h.fake.on(disable + QStringList{"com.user.game"}, {.err = "boom", .exit = 1});
    h->runDebloatPlan();
    EXPECT_FALSE(h->isDebloatReviewPresented());
    h->toggleDebloatSelection("com.vendor.adservice"); // chosen while the plan runs
    // The first wait ends once the operation is recorded. The second waits until the failed
    // package has also left the selection.
    ASSERT_TRUE(waitUntil([&] { return !h->recentOperations().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !h->debloatSelection().contains("com.user.game"); }));
    // Only disable-user calls are compared, because the run also issues other adb calls, such as
    // reading the package list again.
    QList<QStringList> disables;
    for (const QStringList &c : h.fake.calls())
        if (c.contains(QStringLiteral("disable-user")))
            disables << c;
    EXPECT_EQ(disables, (QList<QStringList>{disable + QStringList{"com.vendor.analytics"},
                                            disable + QStringList{"com.user.game"},
                                            disable + QStringList{"com.maker.mystery"}}));
    EXPECT_FALSE(h->recentOperations().first().succeeded);
    // The three that ran left the selection, the hidden one and the new one stay.
    EXPECT_EQ(h->debloatSelection(), (QSet<QString>{"com.android.nfc", "com.vendor.adservice"}));
}

} // namespace

namespace {

// The plan's names leave the selection as soon as its commands ran, before the package list is
// read again: that list shows them disabled, so out of the plan, and a selection still holding
// them would leave the plan counting 0 while the Debloat badge still counts them.
TEST(Debloat, RunUnselectsItsNamesBeforeThePackageListIsReadAgain)
{
    // Only com.vendor.analytics is selected, and the default filter includes its risk, so the plan
    // is that one package.
    ModelHarness h;
    h->devices.set({AndroidDevice{"SER1", "device", "Pixel", "1"}});
    h->selectedDeviceID.set(QStringLiteral("SER1"));
    h->packages.set(catalogue());
    h->debloatSelection.set({"com.vendor.analytics"});
    h.fake.setDefault({});
    // The reply copies pm's output for a successful disable.
    h.fake.on({"-s", "SER1", "shell", "pm", "disable-user", "--user", "0", "com.vendor.analytics"},
              {.out = QStringLiteral("Package com.vendor.analytics new state: disabled-user\n")});
    // The re-read of the third-party list is gated, so it stays pending until the gate opens. That
    // lets the test look at the selection in the middle of the refresh.
    const QStringList listing{"-s", "SER1", "shell", "pm", "list", "packages", "-f", "-3", "--user", "0"};
    h.fake.on(listing, {.gate = QStringLiteral("listing")});
    h->runDebloatPlan();
    // Waits until the listing has been requested, which means the disable has finished.
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().contains(listing); })) << "the list is read again";
    EXPECT_TRUE(h->debloatSelection().isEmpty()) << "selected while the list is read";
    // Releasing the gate lets the re-read finish. The selection must still be empty after the new
    // list arrives.
    h.fake.open(QStringLiteral("listing"));
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h->debloatSelection().isEmpty());
    EXPECT_TRUE(h->recentOperations().first().succeeded);
}

} // namespace
