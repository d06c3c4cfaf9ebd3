// A burst beyond what a phone sends: the fake adb streams 50,000 threadtime lines a second for
// ten seconds into the Logs screen, shown offscreen. The window must end holding the newest
// lines, and the main thread must never be held up for long: a timer-drift probe measures the
// gaps between its ticks, and the main thread's own CPU time within each gap (what our code
// spent there, whatever else the shared machine was doing).
#include "screens/device/LogRowsModel.h"
#include "screens/device/LogStreamView.h"
#include "screens/device/LogsScreen.h"

#include "core/LogcatModel.h"
#include "design/DeckButton.h"
#include "screenkit/ScreenMemory.h"

#include "../shell/ShellHarness.h"
#include "DriftProbe.h"
#include "FakeDesktop.h"
#include "TimedChecks.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(LogsBurst, FiftyThousandLinesASecondForTenSeconds)
{
    constexpr int kRate = 50'000;
    constexpr int kMs = 10'000;
    constexpr qint64 kTotal = qint64(kRate) * kMs / 1000;
    ShellHarness h;
    FakeDesktop desktop;
    ScreenMemory memory;
    h->route.set(AppRoute::logs);
    FakeResponse burst;
    burst.streamRate = kRate;
    burst.streamMs = kMs;
    h.fake.on({QStringLiteral("-s"), QStringLiteral("R1"), QStringLiteral("logcat"), QStringLiteral("-v"),
               QStringLiteral("threadtime")},
              burst);
    h.listDevices({device(QStringLiteral("R1"))}, QStringLiteral("R1"));
    LogsScreen screen(h.model.get(), h.settings.get(), &memory);
    screen.resize(1100, 760);
    screen.show();
    settle();
    LogcatModel *model = screen.logcat();
    ASSERT_EQ(model->bufferLimit(), 5000);

    DriftProbe probe;
    probe.start();
    MachineLoad load; // the fake adb is this process's child
    load.start();
    QElapsedTimer clock;
    clock.start();
    screen.streamButton()->click();
    ASSERT_TRUE(model->isStreaming());
    ASSERT_TRUE(waitUntil([&] { return !model->isStreaming(); }, 90'000));
    settle();
    const qint64 elapsed = clock.elapsed();
    probe.timer.stop();
    const bool gapJudged =
        TimedChecks::judgeOnSteadyIdleMachine("main-thread gap under 50 ms", load, probe.machineStops().second);

    // The newest lines, the last one included, and the list showing the last of them.
    ASSERT_EQ(model->lines.size(), 5000);
    EXPECT_EQ(model->lines().last().plainText(), LogLine::parse(FakeResponse::burstLine(kTotal - 1), 0).plainText());
    EXPECT_EQ(model->lines().first().plainText(), LogLine::parse(FakeResponse::burstLine(kTotal - 5000), 0).plainText());
    EXPECT_EQ(screen.stream()->rows()->rowCount(), 5000);
    QScrollBar *bar = screen.stream()->list()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(model->statusText(), QStringLiteral("Поток остановлен"));

    std::cout << "burst: " << kTotal << " lines in " << elapsed << " ms; dropped before parsing "
              << model->droppedCount() << "; probe ticks " << probe.ticks << "; longest gap " << probe.worstWallMs
              << " ms wall, " << probe.worstCpuMs << " ms of main-thread CPU; the machine stood still " << probe.machineStops().first
              << " times, at most " << probe.machineStops().second << " ms" << std::endl;
    RecordProperty("longestGapWallMs", int(probe.worstWallMs));
    RecordProperty("longestGapCpuMs", int(probe.worstCpuMs));
    if (gapJudged)
        EXPECT_LT(probe.worstCpuMs, 50);
}

} // namespace
