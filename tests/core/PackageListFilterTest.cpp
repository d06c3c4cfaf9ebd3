/*
 * Checks displayedPackages, which filters and sorts the catalogue by sortOrder and sortAscending,
 * searchText, packageFilter and the toggled state and risk sets, and checks the counters taken
 * over the whole catalogue. pkg builds packages with optional metadata and size, and catalogue
 * returns six of them in a fixed order that equal sort keys keep. The boolean passed to
 * displayedPackages, hasActiveFilters and savedFilter says whether risk levels are shown. When it
 * is false, risk filters are ignored but kept.
 */
#include "ModelHarness.h"

#include <gtest/gtest.h>

namespace {

// A null label gives no metadata. Without a size, the metadata carries 0, so apkSize is reset to
// nullopt afterwards to mean the size is unknown.
AndroidPackage pkg(const char *name, const char *label, PackageKind kind, PackageState state = PackageState::enabled,
                   std::optional<qint64> size = std::nullopt)
{
    std::optional<PackageMetadata> meta;
    if (label)
        meta = PackageMetadata{QString::fromUtf8(name), QString::fromUtf8(label), size.value_or(0), std::nullopt};
    AndroidPackage p(QString::fromUtf8(name), QStringLiteral("/a.apk"), kind, meta, state);
    if (!size)
        p.apkSize = std::nullopt;
    return p;
}

QStringList names(const QList<AndroidPackage> &list)
{
    QStringList result;
    for (const auto &p : list)
        result << p.name;
    return result;
}

// Catalogue order matters for the stable sorts; risks from the catalogue:
// gms critical, launcher3 critical, camera2 advanced, youtube safe, org.* fallbacks.
QList<AndroidPackage> catalogue()
{
    return {
        pkg("org.example.notes", "заметки", PackageKind::user, PackageState::enabled, 300),
        pkg("com.google.android.youtube", "YouTube", PackageKind::system, PackageState::enabled, 900),
        pkg("com.google.android.gms", "Сервисы", PackageKind::system, PackageState::disabled, 5000),
        pkg("com.android.camera2", "Камера", PackageKind::system, PackageState::enabled),
        pkg("org.example.Notes2", "Заметки", PackageKind::user, PackageState::removedForUser),
        pkg("com.android.launcher3", "Launcher", PackageKind::system, PackageState::enabled, 100),
    };
}

TEST(PackageListFilter, SortOrdersAndDirections)
{
    ModelHarness h;
    h->packages.set(catalogue());
    // Each case gives a sort, a direction and the names expected in that order.
    struct Case { PackageSort sort; bool ascending; QStringList expected; };
    const QList<Case> cases = {
        // Case-insensitive equals keep catalogue order; Cyrillic sorts before Latin.
        {PackageSort::name, true, {"org.example.notes", "org.example.Notes2", "com.android.camera2", "com.google.android.gms",
                                   "com.android.launcher3", "com.google.android.youtube"}},
        {PackageSort::name, false, {"com.google.android.youtube", "com.android.launcher3", "com.google.android.gms",
                                    "com.android.camera2", "org.example.Notes2", "org.example.notes"}},
        {PackageSort::packageID, true, {"com.android.camera2", "com.android.launcher3", "com.google.android.gms",
                                        "com.google.android.youtube", "org.example.notes", "org.example.Notes2"}},
        {PackageSort::size, true, {"com.google.android.gms", "com.google.android.youtube", "org.example.notes",
                                   "com.android.launcher3", "com.android.camera2", "org.example.Notes2"}},
        {PackageSort::size, false, {"org.example.Notes2", "com.android.camera2", "com.android.launcher3",
                                    "org.example.notes", "com.google.android.youtube", "com.google.android.gms"}},
        {PackageSort::risk, true, {"com.google.android.gms", "com.android.launcher3", "com.android.camera2",
                                   "org.example.notes", "org.example.Notes2", "com.google.android.youtube"}},
        {PackageSort::state, true, {"com.google.android.gms", "org.example.notes", "com.android.camera2",
                                    "com.android.launcher3", "com.google.android.youtube", "org.example.Notes2"}},
    };
    for (const Case &c : cases) {
        h->sortOrder.set(c.sort);
        h->sortAscending.set(c.ascending);
        EXPECT_EQ(names(h->displayedPackages(true)), c.expected)
            << rawValue(c.sort).toStdString() << " " << c.ascending;
    }
}

TEST(PackageListFilter, FiltersWorkTogether)
{
    ModelHarness h;
    h->packages.set(catalogue());
    // Whitespace-only search text counts as no filter.
    h->searchText.set(QStringLiteral("  \n"));
    EXPECT_FALSE(h->hasActiveFilters(true));
    EXPECT_EQ(h->displayedPackages(true).size(), 6);

    // The search is trimmed and case-insensitive and matches package names.
    h->searchText.set(QStringLiteral(" GOOGLE "));
    EXPECT_EQ(names(h->displayedPackages(true)), (QStringList{"com.google.android.gms", "com.google.android.youtube"}));
    h->searchText.set(QStringLiteral("камер")); // the label only
    EXPECT_EQ(names(h->displayedPackages(true)), QStringList{"com.android.camera2"});

    // Search "o", system kind, enabled or disabled state and critical risk leave gms and
    // launcher3. Removing `disabled` from the state set then drops gms.
    h->searchText.set(QStringLiteral("o"));
    h->packageFilter.set(PackageFilter::system);
    h->toggleStateFilter(PackageState::enabled);
    h->toggleStateFilter(PackageState::disabled);
    h->toggleRiskFilter(RemovalRisk::critical);
    EXPECT_EQ(names(h->displayedPackages(true)), (QStringList{"com.google.android.gms", "com.android.launcher3"}));
    h->toggleStateFilter(PackageState::disabled);
    EXPECT_EQ(names(h->displayedPackages(true)), QStringList{"com.android.launcher3"});
    h->toggleStateFilter(PackageState::disabled);
    EXPECT_EQ(h->stateFilters(), (QSet<PackageState>{PackageState::enabled, PackageState::disabled}));

    h->sortOrder.set(PackageSort::size);
    // The search, kind and state filters are still set here, so filters are active.
    EXPECT_TRUE(h->hasActiveFilters(true));
    // Clearing filters resets search and filters but keeps the sort order.
    h->clearFilters();
    EXPECT_FALSE(h->hasActiveFilters(true));
    EXPECT_EQ(h->sortOrder(), PackageSort::size);
    EXPECT_EQ(h->searchText(), QString());
    EXPECT_EQ(h->displayedPackages(true).size(), 6);
}

// With the risk levels hidden the user can neither see nor change the risk filters: they hide
// nothing, count as no filter and go into no saved filter. They are kept, and in force again
// once the levels are shown.
TEST(PackageListFilter, RiskFiltersAreOutOfForceWhileTheRiskLevelsAreHidden)
{
    ModelHarness h;
    h->packages.set(catalogue());
    h->toggleRiskFilter(RemovalRisk::critical);
    const QStringList critical{"com.google.android.gms", "com.android.launcher3"};
    EXPECT_EQ(names(h->displayedPackages(true)), critical);
    EXPECT_TRUE(h->hasActiveFilters(true));
    EXPECT_EQ(h->savedFilter(QStringLiteral("f"), true).risks, QList<int>{rawValue(RemovalRisk::critical)});

    // With risk levels hidden, the critical filter hides nothing and is left out of the saved
    // filter.
    EXPECT_EQ(h->displayedPackages(false).size(), 6);
    EXPECT_FALSE(h->hasActiveFilters(false));
    EXPECT_TRUE(h->savedFilter(QStringLiteral("f"), false).risks.isEmpty());
    h->packageFilter.set(PackageFilter::system);
    EXPECT_TRUE(h->hasActiveFilters(false)) << "the filters still shown count";
    EXPECT_EQ(h->displayedPackages(false).size(), 4);

    // The hidden risk filter is kept and takes effect again once levels are shown.
    EXPECT_EQ(h->riskFilters(), QSet<RemovalRisk>{RemovalRisk::critical});
    EXPECT_EQ(names(h->displayedPackages(true)), critical);
}

TEST(PackageListFilter, CountsOverTheWholeCatalogue)
{
    ModelHarness h;
    EXPECT_EQ(h->reclaimableBytes(), 0);
    EXPECT_EQ(h->userPackageCount() + h->systemPackageCount(), 0);
    auto list = catalogue();
    list << pkg("com.netflix.mediaclient", nullptr, PackageKind::system)            // safe, unknown size
         << pkg("com.spotify.music", "Spotify", PackageKind::system, PackageState::removedForUser, 70);
    h->packages.set(list);
    // Counters ignore the search text and cover the whole catalogue.
    h->searchText.set(QStringLiteral("nothing matches"));
    EXPECT_EQ(h->userPackageCount(), 2);
    // The four system packages of the catalogue plus the two added ones give 6.
    EXPECT_EQ(h->systemPackageCount(), 6);
    EXPECT_EQ(h->disabledPackageCount(), 1);
    EXPECT_EQ(h->removedPackageCount(), 2);
    EXPECT_EQ(h->reclaimableCount(), 2); // youtube and netflix; the removed one never counts
    // Only youtube's 900 bytes count, because netflix's size is unknown.
    EXPECT_EQ(h->reclaimableBytes(), 900);
}

TEST(PackageListFilter, ReclaimableBytesSaturateInsteadOfOverflowing)
{
    ModelHarness h;
    const qint64 huge = std::numeric_limits<qint64>::max() - 10;
    // Each size is near the qint64 maximum, so their sum would overflow. The total is held at the
    // maximum instead.
    h->packages.set({pkg("com.netflix.mediaclient", "A", PackageKind::system, PackageState::enabled, huge),
                     pkg("com.spotify.music", "B", PackageKind::system, PackageState::enabled, huge)});
    EXPECT_EQ(h->reclaimableCount(), 2);
    EXPECT_EQ(h->reclaimableBytes(), std::numeric_limits<qint64>::max());
}

} // namespace
