#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Ticks every few milliseconds on the main thread and keeps the longest gap, in wall time and in
// the main thread's own CPU time (what our code spent there, whatever the shared machine did).
//
// A virtual machine can stand still as a whole (its host holds every virtual CPU at once, for
// tens of milliseconds, a few times a second when it runs over its share), and a thread's CPU
// clock goes on counting through that: the time would be charged to whatever code was running.
// A watcher thread that sleeps a millisecond at a time sees such a stop as a sleep that lasted
// far too long; the CPU time of a gap leaves out the part of it during which the machine stood
// still. Real work is never that: the machine's other cores go on and wake the watcher.
struct DriftProbe {
    QTimer timer;
    QElapsedTimer wall;
    qint64 lastWall = 0;
    qint64 lastCpu = 0;
    qint64 lastMono = 0;
    qint64 worstWallMs = 0;
    qint64 worstCpuMs = 0;
    qint64 ticks = 0;

    static qint64 threadCpuNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    static qint64 monotonicNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    DriftProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    ~DriftProbe() { stopWatching(); }

    void start()
    {
        stopWatching();
        {
            std::lock_guard lock(m_mutex);
            m_stops.clear();
        }
        m_watching = true;
        m_watcher = std::thread([this] { watch(); });
        wall.start();
        lastWall = 0;
        lastCpu = threadCpuNanoseconds();
        lastMono = monotonicNanoseconds();
        timer.start();
    }
    void tick()
    {
        const qint64 nowWall = wall.elapsed();
        const qint64 nowCpu = threadCpuNanoseconds();
        const qint64 nowMono = monotonicNanoseconds();
        const qint64 stood = stoodStillNanoseconds(lastMono, nowMono);
        worstWallMs = std::max(worstWallMs, nowWall - lastWall);
        worstCpuMs = std::max(worstCpuMs, std::max<qint64>(0, nowCpu - lastCpu - stood) / 1'000'000);
        lastWall = nowWall;
        lastCpu = nowCpu;
        lastMono = nowMono;
        ++ticks;
    }

    // For the figures: how often the machine stood still while the probe ran, and its longest stop.
    std::pair<qint64, qint64> machineStops()
    {
        std::lock_guard lock(m_mutex);
        qint64 longest = 0;
        for (const auto &[begin, end] : m_stops)
            longest = std::max(longest, (end - begin) / 1'000'000);
        return {qint64(m_stops.size()), longest};
    }

private:
    // A sleep of a millisecond that overran by more than this was a stop of the machine.
    static constexpr qint64 kStopNs = 3'000'000;

    void watch()
    {
        while (m_watching) {
            const qint64 before = monotonicNanoseconds();
            const timespec nap{0, 1'000'000};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &nap, nullptr);
            const qint64 after = monotonicNanoseconds();
            if (after - before - 1'000'000 > kStopNs) {
                std::lock_guard lock(m_mutex);
                m_stops.emplace_back(before + 1'000'000, after);
            }
        }
    }
    void stopWatching()
    {
        m_watching = false;
        if (m_watcher.joinable())
            m_watcher.join();
    }
    // How long the machine stood still between `from` and `to` (monotonic nanoseconds).
    qint64 stoodStillNanoseconds(qint64 from, qint64 to)
    {
        std::lock_guard lock(m_mutex);
        qint64 total = 0;
        for (const auto &[begin, end] : m_stops)
            total += std::max<qint64>(0, std::min(end, to) - std::max(begin, from));
        return total;
    }

    std::atomic<bool> m_watching{false};
    std::thread m_watcher;
    std::mutex m_mutex;
    std::vector<std::pair<qint64, qint64>> m_stops;
};
