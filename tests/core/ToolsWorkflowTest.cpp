/*
 * Tests the model's tools workflows against a fake adb: wireless pairing, the switch to Wi-Fi,
 * disconnect and server restart, screen settings, key events, a confirmed reboot and loading the
 * tools' state. The fake answers each argument list with a set response and logs every call.
 * ToolsHarness starts each test with one ready device selected and empty logs. So the tests check
 * only the adb calls, log lines, operation records, toasts and status text that their own action
 * produced. Call logs are compared as exact sequences, or filtered through callsAmong so that
 * unrelated probes do not count.
 */
#include "ModelHarness.h"

#include <gtest/gtest.h>

namespace {

// Serial of the one device ToolsHarness lists; every device-targeted command the model sends must
// carry it.
const QString kSerial = QStringLiteral("R5CT1");
// Builds the argument list the model sends to that device, e.g. {"reboot","recovery"} becomes
// {"-s","R5CT1","reboot","recovery"}, so expectations match the fake's log exactly.
QStringList onDevice(QStringList args) { return QStringList{QStringLiteral("-s"), kSerial} + args; }
// The first call of a switch to Wi-Fi; "ip route" is a single argument, so the fake matches it
// only when the model passes the shell command as one string.
const QStringList ipRoute = onDevice({QStringLiteral("shell"), QStringLiteral("ip route")});
// The port here, 5555, is the one the later connect address carries.
const QStringList tcpip = onDevice({QStringLiteral("tcpip"), QStringLiteral("5555")});

// A model with one ready device selected and the fake's call log cleared.
struct ToolsHarness : ModelHarness {
    // The device list must be answered before refreshDevices runs, or no device would be ready.
    // Logs and the fake's calls are cleared last, so the setup's own devices call never appears in
    // a test's expectations.
    ToolsHarness()
    {
        fake.on(devicesArgs, {.out = deviceList({kSerial + QStringLiteral(" device model:Pixel_7 transport_id:3")})});
        runSync(model->refreshDevices());
        model->wirelessSwitchDelay = std::chrono::milliseconds(10);
        model->logs.set({});
        fake.clearCalls();
    }
    // Index 0 is the newest record: after the second pairing the success title is read here.
    // value(0) yields a default record instead of failing when nothing was recorded.
    OperationRecord lastRecord() const { return model->recentOperations().value(0); }
};

// Every workflow must refuse silently when it lacks a ready device or adb: no adb call, no log
// line, no record and an unchanged status line.
TEST(ToolsWorkflows, NothingHappensWithoutAReadyDeviceOrAdb)
{
    // Without ToolsHarness no device answer is set, so no device is ready even though adb exists.
    ModelHarness h; // no device listed
    h->wirelessPairAddress.set(QStringLiteral("10.0.0.2:37000"));
    h->wirelessPairCode.set(QStringLiteral("123456"));
    h->logs.set({});
    runSync(h->switchToWireless());
    runSync(h->loadScreenTimeout());
    runSync(h->applyScreenTimeout(60000));
    runSync(h->applyScreenSize(QStringLiteral("1080x2400")));
    runSync(h->resetScreenSize());
    runSync(h->applyScreenDensity(420));
    runSync(h->resetScreenDensity());
    runSync(h->sendKey(QStringLiteral("KEYCODE_HOME"), QStringLiteral("Домой")));
    // A blank address is refused even while adb is still present.
    runSync(h->disconnectWireless(QStringLiteral("   ")));
    // From here adb itself is absent, so pairing and disconnecting refuse too, although address
    // and code are filled in.
    h->service.reset();
    runSync(h->restartADBServer());
    runSync(h->pairWireless());
    runSync(h->disconnectWireless(QStringLiteral("10.0.0.2:5555")));
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_TRUE(h->logs().isEmpty());
    EXPECT_TRUE(h->recentOperations().isEmpty());
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Готово"));
    EXPECT_EQ(h->statusText(), QStringLiteral("Готово"));
}

TEST(ToolsWorkflows, PairingTrimsNeverShowsTheCodeAndClearsItOnlyOnSuccess)
{
    ToolsHarness h;
    const QStringList pair{QStringLiteral("pair"), QStringLiteral("10.0.0.2:37000"), QStringLiteral("482913")};
    // The first pair call fails with exit 1 and no output; the second succeeds, so one test covers
    // both outcomes in order.
    h.fake.onSequence(pair, {{.exit = 1}, {.out = QStringLiteral("Successfully paired to 10.0.0.2:37000\n")}});
    // The whitespace around address and code must be trimmed before the call, as the pair argument
    // list shows.
    h->wirelessPairAddress.set(QStringLiteral("  10.0.0.2:37000 \n"));
    h->wirelessPairCode.set(QStringLiteral(" 482913 "));

    runSync(h->pairWireless());
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Сопряжение не удалось"));
    // With adb silent, the detail falls back to the trimmed address.
    EXPECT_EQ(h.lastRecord().detail, QStringLiteral("10.0.0.2:37000")); // no output: the address
    // A failure leaves the code exactly as typed, spaces included, so the user can retry.
    EXPECT_EQ(h->wirelessPairCode(), QStringLiteral(" 482913 "));
    EXPECT_FALSE(h->isBusy());

    runSync(h->pairWireless());
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Сопряжение выполнено"));
    EXPECT_TRUE(h->wirelessPairCode().isEmpty());
    // Only the code is cleared on success; the address field keeps what the user typed.
    EXPECT_EQ(h->wirelessPairAddress(), QStringLiteral("  10.0.0.2:37000 \n"));
    // Two pair calls and a single devices refresh, which comes only after the successful one.
    EXPECT_EQ(callsAmong(h.fake, {pair, devicesArgs}), (QList<QStringList>{pair, pair, devicesArgs}));
    // The logged command shows the address but leaves the code out. The loops below check that no
    // log line and no record detail holds it.
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb pair 10.0.0.2:37000")));
    for (const QString &line : h->logs())
        EXPECT_FALSE(line.contains(QStringLiteral("482913")));
    for (const auto &record : h->recentOperations())
        EXPECT_FALSE(record.detail.contains(QStringLiteral("482913")));

    // A code of spaces trims to nothing, so pairing must not reach adb.
    h->wirelessPairCode.set(QStringLiteral("   "));
    h.fake.clearCalls();
    runSync(h->pairWireless());
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

// adb 30 and later answer a failed pairing with text and exit status 0: only "Successfully paired
// to" is a pairing. A failure keeps the code and shows adb's words; nothing is refreshed.
TEST(ToolsWorkflows, APairingIsJudgedByAdbsWordsNotItsExitStatus)
{
    // answer is what the fake adb returns for the pair call; paired is the verdict the model must
    // reach from it.
    struct Case {
        const char *name;
        FakeResponse answer;
        bool paired;
    };
    const QList<Case> cases{
        {"pairing client not started", {.out = QStringLiteral("Failed: Unable to start pairing client.\n")}, false},
        {"wrong code", {.out = QStringLiteral("Failed: Wrong password or connection was dropped.\n")}, false},
        {"exit status 1", {.err = QStringLiteral("adb: unknown command pair\n"), .exit = 1}, false},
        // Exit 0 with neither word: adb asked for a code on an input it cannot read.
        {"neither paired nor failed", {.out = QStringLiteral("Enter pairing code: ")}, false},
        {"paired",
         {.out = QStringLiteral("Successfully paired to 192.168.1.50:37123 [guid=adb-R5CT1-x9Lk2B]\n")},
         true},
    };
    const QStringList pair{QStringLiteral("pair"), QStringLiteral("192.168.1.50:37123"), QStringLiteral("482913")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolsHarness h;
        h.fake.on(pair, c.answer);
        h->wirelessPairAddress.set(QStringLiteral("192.168.1.50:37123"));
        h->wirelessPairCode.set(QStringLiteral("482913"));
        runSync(h->pairWireless());
        const OperationRecord record = h.lastRecord();
        EXPECT_EQ(record.title, c.paired ? QStringLiteral("Сопряжение выполнено") : QStringLiteral("Сопряжение не удалось"));
        EXPECT_EQ(record.succeeded, c.paired);
        // The detail is stdout followed by stderr, trimmed: for the exit-1 case it is "adb:
        // unknown command pair" without the newline.
        EXPECT_EQ(record.detail, (c.answer.out + c.answer.err).trimmed());
        EXPECT_EQ(h->wirelessPairCode(), c.paired ? QString() : QStringLiteral("482913"));
        // Only the successful pairing triggers a devices call.
        EXPECT_EQ(h.fake.calls().contains(devicesArgs), c.paired) << "only a pairing refreshes the devices";
    }
}

TEST(ToolsWorkflows, SwitchReadsTheAddressOverUsbThenConnects)
{
    ToolsHarness h;
    h.fake.on(ipRoute, {.out = QStringLiteral("10.1.0.0/16 dev rmnet0 src 10.1.4.9\n"
                                              "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.25\n")});
    h.fake.on(tcpip, {.out = QStringLiteral("restarting in TCP mode port: 5555\n")});
    const QStringList connect{QStringLiteral("connect"), QStringLiteral("192.168.1.25:5555")};
    h.fake.on(connect, {.out = QStringLiteral("connected to 192.168.1.25:5555\n")});
    runSync(h->switchToWireless());
    // The order matters: address probe, TCP mode, connect, then a device refresh.
    EXPECT_EQ(callsAmong(h.fake, {ipRoute, tcpip, connect, devicesArgs}), (QList<QStringList>{ipRoute, tcpip, connect, devicesArgs}));
    EXPECT_EQ(h->wirelessAddress(), QStringLiteral("192.168.1.25:5555"));
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Устройство доступно по Wi-Fi"));
    EXPECT_TRUE(h.lastRecord().succeeded);
    EXPECT_FALSE(h->isBusy());
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb tcpip 5555")));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb connect 192.168.1.25:5555")));
}

TEST(ToolsWorkflows, SwitchFailuresAreReportedAsFailures)
{
    {
        // adb connect exits 0 when it could not connect.
        ToolsHarness h;
        h.fake.on(ipRoute, {.out = QStringLiteral("192.168.1.0/24 dev wlan0 src 192.168.1.25\n")});
        // An empty answer with exit 0 counts as a successful tcpip, so the flow goes on to
        // connect.
        h.fake.on(tcpip, {});
        h.fake.on({QStringLiteral("connect"), QStringLiteral("192.168.1.25:5555")},
                  {.out = QStringLiteral("failed to connect to '192.168.1.25:5555': Connection refused\n")});
        runSync(h->switchToWireless());
        EXPECT_EQ(h.lastRecord().title, QStringLiteral("Не удалось подключиться"));
        EXPECT_FALSE(h.lastRecord().succeeded);
        EXPECT_TRUE(h.lastRecord().detail.contains(QStringLiteral("Connection refused")));
    }
    {
        // No address: the device still goes into TCP mode, so the advice to connect by hand
        // can be followed; nothing is connected.
        ToolsHarness h;
        // A stale address from an earlier switch must survive a switch that finds none.
        h->wirelessAddress.set(QStringLiteral("old:5555"));
        // A default route has no src field, so no address is found.
        h.fake.on(ipRoute, {.out = QStringLiteral("default via 10.0.0.1 dev rmnet0\n")});
        h.fake.on(tcpip, {.out = QStringLiteral("restarting in TCP mode port: 5555\n")});
        runSync(h->switchToWireless());
        // tcpip still runs after the failed probe, but there is no connect and no device refresh.
        EXPECT_EQ(h.fake.calls(), (QList<QStringList>{ipRoute, tcpip}));
        EXPECT_EQ(h.lastRecord().title, QStringLiteral("IP-адрес устройства не найден"));
        EXPECT_EQ(h.lastRecord().detail, QStringLiteral("Подключитесь вручную, указав адрес из настроек Wi-Fi"));
        EXPECT_EQ(h->wirelessAddress(), QStringLiteral("old:5555"));
        EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb tcpip 5555")));
        EXPECT_FALSE(h->isBusy());
    }
    {
        // No address and TCP mode refused: the refusal is what the user learns, not the advice.
        ToolsHarness h;
        // Both calls fail. A single record must result, and it must report the TCP-mode refusal.
        h.fake.on(ipRoute, {.exit = 1});
        h.fake.on(tcpip, {.err = QStringLiteral("error: closed"), .exit = 1});
        runSync(h->switchToWireless());
        EXPECT_EQ(h.fake.calls(), (QList<QStringList>{ipRoute, tcpip}));
        EXPECT_EQ(h->recentOperations().size(), 1);
        EXPECT_EQ(h.lastRecord().title, QStringLiteral("Не удалось включить Wi-Fi-режим"));
        EXPECT_FALSE(h->isBusy());
    }
    {
        // An address is found but TCP mode is refused: connect is never attempted, and the detail
        // is adb's stderr.
        ToolsHarness h;
        h.fake.on(ipRoute, {.out = QStringLiteral("192.168.1.0/24 dev wlan0 src 192.168.1.25\n")});
        h.fake.on(tcpip, {.err = QStringLiteral("error: closed"), .exit = 1});
        runSync(h->switchToWireless());
        EXPECT_EQ(h.fake.calls(), (QList<QStringList>{ipRoute, tcpip}));
        EXPECT_EQ(h.lastRecord().title, QStringLiteral("Не удалось включить Wi-Fi-режим"));
        EXPECT_EQ(h.lastRecord().detail, QStringLiteral("error: closed"));
    }
}

TEST(ToolsWorkflows, DisconnectAndRestart)
{
    ToolsHarness h;
    h.fake.on({QStringLiteral("disconnect"), QStringLiteral("10.0.0.2:5555")}, {.out = QStringLiteral("disconnected 10.0.0.2:5555\n")});
    // A failing kill-server must not stop start-server from running.
    h.fake.on({QStringLiteral("kill-server")}, {.exit = 1});
    h.fake.on({QStringLiteral("start-server")}, {.err = QStringLiteral("could not install *smartsocket* listener"), .exit = 1});
    runSync(h->disconnectWireless(QStringLiteral("10.0.0.2:5555")));
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Отключено"));
    EXPECT_EQ(h.lastRecord().detail, QStringLiteral("10.0.0.2:5555"));
    runSync(h->restartADBServer());
    // The title reads the same on failure, but the detail carries start-server's stderr, succeeded
    // is false and the toast is a warning.
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("ADB-сервер перезапущен"));
    EXPECT_EQ(h.lastRecord().detail, QStringLiteral("could not install *smartsocket* listener"));
    EXPECT_FALSE(h.lastRecord().succeeded);
    EXPECT_EQ(h->toasts().last().tone, Tone::warning);
    // Disconnect and restart are each followed by a devices refresh.
    const QList<QStringList> expected{{QStringLiteral("disconnect"), QStringLiteral("10.0.0.2:5555")}, devicesArgs,
                                      {QStringLiteral("kill-server")}, {QStringLiteral("start-server")}, devicesArgs};
    EXPECT_EQ(callsAmong(h.fake, expected), expected);
    // Both server commands are shown as one log line.
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb kill-server && adb start-server")));
}

TEST(ToolsWorkflows, ScreenSettingsAndKeys)
{
    ToolsHarness h;
    // Every call with no set answer succeeds with no output, so only the key answered below fails.
    h.fake.setDefault({});
    const QStringList get = onDevice({QStringLiteral("shell"), QStringLiteral("settings"), QStringLiteral("get"),
                                      QStringLiteral("system"), QStringLiteral("screen_off_timeout")});
    h.fake.on(get, {.out = QStringLiteral("30000\n")});
    runSync(h->loadScreenTimeout());
    EXPECT_EQ(h->screenTimeoutMilliseconds(), 30000);

    runSync(h->applyScreenTimeout(60000));
    EXPECT_EQ(h->screenTimeoutMilliseconds(), 60000);
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Тайм-аут экрана обновлён"));
    // A time-out change reports only on the status line and adds no operation record.
    EXPECT_TRUE(h->recentOperations().isEmpty());
    // The log shows the shell command itself, without the adb and device prefix.
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ settings put system screen_off_timeout 60000")));

    runSync(h->applyScreenDensity(420));
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Плотность экрана"));
    EXPECT_EQ(h.lastRecord().detail, QStringLiteral("420 dpi"));
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Плотность изменена"));
    runSync(h->resetScreenSize());
    EXPECT_EQ(h.lastRecord().title, QStringLiteral("Разрешение экрана сброшено"));
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Разрешение сброшено"));

    h.fake.on(onDevice({QStringLiteral("shell"), QStringLiteral("input"), QStringLiteral("keyevent"),
                        QStringLiteral("KEYCODE_POWER")}), {.exit = 1});
    runSync(h->sendKey(QStringLiteral("KEYCODE_HOME"), QStringLiteral("Домой")));
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Домой: отправлено"));
    runSync(h->sendKey(QStringLiteral("KEYCODE_POWER"), QStringLiteral("Питание")));
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Питание: ошибка"));

    // Checked text: nothing runs and the reason reaches the user.
    h.fake.clearCalls();
    // The size and key code below carry shell syntax. They must be rejected before any wm or input
    // command is built.
    runSync(h->applyScreenSize(QStringLiteral("1080x2400; reboot")));
    runSync(h->sendKey(QStringLiteral("KEYCODE_HOME && reboot"), QStringLiteral("Домой")));
    for (const QStringList &call : h.fake.calls()) // only the snapshot probe that follows a screen change
        EXPECT_FALSE(call.contains(QStringLiteral("wm")) || call.contains(QStringLiteral("input"))) << call.join(' ').toStdString();
    // The refused key still reports its error on the status line.
    EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Домой: ошибка"));
    const auto sizeRecord = h.lastRecord();
    EXPECT_EQ(sizeRecord.title, QStringLiteral("Разрешение экрана"));
    EXPECT_FALSE(sizeRecord.succeeded);
    // The refused size is recorded as a failed size change whose detail gives the reason.
    EXPECT_TRUE(sizeRecord.detail.contains(QStringLiteral("Неверное разрешение")));

    // Another device: the time-out read from the old one is gone.
    h.fake.on(devicesArgs, {.out = deviceList({QStringLiteral("T900 device model:Tab transport_id:4")})});
    runSync(h->refreshDevices());
    EXPECT_EQ(h->screenTimeoutMilliseconds(), std::nullopt);
}

} // namespace

namespace {

// A confirmed reboot is recorded with what the device answered, and not at all when no
// command ran.
TEST(ToolsWorkflows, ConfirmedRebootRecordsItsOutcome)
{
    // withDevice picks a ToolsHarness or a bare ModelHarness. An empty expected means nothing may
    // be recorded, toasted or run.
    struct Case {
        const char *what;
        bool withDevice;
        FakeResponse answer;
        std::optional<OperationRecord> expected;
    };
    const QList<Case> cases{
        {"no device", false, {}, std::nullopt},
        {"sent", true, {}, OperationRecord(QStringLiteral("Загрузить Recovery"), QStringLiteral("Команда отправлена устройству"), {}, true)},
        {"refused", true, {.err = QStringLiteral("error: device unauthorized"), .exit = 1},
         OperationRecord(QStringLiteral("Загрузить Recovery"), QStringLiteral("error: device unauthorized"), {}, false)},
    };
    // Takes ModelHarness& so the same checks serve both harness kinds, ToolsHarness being derived
    // from it.
    const auto check = [](const Case &c, ModelHarness &h) {
        // The reboot answer is set in both cases; without a device the model must still never call
        // it.
        h.fake.on(onDevice({QStringLiteral("reboot"), QStringLiteral("recovery")}), c.answer);
        runSync(h->rebootAndRecord(QStringLiteral("recovery"), QStringLiteral("Загрузить Recovery")));
        if (!c.expected) {
            EXPECT_TRUE(h->recentOperations().isEmpty()) << c.what;
            EXPECT_TRUE(h->toasts().isEmpty()) << c.what;
            EXPECT_TRUE(h.fake.calls().isEmpty()) << c.what;
            return;
        }
        EXPECT_EQ(h.fake.calls(), QList<QStringList>{onDevice({QStringLiteral("reboot"), QStringLiteral("recovery")})})
            << c.what;
        ASSERT_EQ(h->recentOperations().size(), 1) << c.what;
        const OperationRecord record = h->recentOperations().first();
        EXPECT_EQ(record.title, c.expected->title) << c.what;
        EXPECT_EQ(record.detail, c.expected->detail) << c.what;
        EXPECT_EQ(record.succeeded, c.expected->succeeded) << c.what;
        // The toast tone follows the outcome: success for a sent command, warning for a refusal.
        EXPECT_EQ(h->toasts().last().tone, c.expected->succeeded ? Tone::success : Tone::warning) << c.what;
    };
    for (const Case &c : cases) {
        if (c.withDevice) {
            ToolsHarness h;
            check(c, h);
        } else {
            ModelHarness h;
            check(c, h);
        }
    }
}

// The display panel waits while its own command runs: the model says so from the moment the
// command starts until its result is on the status line.
TEST(ToolsWorkflows, DisplayCommandsMarkTheDisplayBusy)
{
    // Each entry builds a fresh task, so every operation starts on its own harness and device.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>(AppModel &)>>> operations{
        {"size", [](AppModel &m) { return m.applyScreenSize(QStringLiteral("1080x2400")); }},
        {"size reset", [](AppModel &m) { return m.resetScreenSize(); }},
        {"density", [](AppModel &m) { return m.applyScreenDensity(420); }},
        {"density reset", [](AppModel &m) { return m.resetScreenDensity(); }},
        {"time-out", [](AppModel &m) { return m.applyScreenTimeout(30000); }},
    };
    for (const auto &[what, start] : operations) {
        ToolsHarness h;
        h.fake.setDefault({});
        QStringList busyAtStatus;
        // Each time the status text changes, records whether the display was busy at that moment,
        // e.g. "idle …" once the result is written.
        h->observe(h->toolsStatusText, h.model.get(),
                   [&] { busyAtStatus << (h->isDisplayBusy() ? QStringLiteral("busy ") : QStringLiteral("idle ")) + h->toolsStatusText(); });
        bool done = false;
        // Wraps the task so completion sets a flag that waitUntil can poll.
        auto run = [](QCoro::Task<void> task, bool *finished) -> QCoro::Task<void> {
            co_await std::move(task);
            *finished = true;
        };
        auto task = run(start(*h), &done);
        // QCoro tasks run from the moment they are called until they first suspend. So the busy
        // flag must already be set before control returns here.
        EXPECT_TRUE(h->isDisplayBusy()) << what;
        // ASSERT ends this case if the operation never finishes, instead of checking a state that
        // is still running.
        ASSERT_TRUE(waitUntil([&] { return done; })) << what;
        EXPECT_FALSE(h->isDisplayBusy()) << what;
        ASSERT_FALSE(busyAtStatus.isEmpty()) << what;
        // The result is written once the command is over.
        EXPECT_TRUE(busyAtStatus.last().startsWith(QStringLiteral("idle "))) << what << busyAtStatus.join(", ").toStdString();
    }
}

TEST(ToolsWorkflows, ShowingAndRefreshingTheToolsLoadTheirState)
{
    ToolsHarness h;
    // A fastboot path from the fake makes fastboot calls appear in their own log, read below with
    // calls("fastboot").
    h->fastbootService = FastbootService(h.fake.fastbootPath());
    h.fake.setDefault({});
    const QStringList get = onDevice({QStringLiteral("shell"), QStringLiteral("settings"), QStringLiteral("get"),
                                      QStringLiteral("system"), QStringLiteral("screen_off_timeout")});
    const QStringList probe = onDevice({QStringLiteral("shell"), DeviceSnapshot::probeScript()});
    h.fake.on(get, {.out = QStringLiteral("60000\n")});
    runSync(h->loadToolsState());
    // Loading reads only the screen time-out from adb, with no snapshot probe.
    EXPECT_EQ(h.fake.calls(), QList<QStringList>{get});
    EXPECT_EQ(h.fake.calls(QStringLiteral("fastboot")), QList<QStringList>{{QStringLiteral("devices")}});
    EXPECT_EQ(h->screenTimeoutMilliseconds(), 60000);

    h.fake.clearCalls();
    runSync(h->refreshToolsState());
    // Refreshing runs the snapshot probe before the time-out read; fastboot is polled in both
    // cases.
    EXPECT_EQ(h.fake.calls(), (QList<QStringList>{probe, get}));
    EXPECT_EQ(h.fake.calls(QStringLiteral("fastboot")), QList<QStringList>{{QStringLiteral("devices")}});
}

TEST(ToolsWorkflows, KeysByNumberOrName)
{
    ToolsHarness h;
    h.fake.setDefault({});
    // A full key name, a short name and a number all pass through unchanged as the keyevent
    // argument.
    for (const char *code : {"KEYCODE_HOME", "HOME", "3", "VOLUME_UP"}) {
        h.fake.clearCalls();
        runSync(h->sendKey(QString::fromLatin1(code), QStringLiteral("Клавиша")));
        EXPECT_EQ(h.fake.calls(), QList<QStringList>{onDevice({QStringLiteral("shell"), QStringLiteral("input"),
                                                               QStringLiteral("keyevent"), QString::fromLatin1(code)})})
            << code;
        EXPECT_EQ(h->toolsStatusText(), QStringLiteral("Клавиша: отправлено")) << code;
    }
}

} // namespace
