/*
 * Drives the model's runtime-permission manager against a fake adb runner. Each test builds a
 * PermissionHarness with two devices and two packages, scripts the fake's answers to dumpsys and
 * pm commands, then calls the model's open, request, confirm, load and close methods. It checks
 * the resulting state, log texts and the exact commands sent. The canned dump kThree lists five
 * permissions, three of them granted, and tests derive variants from it by string replacement.
 * Gated or delayed fake answers hold a command open so the model can be observed mid-flight, and
 * fake answers are always registered before the call that triggers them.
 */
#include "ModelHarness.h"

#include <gtest/gtest.h>

namespace {

const QString kSerial = QStringLiteral("SER1");
const QString kPackage = QStringLiteral("com.example.app");

// Builds the argument list the model passes to adb for a package dump on one device. Recorded
// calls are compared against it, so it must match the model's command shape exactly.
QStringList dumpsysArgs(const QString &serial = kSerial, const QString &package = kPackage)
{
    return {QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("dumpsys"), QStringLiteral("package"), package};
}

// Wraps permission lines in the minimal dumpsys layout: a package header, user 0's runtime
// permissions section, and a following section that ends the list. Each line must carry its own
// indentation.
QString runtimeList(const QStringList &lines)
{
    return QStringLiteral("Packages:\n  Package [com.example.app]:\n    User 0: installed=true\n      runtime permissions:\n")
           + lines.join(QLatin1Char('\n')) + QStringLiteral("\n    disabledComponents:\n");
}

// Five permissions, three granted. SEND_SMS is denied and policy-fixed, and READ_CONTACTS is
// denied with no flags. The tests' counts of 5 total and 3 granted, and their filter results, come
// from this set.
const QString kThree = runtimeList({
    QStringLiteral("        android.permission.CAMERA: granted=true, flags=[ USER_SET ]"),
    QStringLiteral("        android.permission.RECORD_AUDIO: granted=true, flags=[ USER_SET ]"),
    QStringLiteral("        android.permission.READ_SMS: granted=true, flags=[ USER_SET ]"),
    QStringLiteral("        android.permission.SEND_SMS: granted=false, flags=[ POLICY_FIXED ]"),
    QStringLiteral("        android.permission.READ_CONTACTS: granted=false"),
});

// Seeds two online devices and two catalogued packages, with SER1 and the example package
// selected. This gives openPermissionManager exactly one package to open, on a device present in
// the device list.
struct PermissionHarness : ModelHarness {
    PermissionHarness()
    {
        model->devices.set({AndroidDevice{kSerial, QStringLiteral("device"), QStringLiteral("Pixel"), QStringLiteral("1")},
                            AndroidDevice{QStringLiteral("SER2"), QStringLiteral("device"), QString(), QStringLiteral("2")}});
        model->selectedDeviceID.set(kSerial);
        model->packages.set({somePackage(kPackage), somePackage(QStringLiteral("com.other"))});
        model->selectedPackageIDs.set({kPackage});
    }

    // Opens the manager and waits for the list.
    void open(const QString &dumpsys = kThree)
    {
        // Registered before opening, since opening starts the dump read at once.
        fake.on(dumpsysArgs(), {.out = dumpsys});
        model->openPermissionManager();
        // Waits for a finished read with a non-empty list. A dump that parses to nothing would
        // make this time out.
        ASSERT_TRUE(waitUntil([&] { return !model->isPermissionBusy() && !model->permissions().isEmpty(); }));
    }

    // Keeps only calls whose fourth argument is pm, after -s, serial and shell. That leaves grant
    // and revoke commands and skips the dumpsys reads.
    QList<QStringList> pmCalls() const
    {
        QList<QStringList> out;
        for (const QStringList &c : fake.calls())
            if (c.size() > 3 && c[3] == QStringLiteral("pm"))
                out << c;
        return out;
    }
};

// Flattens permissions to their names so lists can be compared as plain strings.
QStringList names(const QList<AppPermission> &list)
{
    QStringList out;
    for (const auto &p : list)
        out << p.name;
    return out;
}

} // namespace

namespace {

// The cases are two selected packages, a selected package absent from the catalogue, and no
// selection. In each, the manager stays closed and no adb command is issued.
TEST(PermissionWorkflow, OpensOnlyForOneCataloguedPackage)
{
    struct Case { QSet<QString> selection; };
    const Case cases[] = {{{kPackage, QStringLiteral("com.other")}}, {{QStringLiteral("com.gone")}}, {{}}};
    for (const Case &c : cases) {
        PermissionHarness h;
        h->selectedPackageIDs.set(c.selection);
        h->openPermissionManager();
        EXPECT_FALSE(h->permissionPackage().has_value());
        EXPECT_TRUE(h.fake.calls().isEmpty());
    }
}

TEST(PermissionWorkflow, LoadsFiltersAndSearches)
{
    PermissionHarness h;
    // Stale search and filter values set before opening must be reset to empty and all by
    // openPermissionManager.
    h->permissionSearchText.set(QStringLiteral("old"));
    h->permissionFilter.set(PermissionFilter::granted);
    h.open();
    EXPECT_EQ(h->permissionPackage()->name, kPackage);
    EXPECT_EQ(h->permissionSearchText(), QString()); // reset on opening
    EXPECT_EQ(h->permissionFilter(), PermissionFilter::all);
    EXPECT_EQ(h->permissions().size(), 5);
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Runtime-разрешений: 5, предоставлено: 3"));
    const QStringList log = logTexts(*h);
    EXPECT_TRUE(log.contains(QStringLiteral("$ dumpsys package com.example.app (runtime permissions, user 0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Runtime-разрешения com.example.app: 5, предоставлено 3")));

    struct Case { PermissionFilter filter; QString search; QStringList expected; };
    // Search is trimmed and case-insensitive, so " sms " finds both SMS permissions and
    // "record_audio" finds the upper-case name. It also matches localized labels. The filter
    // applies on top: of the SMS permissions, only READ_SMS is granted.
    const Case cases[] = {
        {PermissionFilter::denied, QString(), {"android.permission.SEND_SMS", "android.permission.READ_CONTACTS"}},
        {PermissionFilter::all, QStringLiteral("  sms "), {"android.permission.SEND_SMS", "android.permission.READ_SMS"}},
        {PermissionFilter::all, QStringLiteral("камер"), {"android.permission.CAMERA"}},          // by label
        {PermissionFilter::all, QStringLiteral("record_audio"), {"android.permission.RECORD_AUDIO"}}, // by name
        {PermissionFilter::granted, QStringLiteral("чтение"), {"android.permission.READ_SMS"}},
    };
    for (const Case &c : cases) {
        h->permissionFilter.set(c.filter);
        h->permissionSearchText.set(c.search);
        QStringList got = names(h->filteredPermissions());
        QStringList want = c.expected;
        // Sorted on both sides so the check does not depend on the list's display order.
        got.sort();
        want.sort();
        EXPECT_EQ(got.join(u','), want.join(u',')) << c.search.toStdString();
    }
}

// Grant targets drop CAMERA, which is already granted, and SEND_SMS, which is policy-fixed.
// Requesting grant therefore leaves nothing pending. Revoke keeps only CAMERA, because SEND_SMS is
// fixed and already denied.
TEST(PermissionWorkflow, TargetsSkipFixedAndUnchangedPermissions)
{
    PermissionHarness h;
    h.open();
    h->selectedPermissionIDs.set({"android.permission.CAMERA", "android.permission.SEND_SMS"});
    EXPECT_TRUE(h->permissionTargets(PermissionOperation::grant).isEmpty()); // granted or policy-fixed
    h->requestPermissionOperation(PermissionOperation::grant);
    EXPECT_FALSE(h->pendingPermissionOperation().has_value());
    EXPECT_EQ(names(h->permissionTargets(PermissionOperation::revoke)), QStringList{"android.permission.CAMERA"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    EXPECT_EQ(h->pendingPermissionOperation(), PermissionOperation::revoke);
}

// Revokes three listed permissions plus one the list lacks. RECORD_AUDIO's pm call exits with 255,
// and the reread dump shows CAMERA and READ_SMS denied. That yields 1 failure of 3, and 3 - 2 = 1
// permission still granted.
TEST(PermissionWorkflow, BatchCountsFailuresAndReloads)
{
    PermissionHarness h;
    h.open();
    // The phone revokes the two it accepts.
    h.fake.on(dumpsysArgs(), {.out = QString(kThree)
                                         .replace(QStringLiteral("CAMERA: granted=true"), QStringLiteral("CAMERA: granted=false"))
                                         .replace(QStringLiteral("READ_SMS: granted=true"), QStringLiteral("READ_SMS: granted=false"))});
    // Shared prefix of each revoke command; the permission name is appended as the last argument.
    const QStringList pm{"-s", kSerial, "shell", "pm", "revoke", "--user", "0", kPackage};
    h.fake.on(pm + QStringList{"android.permission.CAMERA"}, {});
    h.fake.on(pm + QStringList{"android.permission.RECORD_AUDIO"}, {.err = "Security exception", .exit = 255});
    h.fake.on(pm + QStringList{"android.permission.READ_SMS"}, {});
    // GONE has no entry in the list, so no pm call is made for it, and it drops out of the
    // selection after the reload.
    h->selectedPermissionIDs.set({"android.permission.CAMERA", "android.permission.RECORD_AUDIO",
                                  "android.permission.READ_SMS", "android.permission.GONE"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    // Discards the calls made while opening, so the count of four below means three pm calls plus
    // one reload.
    h.fake.clearCalls();
    h->confirmPermissionOperation();
    // Confirming consumes the pending operation at once, before any command answers.
    EXPECT_FALSE(h->pendingPermissionOperation().has_value());
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 4 && !h->isPermissionBusy(); }));
    // The list's order (by label): Камера, Микрофон, Чтение SMS.
    EXPECT_EQ(h.fake.calls(), (QList<QStringList>{pm + QStringList{"android.permission.CAMERA"},
                                                  pm + QStringList{"android.permission.RECORD_AUDIO"},
                                                  pm + QStringList{"android.permission.READ_SMS"}, dumpsysArgs()}));
    const QStringList log = logTexts(*h);
    EXPECT_TRUE(log.contains(QStringLiteral("$ pm revoke --user 0 com.example.app android.permission.RECORD_AUDIO")));
    EXPECT_TRUE(log.contains(QStringLiteral("Код завершения: 255")));
    // The batch's summary outlives the reload; the vanished name left the selection.
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Завершено с ошибками: 1 из 3"));
    EXPECT_FALSE(h->selectedPermissionIDs().contains(QStringLiteral("android.permission.GONE")));
    EXPECT_TRUE(h->selectedPermissionIDs().contains(QStringLiteral("android.permission.CAMERA")));
    // Granted count in the reread: 3 granted minus the 2 revoked gives 1.
    EXPECT_TRUE(log.contains(QStringLiteral("Runtime-разрешения com.example.app: 5, предоставлено 1")));
}

// Follows the status text through three batches: a failing revoke whose reload is delayed, a
// successful grant, and a revoke whose reload fails.
TEST(PermissionWorkflow, BatchStatusTexts)
{
    PermissionHarness h;
    h.open();
    // Hold the reload so the batch's own status can be read.
    h.fake.on(dumpsysArgs(), {.out = kThree, .delayMs = 400});
    // Every revoke exits with 1, so both selected permissions count as failures: 2 of 2.
    h.fake.onPrefix({"-s", kSerial, "shell", "pm", "revoke"}, {.exit = 1});
    h->selectedPermissionIDs.set({"android.permission.CAMERA", "android.permission.READ_SMS"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    h->confirmPermissionOperation();
    // Read right after confirming, before any command has answered.
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Отозвать…"));
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 4 && !h->isPermissionBusy(); }));
    // Reloading shows its own progress, then the batch's summary comes back.
    ASSERT_TRUE(waitUntil([&] { return h->permissionStatusText().startsWith(QStringLiteral("Завершено")); }));
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Завершено с ошибками: 2 из 2"));
    h.fake.clearCalls();

    // The phone grants it.
    h.fake.on(dumpsysArgs(), {.out = QString(kThree).replace(QStringLiteral("READ_CONTACTS: granted=false"),
                                                             QStringLiteral("READ_CONTACTS: granted=true")),
                              .delayMs = 400});
    // The grant succeeds and the reread shows READ_CONTACTS granted, so the summary counts 1
    // success.
    h.fake.onPrefix({"-s", kSerial, "shell", "pm", "grant"}, {});
    h->selectedPermissionIDs.set({"android.permission.READ_CONTACTS"});
    h->requestPermissionOperation(PermissionOperation::grant);
    h->confirmPermissionOperation();
    // Two calls since clearCalls: the pm grant and the reload.
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 2 && !h->isPermissionBusy(); }));
    ASSERT_TRUE(waitUntil([&] { return h->permissionStatusText().startsWith(QStringLiteral("Операция")); }));
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Операция завершена: 1"));

    // A reload that fails keeps its own status and alert.
    h.fake.on(dumpsysArgs(), {.exit = 1});
    h.fake.onPrefix({"-s", kSerial, "shell", "pm", "revoke"}, {});
    // The selection still holds READ_CONTACTS, which is now granted, so revoke has a target.
    h->requestPermissionOperation(PermissionOperation::revoke);
    h->confirmPermissionOperation();
    ASSERT_TRUE(waitUntil([&] { return h->permissionErrorMessage().has_value(); }));
    // The read-failure status replaces the batch summary, unlike the successful reloads above.
    EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Не удалось прочитать разрешения"));
}

// pm's exit code alone does not say whether Android changed a permission: an app built before
// runtime permissions, or a restricted permission, is answered with 0 and left as it was, and a
// phone without the shell protocol prints a refusal as an exception with status 0. The list read
// again after the batch decides, permission by permission.
TEST(PermissionWorkflow, BatchCountsWhatThePhoneChanged)
{
    const QString camera = QStringLiteral("android.permission.CAMERA");
    const QString audio = QStringLiteral("android.permission.RECORD_AUDIO");
    // Dumps read after the batch: unchanged leaves CAMERA granted, cameraRevoked shows it denied,
    // and cameraGone drops its line entirely.
    const QString unchanged = kThree;
    const QString cameraRevoked =
        QString(kThree).replace(QStringLiteral("CAMERA: granted=true"), QStringLiteral("CAMERA: granted=false"));
    const QString cameraGone = QString(kThree).replace(
        QStringLiteral("        android.permission.CAMERA: granted=true, flags=[ USER_SET ]\n"), QString());
    // pm output that comes with exit status 0 yet reports a refusal, once as a multi-line trace
    // and once as a single line. The expected log reasons show the SecurityException's message
    // taken out of each form.
    const QString exception7 = QStringLiteral(
        "Exception occurred while executing 'revoke':\n"
        "java.lang.SecurityException: Cannot revoke hard restricted non-exempt permission android.permission.CAMERA\n"
        "\tat com.android.server.pm.permission.PermissionManagerServiceImpl.revokeRuntimePermissionInternal(Unknown Source)\n");
    const QString exception6 = QStringLiteral(
        "Operation not allowed: java.lang.SecurityException: Permission android.permission.CAMERA is not changeable\n");
    struct Case {
        const char *what;
        FakeResponse camera;     // pm's answer for the camera
        QString after;           // the package's dump read again (the microphone is always revoked)
        QString summary;
        std::optional<QString> reason; // the log's line on the camera
        bool cameraGranted;      // what the list shows afterwards
    };
    // Only a reread showing CAMERA denied gives 2 successes. Exit 1 counts as a failure without a
    // reason line. Each exit-0 case where the reread disagrees logs exactly one reason line.
    const Case cases[] = {
        {"exit 1", {.err = QStringLiteral("Error: no such permission"), .exit = 1}, unchanged,
         QStringLiteral("Завершено с ошибками: 1 из 2"), std::nullopt, true},
        {"exit 0, nothing changed", {}, unchanged, QStringLiteral("Завершено с ошибками: 1 из 2"),
         QStringLiteral("Android не изменил разрешение android.permission.CAMERA: оно по-прежнему предоставлено"), true},
        {"exit 0 with an exception", {.out = exception7}, unchanged, QStringLiteral("Завершено с ошибками: 1 из 2"),
         QStringLiteral("Android не изменил разрешение android.permission.CAMERA: Cannot revoke hard restricted "
                        "non-exempt permission android.permission.CAMERA"),
         true},
        {"exit 0 with an old phone's exception", {.out = exception6}, unchanged,
         QStringLiteral("Завершено с ошибками: 1 из 2"),
         QStringLiteral("Android не изменил разрешение android.permission.CAMERA: Permission "
                        "android.permission.CAMERA is not changeable"),
         true},
        {"exit 0, no longer listed", {}, cameraGone, QStringLiteral("Завершено с ошибками: 1 из 2"),
         QStringLiteral("Android не изменил разрешение android.permission.CAMERA: его нет в списке, прочитанном после "
                        "изменения"),
         false},
        {"exit 0 and changed", {}, cameraRevoked, QStringLiteral("Операция завершена: 2"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PermissionHarness h;
        h.open();
        const QStringList pm{"-s", kSerial, "shell", "pm", "revoke", "--user", "0", kPackage};
        h.fake.on(pm + QStringList{camera}, c.camera);
        h.fake.on(pm + QStringList{audio}, {});
        // The microphone is denied in every reread, so it always counts as changed and only the
        // camera decides the summary.
        h.fake.on(dumpsysArgs(), {.out = QString(c.after).replace(QStringLiteral("RECORD_AUDIO: granted=true"),
                                                                   QStringLiteral("RECORD_AUDIO: granted=false"))});
        h->selectedPermissionIDs.set({camera, audio});
        h->requestPermissionOperation(PermissionOperation::revoke);
        h.fake.clearCalls();
        h->confirmPermissionOperation();
        // Three calls: two pm revokes and the reread.
        ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 3 && !h->isPermissionBusy(); }));
        EXPECT_EQ(h->permissionStatusText(), c.summary);
        const QStringList reasons = logTexts(*h).filter(QStringLiteral("Android не изменил"));
        EXPECT_EQ(reasons, c.reason ? QStringList{*c.reason} : QStringList()) << reasons.join(u'\n').toStdString();
        // audioGranted starts true, so a missing microphone entry would also fail the check below.
        // cameraGranted starts false, matching the case where the camera's line is gone.
        bool cameraGranted = false, audioGranted = true;
        for (const AppPermission &p : h->permissions()) {
            cameraGranted = cameraGranted || (p.name == camera && p.isGranted);
            if (p.name == audio)
                audioGranted = p.isGranted;
        }
        EXPECT_EQ(cameraGranted, c.cameraGranted);
        EXPECT_FALSE(audioGranted);
    }
}

// A failing reread, with or without stderr, keeps the five loaded permissions and the selection.
// It shows stderr as the error message when there is any, and a fixed text otherwise, and busy
// ends false.
TEST(PermissionWorkflow, FailedReadKeepsTheListAndExplains)
{
    struct Case { FakeResponse response; QString message; };
    const Case cases[] = {
        {{.exit = 1}, QStringLiteral("ADB не вернул данные о разрешениях")},
        {{.err = "error: device offline", .exit = 1}, QStringLiteral("error: device offline")},
    };
    for (const Case &c : cases) {
        PermissionHarness h;
        h.open();
        h->selectedPermissionIDs.set({"android.permission.CAMERA"});
        h.fake.on(dumpsysArgs(), c.response);
        // Called directly and run to completion, so the failing answer follows the successful one
        // from opening.
        runSync(h->loadPermissions());
        EXPECT_EQ(h->permissionErrorMessage(), c.message);
        EXPECT_EQ(h->permissionStatusText(), QStringLiteral("Не удалось прочитать разрешения"));
        EXPECT_EQ(h->permissions().size(), 5);
        EXPECT_EQ(h->selectedPermissionIDs().size(), 1);
        EXPECT_FALSE(h->isPermissionBusy());
        EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ dumpsys package com.example.app")));
    }
}

TEST(PermissionWorkflow, DeviceSwitchDuringReadShowsNoOldList)
{
    PermissionHarness h;
    // The gate holds this answer until it is opened further down.
    h.fake.on(dumpsysArgs(), {.out = kThree, .gate = QStringLiteral("read")});
    // The refreshed device list holds only SER2, so the selected SER1 disappears.
    h.fake.on(devicesArgs, {.out = deviceList({"SER2\tdevice transport_id:2"})});
    // The read as openPermissionManager starts it, kept so the test can wait for its end.
    h->permissionPackage.set(somePackage(kPackage));
    auto read = h->loadPermissions();
    EXPECT_TRUE(h->isPermissionBusy());
    // The reset must close the manager and clear busy while the read is still held.
    runSync(h->refreshDevices()); // SER1 is gone: the reset closes the manager
    EXPECT_FALSE(h->permissionPackage().has_value());
    EXPECT_FALSE(h->isPermissionBusy());
    h.fake.open(QStringLiteral("read"));
    // Releases and finishes the stale read. Its answer must not repopulate the list or reopen the
    // manager.
    runSync(std::move(read)); // the old device's answer arrived and was dropped
    EXPECT_TRUE(h->permissions().isEmpty());
    EXPECT_FALSE(h->permissionPackage().has_value());
    EXPECT_FALSE(h->isPermissionBusy());
}

// The list on screen was read from one device and package; a change confirmed
// against it must not be sent to another.
TEST(PermissionWorkflow, ChangesGoOnlyWhereTheListCameFrom)
{
    // Between requesting and confirming, variant 0 changes the selected device and variant 1
    // changes the manager's package. Either way no pm command may run, and busy must end false.
    for (int variant = 0; variant < 2; ++variant) {
        PermissionHarness h;
        h.open();
        // Unscripted commands succeed, so a pm call that went out would be recorded rather than
        // fail.
        h.fake.setDefault({});
        h->selectedPermissionIDs.set({"android.permission.CAMERA"});
        h->requestPermissionOperation(PermissionOperation::revoke);
        ASSERT_TRUE(h->pendingPermissionOperation().has_value());
        if (variant == 0)
            h->selectedDeviceID.set(QStringLiteral("SER2")); // selection moved without a reset
        else
            h->permissionPackage.set(somePackage(QStringLiteral("com.other")));
        h.fake.clearCalls();
        h->confirmPermissionOperation();
        // Lets started commands finish before checking that none was a pm call.
        ASSERT_TRUE(settleCommands());
        EXPECT_TRUE(h.pmCalls().isEmpty()) << variant;
        EXPECT_FALSE(h->isPermissionBusy());
    }
}

// Closing clears the package, list, selection and pending operation, but keeps the error and
// search texts. A confirm after closing sends nothing.
TEST(PermissionWorkflow, CloseClearsTheManagerButKeepsItsTexts)
{
    PermissionHarness h;
    h.open();
    h->selectedPermissionIDs.set({"android.permission.CAMERA"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    h->permissionErrorMessage.set(QStringLiteral("x"));
    h->permissionSearchText.set(QStringLiteral("cam"));
    h->closePermissionManager();
    EXPECT_FALSE(h->permissionPackage().has_value());
    EXPECT_TRUE(h->permissions().isEmpty());
    EXPECT_TRUE(h->selectedPermissionIDs().isEmpty());
    EXPECT_FALSE(h->pendingPermissionOperation().has_value());
    EXPECT_EQ(h->permissionErrorMessage(), QStringLiteral("x"));
    EXPECT_EQ(h->permissionSearchText(), QStringLiteral("cam"));
    h->confirmPermissionOperation();
    EXPECT_TRUE(h.pmCalls().isEmpty());
}

// The inspector counts the package's runtime permissions from the same dump the manager reads:
// it shows the counts of the newest read that came back, and a change made in the manager reaches
// it also when the manager closed during the change or while it read the package again.
TEST(PermissionWorkflow, TheInspectorShowsTheNewestCounts)
{
    // granted4 also grants READ_CONTACTS, giving 4 of 5. granted2 revokes CAMERA, giving 2 of 5.
    const QString granted4 = QString(kThree).replace(QStringLiteral("READ_CONTACTS: granted=false"),
                                                     QStringLiteral("READ_CONTACTS: granted=true"));
    const QString granted2 = QString(kThree).replace(QStringLiteral("CAMERA: granted=true"),
                                                     QStringLiteral("CAMERA: granted=false"));
    // Returns the inspector's granted and total counts, or -1 and -1 while it has no details.
    const auto counts = [](PermissionHarness &h) {
        const auto &d = h->packageDetails();
        return d ? std::pair(d->runtimePermissionsGranted, d->runtimePermissionsTotal) : std::pair(qint64(-1), qint64(-1));
    };
    PermissionHarness h;
    h.fake.setDefault({});
    // The inspector's read began first and comes back last, with the counts before the grant.
    h.fake.onSequence(dumpsysArgs(), {{.out = kThree, .gate = QStringLiteral("old")}, {.out = granted4}});
    // The inspector's dump takes the first answer in the sequence and waits at gate old. The
    // manager's later read gets granted4.
    h->showInspector(kPackage);
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().contains(dumpsysArgs()); }));
    h->openPermissionManager();
    ASSERT_TRUE(waitUntil([&] { return !h->isPermissionBusy() && !h->permissions().isEmpty(); }));
    // Releasing the older read after the manager's newer one must leave 4 of 5, not bring back the
    // older 3 of 5.
    h.fake.open(QStringLiteral("old"));
    ASSERT_TRUE(waitUntil([&] { return h->packageDetails().has_value() && !h->isDetailsLoading(); }));
    EXPECT_EQ(counts(h), std::pair(qint64(4), qint64(5)));

    // A revoke whose manager closed before it ended: the inspector reads the package again.
    h.fake.on(dumpsysArgs(), {.out = granted2});
    // Holds the revoke so the manager can be closed before it ends.
    h.fake.onPrefix({"-s", kSerial, "shell", "pm", "revoke"}, {.gate = QStringLiteral("pm")});
    h->selectedPermissionIDs.set({"android.permission.CAMERA"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    h->confirmPermissionOperation();
    h->closePermissionManager();
    h.fake.open(QStringLiteral("pm"));
    EXPECT_TRUE(waitUntil([&] { return counts(h) == std::pair(qint64(2), qint64(5)); }))
        << counts(h).first << " of " << counts(h).second;

    // A revoke whose manager closed while it read the package again: that read's counts show.
    const QString granted1 = QString(granted2).replace(QStringLiteral("RECORD_AUDIO: granted=true"),
                                                       QStringLiteral("RECORD_AUDIO: granted=false"));
    // Reopens with granted2 so the manager starts from 2 of 5. The reload after the revoke answers
    // granted1, held at gate reload.
    h.open(granted2);
    h.fake.on(dumpsysArgs(), {.out = granted1, .gate = QStringLiteral("reload")});
    // Counts the dumps so far, so the wait below can tell when the post-revoke reload has started.
    const qsizetype reads = h.fake.calls().count(dumpsysArgs());
    h->selectedPermissionIDs.set({"android.permission.RECORD_AUDIO"});
    h->requestPermissionOperation(PermissionOperation::revoke);
    h->confirmPermissionOperation();
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().count(dumpsysArgs()) == reads + 1; })) << "the manager reads again";
    // Closes while that reload is held; its 1 of 5 must still reach the inspector.
    h->closePermissionManager();
    h.fake.open(QStringLiteral("reload"));
    EXPECT_TRUE(waitUntil([&] { return counts(h) == std::pair(qint64(1), qint64(5)); }))
        << counts(h).first << " of " << counts(h).second;

    // A read of the manager's package leaves another inspected package as it is.
    h.fake.on(dumpsysArgs(kSerial, QStringLiteral("com.other")), {.out = QStringLiteral("Packages:\n")});
    h->showInspector(QStringLiteral("com.other"));
    ASSERT_TRUE(waitUntil([&] { return h->packageDetails().has_value() && !h->isDetailsLoading(); }));
    // Points the manager at the example package without opening it. The read must fill the
    // manager's list but leave com.other's counts untouched.
    h->permissionPackage.set(somePackage(kPackage));
    runSync(h->loadPermissions());
    EXPECT_EQ(h->permissions().size(), 5);
    EXPECT_EQ(counts(h), std::pair(qint64(0), qint64(0)));
}

} // namespace
