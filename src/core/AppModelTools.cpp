// Tools screen, device picker and menu workflows: the adb server, Wi-Fi pairing,
// switching and disconnecting, screen time-out, size and density, hardware keys.
#include "core/AppModel.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

// Gives the selected serial only when a service exists and the selected device reports ready;
// otherwise nullopt, which every caller treats as "do nothing". Callers dereference service
// afterwards, relying on this check.
std::optional<QString> AppModel::readyDeviceSerial() const
{
    if (!service || !selectedDeviceID())
        return std::nullopt;
    const auto device = selectedDevice();
    if (!device || !device->isReady())
        return std::nullopt;
    return selectedDeviceID();
}

QCoro::Task<void> AppModel::restartADBServer()
{
    if (!service)
        co_return;
    // After each co_await the QPointer tells whether the model was destroyed meanwhile; every
    // later step returns early in that case.
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    BusyLedger::Token busy = beginBusy(QStringLiteral("Перезапуск ADB-сервера…"));
    const CommandResult result = co_await adb.restartServer();
    if (!self)
        co_return;
    appendResult(QStringLiteral("adb kill-server && adb start-server"), result);
    // The busy token is released before record, so the result is shown after the busy state has
    // ended.
    busy.release();
    record(QStringLiteral("ADB-сервер перезапущен"),
           result.succeeded() ? QStringLiteral("Сервер запущен заново") : result.combinedOutput(), result.succeeded());
    // The device list is refreshed whether the restart succeeded or not.
    co_await refreshDevices();
}

QCoro::Task<void> AppModel::pairWireless()
{
    if (!service)
        co_return;
    const QString address = wirelessPairAddress().trimmed();
    const QString code = wirelessPairCode().trimmed();
    // Both fields are required; an empty one ends the call before any busy state or log entry.
    if (address.isEmpty() || code.isEmpty())
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    BusyLedger::Token busy = beginBusy(QStringLiteral("Сопряжение с ") + address + QStringLiteral("…"));
    const CommandResult result = co_await adb.pair(address, code);
    if (!self)
        co_return;
    // The code is a secret of the moment: never logged or shown.
    appendResult(QStringLiteral("adb pair ") + address, result);
    busy.release();
    const QString output = result.combinedOutput().trimmed();
    // Success is judged by ADBService::pairingSucceeded from the result, not by the exit status
    // alone.
    const bool paired = ADBService::pairingSucceeded(result);
    record(paired ? QStringLiteral("Сопряжение выполнено") : QStringLiteral("Сопряжение не удалось"),
           output.isEmpty() ? address : output, paired);
    if (!paired)
        co_return;
    // The code is cleared only after a successful pairing, so a failed attempt can be retried
    // without typing it again.
    wirelessPairCode.set(QString());
    co_await refreshDevices();
}

QCoro::Task<void> AppModel::switchToWireless()
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    BusyLedger::Token busy = beginBusy(QStringLiteral("Перевод устройства в режим Wi-Fi…"));

    // The address is read while the device still answers over USB: after "tcpip"
    // its adb restarts and may not answer for a while.
    const std::optional<QString> address = co_await adb.deviceIPAddress(*serial);
    if (!self)
        co_return;

    // TCP mode either way: without an address the user connects by hand, which only
    // works once the device listens on the port.
    const CommandResult tcpip = co_await adb.enableWirelessMode(*serial, 5555);
    if (!self)
        co_return;
    // When tcpip fails, the busy state ends and neither the wait nor a connect happens.
    appendResult(QStringLiteral("adb tcpip 5555"), tcpip);
    if (!tcpip.succeeded()) {
        busy.release();
        record(QStringLiteral("Не удалось включить Wi-Fi-режим"), tcpip.combinedOutput(), false);
        co_return;
    }
    // Here TCP mode is already on, but no connect is tried; the user has to connect with the
    // address from the phone's settings.
    if (!address) {
        busy.release();
        record(QStringLiteral("IP-адрес устройства не найден"),
               QStringLiteral("Подключитесь вручную, указав адрес из настроек Wi-Fi"), false);
        co_return;
    }

    // The pause gives the device's adb time to restart in TCP mode before the connect attempt.
    co_await QCoro::sleepFor(wirelessSwitchDelay);
    if (!self)
        co_return;
    const QString target = *address + QStringLiteral(":5555");
    // The target is stored before connecting, so wirelessAddress holds it even when the connect
    // fails.
    wirelessAddress.set(target);
    const CommandResult connected = co_await adb.connect(target);
    if (!self)
        co_return;
    appendResult(QStringLiteral("adb connect ") + target, connected);
    busy.release();
    // "adb connect" exits 0 when it fails; only its words tell.
    const bool linked = ADBService::connectionEstablished(connected);
    const QString output = connected.combinedOutput().trimmed();
    record(linked ? QStringLiteral("Устройство доступно по Wi-Fi") : QStringLiteral("Не удалось подключиться"),
           linked || output.isEmpty() ? target : target + QStringLiteral(": ") + output, linked);
    co_await refreshDevices();
}

QCoro::Task<void> AppModel::disconnectWireless(QString address)
{
    // A blank address would make adb drop every network device.
    if (!service || address.trimmed().isEmpty())
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    const CommandResult result = co_await adb.disconnect(address);
    if (!self)
        co_return;
    appendResult(QStringLiteral("adb disconnect ") + address, result);
    record(QStringLiteral("Отключено"), address, result.succeeded());
    co_await refreshDevices();
}

QCoro::Task<void> AppModel::loadScreenTimeout()
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    // No busy token is taken: reading the time-out only fills screenTimeoutMilliseconds.
    const std::optional<qint64> value = co_await adb.readScreenTimeout(*serial);
    // A value read from a device that is no longer selected belongs to no one.
    if (!self || selectedDeviceID() != serial)
        co_return;
    screenTimeoutMilliseconds.set(value);
}

QCoro::Task<void> AppModel::applyScreenTimeout(qint64 milliseconds)
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    // Runs under displayRuns instead of the global busy state, like the other screen commands.
    BusyLedger::Token run = displayRuns.begin();
    const CommandResult result = co_await adb.setScreenTimeout(milliseconds, *serial);
    if (!self)
        co_return;
    run.release();
    appendResult(QStringLiteral("settings put system screen_off_timeout ") + QString::number(milliseconds), result);
    // The shown value changes only on success and only if the same device is still selected; the
    // status text is updated in any case.
    if (result.succeeded() && selectedDeviceID() == serial)
        screenTimeoutMilliseconds.set(milliseconds);
    toolsStatusText.set(result.succeeded() ? QStringLiteral("Тайм-аут экрана обновлён")
                                           : QStringLiteral("Не удалось изменить тайм-аут"));
}

// Shared path for the wm size and density commands. The caller builds the command task before this
// starts; progress is optional, failure appends adb's trimmed output to the detail, and the
// snapshot is refreshed at the end whatever the result.
QCoro::Task<void> AppModel::runScreenCommand(QCoro::Task<CommandResult> command, QString logText,
                                             std::optional<QString> progress, QString success, QString failure,
                                             QString title, QString detail)
{
    QPointer<AppModel> self(this);
    BusyLedger::Token run = displayRuns.begin();
    if (progress)
        toolsStatusText.set(*progress);
    const CommandResult result = co_await std::move(command);
    if (!self)
        co_return;
    run.release();
    appendResult(logText, result);
    toolsStatusText.set(result.succeeded() ? success : failure);
    record(title, result.succeeded() ? detail : detail + QStringLiteral(": ") + result.combinedOutput().trimmed(),
           result.succeeded());
    co_await refreshSnapshot(true);
}

QCoro::Task<void> AppModel::applyScreenSize(QString size)
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    const ADBService adb = *service;
    // The log text and the detail include the requested size as given, and the same string is
    // passed to the device command.
    co_await runScreenCommand(adb.setScreenSize(size, *serial), QStringLiteral("wm size ") + size,
                              QStringLiteral("Изменение разрешения…"), QStringLiteral("Разрешение изменено"),
                              QStringLiteral("Не удалось изменить разрешение"), QStringLiteral("Разрешение экрана"),
                              size);
}

QCoro::Task<void> AppModel::resetScreenSize()
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    const ADBService adb = *service;
    // A reset passes no progress text, so the status line keeps its previous text until the
    // command finishes.
    co_await runScreenCommand(adb.resetScreenSize(*serial), QStringLiteral("wm size reset"), std::nullopt,
                              QStringLiteral("Разрешение сброшено"), QStringLiteral("Не удалось сбросить"),
                              QStringLiteral("Разрешение экрана сброшено"), QStringLiteral("wm size reset"));
}

QCoro::Task<void> AppModel::applyScreenDensity(int dpi)
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    const ADBService adb = *service;
    co_await runScreenCommand(adb.setScreenDensity(dpi, *serial), QStringLiteral("wm density ") + QString::number(dpi),
                              QStringLiteral("Изменение плотности…"), QStringLiteral("Плотность изменена"),
                              QStringLiteral("Не удалось изменить плотность"), QStringLiteral("Плотность экрана"),
                              QString::number(dpi) + QStringLiteral(" dpi"));
}

QCoro::Task<void> AppModel::resetScreenDensity()
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    const ADBService adb = *service;
    co_await runScreenCommand(adb.resetScreenDensity(*serial), QStringLiteral("wm density reset"), std::nullopt,
                              QStringLiteral("Плотность сброшена"), QStringLiteral("Не удалось сбросить"),
                              QStringLiteral("Плотность экрана сброшена"), QStringLiteral("wm density reset"));
}

// Sends one key event with no busy state and no record entry; only the log and the tools status
// line show the result.
QCoro::Task<void> AppModel::sendKey(QString keyCode, QString title)
{
    const auto serial = readyDeviceSerial();
    if (!serial)
        co_return;
    QPointer<AppModel> self(this);
    const ADBService adb = *service;
    const CommandResult result = co_await adb.sendKeyEvent(keyCode, *serial);
    if (!self)
        co_return;
    appendResult(QStringLiteral("input keyevent ") + keyCode, result);
    toolsStatusText.set(title + (result.succeeded() ? QStringLiteral(": отправлено") : QStringLiteral(": ошибка")));
}

void AppModel::clearToolsDeviceState()
{
    // Only the time-out belongs to a device here; the other tools fields are left as they are.
    screenTimeoutMilliseconds.set(std::nullopt);
}

QCoro::Task<void> AppModel::rebootAndRecord(std::optional<QString> mode, QString title)
{
    QPointer<AppModel> self(this);
    const std::optional<CommandResult> result = co_await reboot(mode);
    // When reboot yields no result, nothing is recorded.
    if (!self || !result)
        co_return;
    const QString output = result->combinedOutput().trimmed();
    record(title,
           result->succeeded() ? QStringLiteral("Команда отправлена устройству")
                               : (output.isEmpty() ? QStringLiteral("Команда перезагрузки не выполнена") : output),
           result->succeeded());
}

// The steps run one after the other: the screen time-out first, then the fastboot state, and only
// if the model still exists.
QCoro::Task<void> AppModel::loadToolsState()
{
    QPointer<AppModel> self(this);
    co_await loadScreenTimeout();
    if (!self)
        co_return;
    co_await refreshFastboot();
}

QCoro::Task<void> AppModel::refreshToolsState()
{
    QPointer<AppModel> self(this);
    // The snapshot is refreshed before the tools state, so the tools state is reloaded after the
    // device data.
    co_await refreshSnapshot(true);
    if (!self)
        co_return;
    co_await loadToolsState();
}
