/*
 * Holds the inspector panel's state for one package on the selected device. showInspector resets
 * the panel and starts loadPackageDetails, which fetches details over adb and applies them only if
 * the same package and device are still chosen. Runtime-permission counts can also arrive
 * separately through showInspectedCounts. newestInspectedCounts keeps the read with the highest
 * ticket per package and device, so an older read never overwrites a newer one. Launch and
 * force-stop run as coroutines that log the command and show a toast, and
 * clearInspectorDeviceState empties the panel.
 */
#include "AppModel.h"

#include <QPointer>

std::optional<AndroidPackage> AppModel::inspectorPackage() const
{
    if (!inspectorPackageID())
        return std::nullopt;
    // Linear search by name; if a refresh dropped the inspected package from the list, the result
    // is empty even though inspectorPackageID is still set.
    for (const AndroidPackage &p : packages())
        if (p.name == *inspectorPackageID())
            return p;
    return std::nullopt;
}

void AppModel::showInspector(const std::optional<QString> &name)
{
    // Choosing the same package again, or none again, leaves the panel and any load in flight
    // untouched.
    if (name == inspectorPackageID())
        return;
    inspectorPackageID.set(name);
    // Counts belong to the previous package, so they are dropped before the new load can merge
    // with them.
    inspectedCounts.reset();
    packageDetails.set(std::nullopt);
    packageDetailsError.set(std::nullopt);
    if (name)
        loadPackageDetails(); // runs on by itself
}

QCoro::Task<void> AppModel::loadPackageDetails()
{
    if (!service || !selectedDeviceID() || !inspectorPackageID())
        co_return;
    const auto device = selectedDevice();
    if (!device || !device->isReady())
        co_return;
    const ADBService adb = *service;
    const QString packageName = *inspectorPackageID();
    const QString serial = *selectedDeviceID();
    // `load` decides which load may clear isDetailsLoading. `ticket` comes from the counter shared
    // with other package-dump reads, so newestInspectedCounts can order this read against them.
    const quint64 load = ++detailsLoadsStarted;
    const quint64 ticket = ++packageDumpReadsStarted;
    isDetailsLoading.set(true);

    QPointer<AppModel> self(this);
    const PackageDetailsAnswer answer = co_await adb.packageDetails(packageName, serial);
    if (!self)
        co_return;
    // If the user switched package or device during the await, the answer is discarded, but the
    // loading flag is still settled below.
    if (inspectorPackageID() == packageName && selectedDeviceID() == serial) {
        if (answer.result.succeeded()) {
            PackageDetails details = answer.details;
            // A newer read already stored for this package and device wins over the dump's own
            // numbers. For example, if this load holds ticket 5 and a ticket-6 read stored 3 of 7
            // granted, the details show 3 of 7.
            if (const auto counts = newestInspectedCounts({serial, packageName, ticket, details.runtimePermissionsGranted,
                                                           details.runtimePermissionsTotal})) {
                details.runtimePermissionsGranted = counts->granted;
                details.runtimePermissionsTotal = counts->total;
            }
            packageDetails.set(details);
            packageDetailsError.set(std::nullopt);
        } else {
            // A failed dumpsys yields a package with no facts: say so instead.
            const QString output = answer.result.combinedOutput().trimmed();
            packageDetails.set(std::nullopt);
            packageDetailsError.set(output.isEmpty()
                                        ? QStringLiteral("Не удалось получить сведения о пакете (код завершения %1)")
                                              .arg(answer.result.exitCode)
                                        : QStringLiteral("Не удалось получить сведения о пакете: ") + output);
        }
    }
    // A load that a newer one replaced leaves the loading state to the newer one.
    if (load == detailsLoadsStarted)
        isDetailsLoading.set(false);
}

std::optional<AppModel::PermissionCounts> AppModel::newestInspectedCounts(const PermissionCounts &read)
{
    // A read for a package or device that is no longer inspected is ignored and stores nothing.
    if (inspectorPackageID() != read.packageName || selectedDeviceID() != read.serial)
        return std::nullopt;
    // The stored counts are replaced when there are none, when they belong to another package or
    // device, or when their ticket is lower; on an equal ticket the stored counts stay.
    if (!inspectedCounts || inspectedCounts->packageName != read.packageName || inspectedCounts->serial != read.serial
        || inspectedCounts->ticket < read.ticket)
        inspectedCounts = read;
    return inspectedCounts;
}

void AppModel::showInspectedCounts(const PermissionCounts &read)
{
    const std::optional<PermissionCounts> counts = newestInspectedCounts(read);
    // Details still loading take the counts when they arrive.
    if (!counts || !packageDetails())
        return;
    PackageDetails details = *packageDetails();
    details.runtimePermissionsGranted = counts->granted;
    details.runtimePermissionsTotal = counts->total;
    packageDetails.set(details);
}

void AppModel::launchInspectedPackage()
{
    if (!service || !selectedDeviceID() || !inspectorPackageID())
        return;
    runInspectorAction(InspectorAction::launch, *service, *inspectorPackageID(), *selectedDeviceID());
}

void AppModel::forceStopInspectedPackage()
{
    if (!service || !selectedDeviceID() || !inspectorPackageID())
        return;
    runInspectorAction(InspectorAction::forceStop, *service, *inspectorPackageID(), *selectedDeviceID());
}

QCoro::Task<void> AppModel::runInspectorAction(InspectorAction action, ADBService adb, QString packageName,
                                               QString serial)
{
    QPointer<AppModel> self(this);
    const bool launch = action == InspectorAction::launch;
    const CommandResult result = launch ? co_await adb.launchPackage(packageName, serial)
                                        : co_await adb.forceStopPackage(packageName, serial);
    if (!self)
        co_return;
    appendResult(launch ? QStringLiteral("monkey -p %1 1").arg(packageName)
                        : QStringLiteral("am force-stop %1").arg(packageName),
                 result);
    // Both actions toast with the package name; any failure uses the warning icon and tone.
    if (result.succeeded())
        toast(launch ? QStringLiteral("Приложение запущено") : QStringLiteral("Приложение остановлено"), packageName,
              launch ? QStringLiteral("play.circle.fill") : QStringLiteral("stop.circle.fill"), Tone::success);
    else
        toast(launch ? QStringLiteral("Не удалось запустить") : QStringLiteral("Не удалось остановить"), packageName,
              QStringLiteral("exclamationmark.triangle.fill"), Tone::warning);
}

void AppModel::clearInspectorDeviceState()
{
    // A load still in flight later finds no inspected package, applies nothing and only clears the
    // loading flag if it is the newest load.
    inspectorPackageID.set(std::nullopt);
    inspectedCounts.reset();
    packageDetails.set(std::nullopt);
    isDetailsLoading.set(false);
    packageDetailsError.set(std::nullopt);
}
