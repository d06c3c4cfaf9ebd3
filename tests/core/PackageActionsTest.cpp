/*
 * Checks how the model runs package actions against a fake command runner, including the exact
 * commands sent, their order, progress steps, status text, operation records, toasts and log
 * lines. Each case builds an Actions harness, which selects a ready device S1 and scripts the
 * catalogue listings that a batch's follow-up refresh issues, so a case only scripts the action
 * commands themselves. actionCalls then narrows the recorded calls to the batch's own package
 * commands. Enable runs straight from request, while uninstall waits in pendingAction until
 * confirmPendingAction. The last two cases hold a batch command behind a gate and show that a
 * refresh or device listing ending meanwhile leaves the batch busy.
 */
#include "ModelHarness.h"

#include "bridge/Resources.h"

#include <gtest/gtest.h>

namespace {

// Prefixes arguments with the `-s S1` serial selector, the form in which every command to the
// selected device is recorded by the fake runner.
QStringList on(const QStringList &args) { return QStringList{QStringLiteral("-s"), QStringLiteral("S1")} + args; }

// A ready device whose catalogue refresh lists `a`, `b` and `c` (no metadata program).
struct Actions : ModelHarness {
    Actions()
    {
        // The `device` state makes S1 ready, and selecting it lets requests and refreshes proceed.
        model->devices.set({AndroidDevice{QStringLiteral("S1"), QStringLiteral("device"), {}, {}}});
        model->selectedDeviceID.set(QStringLiteral("S1"));
        const QStringList list = S({"-s", "S1", "shell", "pm", "list", "packages"});
        // Only the `-f -3` user listing returns packages, and the system listing answers empty. A
        // batch's follow-up refresh therefore finds exactly three packages and no metadata, which
        // is the summary status the first case waits for.
        fake.on(list + S({"-f", "-3", "--user", "0"}), {.out = QStringLiteral("package:/a.apk=com.a\npackage:/b.apk=com.b\npackage:/c.apk=com.c\n")});
        fake.on(list + S({"-f", "-s", "--user", "0"}), {});
        // onPrefix matches the disabled (`-d`) and known (`-u`) listings whatever arguments
        // follow, so their exact flags need no scripting here.
        fake.onPrefix(list + S({"-d"}), {});
        fake.onPrefix(list + S({"-u"}), {});
        // Cases compare the log from its first entry, so it must start empty.
        model->clearLog();
    }

    QList<QStringList> actionCalls() const
    {
        QList<QStringList> result;
        // The batch's own commands: not the follow-up catalogue listings or device probe.
        for (const QStringList &call : fake.calls()) {
            // Index 3 is the word after `-s S1 shell`. For example,
            // `{-s,S1,shell,pm,enable,com.a}` is kept and `{-s,S1,shell,pm,list,...}` is dropped.
            // A `getprop` probe fails both tests and is dropped, while `cmd package
            // install-existing` is kept.
            const bool packageCommand = call.size() > 4
                && ((call[3] == QStringLiteral("pm") && call[4] != QStringLiteral("list")) || call[3] == QStringLiteral("cmd"));
            if (packageCommand)
                result << call;
        }
        return result;
    }
};

TEST(PackageActions, NonDestructiveRunsAtOnceInNameOrderThenRefreshes)
{
    Actions h;
    h.fake.setDefault({.out = QStringLiteral("Package com.x new state: enabled")});
    // The selection is a set with no order, yet the commands below go out as com.a, com.b, com.c.
    h->selectedPackageIDs.set({QStringLiteral("com.c"), QStringLiteral("com.a"), QStringLiteral("com.b")});
    QList<std::optional<RunningOperation>> progress;
    QStringList statuses;
    // Records every published value of runningOperation, including the start and the final cleared
    // value.
    h->observe(h->runningOperation, h.model.get(), [&] { progress << h->runningOperation(); });
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });

    h->request(PackageAction::enable);
    // A non-destructive action never becomes pending: request starts it at once.
    EXPECT_EQ(h->pendingAction(), std::nullopt);
    // The summary status appears only once the follow-up catalogue refresh has finished, so
    // waiting for it also waits for that refresh.
    ASSERT_TRUE(waitUntil([&] { return !h->isBusy() && statuses.contains(QStringLiteral("Приложений: 3, с метаданными: 0")); }));

    EXPECT_EQ(h.actionCalls(), (QList<QStringList>{on(S({"shell", "pm", "enable", "com.a"})),
                                                   on(S({"shell", "pm", "enable", "com.b"})),
                                                   on(S({"shell", "pm", "enable", "com.c"}))}));
    const QString t = QStringLiteral("Включить");
    // Progress starts with no current package at fraction 0. Step i of 3 reports the package it is
    // working on, with the fraction of steps already done, (i−1)/3, so the third step shows 2/3.
    // The value is cleared at the end.
    EXPECT_EQ(progress, (QList<std::optional<RunningOperation>>{
                            RunningOperation{t, std::nullopt, 0.0, false},
                            RunningOperation{t, QStringLiteral("1 из 3 · com.a"), 0.0, false},
                            RunningOperation{t, QStringLiteral("2 из 3 · com.b"), 1.0 / 3, false},
                            RunningOperation{t, QStringLiteral("3 из 3 · com.c"), 2.0 / 3, false},
                            std::nullopt}));
    EXPECT_EQ(statuses.mid(0, 2), S({"Включить…", "Операция завершена: 3"}));
    ASSERT_FALSE(h->recentOperations().isEmpty());
    const OperationRecord &record = h->recentOperations().first();
    EXPECT_EQ(record.title, t);
    EXPECT_EQ(record.detail, QStringLiteral("Обработано пакетов: 3"));
    EXPECT_TRUE(record.succeeded);
    // The log shows each command with a `$` prefix and without the `-s S1` selector, followed by
    // the device's output.
    EXPECT_EQ(logTexts(*h).mid(0, 2), S({"$ shell pm enable com.a", "Package com.x new state: enabled"}));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ pm list packages -f -3 --user 0"))); // the follow-up refresh
    // ... and then the device snapshot, read again.
    ASSERT_TRUE(waitUntil([&] { return !h.fake.calls().isEmpty() && h.fake.calls().last().value(3).contains(QStringLiteral("getprop")); }));
}

TEST(PackageActions, FailuresAreCountedAndTheBatchGoesOn)
{
    Actions h;
    const QStringList names = S({"com.e", "com.d", "com.c", "com.b", "com.a"});
    for (const QString &n : names) {
        const bool fails = n == QStringLiteral("com.d") || n == QStringLiteral("com.a");
        // com.d and com.a answer with stderr and exit code 1, and the other three report their new
        // state.
        h.fake.on(on(S({"shell", "pm", "disable-user", "--user", "0"}) << n),
                  fails ? FakeResponse{.err = QStringLiteral("Unknown package"), .exit = 1}
                        : FakeResponse{.out = QStringLiteral("Package %1 new state: disabled-user\n").arg(n)});
    }
    QStringList statuses;
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });
    // An explicit list is run as given, unsorted, unlike a selection.
    runSync(h->execute(PackageAction::disable, names));
    QStringList order;
    for (const QStringList &call : h.actionCalls())
        order << call.last();
    EXPECT_EQ(order, names); // a given list runs as given
    EXPECT_TRUE(statuses.contains(QStringLiteral("Завершено с ошибками: 2")));
    // The record's detail counts failures against the total, here 2 of 5, and a batch with any
    // failure is not marked as succeeded.
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("Ошибок: 2 из 5"));
    EXPECT_FALSE(h->recentOperations().first().succeeded);
    EXPECT_EQ(h->toasts().last().tone, Tone::warning);
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Код завершения: 1")));
}

TEST(PackageActions, RestoreLogsItsWholeCommandLine)
{
    Actions h;
    h.fake.setDefault({.out = QStringLiteral("Package com.a installed for user: 0")});
    // Restore is sent as `cmd package install-existing --user 0` rather than a `pm` subcommand,
    // and the log line carries all of it.
    runSync(h->execute(PackageAction::restore, S({"com.a"})));
    EXPECT_EQ(logTexts(*h).first(), QStringLiteral("$ shell cmd package install-existing --user 0 com.a"));
    EXPECT_EQ(h.actionCalls(), QList<QStringList>{on(S({"shell", "cmd", "package", "install-existing", "--user", "0", "com.a"}))});
}

TEST(PackageActions, BadNamesNeverReachTheDeviceAndCountAsFailures)
{
    Actions h;
    h.fake.setDefault({.out = QStringLiteral("Success\n")});
    QStringList statuses;
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });
    // `com.bad;reboot` and `-s` are rejected before any command is built, so only two uninstalls
    // reach the fake runner. Both rejects still count, giving 2 failures of 4.
    runSync(h->execute(PackageAction::uninstall, S({"com.ok", "com.bad;reboot", "-s", "com.also.ok"})));
    QStringList sent;
    for (const QStringList &call : h.actionCalls())
        sent << call.last();
    EXPECT_EQ(sent, S({"com.ok", "com.also.ok"}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Завершено с ошибками: 2")));
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("Ошибок: 2 из 4"));
    EXPECT_TRUE(std::any_of(h->logs().begin(), h->logs().end(), [](const QString &line) {
        return line.contains(QStringLiteral("Недопустимое имя пакета «com.bad;reboot»"));
    }));
}

TEST(PackageActions, DestructiveActionsWaitAndKeepTheRequestedList)
{
    Actions h;
    h.fake.setDefault({});
    // With nothing selected there is no package list to act on, so nothing becomes pending.
    h->request(PackageAction::clearData); // nothing selected: nothing pending
    EXPECT_EQ(h->pendingAction(), std::nullopt);

    h->selectedPackageIDs.set({QStringLiteral("com.b"), QStringLiteral("com.a")});
    h->request(PackageAction::uninstall);
    EXPECT_EQ(h->pendingAction(), PackageAction::uninstall);
    // The pending names are stored sorted at request time, com.a before com.b.
    EXPECT_EQ(h->pendingActionPackageNames(), S({"com.a", "com.b"}));
    // A destructive action sends nothing until it is confirmed.
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h.fake.calls().isEmpty());

    // A refresh lands before the confirmation and the selection changes under it.
    h->selectedPackageIDs.set({QStringLiteral("com.c")});
    // The confirmed batch uses the stored names com.a and com.b, not the new selection com.c.
    h->confirmPendingAction();
    EXPECT_EQ(h->pendingAction(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !h->recentOperations().isEmpty(); }));
    EXPECT_EQ(h.actionCalls(), (QList<QStringList>{on(S({"shell", "pm", "uninstall", "--user", "0", "com.a"})),
                                                   on(S({"shell", "pm", "uninstall", "--user", "0", "com.b"}))}));

    h->selectedPackageIDs.set({QStringLiteral("com.a")});
    h->request(PackageAction::clearData);
    // Cancelling clears the pending action, so the confirm that follows has nothing to run and the
    // count stays at two commands.
    h->cancelPendingAction();
    EXPECT_EQ(h->pendingAction(), std::nullopt);
    h->confirmPendingAction(); // nothing pending any more
    EXPECT_FALSE(h->runningOperation().has_value()); // a batch shows itself at once
    ASSERT_TRUE(settleCommands());
    EXPECT_EQ(h.actionCalls().size(), 2);
}

TEST(PackageActions, DeviceChangeDropsThePendingActionAndSelection)
{
    Actions h;
    h->selectedPackageIDs.set({QStringLiteral("com.a")});
    h->request(PackageAction::uninstall);
    // Deselecting the device clears the selection and any pending action along with its stored
    // names.
    runSync(h->selectDevice(std::nullopt));
    EXPECT_EQ(h->pendingAction(), std::nullopt);
    EXPECT_TRUE(h->selectedPackageIDs().isEmpty());
    EXPECT_TRUE(h->pendingActionPackageNames().isEmpty());
}

TEST(PackageActions, NothingWithoutServiceOrDevice)
{
    Actions h;
    // With no selected device, execute returns without a command, a log line or a busy state.
    h->selectedDeviceID.set(std::nullopt);
    h->selectedPackageIDs.set({QStringLiteral("com.a")});
    runSync(h->execute(PackageAction::disable));
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_TRUE(h->logs().isEmpty());
    EXPECT_FALSE(h->isBusy());
}

TEST(PackageActions, ARefreshEndingMidBatchKeepsTheBatchBusyAndItsStatus)
{
    Actions h;
    // The gate holds the disable command's answer until the case opens it, keeping the batch in
    // flight.
    h.fake.on(on(S({"shell", "pm", "disable-user", "--user", "0", "com.a"})), {.gate = QStringLiteral("batch")});
    bool batchDone = false;
    // Wraps execute in a coroutine so the case can see when the batch itself completes.
    auto batch = [](AppModel *m, bool *done) -> QCoro::Task<void> {
        co_await m->execute(PackageAction::disable, QStringList{QStringLiteral("com.a")});
        *done = true;
    };
    // The coroutine runs until the gated command, so the model is already busy when it returns.
    auto task = batch(h.model.get(), &batchDone);
    ASSERT_TRUE(h->isBusy());
    // The refresh finishes while the batch is held. Busy, the batch's status and its running
    // operation must stay, not be reset by the refresh's own ending.
    runSync(h->refreshPackages(false)); // ends while the command still runs
    EXPECT_FALSE(batchDone);
    EXPECT_TRUE(h->isBusy());
    EXPECT_EQ(h->statusText(), QStringLiteral("Отключить…"));
    EXPECT_TRUE(h->runningOperation().has_value());
    h.fake.open(QStringLiteral("batch"));
    ASSERT_TRUE(waitUntil([&] { return batchDone; }));
    EXPECT_FALSE(h->isBusy());
}

TEST(PackageActions, ADeviceListingEndingMidBatchKeepsTheBatchBusy)
{
    Actions h;
    // The device listing keeps reporting S1 as ready, so refreshDevices does not change the
    // selection.
    h.fake.on(devicesArgs, {.out = deviceList({QStringLiteral("S1 device model:Pixel transport_id:1")})});
    h.fake.on(on(S({"shell", "pm", "disable-user", "--user", "0", "com.a"})), {.gate = QStringLiteral("batch")});
    runSync(h->refreshPackages(false)); // a catalogue is held, so the listing loads none
    bool batchDone = false;
    auto batch = [](AppModel *m, bool *done) -> QCoro::Task<void> {
        co_await m->execute(PackageAction::disable, QStringList{QStringLiteral("com.a")});
        *done = true;
    };
    auto task = batch(h.model.get(), &batchDone);
    ASSERT_TRUE(h->isBusy());
    runSync(h->refreshDevices()); // the same device stays selected and ready
    EXPECT_FALSE(batchDone);
    EXPECT_TRUE(h->isBusy());
    h.fake.open(QStringLiteral("batch"));
    ASSERT_TRUE(waitUntil([&] { return batchDone; }));
    EXPECT_FALSE(h->isBusy());
}

} // namespace
