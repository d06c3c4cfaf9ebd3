/*
 * Runs package actions over adb on a sorted list of names. request takes a snapshot of the
 * selection; destructive actions wait in pendingAction until confirmPendingAction or
 * cancelPendingAction, and the others go straight to execute. applyPackageAction sends one command
 * per package and counts failures. For commands that exited with code 0 but were not confirmed by
 * the device, doneOnDevice waits for the device and judges the outcome from the installed and
 * disabled package lists for user 0. A batch that ran is followed by a refresh of the package list
 * and the snapshot.
 */
#include "AppModel.h"

#include "bridge/PackageName.h"

#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

QStringList sortedNames(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Whether a package that is (or is not) installed for user 0 and disabled shows `action` done;
// none when these cannot tell (clearing data leaves no mark in them).
std::optional<bool> showsDone(PackageAction action, bool installed, bool disabled)
{
    // For example, disable counts as done only if the package is still installed and in the
    // disabled list, and uninstall is done once the package is no longer listed for user 0.
    switch (action) {
    case PackageAction::disable: return installed && disabled;
    case PackageAction::enable: return installed && !disabled;
    case PackageAction::uninstall: return !installed;
    case PackageAction::restore: return installed;
    case PackageAction::clearData: return std::nullopt;
    }
    // Reached only for a value outside the listed cases.
    return std::nullopt;
}

} // namespace

void AppModel::request(PackageAction action)
{
    if (selectedPackageIDs().isEmpty())
        return;
    // The list is taken now: a refresh landing before the confirmation must not
    // change what the user agreed to.
    const QStringList names = sortedNames(selectedPackageIDs());
    if (isDestructive(action)) {
        // The snapshot waits here until confirm or cancel; the dialog is driven by pendingAction
        // alone.
        pendingActionPackages = names;
        pendingAction.set(action);
        return;
    }
    execute(action, names); // runs on by itself
}

void AppModel::confirmPendingAction()
{
    if (!pendingAction())
        return;
    const PackageAction action = *pendingAction();
    // exchange takes the names and empties the stored list in one step, so a second confirm finds
    // no action and no names.
    const QStringList names = std::exchange(pendingActionPackages, {});
    pendingAction.set(std::nullopt);
    execute(action, names); // runs on by itself
}

void AppModel::cancelPendingAction()
{
    pendingActionPackages.clear();
    pendingAction.set(std::nullopt);
}

QCoro::Task<void> AppModel::execute(PackageAction action, std::optional<QStringList> packageNames)
{
    QPointer<AppModel> self(this);
    // With no names given, the current selection is used, sorted.
    const bool ran = co_await applyPackageAction(action, packageNames ? *packageNames : sortedNames(selectedPackageIDs()));
    // `ran` is false when nothing was attempted (no service, no device, an empty list) or the
    // model went away, and then there is no refresh.
    if (ran && self)
        co_await refreshAfterPackageAction();
}

QCoro::Task<bool> AppModel::applyPackageAction(PackageAction action, QStringList names)
{
    if (!service || !selectedDeviceID() || names.isEmpty())
        co_return false;
    const QString serial = *selectedDeviceID();

    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    const QString title = rawValue(action);
    const qsizetype n = names.size();
    // A batch counts until its summary, also past a device change: it reports every package.
    BusyLedger::Token busy = busyLedger.begin(BusyLedger::Lifetime::untilDone);
    statusText.set(title + QStringLiteral("…"));
    runningOperation.set(RunningOperation{title, std::nullopt, 0.0, false});

    int failures = 0;
    QStringList unconfirmed;
    for (qsizetype i = 0; i < n; ++i) {
        const QString &name = names[i];
        // Progress before each package is i/n; with 4 packages it reads 0, 0.25, 0.5 and 0.75.
        runningOperation.set(RunningOperation{title, QStringLiteral("%1 из %2 · %3").arg(i + 1).arg(n).arg(name),
                                              double(i) / double(n), false});
        const QStringList arguments = commandArguments(action, name);
        // A name from a preset file or a plan is checked before it reaches the device.
        const CommandResult result =
            isValidPackageName(name) ? co_await adb.run(arguments, serial) : invalidPackageNameResult(name);
        if (!self)
            co_return false;
        appendResult(arguments.join(QLatin1Char(' ')), result);
        if (!result.succeeded()) {
            ++failures;
        } else if (!confirmsAction(action, result)) {
            unconfirmed << name;
            appendLog(name + QStringLiteral(": код 0, но устройство не подтвердило действие (связь могла прерваться)"));
        }
    }
    if (!unconfirmed.isEmpty()) {
        runningOperation.set(RunningOperation{title, QStringLiteral("Проверка результата на устройстве…"),
                                              double(n - 1) / double(n), false});
        const std::optional<QStringList> done = co_await doneOnDevice(action, unconfirmed, serial, adb);
        if (!self)
            co_return false;
        // Unconfirmed packages the check could not show as done become failures, and all of them
        // do if the check gave no answer. For example, 3 unconfirmed with 1 done adds 2.
        failures += int(unconfirmed.size() - (done ? done->size() : 0));
        // The list is read again below; the model may not have seen the device come back yet.
        const auto device = selectedDevice();
        // If the check reached the same device while the model still thinks it is not ready, the
        // device list is reread; refreshPackages returns early for a device that is not ready.
        if (done && selectedDeviceID() == serial && !(device && device->isReady())) {
            co_await refreshDevices();
            if (!self)
                co_return false;
        }
    }

    runningOperation.set(std::nullopt);
    statusText.set(failures == 0 ? QStringLiteral("Операция завершена: %1").arg(n)
                                 : QStringLiteral("Завершено с ошибками: %1").arg(failures));
    record(title,
           failures == 0 ? QStringLiteral("Обработано пакетов: %1").arg(n)
                         : QStringLiteral("Ошибок: %1 из %2").arg(failures).arg(n),
           failures == 0);
    busy.release();
    co_return true;
}

QCoro::Task<void> AppModel::refreshAfterPackageAction()
{
    QPointer<AppModel> self(this);
    co_await refreshPackages(false);
    if (!self)
        co_return;
    co_await refreshSnapshot(true);
}

QCoro::Task<std::optional<QStringList>> AppModel::doneOnDevice(PackageAction action, QStringList names, QString serial, ADBService adb)
{
    // Only clearData gives no verdict for an installed, enabled package, so that action is not
    // checked and its packages all count as failures.
    if (!showsDone(action, true, false)) {
        appendLog(QStringLiteral("Результат не подтверждён устройством и не может быть проверен: ") +
                  names.join(QStringLiteral(", ")));
        co_return std::nullopt;
    }
    QPointer<AppModel> self(this);
    appendLog(QStringLiteral("Связь с устройством прерывалась: результат проверяется по состоянию пакетов"));
    // adb brings a network device back by itself, a rebooted phone comes back once it has started.
    const CommandResult back = co_await adb.run({QStringLiteral("wait-for-device")}, serial, deviceReturnTimeout);
    if (!self)
        co_return std::nullopt;
    if (!back.succeeded()) {
        appendLog(QStringLiteral("Устройство не вернулось: результат не проверен"));
        co_return std::nullopt;
    }
    const QStringList list{QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"),
                           QStringLiteral("packages")};
    // Both listings start before either is awaited, so they run at the same time.
    auto installedRun = adb.run(list + QStringList{QStringLiteral("--user"), QStringLiteral("0")}, serial);
    auto disabledRun = adb.run(list + QStringList{QStringLiteral("-d"), QStringLiteral("--user"), QStringLiteral("0")},
                               serial);
    const CommandResult installed = co_await std::move(installedRun);
    const CommandResult disabled = co_await std::move(disabledRun);
    if (!self)
        co_return std::nullopt;
    const QSet<QString> installedNames = ADBService::parsePackageNames(installed.stdOut);
    // An empty list is an answer cut short as well: no phone runs without packages.
    if (!installed.succeeded() || !disabled.succeeded() || installedNames.isEmpty()) {
        appendLog(QStringLiteral("Состояние пакетов не прочитано: результат не проверен"));
        co_return std::nullopt;
    }
    const QSet<QString> disabledNames = ADBService::parsePackageNames(disabled.stdOut);
    QStringList done;
    for (const QString &name : names) {
        // value_or(false) treats an undecidable state as not done.
        const bool applied = showsDone(action, installedNames.contains(name), disabledNames.contains(name)).value_or(false);
        appendLog(name + (applied ? QStringLiteral(": по состоянию на устройстве действие выполнено")
                                  : QStringLiteral(": по состоянию на устройстве действие не выполнено")));
        if (applied)
            done << name;
    }
    co_return done;
}

void AppModel::clearPackageActionDeviceState()
{
    pendingAction.set(std::nullopt);
    pendingActionPackages.clear();
}
