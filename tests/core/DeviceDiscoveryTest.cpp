/*
 * Tests how the model finds devices and follows them over time. It covers refreshDevices, with its
 * selection rules and failure handling, as well as the poll loop's logging and its failure
 * threshold and timeout. It also checks that an older listing never overwrites a newer one, and
 * how the device monitor starts and stops. The last group covers adopting a custom adb path.
 * Listings come from h.fake answering devicesArgs, as inline lines or recorded files.
 * withoutCatalogueCalls strips the package catalogue calls that follow the selection of a ready
 * device, so the tests can check the remaining call order exactly.
 */
#include "ModelHarness.h"

#include "bridge/DeviceSnapshot.h"
#include "bridge/ShellStatus.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lines follow the adb devices -l format. pixelUnauthorized has the same serial and transport_id
// as pixelLine, so swapping between them models one phone changing state.
const QString pixelLine = QStringLiteral("R5CT1 device product:p model:Pixel_7 device:d transport_id:3");
const QString tabletLine = QStringLiteral("T900 device model:Tab_S9 transport_id:4");
const QString pixelUnauthorized = QStringLiteral("R5CT1 unauthorized transport_id:3");

// T900 is selected because it is the first ready device; the unauthorized U1 listed before it is
// skipped.
TEST(RefreshDevices, ListsDevicesAndSelectsTheFirstReady)
{
    ModelHarness h;
    h.fake.on(devicesArgs, {.out = deviceList({QStringLiteral("U1 unauthorized"), tabletLine, pixelLine})});
    serveOnePackage(h.fake, QStringLiteral("T900"));
    QStringList statuses;
    // Every status text is collected, because later catalogue work can replace the device count
    // shown at the end.
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });
    runSync(h->refreshDevices());
    // The listing, then the device data of the selected ready device.
    EXPECT_EQ(withoutCatalogueCalls(h.fake.calls()),
              (QList<QStringList>{devicesArgs, {QStringLiteral("version")},
                                  {QStringLiteral("-s"), QStringLiteral("T900"), QStringLiteral("shell"),
                                   DeviceSnapshot::probeScript()}}));
    ASSERT_EQ(h->devices().size(), 3);
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("T900"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Найдено устройств: 3")));
    EXPECT_FALSE(h->isBusy());
    EXPECT_TRUE(h->canRunDeviceAction());
    // displayName turns the model's underscore into a blank, so Tab_S9 becomes Tab S9.
    EXPECT_EQ(h->selectedDevice()->displayName(), QStringLiteral("Tab S9"));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb devices -l")));
}

// When no device is ready, the first listed device is chosen. A selection still in the list is
// kept whatever its state. A selection gone from the list falls back to the first ready device,
// and an empty list selects nothing.
TEST(RefreshDevices, SelectionRulesTable)
{
    struct Case {
        const char *name;
        std::optional<QString> before;
        QStringList lines;
        std::optional<QString> after;
    };
    const QList<Case> cases = {
        {"only unauthorized: the first", std::nullopt, {QStringLiteral("U1 unauthorized"), QStringLiteral("U2 unauthorized")}, QStringLiteral("U1")},
        {"kept while listed, even when not ready", QStringLiteral("U2"), {QStringLiteral("A device"), QStringLiteral("U2 offline")}, QStringLiteral("U2")},
        {"gone: first ready", QStringLiteral("X"), {QStringLiteral("U1 unauthorized"), QStringLiteral("B device")}, QStringLiteral("B")},
        {"empty list: none", QStringLiteral("X"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        ModelHarness h;
        h.fake.on(devicesArgs, {.out = deviceList(c.lines)});
        // The previous selection must be listed before it is set, so it looks like a real earlier
        // choice.
        if (c.before) {
            h->devices.set({AndroidDevice{*c.before, QStringLiteral("device"), {}, {}}});
            h->selectedDeviceID.set(c.before);
        }
        runSync(h->refreshDevices());
        EXPECT_EQ(h->selectedDeviceID(), c.after) << c.name;
    }
}

TEST(RefreshDevices, HeadingOnlyMeansNoDevices)
{
    ModelHarness h;
    h.fake.on(devicesArgs, {.out = QStringLiteral("List of devices attached\n\n")});
    runSync(h->refreshDevices());
    EXPECT_TRUE(h->devices().isEmpty());
    EXPECT_EQ(h->selectedDeviceID(), std::nullopt);
    EXPECT_EQ(h->statusText(), QStringLiteral("Устройства не найдены"));
}

// clearLog leaves only this run's three entries: the command, stderr and the exit code line.
TEST(RefreshDevices, FailureEmptiesTheListAndLogsTheRun)
{
    ModelHarness h;
    h->devices.set({AndroidDevice{QStringLiteral("A"), QStringLiteral("device"), {}, {}}});
    h->selectedDeviceID.set(QStringLiteral("A"));
    h->packages.set({somePackage()});
    h.fake.on(devicesArgs, {.err = QStringLiteral("adb: server failed"), .exit = 1});
    h->clearLog();
    runSync(h->refreshDevices());
    EXPECT_TRUE(h->devices().isEmpty());
    EXPECT_EQ(h->selectedDeviceID(), std::nullopt);
    EXPECT_TRUE(h->packages().isEmpty());
    EXPECT_EQ(h->statusText(), QStringLiteral("Ошибка ADB"));
    EXPECT_FALSE(h->isBusy());
    EXPECT_EQ(logTexts(*h), (QStringList{QStringLiteral("$ adb devices -l"), QStringLiteral("adb: server failed"),
                                         QStringLiteral("Код завершения: 1")}));
}

// The model has no adb service. Refreshing sets the missing-tool status and turns showADBSetup
// back on.
TEST(RefreshDevices, WithoutAdbReportsTheMissingTool)
{
    TempSettings settings;
    AppModel model(settings.settings.get(), std::nullopt, false, false, AppModel::defaultDeviceMonitorIntervalNanoseconds,
                   ToolSearchEnvironment{});
    model.showADBSetup.set(false);
    runSync(model.refreshDevices());
    EXPECT_EQ(model.statusText(), QStringLiteral("ADB не установлен"));
    EXPECT_TRUE(model.showADBSetup());
    runSync(model.pollDeviceChanges()); // does nothing, and does not fail
}

// Builds a path to a recorded adb output under the test data folder.
QString phoneOutputPath(const char *name)
{
    return QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/") + QLatin1String(name);
}

// A phone found by adb's wireless discovery has a blank in its serial: it is ready as adb lists
// it, and the serial reaches adb as one argument after -s.
TEST(RefreshDevices, AWirelessDiscoverySerialReachesAdbWhole)
{
    // Serial with blanks and parentheses, as adb's listing shows it.
    const QString serial = QStringLiteral("adb-R9YT60YN5EL-Q8hSzx (2)._adb-tls-connect._tcp");
    ModelHarness h;
    h.fake.on(devicesArgs, {.outFile = phoneOutputPath("adb-devices-l-wireless-discovery.txt")});
    serveOnePackage(h.fake, serial);
    runSync(h->refreshDevices());
    EXPECT_EQ(h->selectedDeviceID(), serial);
    EXPECT_EQ(h->linkState(), LinkState(LinkState::Case::connected));
    EXPECT_EQ(h->selectedDevice()->displayName(), QStringLiteral("SM A528B"));
    EXPECT_EQ(h->packages().size(), 1);
    runSync(h->reboot(std::nullopt));
    const QList<QStringList> calls = h.fake.calls();
    EXPECT_TRUE(calls.contains(QStringList{QStringLiteral("-s"), serial, QStringLiteral("shell"), DeviceSnapshot::probeScript()}));
    EXPECT_TRUE(calls.contains(QStringList{QStringLiteral("-s"), serial, QStringLiteral("reboot")}));
    // Every command aimed at a device carries the whole serial as the single argument after -s.
    for (const QStringList &call : calls)
        if (call.first() == QStringLiteral("-s"))
            EXPECT_EQ(call[1], serial) << call.join(QLatin1Char('|')).toStdString();
}

// adb on Linux lists a phone the user may not open as "no permissions (…)": the model says so,
// with adb's words, and sends that phone nothing; a ready phone beside it is the one chosen.
TEST(RefreshDevices, NoPermissionsIsItsOwnStateAndRunsNothing)
{
    {
        // The phone without permissions is still selected, because no ready phone is listed.
        ModelHarness h;
        h.fake.on(devicesArgs, {.outFile = phoneOutputPath("adb-devices-l-linux-no-permissions.txt")});
        runSync(h->refreshDevices());
        const QString words = QStringLiteral("no permissions (missing udev rules? user is in the plugdev group); see "
                                             "[http://developer.android.com/tools/device.html]");
        EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("1A281FDF6005KN"));
        EXPECT_EQ(h->linkState(), LinkState::noPermissions(words));
        EXPECT_EQ(title(h->linkState()), QStringLiteral("Нет прав на доступ к устройству"));
        EXPECT_FALSE(h->isDeviceUsable());
        EXPECT_FALSE(h->canRunDeviceAction());
        // A full refresh sends nothing to that phone: no call starts with -s.
        runSync(h->refreshAll());
        for (const QStringList &call : h.fake.calls())
            EXPECT_NE(call.first(), QStringLiteral("-s")) << call.join(QLatin1Char(' ')).toStdString();
    }
    {
        // A ready phone listed beside the one without permissions is chosen instead.
        ModelHarness h;
        h.fake.on(devicesArgs,
                  {.outFile = phoneOutputPath("adb-devices-l-linux-no-permissions-beside-ready-phone.txt")});
        serveOnePackage(h.fake, QStringLiteral("R58M41ABCDE"));
        runSync(h->refreshDevices());
        EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("R58M41ABCDE"));
        EXPECT_EQ(h->linkState(), LinkState(LinkState::Case::connected));
    }
}

// Packages and the running operation survive a poll only when the same serial stays selected in
// the same ready state. Any change of state, even to ready, clears them.
TEST(DeviceContext, SurvivesOnlyWhileTheSameReadyDeviceStaysSelected)
{
    struct Case {
        const char *name;
        QString before;
        QStringList after;
        bool survives;
    };
    const QList<Case> cases = {
        {"another device joins", pixelLine, {pixelLine, tabletLine}, true},
        {"device turns ready", pixelUnauthorized, {pixelLine}, false},
        {"device becomes unauthorized", pixelLine, {pixelUnauthorized}, false},
        {"selected device leaves", pixelLine, {tabletLine}, false},
    };
    for (const Case &c : cases) {
        ModelHarness h;
        h.fake.onSequence(devicesArgs, {{.out = deviceList({c.before})}, {.out = deviceList(c.after)}});
        runSync(h->refreshDevices());
        h->packages.set({somePackage()});
        h->runningOperation.set(RunningOperation{QStringLiteral("Работа"), std::nullopt, std::nullopt, false});
        runSync(h->pollDeviceChanges());
        EXPECT_EQ(!h->packages().isEmpty(), c.survives) << c.name;
        EXPECT_EQ(h->runningOperation().has_value(), c.survives) << c.name;
    }
}

// Selecting the already selected device still clears packages and busy and raises
// packageRefreshGeneration. Selecting std::nullopt leaves no device and forbids device actions.
TEST(DeviceContext, SelectingAgainStillResets)
{
    ModelHarness h;
    h.fake.on(devicesArgs, {.out = deviceList({pixelLine})});
    runSync(h->refreshDevices());
    h->packages.set({somePackage()});
    h->isBusy.set(true);
    const quint64 generation = h->packageRefreshGeneration;
    runSync(h->selectDevice(QStringLiteral("R5CT1")));
    EXPECT_TRUE(h->packages().isEmpty());
    EXPECT_FALSE(h->isBusy());
    EXPECT_GT(h->packageRefreshGeneration, generation);
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("R5CT1"));
    runSync(h->selectDevice(std::nullopt));
    EXPECT_EQ(h->selectedDevice(), std::nullopt);
    EXPECT_FALSE(h->canRunDeviceAction());
}

// Every workflow clears what belongs to the device when another is selected; what belongs
// to the window (searches, typed text) stays.
TEST(DeviceContext, AnotherDeviceClearsEveryWorkflowsDeviceBoundState)
{
    // Each case writes one value and checks it with its own predicate. The same loop runs the
    // device-bound group, which must be cleared, and the window group, which must not.
    struct Case {
        const char *what;
        std::function<void(AppModel &)> set;
        std::function<bool(const AppModel &)> cleared;
    };
    const QString text = QStringLiteral("x");
    const QList<Case> bound = {
        {"packages", [](AppModel &m) { m.packages.set({somePackage()}); }, [](const AppModel &m) { return m.packages().isEmpty(); }},
        {"package selection", [](AppModel &m) { m.selectedPackageIDs.set({QStringLiteral("com.example.app")}); },
         [](const AppModel &m) { return m.selectedPackageIDs().isEmpty(); }},
        {"pending action", [](AppModel &m) { m.pendingAction.set(PackageAction::uninstall); },
         [](const AppModel &m) { return !m.pendingAction(); }},
        {"preset preview", [](AppModel &m) { m.presetPreview.set(PresetPreview()); }, [](const AppModel &m) { return !m.presetPreview(); }},
        {"pending preset run", [](AppModel &m) { m.pendingPresetExecution.set(PresetPreview()); },
         [](const AppModel &m) { return !m.pendingPresetExecution(); }},
        {"preset alert", [&](AppModel &m) { m.presetErrorMessage.set(text); }, [](const AppModel &m) { return !m.presetErrorMessage(); }},
        {"permission manager", [](AppModel &m) { m.permissionPackage.set(somePackage()); },
         [](const AppModel &m) { return !m.permissionPackage(); }},
        {"pending permission change", [](AppModel &m) { m.pendingPermissionOperation.set(PermissionOperation::revoke); },
         [](const AppModel &m) { return !m.pendingPermissionOperation(); }},
        {"permission alert", [&](AppModel &m) { m.permissionErrorMessage.set(text); },
         [](const AppModel &m) { return !m.permissionErrorMessage(); }},
        {"export alert", [&](AppModel &m) { m.packageExportErrorMessage.set(text); },
         [](const AppModel &m) { return !m.packageExportErrorMessage(); }},
        {"snapshot", [](AppModel &m) { m.snapshot.set(DeviceSnapshot()); }, [](const AppModel &m) { return !m.snapshot(); }},
        {"inspected package", [&](AppModel &m) { m.inspectorPackageID.set(text); },
         [](const AppModel &m) { return !m.inspectorPackageID(); }},
        {"details error", [&](AppModel &m) { m.packageDetailsError.set(text); },
         [](const AppModel &m) { return !m.packageDetailsError(); }},
        {"debloat selection", [&](AppModel &m) { m.debloatSelection.set({text}); },
         [](const AppModel &m) { return m.debloatSelection().isEmpty(); }},
        {"debloat review", [](AppModel &m) { m.isDebloatReviewPresented.set(true); },
         [](const AppModel &m) { return !m.isDebloatReviewPresented(); }},
        {"screen timeout", [](AppModel &m) { m.screenTimeoutMilliseconds.set(30000); },
         [](const AppModel &m) { return !m.screenTimeoutMilliseconds(); }},
        {"running operation", [](AppModel &m) { m.runningOperation.set(RunningOperation{QStringLiteral("Работа")}); },
         [](const AppModel &m) { return !m.runningOperation(); }},
    };
    const QList<Case> kept = {
        {"package search", [&](AppModel &m) { m.searchText.set(text); }, [](const AppModel &m) { return m.searchText().isEmpty(); }},
        {"console input", [&](AppModel &m) { m.consoleInput.set(text); }, [](const AppModel &m) { return m.consoleInput().isEmpty(); }},
        {"wireless address", [&](AppModel &m) { m.wirelessAddress.set(text); },
         [](const AppModel &m) { return m.wirelessAddress().isEmpty(); }},
    };
    for (const bool clears : {true, false}) {
        for (const Case &c : clears ? bound : kept) {
            ModelHarness h;
            // Both devices are unauthorized, so switching between them reads no device data.
            h->devices.set({AndroidDevice{QStringLiteral("A"), QStringLiteral("unauthorized"), {}, {}},
                            AndroidDevice{QStringLiteral("B"), QStringLiteral("unauthorized"), {}, {}}});
            h->selectedDeviceID.set(QStringLiteral("A"));
            c.set(*h);
            // Confirms the value was set, so a cleared result proves the switch cleared it.
            ASSERT_FALSE(c.cleared(*h)) << c.what;
            runSync(h->selectDevice(QStringLiteral("B")));
            EXPECT_EQ(c.cleared(*h), clears) << c.what;
        }
    }
}

// Four polls: the first list, the same list again, a list with a tablet added, and an empty list.
TEST(DevicePoll, ChangesAreAppliedAndLoggedUnchangedListsAreSilent)
{
    ModelHarness h;
    h.fake.onSequence(devicesArgs, {{.out = deviceList({pixelLine})},
                                    {.out = deviceList({pixelLine})},
                                    {.out = deviceList({pixelLine, tabletLine})},
                                    {.out = deviceList({})}});
    serveOnePackage(h.fake, QStringLiteral("R5CT1"));
    const QStringList probe{QStringLiteral("-s"), QStringLiteral("R5CT1"), QStringLiteral("shell"),
                            DeviceSnapshot::probeScript()};
    h.fake.on({QStringLiteral("version")}, {.out = QStringLiteral("Android Debug Bridge version 1.0.41\n")});
    h.fake.on(probe, {.out = QStringLiteral("prop ro.product.model=Pixel 7\n")});
    runSync(h->pollDeviceChanges());
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Список устройств обновлён автоматически: 1")));
    // A status written by hand must survive a poll whose list has not changed.
    h->statusText.set(QStringLiteral("Своё"));
    const int entries = h->logs().size();
    runSync(h->pollDeviceChanges()); // the same list
    EXPECT_EQ(h->logs().size(), entries);
    EXPECT_EQ(h->statusText(), QStringLiteral("Своё"));

    runSync(h->pollDeviceChanges());
    EXPECT_EQ(h->statusText(), QStringLiteral("Найдено устройств: 2"));
    EXPECT_EQ(logTexts(*h).last(), QStringLiteral("Список устройств обновлён автоматически: 2"));

    runSync(h->pollDeviceChanges());
    // The log names the lost device by the model from its snapshot.
    EXPECT_EQ(logTexts(*h).last(), QStringLiteral("Устройство отключено: Pixel 7"));
    EXPECT_EQ(h->statusText(), QStringLiteral("Устройства не найдены"));
    // Polls never name a serial; the device data of the kept device is read once.
    EXPECT_EQ(withoutCatalogueCalls(h.fake.calls()),
              (QList<QStringList>{devicesArgs, {QStringLiteral("version")}, probe, devicesArgs, devicesArgs, devicesArgs}));
    EXPECT_FALSE(logTexts(*h).contains(QStringLiteral("$ adb devices -l")));
}

// A serial that left adb's list may come back as another phone (a Wi-Fi address handed to the
// next one): whether that phone has the shell protocol is asked again, so a newer phone gets its
// lines as they are and an older one never goes without the status line.
TEST(DevicePoll, APhoneBackUnderTheSameSerialIsAskedAboutItsShellAgain)
{
    // The transport_id changes from 1 to 2, so the same serial comes back as another connection.
    ModelHarness h;
    const QString serial = QStringLiteral("192.168.1.20:5555");
    const QString line = serial + QStringLiteral(" device product:p model:Pixel_7 device:d transport_id:");
    h.fake.onSequence(devicesArgs, {{.out = deviceList({line + QStringLiteral("1")})},
                                    {.out = deviceList({})},
                                    {.out = deviceList({line + QStringLiteral("2")})}});
    const QStringList features{QStringLiteral("-s"), serial, QStringLiteral("features")};
    // Empty features output means the phone has no shell_v2, so the probe is wrapped with
    // ShellStatus's status line.
    h.fake.on(features, {.out = QString()});
    h.fake.on({QStringLiteral("version")}, {.out = QStringLiteral("Android Debug Bridge version 1.0.41\n")});
    // Every shell call on the serial answers with a status line.
    h.fake.onPrefix({QStringLiteral("-s"), serial, QStringLiteral("shell")}, {.out = QStringLiteral("kestrel-status:0\r\n")});
    // Collects the shell script of each call that carries the probe, in call order.
    const auto probes = [&] {
        QStringList lines;
        for (const QStringList &call : h.fake.calls())
            if (call.size() == 4 && call.at(2) == QStringLiteral("shell") && call.at(3).contains(DeviceSnapshot::probeScript()))
                lines << call.at(3);
        return lines;
    };

    runSync(h->pollDeviceChanges()); // an Android 6 phone
    runSync(h->pollDeviceChanges()); // gone
    // The returning phone reports shell_v2, so its probe is sent without the status line.
    h.fake.on(features, {.out = QStringLiteral("shell_v2\ncmd\n")});
    runSync(h->pollDeviceChanges()); // a newer phone at the same address
    EXPECT_EQ(probes(), (QStringList{ShellStatus::withStatusLine(DeviceSnapshot::probeScript()), DeviceSnapshot::probeScript()}));
}

// One failed poll changes nothing visible. The second failure in a row drops the list, the
// selection and the packages, and logs one line naming the phone. A third failure adds nothing.
TEST(DevicePoll, SecondFailureInARowDropsTheListOnce)
{
    ModelHarness h;
    h.fake.onSequence(devicesArgs, {{.out = deviceList({pixelLine})}, {.exit = 1}});
    runSync(h->pollDeviceChanges());
    h->packages.set({somePackage()});
    const QStringList before = h->logs();

    runSync(h->pollDeviceChanges()); // first failure: nothing visible
    EXPECT_EQ(h->devices().size(), 1);
    EXPECT_EQ(h->logs(), before);
    EXPECT_FALSE(h->packages().isEmpty());

    runSync(h->pollDeviceChanges()); // second: the list goes
    EXPECT_TRUE(h->devices().isEmpty());
    EXPECT_EQ(h->selectedDeviceID(), std::nullopt);
    EXPECT_TRUE(h->packages().isEmpty());
    EXPECT_EQ(h->statusText(), QStringLiteral("ADB недоступен"));
    EXPECT_EQ(logTexts(*h).last(), QStringLiteral("Связь с Pixel 7 потеряна"));
    EXPECT_EQ(h->logs().size(), before.size() + 1);

    runSync(h->pollDeviceChanges()); // third: nothing more
    EXPECT_EQ(h->logs().size(), before.size() + 1);
}

// With no device selected, the loss message names no device.
TEST(DevicePoll, LostListWithoutSelectionNamesNoDevice)
{
    ModelHarness h;
    h.fake.on(devicesArgs, {.exit = 1});
    h->devices.set({AndroidDevice{QStringLiteral("A"), QStringLiteral("offline"), {}, {}}});
    runSync(h->pollDeviceChanges());
    runSync(h->pollDeviceChanges());
    EXPECT_EQ(logTexts(*h).last(), QStringLiteral("Связь с устройством потеряна"));
}

// Gate "never" is never opened. With devicePollTimeout at 200 ms, each poll ends at its limit and
// counts as a failure, so two polls in a row drop the list.
TEST(DevicePoll, HungListingCountsAsAFailedPoll)
{
    ModelHarness h;
    h.fake.on(devicesArgs, {.out = deviceList({pixelLine})});
    runSync(h->pollDeviceChanges());
    ASSERT_EQ(h->devices().size(), 1);

    // Two listings that never answer: each poll ends at its limit and fails.
    h.fake.on(devicesArgs, {.out = deviceList({pixelLine}), .gate = QStringLiteral("never")});
    h->devicePollTimeout = std::chrono::milliseconds(200);
    runSync(h->pollDeviceChanges());
    runSync(h->pollDeviceChanges());
    EXPECT_EQ(h->statusText(), QStringLiteral("ADB недоступен"));
    EXPECT_TRUE(h->devices().isEmpty());

    // With a longer timeout and an answering listing, polling works again and selects T900.
    h->devicePollTimeout = std::chrono::milliseconds(10'000);
    h.fake.on(devicesArgs, {.out = deviceList({tabletLine})});
    runSync(h->pollDeviceChanges()); // the next poll runs again
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("T900"));
}

// The first listing is held by its gate until after the poll has applied the tablet list. The
// older pixel list must then be ignored.
TEST(DevicePoll, AnOlderListingNeverOverwritesANewerOne)
{
    ModelHarness h;
    // The refresh starts first but answers late; the poll starts later and answers at once.
    h.fake.onSequence(devicesArgs, {{.out = deviceList({pixelLine}), .gate = QStringLiteral("slow")},
                                    {.out = deviceList({tabletLine})}});
    serveOnePackage(h.fake, QStringLiteral("T900"));
    auto slow = h->refreshDevices();
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 1; }));
    runSync(h->pollDeviceChanges());
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("T900"));
    h.fake.open(QStringLiteral("slow"));
    runSync(std::move(slow));
    EXPECT_EQ(h->devices().size(), 1);
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("T900"));
    EXPECT_FALSE(h->isBusy());
    // The last word is the catalogue of the newer list's device, not the older listing.
    EXPECT_EQ(h->statusText(), QStringLiteral("Приложений: 1, с метаданными: 0"));
}

// The refresh's failure arrives after the poll's list, so it must neither clear the tablet nor set
// the ADB error status.
TEST(DevicePoll, AnOlderFailureDoesNotDropANewerList)
{
    ModelHarness h;
    h.fake.onSequence(devicesArgs, {{.exit = 1, .gate = QStringLiteral("slow")}, {.out = deviceList({tabletLine})}});
    auto slow = h->refreshDevices();
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 1; }));
    runSync(h->pollDeviceChanges());
    h.fake.open(QStringLiteral("slow"));
    runSync(std::move(slow));
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("T900"));
    EXPECT_NE(h->statusText(), QStringLiteral("Ошибка ADB"));
}

TEST(DeviceMonitor, PollsUntilStoppedAndRestarts)
{
    // The third argument sets the monitor interval in nanoseconds, here 20 ms.
    ModelHarness h(false, true, 20'000'000);
    h.fake.on(devicesArgs, {.out = deviceList({pixelLine})});
    serveOnePackage(h.fake, QStringLiteral("R5CT1"));
    const auto polls = [&] { return withoutCatalogueCalls(h.fake.calls()).size(); };
    ASSERT_TRUE(waitUntil([&] { return polls() >= 3; }));
    // The weak pointer expires once the monitor loop has ended.
    const std::weak_ptr<const void> loop = h->deviceMonitorLifetime();
    h->stopDeviceMonitoring();
    EXPECT_FALSE(h->isDeviceMonitorRunning());
    // The loop ends at its next wake-up, after a poll in flight; then nothing polls.
    ASSERT_TRUE(waitUntil([&] { return loop.expired(); }));
    const auto count = polls();
    ASSERT_TRUE(settleCommands());
    EXPECT_EQ(polls(), count);
    h->startDeviceMonitoring();
    h->startDeviceMonitoring(); // a second start adds no loop
    // Polling resumes after the restart.
    ASSERT_TRUE(waitUntil([&] { return polls() >= count + 3; }));
}

// The model is released while its first poll is held by the gate. After the gate opens, the loop
// ends and no further call is made.
TEST(DeviceMonitor, ReleasedModelEndsTheLoop)
{
    FakeTool fake;
    fake.on(devicesArgs, {.out = deviceList({pixelLine}), .gate = QStringLiteral("poll")});
    TempSettings settings;
    auto model = std::make_unique<AppModel>(settings.settings.get(), ADBService(fake.adbPath()), false, true,
                                            10'000'000, ToolSearchEnvironment{});
    ASSERT_TRUE(waitUntil([&] { return !fake.calls().isEmpty(); }));
    const std::weak_ptr<const void> loop = model->deviceMonitorLifetime();
    model.reset(); // while a poll is in flight
    fake.open(QStringLiteral("poll"));
    ASSERT_TRUE(waitUntil([&] { return loop.expired(); }));
    ASSERT_TRUE(settleCommands());
    EXPECT_EQ(fake.calls().size(), 1);
}

// The path is padded with blanks and a newline, so the log line shows the trimmed path. Each
// refusal keeps the adb in use and logs exactly one line.
TEST(CustomAdb, PathRulesTable)
{
    FakeTool other;
    QTemporaryDir dir;
    QFile plain(dir.path() + QStringLiteral("/adb"));
    plain.open(QIODevice::WriteOnly);
    plain.close();

    struct Case {
        const char *name;
        QString path;
        bool logsRefusal;
    };
    const QList<Case> cases = {
        {"directory", dir.path(), true},
        {"not executable", plain.fileName(), true},
        {"missing", QStringLiteral("/nonexistent/adb"), true},
        {"relative", QStringLiteral("adb"), true},
    };
    for (const Case &c : cases) {
        ModelHarness h;
        const QString before = h->service->executableURL;
        h->clearLog();
        h->useCustomADB(QStringLiteral("  ") + c.path + QStringLiteral("\n"));
        EXPECT_EQ(h->service->executableURL, before) << c.name;
        EXPECT_EQ(logTexts(*h), QStringList{QStringLiteral("Указанный путь к adb не является исполняемым файлом: ") + c.path})
            << c.name;
    }
}

// A blank path and the path already in use both change nothing: no log entry, no busy flag and no
// adb call.
TEST(CustomAdb, SamePathOrBlankKeepsTheToolInUse)
{
    ModelHarness h;
    h->clearLog();
    h->useCustomADB(QStringLiteral("   "));
    h->useCustomADB(h.fake.adbPath());
    EXPECT_TRUE(h->logs().isEmpty());
    EXPECT_EQ(h->service->executableURL, h.fake.adbPath());
    EXPECT_FALSE(h->isBusy()); // an adoption's refresh would be busy at once
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

// Adopting the other tool also switches fastboot to its neighbour, hides the setup, and clears the
// version read from the old tool. It then lists devices once through the new tool.
TEST(CustomAdb, AnotherExecutableIsAdoptedAndListsDevices)
{
    ModelHarness h;
    FakeTool other;
    other.on(devicesArgs, {.out = deviceList({pixelLine})});
    h->adbVersionText.set(QStringLiteral("1.0.41"));
    h->showADBSetup.set(true);
    h->useCustomADB(other.adbPath());
    EXPECT_EQ(h->service->executableURL, other.adbPath());
    EXPECT_EQ(h->fastbootService->executableURL, other.fastbootPath());
    EXPECT_FALSE(h->showADBSetup());
    EXPECT_EQ(h->adbVersionText(), std::nullopt);
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("ADB найден: ") + other.adbPath()));
    ASSERT_TRUE(waitUntil([&] { return h->devices().size() == 1; }));
    // The listing goes to the adopted tool; what follows it (the catalogue of the ready
    // device) may already be under way and goes there too, never to the old one.
    ASSERT_FALSE(other.calls().isEmpty());
    EXPECT_EQ(other.calls().first(), devicesArgs);
    EXPECT_EQ(withoutCatalogueCalls(other.calls()).count(devicesArgs), 1);
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

// The first model searches nothing, so relinkADB still finds no adb.
TEST(CustomAdb, BlankPathWithoutAdbSearchesAgain)
{
    FakeTool fake;
    fake.on(devicesArgs, {.out = deviceList({})});
    TempSettings settings;
    ToolSearchEnvironment env;
    AppModel model(settings.settings.get(), std::nullopt, false, false, AppModel::defaultDeviceMonitorIntervalNanoseconds, env);
    model.relinkADB(); // still nothing to find
    EXPECT_TRUE(model.showADBSetup());
    EXPECT_FALSE(model.service);

    // This search environment lists fake.dir(). Once the service is reset, a blank custom path
    // searches there again and adopts the adb it finds.
    AppModel found(settings.settings.get(), std::nullopt, false, false, AppModel::defaultDeviceMonitorIntervalNanoseconds,
                   ToolSearchEnvironment{{}, {fake.dir()}, {}, std::nullopt});
    // The fake folder is searched now: a blank custom path adopts what is found there.
    found.service.reset();
    found.useCustomADB(QStringLiteral(" \t"));
    ASSERT_TRUE(found.service);
    EXPECT_EQ(found.service->executableURL, fake.adbPath());
    ASSERT_TRUE(waitUntil([&] { return found.statusText() == QStringLiteral("Устройства не найдены"); }));
}

} // namespace
