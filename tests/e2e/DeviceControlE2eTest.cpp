/*
 * Drives the app model against a simulated phone and checks three device controls end to end: a
 * screenshot saved to disk, screen size and density overrides with their resets, and a reboot the
 * model must recover from by itself. Each test awaits a model coroutine with finish, then compares
 * the phone's recorded device state, shell commands and services with what the model reports.
 * Where the model updates in the background, the test polls with eventually.
 */
#include "E2eTest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace {

using DeviceControl = E2eTest;

// A screenshot saved under an odd name is a PNG of the device's screen size.
TEST_F(DeviceControl, ScreenshotIsAPngOfTheScreen)
{
    // The name holds Cyrillic letters, spaces and single quotes, so the path must reach the host
    // file system unchanged.
    const QString destination = session->path(QStringLiteral("Снимок экрана 'первый'.png"));
    finish(model->saveScreenshot(destination));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Снимок сохранён")))
        << statuses.join(QLatin1Char('\n')).toStdString();
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // 24 bytes cover the 8-byte signature, the 4-byte chunk length, the 4-byte chunk type and the
    // two 4-byte dimensions, so the reads at offsets 16 and 20 stay in bounds.
    ASSERT_GE(png.size(), 24);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    const QJsonObject display = phone->device().value(QStringLiteral("display")).toObject();
    // PNG keeps the IHDR width at offset 16 and the height at offset 20 as big-endian 32-bit
    // values, compared here with the display the phone reports.
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), quint32(display.value(QStringLiteral("width")).toInt()));
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 20), quint32(display.value(QStringLiteral("height")).toInt()));
    // adb quotes every word of an exec-out command.
    EXPECT_TRUE(phone->shellCommands().contains(QStringLiteral("screencap '-p'")));
}

// Screen size and density change and reset: the device keeps the override, "wm" reports
// it, and the model's snapshot read afterwards shows it.
TEST_F(DeviceControl, ScreenSizeAndDensityChangeAndReset)
{
    // Re-read on each call, so every check sees the device state after the step just run.
    const auto display = [&] { return phone->device().value(QStringLiteral("display")).toObject(); };
    // One row per operation: what the model runs, the shell command it must send, the check of the
    // phone's own state and the check of the model's snapshot.
    struct Step {
        const char *name;
        std::function<QCoro::Task<void>()> run;
        QString command;
        std::function<bool()> onPhone;
        std::function<bool(const DeviceSnapshot &)> shown;
    };
    // Order matters: each reset follows its own override, and the reset checks expect the base
    // size 1080x2400 and density 420 to show again.
    const QList<Step> steps{
        {"size", [&] { return model->applyScreenSize(QStringLiteral("720x1600")); }, QStringLiteral("wm size 720x1600"),
         [&] { return display().value(QStringLiteral("override_size")).toString() == QStringLiteral("720x1600"); },
         [](const DeviceSnapshot &s) { return s.screenOverrideSize == QStringLiteral("720x1600"); }},
        {"size reset", [&] { return model->resetScreenSize(); }, QStringLiteral("wm size reset"),
         [&] { return display().value(QStringLiteral("override_size")).isNull(); },
         [](const DeviceSnapshot &s) { return !s.screenOverrideSize && s.screenSize == QStringLiteral("1080x2400"); }},
        {"density", [&] { return model->applyScreenDensity(320); }, QStringLiteral("wm density 320"),
         [&] { return display().value(QStringLiteral("override_density")).toInt() == 320; },
         [](const DeviceSnapshot &s) { return s.screenOverrideDensity == 320; }},
        {"density reset", [&] { return model->resetScreenDensity(); }, QStringLiteral("wm density reset"),
         [&] { return display().value(QStringLiteral("override_density")).isNull(); },
         [](const DeviceSnapshot &s) { return !s.screenOverrideDensity && s.screenDensity == 420; }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        finish(step.run());
        EXPECT_TRUE(step.onPhone()) << QJsonDocument(display()).toJson().toStdString();
        EXPECT_TRUE(phone->shellCommands().contains(step.command));
        // The snapshot is refreshed after the command, so it is polled, and ASSERT stops the loop
        // at the first step whose change never shows.
        ASSERT_TRUE(eventually([&] { return model->snapshot() && step.shown(*model->snapshot()); }))
            << model->toolsStatusText().toStdString();
    }
}

// A reboot takes the phone away; the monitor finds it again and the model lists its
// packages again, with no action of the user.
TEST_F(DeviceControl, RebootedPhoneIsPickedUpAgain)
{
    // Read before the reboot, so the later checks prove a new boot and a new package listing
    // rather than earlier ones.
    const int bootCount = phone->device().value(QStringLiteral("boot_count")).toInt();
    const qsizetype listingsBefore = phone->shellCommands().count(QStringLiteral("pm list packages -f -3 --user 0"));
    finish(model->reboot(std::nullopt));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Команда перезагрузки отправлена")))
        << statuses.join(QLatin1Char('\n')).toStdString();

    // The phone must first vanish or stop being ready; without this wait, the next check could
    // pass on the device as it was before the reboot.
    ASSERT_TRUE(eventually([&] {
        const auto device = model->selectedDevice();
        return !device || !device->isReady();
    })) << "the model sees the phone go away";
    // Waits up to 90000 ms for the same serial to be ready again, with packages listed and the
    // model idle, all reached without any further call from the test.
    ASSERT_TRUE(eventually([&] {
        const auto device = model->selectedDevice();
        return device && device->id == phone->serial() && device->isReady() && !model->packages().isEmpty()
            && !model->isBusy();
    }, 90000)) << "the model finds the phone again";
    EXPECT_EQ(phone->device().value(QStringLiteral("boot_count")).toInt(), bootCount + 1);
    EXPECT_GT(phone->shellCommands().count(QStringLiteral("pm list packages -f -3 --user 0")), listingsBefore);
    EXPECT_TRUE(phone->services().contains(QStringLiteral("reboot:")));
}

} // namespace
