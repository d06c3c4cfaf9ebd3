#include "E2eTest.h"
#include "TimedChecks.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

class CataloguePerformance : public E2eTest {
protected:
    QStringList phoneOptions() const override { return {QStringLiteral("--packages"), QStringLiteral("300")}; }
};

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// The catalogue's queries run side by side: a refresh takes little more than the slowest
// of them run alone against the same phone. Every round measures each query alone, the
// four started together and a refresh; the median of the rounds' ratios is judged.
//
// Each query is a process on the phone that keeps a processor busy. When the four started
// at once straight through adb already take longer than that bound, the machine has no
// free processors for them, and the refresh is held to that run instead: the best any
// concurrent refresh can do here.
TEST_F(CataloguePerformance, RefreshTakesAboutAsLongAsItsSlowestQuery)
{
    model->stopDeviceMonitoring();
    const QString serial = phone->serial();
    // Labels and icons come from the cache: the refresh is the queries alone.
    model->metadataCache.insert(serial, {{QStringLiteral("android"),
                                          PackageMetadata{QStringLiteral("android"), QStringLiteral("Android"), 1, {}}}});
    const ADBService adb = *model->service;
    const QList<QStringList> queries{
        {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
         QStringLiteral("-f"), QStringLiteral("-3"), QStringLiteral("--user"), QStringLiteral("0")},
        {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
         QStringLiteral("-f"), QStringLiteral("-s"), QStringLiteral("--user"), QStringLiteral("0")},
        {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
         QStringLiteral("-d"), QStringLiteral("--user"), QStringLiteral("0")},
        {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"), QStringLiteral("packages"),
         QStringLiteral("-u"), QStringLiteral("--user"), QStringLiteral("0")},
    };
    MachineLoad load = machineLoad();
    load.start();
    const int rounds = 9;
    QList<double> slowestAlone, together, refreshes;
    QElapsedTimer clock;
    const auto runTogether = [&] {
        clock.start();
        std::vector<QCoro::Task<CommandResult>> runs;
        for (const QStringList &query : queries)
            runs.push_back(adb.run(query, serial)); // each starts at once
        for (auto &run : runs)
            finish(std::move(run));
        together << clock.nsecsElapsed() / 1e6;
    };
    const auto runRefresh = [&] {
        clock.start();
        finish(model->refreshPackages(false));
        refreshes << clock.nsecsElapsed() / 1e6;
    };
    for (int round = 0; round < rounds; ++round) {
        double slowest = 0;
        for (const QStringList &query : queries) {
            clock.start();
            const CommandResult result = finish(adb.run(query, serial));
            slowest = std::max(slowest, clock.nsecsElapsed() / 1e6);
            ASSERT_TRUE(result.succeeded()) << result.combinedOutput().toStdString();
        }
        slowestAlone << slowest;
        // Neither goes first every time.
        if (round % 2) {
            runRefresh();
            runTogether();
        } else {
            runTogether();
            runRefresh();
        }
        ASSERT_EQ(model->packages().size(), phone->packages().size());
    }

    // Each round is judged against its own measures, so a busy spell weighs on both sides.
    QList<double> againstAlone, againstBest;
    for (int round = 0; round < rounds; ++round) {
        againstAlone << refreshes[round] / slowestAlone[round];
        againstBest << refreshes[round] / std::max(slowestAlone[round], together[round]);
    }
    const auto ms = [](double value) { return QString::number(value, 'f', 0).toStdString(); };
    const auto times = [](double value) { return QString::number(value, 'f', 2).toStdString(); };
    std::cout << "[ figure   ] catalogue refresh " << ms(median(refreshes)) << " ms, slowest query alone "
              << ms(median(slowestAlone)) << " ms, the four at once through adb " << ms(median(together))
              << " ms (medians of " << rounds << " rounds); refresh / slowest alone " << times(median(againstAlone))
              << ", refresh / max(slowest alone, four at once) " << times(median(againstBest))
              << " (medians of the rounds' ratios)\n";
    RecordProperty("refresh_ms", ms(median(refreshes)));
    RecordProperty("slowest_query_alone_ms", ms(median(slowestAlone)));
    RecordProperty("queries_at_once_ms", ms(median(together)));
    // The model's own work (parsing and ordering a few hundred packages) adds some milliseconds to a
    // refresh of some tens, and a machine whose other processes take the cores stretches that work
    // and not the phone's. Queries run one after another would take several times the best.
    if (TimedChecks::judgeOnIdleMachine("refresh within 1.25 times its slowest query", load))
        EXPECT_LE(median(againstBest), 1.25);
    // Queries run one after another would take about their sum, whatever the machine does.
    EXPECT_LE(median(againstBest), 2.0);
}

} // namespace
