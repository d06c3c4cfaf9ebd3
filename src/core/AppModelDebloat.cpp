/*
 * Builds and runs the debloat plan from the model's package list. debloatCandidates filters
 * enabled packages by risk filter and search text and orders them. debloatPlan keeps only
 * candidates whose names are in debloatSelection, so a selected package leaves the plan once it is
 * no longer a candidate. runDebloatPlan hands the plan's names to runDebloatNames, which applies
 * the action, removes those names from the selection and refreshes the package list only if the
 * action ran.
 */
#include "AppModel.h"


#include <QPointer>

#include <algorithm>
#include <limits>

QList<DebloatPlanItem> AppModel::debloatCandidates() const
{
    // Trimmed, so a query of only spaces counts as empty and matches every package.
    const QString query = debloatSearchText().trimmed();
    const QSet<RemovalRisk> &risks = debloatRiskFilter();
    QList<DebloatPlanItem> items;
    for (const AndroidPackage &p : packages()) {
        if (p.state != PackageState::enabled)
            continue;
        const DebloatVerdict &verdict = p.risk();
        // An empty risk filter means no filtering, so every risk passes.
        if (!risks.isEmpty() && !risks.contains(verdict.risk))
            continue;
        // Case-insensitive; a match in display name, package name or verdict summary keeps the
        // package.
        if (!query.isEmpty() && !p.displayName.contains(query, Qt::CaseInsensitive)
            && !p.name.contains(query, Qt::CaseInsensitive) && !verdict.summary.contains(query, Qt::CaseInsensitive))
            continue;
        items.append(DebloatPlanItem{p, verdict});
    }
    // Orders by risk, lower enum value first, then by APK size descending, with an unknown size
    // counted as 0; stable_sort keeps package-list order among ties, e.g. two safe packages of 5
    // MB and unknown size come out 5 MB first.
    std::stable_sort(items.begin(), items.end(), [](const DebloatPlanItem &a, const DebloatPlanItem &b) {
        if (a.verdict.risk != b.verdict.risk)
            return a.verdict.risk < b.verdict.risk;
        return a.package.apkSize.value_or(0) > b.package.apkSize.value_or(0);
    });
    return items;
}

// Counts every enabled package by risk, ignoring search text and risk filter, so the counts do not
// change while the user filters.
QHash<RemovalRisk, int> AppModel::debloatRiskCounts() const
{
    QHash<RemovalRisk, int> counts;
    for (const AndroidPackage &p : packages())
        if (p.state == PackageState::enabled)
            ++counts[p.risk().risk];
    return counts;
}

qint64 AppModel::debloatSafeBytes() const
{
    qint64 total = 0;
    // Negative sizes count as 0; a sum that would overflow returns the qint64 maximum instead of
    // wrapping.
    for (const AndroidPackage &p : packages())
        if (p.state == PackageState::enabled && p.risk().risk == RemovalRisk::safe
            && __builtin_add_overflow(total, std::max<qint64>(0, p.apkSize.value_or(0)), &total))
            return std::numeric_limits<qint64>::max(); // sizes come from the device: saturate
    return total;
}

DebloatPlan AppModel::debloatPlan() const
{
    return debloatPlan(debloatCandidates());
}

// Taken by value so items can be moved into the plan, which keeps candidate order.
DebloatPlan AppModel::debloatPlan(QList<DebloatPlanItem> candidates) const
{
    DebloatPlan plan;
    plan.action = debloatAction();
    for (DebloatPlanItem &item : candidates)
        if (debloatSelection().contains(item.package.name))
            plan.items.append(std::move(item));
    return plan;
}

void AppModel::toggleDebloatSelection(QString packageName)
{
    debloatSelection.mutate([&](QSet<QString> &s) {
        // remove returns false when the name was absent, so one call either deselects or selects.
        if (!s.remove(packageName))
            s.insert(packageName);
    });
}

// Adds to the existing selection; only safe system packages among the current candidates qualify,
// so search text and risk filter limit what is added.
void AppModel::selectAllSafeForDebloat()
{
    QSet<QString> selection = debloatSelection();
    for (const DebloatPlanItem &item : debloatCandidates())
        if (item.verdict.risk == RemovalRisk::safe && item.package.kind == PackageKind::system)
            selection.insert(item.package.name);
    debloatSelection.set(std::move(selection));
}

void AppModel::clearDebloatSelection()
{
    debloatSelection.set({});
}

void AppModel::excludeFromPlan(QString packageName)
{
    // Returns early so an absent name causes no mutate.
    if (!debloatSelection().contains(packageName))
        return;
    debloatSelection.mutate([&](QSet<QString> &s) { s.remove(packageName); });
}

void AppModel::runDebloatPlan()
{
    const DebloatPlan plan = debloatPlan();
    // An empty plan leaves the review state as it was.
    if (plan.items.isEmpty())
        return;
    isDebloatReviewPresented.set(false);
    QStringList names;
    for (const DebloatPlanItem &item : plan.items)
        names << item.package.name;
    runDebloatNames(packageAction(plan.action), names); // runs on by itself
}

QCoro::Task<void> AppModel::runDebloatNames(PackageAction action, QStringList names)
{
    QPointer<AppModel> self(this);
    const bool ran = co_await applyPackageAction(action, names);
    if (!self)
        co_return;
    // The plan has run: its names leave before the package list is read again, which would
    // otherwise show them no longer enabled, so out of the plan, while still selected.
    debloatSelection.mutate([&](QSet<QString> &s) {
        for (const QString &n : names)
            s.remove(n);
    });
    // The selection was cleared whether or not the action ran; only the refresh depends on it.
    if (ran)
        co_await refreshAfterPackageAction();
}

void AppModel::clearDebloatDeviceState()
{
    debloatSelection.set({});
    isDebloatReviewPresented.set(false);
}
