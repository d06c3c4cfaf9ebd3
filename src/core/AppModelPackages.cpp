/*
 * Builds the package catalogue for the selected device. refreshPackages lists user and system
 * packages for user 0 while reading package states. It adds names the states know but the listings
 * lack as removed for the user, trims the selection to the names that remain and publishes a list
 * sorted by name. It then merges metadata, from a per-serial cache or the helper, and publishes
 * the final list sorted by display name. After every await a generation-and-device check lets only
 * the newest refresh write. The other methods build the list query from the filter properties and
 * convert filters to and from SavedFilter.
 */
#include "AppModel.h"

#include <QPointer>

#include <algorithm>

namespace {

// Named user 0: a listing that spans all users is refused whole ("Shell does not have permission
// to access user 150") on phones with a Secure Folder or a work profile closed to debugging.
QStringList listingArguments(const char *kindFlag)
{
    // -f adds the APK path, giving lines of the form "package:path=name", which parsePackages
    // splits at the last '='.
    return {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
            QStringLiteral("-f"), QString::fromLatin1(kindFlag), QStringLiteral("--user"), QStringLiteral("0")};
}

} // namespace

bool AppModel::isCurrentPackageRefresh(quint64 generation, const QString &serial) const
{
    // A refresh is current only if no newer refresh started, the same serial is still selected and
    // its device is still ready.
    if (packageRefreshGeneration != generation || selectedDeviceID() != serial)
        return false;
    const auto device = selectedDevice();
    return device && device->isReady();
}

QCoro::Task<void> AppModel::refreshPackages(bool forceMetadata)
{
    const auto device = selectedDevice();
    if (!service || !device || !device->isReady())
        co_return;

    QPointer<AppModel> self(this);
    const QString serial = device->id;
    // Incremented before the first await, so a later call makes every remaining write of this one
    // stop at its next check.
    const quint64 generation = ++packageRefreshGeneration;
    const ADBService adb = *service;
    // Busy until this refresh ends, however it ends; a device change ends its share at once.
    BusyLedger::Token busy = busyLedger.begin();
    // A running batch keeps its status line until it ends.
    const auto setStatus = [this](const QString &text) {
        // Nothing is written while any untilDone token, such as a package-action batch, is
        // running.
        if (busyLedger.running(BusyLedger::Lifetime::untilDone) == 0)
            statusText.set(text);
    };
    setStatus(QStringLiteral("Загрузка приложений…"));

    // All three requests start before the first await, so they run together.
    auto userRun = adb.run(listingArguments("-3"), serial);
    auto systemRun = adb.run(listingArguments("-s"), serial);
    auto statesRun = adb.packageStates(serial);
    const CommandResult userListing = co_await std::move(userRun);
    const CommandResult systemListing = co_await std::move(systemRun);
    const PackageStates states = co_await std::move(statesRun);
    if (!self)
        co_return;
    if (!isCurrentPackageRefresh(generation, serial))
        co_return; // a newer refresh or the reset owns the state now

    appendLog(QStringLiteral("$ pm list packages -f -3 --user 0"));
    appendLog(QStringLiteral("$ pm list packages -f -s --user 0"));
    for (const CommandResult *listing : {&userListing, &systemListing})
        if (!listing->succeeded())
            appendLog(listing->combinedOutput());
    // If either listing fails, the previous package list stays untouched; the failed outputs were
    // already logged above.
    if (!userListing.succeeded() || !systemListing.succeeded()) {
        setStatus(QStringLiteral("Не удалось получить список приложений"));
        co_return;
    }

    const QList<AndroidPackage> user = parsePackages(userListing.stdOut, PackageKind::user);
    const QList<AndroidPackage> system = parsePackages(systemListing.stdOut, PackageKind::system);
    QSet<QString> listedNames;
    for (const auto *part : {&user, &system})
        for (const AndroidPackage &p : *part)
            listedNames.insert(p.name);
    QStringList removedNames;
    // A name the states know but neither listing shows is taken as removed for user 0; sorting
    // keeps these entries in a fixed order at the end of `listed`.
    for (const QString &name : states.known)
        if (!listedNames.contains(name))
            removedNames << name;
    std::sort(removedNames.begin(), removedNames.end());

    QList<AndroidPackage> listed = user + system;
    // Indices from removedStart onward are the removed entries, and the state loop below relies on
    // that.
    const qsizetype removedStart = listed.size();
    for (const QString &name : removedNames)
        listed.append(AndroidPackage(name, std::nullopt, PackageKind::system, std::nullopt, PackageState::removedForUser));

    appendLog(QStringLiteral("Пакеты: пользовательских %1, системных %2").arg(user.size()).arg(system.size()));
    if (!states.disabled.isEmpty() || !removedNames.isEmpty())
        appendLog(QStringLiteral("Отключено: %1, удалено для пользователя: %2")
                      .arg(states.disabled.size())
                      .arg(removedNames.size()));

    QList<AndroidPackage> plain = listed;
    std::stable_sort(plain.begin(), plain.end(),
                     [](const AndroidPackage &a, const AndroidPackage &b) { return a.name < b.name; });
    // The first publish shows the packages sorted by name before the metadata has arrived.
    packages.set(plain);
    QSet<QString> keptSelection = selectedPackageIDs();
    // The selection keeps only names still present, listed or removed; selecting {a, b} when b has
    // vanished leaves {a}.
    keptSelection.intersect(QSet<QString>(listedNames).unite(QSet<QString>(removedNames.begin(), removedNames.end())));
    selectedPackageIDs.set(keptSelection);

    QHash<QString, PackageMetadata> metadata;
    bool freshMetadata = false;
    // The cache is reused unless forceMetadata is set. An empty helper answer leaves the cache as
    // it was, and whatever it already held for this serial is still used.
    if (!forceMetadata && metadataCache.contains(serial)) {
        metadata = metadataCache.value(serial);
    } else {
        setStatus(QStringLiteral("Получение названий, иконок и размеров…"));
        appendLog(QStringLiteral("$ metadata-helper"));
        const PackageMetadataAnswer answer = co_await adb.loadPackageMetadata(serial);
        if (!self)
            co_return;
        if (!isCurrentPackageRefresh(generation, serial))
            co_return;
        if (!answer.metadata.isEmpty()) {
            metadataCache.insert(serial, answer.metadata);
            // metadataGeneration goes up only for a forced reload that returned data.
            freshMetadata = forceMetadata;
            appendLog(QStringLiteral("Метаданные получены: %1").arg(answer.metadata.size()));
        } else {
            const QString error = answer.result.stdErr.trimmed();
            appendLog(error.isEmpty() ? QStringLiteral("Метаданные недоступны")
                                      : QStringLiteral("Метаданные недоступны: ") + error);
        }
        metadata = metadataCache.value(serial);
    }

    QList<AndroidPackage> final;
    final.reserve(listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const AndroidPackage &p = listed[i];
        const auto record = metadata.constFind(p.name);
        // Removed wins over disabled, and disabled over enabled.
        const PackageState state = i >= removedStart           ? PackageState::removedForUser
            : states.disabled.contains(p.name)                   ? PackageState::disabled
                                                                 : PackageState::enabled;
        final.append(AndroidPackage(p.name, p.apkPath, p.kind,
                                    record == metadata.constEnd() ? std::nullopt : std::optional(*record), state));
    }
    sortByDisplayName(final);
    if (freshMetadata)
        metadataGeneration.set(metadataGeneration() + 1);
    packages.set(final);
    // The second count is the number of metadata entries received, not how many listed packages
    // matched one.
    setStatus(QStringLiteral("Приложений: %1, с метаданными: %2").arg(final.size()).arg(metadata.size()));
}

PackageListQuery AppModel::packageListQuery(bool riskLevelsShown) const
{
    // Risk filters count only while risk levels are shown; otherwise the query carries an empty
    // set.
    return PackageListQuery{searchText(), packageFilter(), stateFilters(),
                            riskLevelsShown ? riskFilters() : QSet<RemovalRisk>(), sortOrder(), sortAscending()};
}

QList<AndroidPackage> AppModel::displayedPackages(bool riskLevelsShown) const
{
    return ::displayedPackages(packages(), packageListQuery(riskLevelsShown));
}

bool AppModel::hasActiveFilters(bool riskLevelsShown) const
{
    return packageListQuery(riskLevelsShown).hasActiveFilters();
}

void AppModel::clearFilters()
{
    packageFilter.set(PackageFilter::all);
    stateFilters.set({});
    riskFilters.set({});
    searchText.set(QString());
}

void AppModel::toggleStateFilter(PackageState state)
{
    stateFilters.mutate([state](QSet<PackageState> &set) {
        // remove returns false when the state was absent, so one call both adds and removes.
        if (!set.remove(state))
            set.insert(state);
    });
}

void AppModel::toggleRiskFilter(RemovalRisk risk)
{
    riskFilters.mutate([risk](QSet<RemovalRisk> &set) {
        if (!set.remove(risk))
            set.insert(risk);
    });
}

void AppModel::clearCatalogueDeviceState()
{
    packages.set({});
    selectedPackageIDs.set({});
}

SavedFilter AppModel::savedFilter(const QString &name, bool riskLevelsShown) const
{
    const PackageListQuery query = packageListQuery(riskLevelsShown);
    SavedFilter filter;
    filter.name = name;
    filter.query = query.searchText;
    filter.kind = rawValue(query.packageFilter);
    for (PackageState state : query.stateFilters)
        filter.states << rawValue(state);
    for (RemovalRisk risk : query.riskFilters)
        filter.risks << rawValue(risk);
    return filter;
}

void AppModel::applySavedFilter(const SavedFilter &filter)
{
    searchText.set(filter.query);
    // Unknown raw values are dropped: the kind falls back to all, and states or risks that do not
    // parse are skipped.
    packageFilter.set(fromRawValue<PackageFilter>(filter.kind).value_or(PackageFilter::all));
    QSet<PackageState> states;
    for (const QString &raw : filter.states)
        if (const auto state = fromRawValue<PackageState>(raw))
            states.insert(*state);
    stateFilters.set(states);
    QSet<RemovalRisk> risks;
    for (int raw : filter.risks)
        if (const auto risk = removalRiskFromRawValue(raw))
            risks.insert(*risk);
    riskFilters.set(risks);
}
