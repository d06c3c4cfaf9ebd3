/*
 * Tracks attached devices through the adb tool and keeps one of them selected. refreshDevices and
 * the background monitor both list devices with "devices -l"; each takes a ticket from
 * beginDeviceListing and applies its answer only if claimDeviceListing accepts it, so an older
 * listing never overwrites a newer one. applyDeviceSnapshot chooses the selected device and,
 * unless the same ready device stays selected, clears device-bound state through
 * resetDeviceContext. The monitor loop sleeps on a timer owned by the model between polls and
 * stops once its handle is cancelled or the model is gone. relinkADB, useCustomADB and adoptADB
 * swap the adb tool and then list devices again.
 */
#include "AppModel.h"

#include "bridge/ShellStatus.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>

namespace {
// The monitor's sleep between polls, on a timer the model owns: the interval ends it, and so
// does the model going (its timer with it), so a released model leaves no loop waiting on a
// timer of its own (one still waiting when the application exits would be lost).
struct MonitorSleep {
    QObject *owner;
    std::chrono::milliseconds interval;
    // Always suspends, so each await waits on a new timer.
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        auto *timer = new QTimer(owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        // Resuming on destroyed rather than timeout means both the interval ending (through
        // deleteLater) and the owner's destruction wake the coroutine, once.
        QObject::connect(timer, &QObject::destroyed, [waiting] { waiting.resume(); });
        timer->start(interval);
    }
    void await_resume() const {}
};
} // namespace

namespace {

// Shared by refreshDevices and pollDeviceChanges.
const QStringList devicesListArguments = {QStringLiteral("devices"), QStringLiteral("-l")};

} // namespace

// Looks the ID up in the current list on each call; an ID no longer listed yields nullopt.
std::optional<AndroidDevice> AppModel::selectedDevice() const
{
    if (!selectedDeviceID())
        return std::nullopt;
    for (const AndroidDevice &device : devices())
        if (device.id == *selectedDeviceID())
            return device;
    return std::nullopt;
}

bool AppModel::canRunDeviceAction() const
{
    const auto device = selectedDevice();
    return device && device->isReady() && !isBusy();
}

// Accepts a ticket no older than the last applied one and records it. Example: listings 5 and 6
// are running; 6 answers first and is claimed, so 5 is then refused. adoptADB raises the mark so
// every earlier ticket is refused.
bool AppModel::claimDeviceListing(quint64 ticket)
{
    if (ticket < deviceListingApplied)
        return false;
    deviceListingApplied = ticket;
    return true;
}

QCoro::Task<void> AppModel::refreshDevices()
{
    if (!service) {
        // Without a tool there is nothing to list; the setup prompt is shown instead.
        statusText.set(QStringLiteral("ADB не установлен"));
        showADBSetup.set(true);
        co_return;
    }
    QPointer<AppModel> self(this);
    BusyLedger::Token busy = beginBusy(QStringLiteral("Поиск устройств…"));
    const quint64 ticket = beginDeviceListing();
    const ADBService adb = *service; // the model's copy may be replaced while this runs
    const CommandResult result = co_await adb.run(devicesListArguments);
    if (!self)
        co_return;
    appendResult(QStringLiteral("adb devices -l"), result);
    // A refused ticket changes neither list nor selection; a current failure clears both and
    // resets the device context.
    if (claimDeviceListing(ticket)) {
        if (!result.succeeded()) {
            setDevices({});
            selectedDeviceID.set(std::nullopt);
            resetDeviceContext();
            statusText.set(QStringLiteral("Ошибка ADB"));
        } else {
            // A successful manual listing also resets the monitor's failure count.
            consecutiveMonitorFailures = 0;
            applyDeviceSnapshot(parseDevices(result.stdOut));
        }
    }
    busy.release(); // a package batch or another operation may still keep the model busy

    // Runs even when this listing was refused, for whichever device is selected now.
    co_await loadSelectedDeviceData();
}

QCoro::Task<void> AppModel::loadSelectedDeviceData()
{
    QPointer<AppModel> self(this);
    const auto device = selectedDevice();
    // Packages load only when none are held, so repeated listings of the same device do not reload
    // them.
    if (device && device->isReady() && packages().isEmpty()) {
        co_await refreshPackages(false);
        if (!self)
            co_return;
    }
    co_await ensureDeviceData();
}

QCoro::Task<void> AppModel::refreshAll()
{
    QPointer<AppModel> self(this);
    co_await refreshDevices();
    if (!self)
        co_return;
    const auto device = selectedDevice();
    if (device && device->isReady())
        co_await refreshPackages(true);
}

QCoro::Task<void> AppModel::selectDevice(std::optional<QString> serial)
{
    // The context is reset before the ID changes, so work for the old device is dropped even when
    // the same serial is chosen again.
    resetDeviceContext();
    selectedDeviceID.set(std::move(serial));
    const auto device = selectedDevice();
    if (device && device->isReady())
        co_await refreshPackages(false);
}

void AppModel::applyDeviceSnapshot(const QList<AndroidDevice> &newDevices)
{
    const std::optional<QString> previousID = selectedDeviceID();
    const auto previous = selectedDevice();
    const bool wasReady = previous && previous->isReady();

    std::optional<QString> next;
    const auto listed = [&](const QString &id) {
        return std::any_of(newDevices.begin(), newDevices.end(), [&](const AndroidDevice &d) { return d.id == id; });
    };
    // The previous selection stays while still listed, even if not ready; otherwise the first
    // ready device, else the first listed, else none. Example: previous gone, list [A
    // unauthorized, B ready] selects B.
    if (previousID && listed(*previousID)) {
        next = previousID;
    } else {
        for (const AndroidDevice &d : newDevices) {
            if (d.isReady()) {
                next = d.id;
                break;
            }
        }
        if (!next && !newDevices.isEmpty())
            next = newDevices.first().id;
    }

    // The device-bound state survives only when the same ready device stays selected.
    bool keepsContext = false;
    // Needs the device ready both before and now: the same device going from ready to unauthorized
    // resets the context.
    if (next && previousID && *next == *previousID && wasReady) {
        for (const AndroidDevice &d : newDevices) {
            if (d.id == *next) {
                keepsContext = d.isReady();
                break;
            }
        }
    }
    setDevices(newDevices);
    if (!keepsContext)
        resetDeviceContext();
    selectedDeviceID.set(next);
    statusText.set(newDevices.isEmpty() ? QStringLiteral("Устройства не найдены")
                                        : QStringLiteral("Найдено устройств: ") + QString::number(newDevices.size()));
}

void AppModel::setDevices(const QList<AndroidDevice> &listed)
{
    // contains compares whole AndroidDevice values, so a device whose listed fields changed is
    // forgotten as well.
    for (const AndroidDevice &device : devices())
        if (!listed.contains(device))
            ShellStatus::forget(device.id);
    devices.set(listed);
}

void AppModel::resetDeviceContext()
{
    // Refreshes and operations still running belong to the old context: their results
    // are dropped and they no longer count as busy.
    ++packageRefreshGeneration;
    busyLedger.endContext();
    // Runs each registered clearing step on this model.
    for (const auto clear : deviceContextSteps)
        (this->*clear)();
}

void AppModel::startDeviceMonitoring()
{
    // Only one monitor loop runs per handle; a second start does nothing.
    if (deviceMonitorTask)
        return;
    deviceMonitorTask = std::make_shared<DeviceMonitorHandle>();
    runDeviceMonitor(deviceMonitorTask); // the loop runs on by itself until cancelled
}

void AppModel::stopDeviceMonitoring()
{
    if (!deviceMonitorTask)
        return;
    // The loop holds its own copy of the handle, so it still sees the flag after this reset and
    // ends at its next wake-up; a later start makes a new handle.
    deviceMonitorTask->cancelled = true;
    deviceMonitorTask.reset();
}

QCoro::Task<void> AppModel::runDeviceMonitor(std::shared_ptr<DeviceMonitorHandle> handle)
{
    // Holds the model only weakly: a released model ends the loop at its next wake-up.
    QPointer<AppModel> self(this);
    // Rounds up to whole milliseconds, so an interval under a millisecond does not become zero.
    const auto interval = std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::nanoseconds(deviceMonitorIntervalNanoseconds));
    while (!handle->cancelled) {
        co_await MonitorSleep{this, interval};
        if (handle->cancelled || !self)
            co_return;
        // Each poll is awaited before the next sleep, so polls from one loop never overlap.
        co_await self->pollDeviceChanges();
    }
}

QCoro::Task<void> AppModel::pollDeviceChanges()
{
    // devicePollInFlight keeps a poll from starting while another is still running; it is cleared
    // on every return while the model exists.
    if (devicePollInFlight || !service)
        co_return;
    QPointer<AppModel> self(this);
    devicePollInFlight = true;
    const quint64 ticket = beginDeviceListing();
    const ADBService adb = *service;
    const CommandResult result = co_await adb.run(devicesListArguments, {}, devicePollTimeout);
    if (!self)
        co_return;
    // A newer listing already settled the list: this answer is out of date either way.
    if (!claimDeviceListing(ticket)) {
        devicePollInFlight = false;
        co_return;
    }

    if (!result.succeeded()) {
        ++consecutiveMonitorFailures;
        // One failed poll keeps the list; the second in a row clears it, and only if devices were
        // listed. Example: failure count 1 keeps, count 2 clears.
        if (consecutiveMonitorFailures >= 2 && !devices().isEmpty()) {
            const auto lost = selectedDevice();
            setDevices({});
            selectedDeviceID.set(std::nullopt);
            resetDeviceContext();
            statusText.set(QStringLiteral("ADB недоступен"));
            appendLog(lost ? QStringLiteral("Связь с ") + lost->displayName() + QStringLiteral(" потеряна")
                           : QStringLiteral("Связь с устройством потеряна"));
        }
        devicePollInFlight = false;
        co_return;
    }

    consecutiveMonitorFailures = 0;
    const QList<AndroidDevice> parsed = parseDevices(result.stdOut);
    // An unchanged list causes no reselection, log entry or reload.
    if (parsed == devices()) {
        devicePollInFlight = false;
        co_return;
    }
    // Taken before applying, so the log can name the device that disappeared.
    const auto previous = selectedDevice();
    applyDeviceSnapshot(parsed);
    if (parsed.isEmpty())
        appendLog(QStringLiteral("Устройство отключено: ")
                  + (previous ? previous->displayName() : QStringLiteral("неизвестное устройство")));
    else
        appendLog(QStringLiteral("Список устройств обновлён автоматически: ") + QString::number(parsed.size()));

    co_await loadSelectedDeviceData();
    if (!self)
        co_return;
    devicePollInFlight = false;
}

void AppModel::relinkADB()
{
    // Searches with toolSearchEnvironment; with no adb found the setup prompt is shown.
    if (const auto found = ADBService::locateADB(toolSearchEnvironment))
        adoptADB(*found);
    else
        showADBSetup.set(true);
}

void AppModel::useCustomADB(const QString &path)
{
    const QString trimmed = path.trimmed();
    // An empty path relinks only when no tool is in use; a current tool is kept.
    if (trimmed.isEmpty()) {
        if (!service)
            relinkADB();
        return;
    }
    // A relative path would resolve against whatever folder the application started in.
    if (!QDir::isAbsolutePath(trimmed) || !isExecutableFile(trimmed)) {
        appendLog(QStringLiteral("Указанный путь к adb не является исполняемым файлом: ") + trimmed);
        return;
    }
    // The same path as the current tool changes nothing, keeping device state and version text.
    if (service && service->executableURL == trimmed)
        return;
    adoptADB(trimmed);
}

void AppModel::adoptADB(const QString &path)
{
    service = ADBService(path);
    adbPath.set(path);
    // Listings still running against the previous tool must not land after this.
    deviceListingApplied = beginDeviceListing();
    showADBSetup.set(false);
    adbVersionText.set(std::nullopt);
    const auto fastboot = ADBService::locateFastboot(path, toolSearchEnvironment);
    // fastboot is looked up from the adb path; none found clears it.
    fastbootService = fastboot ? std::optional(FastbootService(*fastboot)) : std::nullopt;
    appendLog(QStringLiteral("ADB найден: ") + path);
    // Runs on by itself: lists devices, then reads the version cleared above.
    refreshAfterAdoption();
}

QCoro::Task<void> AppModel::refreshAfterAdoption()
{
    QPointer<AppModel> self(this);
    co_await refreshDevices();
    if (!self)
        co_return;
    co_await ensureDeviceData();
}
