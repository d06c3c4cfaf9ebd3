// Link state, device data (adb version and the device snapshot) and advice.
#include "AppModel.h"

#include "bridge/DebloatCatalog.h"
#include "core/Advice.h"

#include <QPointer>

// Checks run in a fixed order: missing tool, running operation, fastboot with no device selected,
// the selected device's state string, then whether any device is listed. Example: a selected
// "unauthorized" device yields unauthorized even while a fastboot device is attached.
LinkState AppModel::linkState() const
{
    using C = LinkState::Case;
    if (!service)
        return C::adbMissing;
    if (runningOperation())
        return LinkState::working(runningOperation()->title);
    const auto device = selectedDevice();
    if (!fastbootDevices().isEmpty() && !device)
        return C::fastboot;
    if (device) {
        const QString &state = device->state;
        if (state == QLatin1String("device"))
            return C::connected;
        if (state == QLatin1String("unauthorized"))
            return C::unauthorized;
        // Checked after "device" and "unauthorized", so those two states win over missing
        // permissions.
        if (device->lacksPermissions())
            return LinkState::noPermissions(state); // never a lost link: the computer's settings keep it shut
        if (state == QLatin1String("recovery"))
            return C::recovery;
        if (state == QLatin1String("sideload"))
            return C::sideload;
        if (state == QLatin1String("bootloader") || state == QLatin1String("fastboot"))
            return C::fastboot;
        return C::offline; // "offline" and every state we do not know
    }
    // With no device listed the result is searching while busy, otherwise noDevice; a list lacking
    // the selected ID falls through to offline.
    if (devices().isEmpty())
        return isBusy() ? C::searching : C::noDevice;
    return C::offline;
}

bool AppModel::isDeviceUsable() const
{
    const auto device = selectedDevice();
    return device && device->isReady();
}

// Returns nullopt without version text, the whole text when it lacks "version ", else "ADB " plus
// what follows with spaces and tabs trimmed at both ends; e.g. "tool version  x1 \t" gives "ADB
// x1". Line breaks are not trimmed.
std::optional<QString> AppModel::adbShortVersion() const
{
    if (!adbVersionText())
        return std::nullopt;
    const QString &text = *adbVersionText();
    const qsizetype at = text.indexOf(QLatin1String("version "));
    if (at < 0)
        return text;
    // 8 is the length of "version ", so rest starts right after it.
    QStringView rest = QStringView(text).sliced(at + 8);
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    return QStringLiteral("ADB ") + rest.toString();
}

QCoro::Task<void> AppModel::ensureDeviceData()
{
    QPointer<AppModel> self(this);
    // Read once per tool: adoptADB clears the text, and a nullopt answer leaves it unset so the
    // next call asks again.
    if (!adbVersionText() && service) {
        // Copied so that comparing it with service after the await shows whether the tool changed
        // meanwhile.
        const ADBService adb = *service;
        const std::optional<QString> version = co_await adb.version();
        if (!self)
            co_return;
        // Another tool may have been adopted meanwhile; its version is read next time.
        if (service == adb)
            adbVersionText.set(version);
    }
    const auto device = selectedDevice();
    // Loads a snapshot only when none is held; refreshSnapshot(false) also skips while a load is
    // running.
    if (device && device->isReady() && !snapshot())
        co_await refreshSnapshot(false);
}

// force skips only the in-progress check; the tool and ready-device checks still apply.
QCoro::Task<void> AppModel::refreshSnapshot(bool force)
{
    if (!service || !selectedDeviceID())
        co_return;
    const auto device = selectedDevice();
    if (!device || !device->isReady())
        co_return;
    if (!force && isSnapshotLoading())
        co_return;

    QPointer<AppModel> self(this);
    const QString serial = *selectedDeviceID();
    BusyLedger::Token loading = snapshotLoads.begin();
    const ADBService adb = *service; // the model's copy may be replaced while this runs
    const DeviceSnapshotLoad load = co_await adb.deviceSnapshot(serial);
    if (!self)
        co_return;

    const auto now = selectedDevice();
    // The answer is used only if the same serial is still selected and ready; otherwise it is
    // dropped, and a failure is not logged either.
    if (selectedDeviceID() == serial && now && now->isReady()) {
        if (load.result.succeeded())
            snapshot.set(load.snapshot);
        else
            appendResult(QStringLiteral("device probe"), load.result);
    }
}

QCoro::Task<void> AppModel::refreshDeviceData()
{
    QPointer<AppModel> self(this);
    // Snapshot is forced first, then packages are refreshed, unless the model went away in
    // between.
    co_await refreshSnapshot(true);
    if (!self)
        co_return;
    co_await refreshPackages(false);
}

std::optional<QDateTime> AppModel::securityPatchDate(const QString &patch)
{
    return ::securityPatchDate(patch);
}

QList<DeckAdvice> AppModel::advice() const
{
    AdviceInputs in;
    in.snapshot = snapshot();
    in.devices = devices();
    // adviceClock, when set, replaces the wall clock, so advice can be built for a fixed time.
    in.now = adviceClock ? adviceClock() : QDateTime::currentDateTime();
    // Counts over the whole catalogue, as the package list reports them.
    const PackageCounts counts = countPackages(packages());
    in.removedPackageCount = counts.removedPackageCount;
    in.reclaimableCount = counts.reclaimableCount;
    in.reclaimableBytes = counts.reclaimableBytes;
    return buildAdvice(in);
}

// With no snapshot held, ensureDeviceData loads one again for the next ready device.
void AppModel::clearSnapshotDeviceState()
{
    snapshot.set(std::nullopt);
    snapshotLoads.endContext();
}
