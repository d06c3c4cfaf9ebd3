/*
 * Benchmarks three pieces of the package list against floors to compare with. The floors are a
 * plain name sort with the shared collator, and a line split with one JSON parse per line. The
 * measured work is the model's displayed list on each keystroke and the parser for the on-device
 * metadata program's output. A template runs the displayed-list benchmark in two variants: by name
 * with no risk filter, and by risk with all three risks selected. Every model is built on a
 * temporary settings file and an adb path that does not exist.
 */
#include "bridge/ADBService.h"
#include "bridge/NameCollation.h"
#include "core/AppModel.h"
#include "core/PackageListFilter.h"

#include <QSettings>
#include <QTemporaryDir>

#include <QJsonDocument>
#include <QRandomGenerator>
#include "SyntheticCatalogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The floor for the name sort: the synthetic catalogue's display names, ordered with the shared
// collator and nothing else. Each pass sorts a fresh copy of the same list, so no pass starts from
// the previous pass's sorted order.
void BM_CollatorSortBaseline(benchmark::State &state)
{
    const auto catalogue = syntheticCatalogue();
    QStringList names;
    for (const auto &p : catalogue)
        names << p.displayName;
    const QCollator &collator = NameCollation::collator();
    for (auto _ : state) {
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_CollatorSortBaseline)->Unit(benchmark::kMillisecond);

// The model's own list, as the Applications screen reads it on each keystroke.
template <PackageSort Sort, bool WithRiskFilter>
void displayed(benchmark::State &state)
{
    // Each instantiation gets its own temporary settings file, so settings stored by one variant
    // never reach the other.
    QTemporaryDir dir;
    QSettings settings(dir.path() + QStringLiteral("/bench.ini"), QSettings::IniFormat);
    AppModel model(&settings, ADBService(QStringLiteral("/nonexistent/adb")), false, false,
                   AppModel::defaultDeviceMonitorIntervalNanoseconds, ToolSearchEnvironment{});
    model.packages.set(syntheticCatalogue());
    model.searchText.set(QStringLiteral("app")); // matches every package: the whole list is sorted
    model.stateFilters.set({PackageState::enabled, PackageState::disabled});
    model.sortOrder.set(Sort);
    // WithRiskFilter is a template constant. The risk variant selects all three risks, while the
    // name variant leaves the model's risk filter as the fresh settings give it.
    if (WithRiskFilter)
        model.riskFilters.set({RemovalRisk::safe, RemovalRisk::review, RemovalRisk::advanced});
    for (auto _ : state) {
        const auto list = model.displayedPackages(true);
        benchmark::DoNotOptimize(list.size());
    }
    // Counted once after the timed loop, so the count adds nothing to the measured time.
    state.counters["shown"] = double(model.displayedPackages(true).size());
}

void BM_DisplayedPackages(benchmark::State &state) { displayed<PackageSort::name, false>(state); }
BENCHMARK(BM_DisplayedPackages)->Unit(benchmark::kMillisecond);

void BM_DisplayedPackagesRiskSortAndFilter(benchmark::State &state) { displayed<PackageSort::risk, true>(state); }
BENCHMARK(BM_DisplayedPackagesRiskSortAndFilter)->Unit(benchmark::kMillisecond);

QString metadataOutput()
{
    QByteArray icon(6144, '\0');
    for (int i = 0; i < icon.size(); ++i)
        icon[i] = char(i * 31 + 7);
    const QString base64 = QString::fromLatin1(icon.toBase64()); // 8 KiB of text
    QString out;
    for (int i = 0; i < 1000; ++i)
        out += QStringLiteral("{\"package\":\"com.example.app%1\",\"label\":\"Приложение %1\",\"size\":%2,\"icon\":\"%3\"}\n")
                   .arg(i).arg(1000000 + i).arg(base64);
    return out;
}

void BM_ParseMetadataLines(benchmark::State &state)
{
    const QString out = metadataOutput();
    for (auto _ : state) {
        const auto records = ADBService::parsePackageMetadata(out);
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(BM_ParseMetadataLines)->Unit(benchmark::kMillisecond);

void BM_ParseMetadataBaseline(benchmark::State &state)
{
    const QString out = metadataOutput();
    for (auto _ : state) {
        int objects = 0;
        // SkipEmptyParts drops the empty piece after the final newline, so exactly the 1,000 lines
        // are parsed. isObject adds 1 for each line that parses as an object.
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            objects += QJsonDocument::fromJson(line.toUtf8()).isObject();
        benchmark::DoNotOptimize(objects);
    }
}
BENCHMARK(BM_ParseMetadataBaseline)->Unit(benchmark::kMillisecond);

} // namespace
