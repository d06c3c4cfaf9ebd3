#include "AppModel.h"

#include <QPointer>

#include <algorithm>

namespace {
constexpr int kPermissionUser = 0;

// Why Android left a permission as it was, read from the list read again after the change;
// none when the permission now has the state the operation asked for.
std::optional<QString> unchangedReason(const QString &name, PermissionOperation operation,
                                       const QList<AppPermission> &after)
{
    const auto it = std::find_if(after.cbegin(), after.cend(), [&](const AppPermission &p) { return p.name == name; });
    if (it == after.cend())
        return QStringLiteral("Android не изменил разрешение %1: его нет в списке, прочитанном после изменения").arg(name);
    if (it->isGranted == (operation == PermissionOperation::grant))
        return std::nullopt;
    return QStringLiteral("Android не изменил разрешение %1: оно по-прежнему %2")
        .arg(name, it->isGranted ? QStringLiteral("предоставлено") : QStringLiteral("запрещено"));
}

// Every permission not changed counts as a failure.
QString batchSummary(qsizetype changed, qsizetype total)
{
    return changed == total ? QStringLiteral("Операция завершена: %1").arg(total)
                            : QStringLiteral("Завершено с ошибками: %1 из %2").arg(total - changed).arg(total);
}
} // namespace

QList<AppPermission> AppModel::filteredPermissions() const
{
    const QString query = permissionSearchText().trimmed();
    QList<AppPermission> out;
    for (const AppPermission &p : permissions()) {
        if (!admits(permissionFilter(), p))
            continue;
        if (!query.isEmpty() && !p.name.contains(query, Qt::CaseInsensitive)
            && !p.displayName().contains(query, Qt::CaseInsensitive))
            continue;
        out << p;
    }
    return out;
}

void AppModel::openPermissionManager()
{
    if (selectedPackageIDs().size() != 1)
        return;
    const QString name = *selectedPackageIDs().cbegin();
    const auto it = std::find_if(packages().cbegin(), packages().cend(),
                                 [&](const AndroidPackage &p) { return p.name == name; });
    if (it == packages().cend())
        return;
    permissionPackage.set(*it);
    permissions.set({});
    selectedPermissionIDs.set({});
    permissionSearchText.set(QString());
    permissionFilter.set(PermissionFilter::all);
    permissionStatusText.set(QStringLiteral("Загрузка разрешений…"));
    permissionListSource.reset();
    loadPermissions(); // runs on by itself
}

QCoro::Task<void> AppModel::loadPermissions()
{
    co_await readPermissions();
}

QCoro::Task<std::optional<QList<AppPermission>>> AppModel::readPermissions()
{
    if (!service || !selectedDeviceID() || !permissionPackage())
        co_return std::nullopt;
    const ADBService adb = *service;
    const QString serial = *selectedDeviceID();
    const QString packageName = permissionPackage()->name;

    BusyLedger::Token busy = permissionRuns.begin();
    const quint64 ticket = ++packageDumpReadsStarted;
    permissionStatusText.set(QStringLiteral("Чтение разрешений…"));
    appendLog(QStringLiteral("$ dumpsys package %1 (runtime permissions, user 0)").arg(packageName));

    QPointer<AppModel> self(this);
    const RuntimePermissionsResult answer = co_await adb.loadRuntimePermissions(packageName, serial, kPermissionUser);
    if (!self)
        co_return std::nullopt;
    const auto device = selectedDevice();
    if (selectedDeviceID() != serial || !device || !device->isReady())
        co_return std::nullopt;
    const qsizetype total = answer.permissions.size();
    const qsizetype granted = std::count_if(answer.permissions.cbegin(), answer.permissions.cend(),
                                            [](const AppPermission &p) { return p.isGranted; });
    // The inspector beside the manager counts the same list, also when the manager closed meanwhile.
    if (answer.result.succeeded())
        showInspectedCounts({serial, packageName, ticket, granted, total});
    if (!permissionPackage() || permissionPackage()->name != packageName)
        co_return std::nullopt;

    if (!answer.result.succeeded()) {
        permissionStatusText.set(QStringLiteral("Не удалось прочитать разрешения"));
        const QString output = answer.result.combinedOutput();
        permissionErrorMessage.set(output.isEmpty() ? QStringLiteral("ADB не вернул данные о разрешениях") : output);
        appendResult(QStringLiteral("dumpsys package ") + packageName, answer.result);
    } else {
        permissions.set(answer.permissions);
        permissionListSource = PermissionListSource{serial, packageName};
        QSet<QString> names;
        for (const AppPermission &p : answer.permissions)
            names.insert(p.name);
        selectedPermissionIDs.set(selectedPermissionIDs() & names);
        permissionStatusText.set(QStringLiteral("Runtime-разрешений: %1, предоставлено: %2").arg(total).arg(granted));
        appendLog(QStringLiteral("Runtime-разрешения %1: %2, предоставлено %3")
                      .arg(packageName, QString::number(total), QString::number(granted)));
    }
    busy.release();
    if (!answer.result.succeeded())
        co_return std::nullopt;
    co_return answer.permissions;
}

void AppModel::closePermissionManager()
{
    permissionPackage.set(std::nullopt);
    permissions.set({});
    selectedPermissionIDs.set({});
    pendingPermissionOperation.set(std::nullopt);
    permissionRuns.endContext();
    permissionListSource.reset();
}

QList<AppPermission> AppModel::permissionTargets(PermissionOperation operation) const
{
    QList<AppPermission> out;
    for (const AppPermission &p : permissions()) {
        if (!selectedPermissionIDs().contains(p.name) || !p.canChange())
            continue;
        if ((operation == PermissionOperation::grant) != p.isGranted)
            out << p;
    }
    return out;
}

void AppModel::requestPermissionOperation(PermissionOperation operation)
{
    if (!permissionTargets(operation).isEmpty())
        pendingPermissionOperation.set(operation);
}

void AppModel::confirmPermissionOperation()
{
    if (!pendingPermissionOperation() || !permissionPackage())
        return;
    const PermissionOperation operation = *pendingPermissionOperation();
    QStringList names;
    for (const AppPermission &p : permissionTargets(operation))
        names << p.name;
    pendingPermissionOperation.set(std::nullopt);
    executePermissionOperation(operation, permissionPackage()->name, names); // runs on by itself
}

QCoro::Task<void> AppModel::executePermissionOperation(PermissionOperation operation, QString packageName,
                                                       QStringList permissionNames)
{
    if (!service || !selectedDeviceID() || permissionNames.isEmpty())
        co_return;
    const ADBService adb = *service;
    const QString serial = *selectedDeviceID();
    // The list on screen must describe this device and package, or the user confirmed
    // changes for something else: send nothing.
    if (!permissionListSource || permissionListSource->serial != serial
        || permissionListSource->packageName != packageName) {
        permissionStatusText.set(QStringLiteral("Список разрешений устарел: изменения не отправлены"));
        appendLog(QStringLiteral("Изменение разрешений %1 отменено: список загружен для другого устройства или пакета")
                      .arg(packageName));
        co_return;
    }

    BusyLedger::Token busy = permissionRuns.begin();
    permissionStatusText.set(title(operation) + QStringLiteral("…"));
    QPointer<AppModel> self(this);
    // The names pm accepted: Android may still have left them as they were.
    QStringList accepted;
    for (const QString &name : permissionNames) {
        const CommandResult result =
            co_await adb.changeRuntimePermission(packageName, name, operation, serial, kPermissionUser);
        if (!self)
            co_return;
        appendResult(QStringLiteral("pm %1 --user 0 %2 %3").arg(rawValue(operation), packageName, name), result);
        if (!result.succeeded())
            continue;
        // Phones without the shell protocol lose pm's exit code: a refusal arrives as an
        // exception printed with status 0.
        if (const std::optional<QString> exception = ADBService::exceptionReason(result.combinedOutput()))
            appendLog(QStringLiteral("Android не изменил разрешение %1: %2").arg(name, *exception));
        else
            accepted << name;
    }
    const qsizetype total = permissionNames.size();
    permissionStatusText.set(batchSummary(accepted.size(), total));
    busy.release();
    // The reload shows the device's real state; its own status would hide how the
    // batch went, so the batch's summary stays on the status line after it.
    const bool managerReads = permissionPackage() && permissionPackage()->name == packageName;
    const std::optional<QList<AppPermission>> after = co_await readPermissions();
    if (!self)
        co_return;
    if (after) {
        // pm exits 0 also where Android ignores the change (an app built before runtime
        // permissions, a restricted permission): only the list read again tells.
        qsizetype changed = 0;
        for (const QString &name : accepted) {
            if (const std::optional<QString> reason = unchangedReason(name, operation, *after))
                appendLog(*reason);
            else
                ++changed;
        }
        permissionStatusText.set(batchSummary(changed, total));
    }
    // A manager closed during the batch reads nothing: the inspector reads the package again itself.
    if (!managerReads && inspectorPackageID() == packageName && selectedDeviceID() == serial)
        loadPackageDetails(); // runs on by itself
}

void AppModel::clearPermissionDeviceState()
{
    closePermissionManager();
    // Closing keeps the texts for a manager opened again; another device's alert goes.
    permissionErrorMessage.set(std::nullopt);
}
