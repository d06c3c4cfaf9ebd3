/*
 * Benchmarks the parsers that read a synthetic "dumpsys package" output of about 512 Ki
 * characters: package details and runtime permissions, measured against a plain line split. It
 * also benchmarks the Debloat candidate list over the synthetic catalogue, and the preset
 * library's reload of a folder of 200 JSON presets, measured against reading and decoding the
 * files alone. The dump and the preset folder are built on first use in function-local statics, so
 * their cost falls before every timed loop and later benchmarks reuse them. Each baseline measures
 * the least work its counterpart must also do.
 */
#include "bridge/ADBService.h"
#include "core/AppModel.h"
#include "core/PresetLibrary.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include "SyntheticCatalogue.h"

#include <benchmark/benchmark.h>

namespace {

// A "dumpsys package" of a large application: resolver tables with hundreds of
// components, the package section with its permissions, about 500 KiB in all.
const QString &largePackageDump()
{
    // Built once by an immediately invoked lambda; later calls return the same string.
    static const QString text = [] {
        const QString pkg = QStringLiteral("com.example.giant");
        QString out;
        // Each intent filter names its component and prints its actions and categories;
        // a component serves several filters, as real applications' do.
        const auto table = [&](const QString &heading, const QString &kind, qsizetype until) {
            // Each table writes rows until the whole text, not the table alone, reaches `until`.
            // The limits of 180, 300 and 400 Ki characters therefore give tables of roughly 180,
            // 120 and 100 Ki characters.
            out += heading + QStringLiteral("\n  Non-Data Actions:\n");
            int i = 0;
            while (out.size() < until) {
                // The fourth argument is i / 3, so filters 0, 1 and 2 name .feature0 and filters 3
                // to 5 name .feature1.
                out += QStringLiteral("      com.example.action.%1_%2:\n"
                                      "        1a2b%2 %3/.feature%4.%1%4 filter 3c4d%2\n"
                                      "          Action: \"com.example.action.%1_%2\"\n"
                                      "          Category: \"android.intent.category.DEFAULT\"\n"
                                      "          mPriority=0, mOrder=0, mHasStaticPartialTypes=false, mHasDynamicPartialTypes=false\n")
                           .arg(kind)
                           .arg(i)
                           .arg(pkg)
                           .arg(i / 3);
                ++i;
            }
            out += QLatin1Char('\n');
        };
        table(QStringLiteral("Activity Resolver Table:"), QStringLiteral("Activity"), 180 * 1024);
        table(QStringLiteral("Receiver Resolver Table:"), QStringLiteral("Receiver"), 300 * 1024);
        table(QStringLiteral("Service Resolver Table:"), QStringLiteral("Service"), 400 * 1024);
        // p numbers permissions across all three lists that follow, so every permission name in
        // the dump is distinct.
        int p = 0;
        out += QStringLiteral("\nPermissions:\n  Permission [com.example.giant.permission.C2D] (abc):\n    sourcePackage=%1\n"
                              "\nPackages:\n  Package [%1] (f00d):\n    userId=10234\n    pkg=Package{f00d %1}\n"
                              "    codePath=/data/app/~~xyz==/%1-abc==\n    resourcePath=/data/app/~~xyz==/%1-abc==\n"
                              "    primaryCpuAbi=arm64-v8a\n    secondaryCpuAbi=null\n    versionCode=123456 minSdk=26 targetSdk=34\n"
                              "    versionName=12.3.4\n    dataDir=/data/user/0/%1\n    firstInstallTime=2024-01-02 03:04:05\n"
                              "    lastUpdateTime=2024-05-06 07:08:09\n    installerPackageName=com.android.vending\n"
                              "    declared permissions:\n      com.example.giant.permission.C2D: prot=signature, INSTALLED\n"
                              "    requested permissions:\n")
                   .arg(pkg);
        // The requested, install and runtime lists also fill up to running totals of the whole
        // text: 470, 490 and 512 Ki characters.
        while (out.size() < 470 * 1024)
            out += QStringLiteral("      android.permission.PERMISSION_%1\n").arg(p++);
        out += QStringLiteral("    install permissions:\n");
        while (out.size() < 490 * 1024)
            out += QStringLiteral("      android.permission.INSTALL_%1: granted=true\n").arg(p++);
        out += QStringLiteral("    User 0: ceDataInode=4321 installed=true hidden=false suspended=false\n"
                              "      runtime permissions:\n");
        while (out.size() < 512 * 1024)
            out += QStringLiteral("        android.permission.RUNTIME_%1: granted=%2, flags=[ USER_SET|USER_SENSITIVE_WHEN_GRANTED ]\n")
                       .arg(p++)
                       .arg(p % 2 ? QStringLiteral("true") : QStringLiteral("false"));
        return out;
    }();
    return text;
}

// The text comes through a function pointer so that BENCHMARK_CAPTURE can name the input. The
// reference is taken before the loop, so building the dump is never timed.
void BM_SplitLinesBaseline(benchmark::State &state, const QString &(*text)())
{
    const QString &t = text();
    for (auto _ : state) {
        const QStringList lines = t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        benchmark::DoNotOptimize(lines.size());
    }
    // QString holds UTF-16, two bytes per character, so a dump of at least 512 Ki characters
    // counts as at least 1 MiB per iteration.
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}
BENCHMARK_CAPTURE(BM_SplitLinesBaseline, package_details, &largePackageDump)->Unit(benchmark::kMicrosecond);

void BM_ParsePackageDetails(benchmark::State &state)
{
    const QString &t = largePackageDump();
    for (auto _ : state) {
        // The activity count is read only to keep the parse from being optimised away.
        const PackageDetails details = ADBService::parsePackageDetails(t, QStringLiteral("com.example.giant"));
        benchmark::DoNotOptimize(details.activities.size());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}
BENCHMARK(BM_ParsePackageDetails)->Unit(benchmark::kMicrosecond);

// The permission manager's reading of the same dump: user 0's runtime list, sorted by label.
void BM_ParseRuntimePermissions(benchmark::State &state)
{
    const QString &t = largePackageDump();
    for (auto _ : state) {
        // User 0 matches the dump's single "User 0:" section, the one that holds the runtime
        // permission lines.
        const QList<AppPermission> permissions = ADBService::parseRuntimePermissions(t, 0);
        benchmark::DoNotOptimize(permissions.size());
    }
    state.SetBytesProcessed(state.iterations() * t.size() * 2);
}
BENCHMARK(BM_ParseRuntimePermissions)->Unit(benchmark::kMicrosecond);

// The Debloat screen's list on each keystroke: a search text that every package name
// matches, so the whole catalogue is classified, filtered and sorted.
void BM_DebloatCandidates(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings settings(dir.path() + QStringLiteral("/bench.ini"), QSettings::IniFormat);
    AppModel model(&settings, ADBService(QStringLiteral("/nonexistent/adb")), false, false,
                   AppModel::defaultDeviceMonitorIntervalNanoseconds, ToolSearchEnvironment{});
    model.packages.set(syntheticCatalogue());
    model.debloatSearchText.set(QStringLiteral("app"));
    model.debloatRiskFilter.set({});
    for (auto _ : state) {
        const auto list = model.debloatCandidates();
        benchmark::DoNotOptimize(list.size());
    }
    // Counted once after the timed loop, with the same search text and filter the loop used.
    state.counters["shown"] = double(model.debloatCandidates().size());
}
BENCHMARK(BM_DebloatCandidates)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A library folder of 200 presets of 1,000 package names each, written once per run.
const QString &presetFolder()
{
    // The folder lives as long as the process, so its files stay on disk for every benchmark that
    // reads them. It is removed with the other statics at exit.
    static QTemporaryDir dir;
    static const QString folder = [] {
        for (int p = 0; p < 200; ++p) {
            QStringList names;
            for (int n = 0; n < 1000; ++n)
                names << QStringLiteral("com.vendor%1.app%2.module").arg(p).arg(n);
            // Names are distinct across the folder: preset 3 lists com.vendor3.app0.module to
            // com.vendor3.app999.module. The day field is p % 28 + 1 padded to two digits, so
            // preset 30 gets day 03 and every day stays between 01 and 28.
            const PackagePreset preset{1, QStringLiteral("Пресет %1").arg(p), QStringLiteral("описание"),
                                       PresetAction::disable, names,
                                       QStringLiteral("2026-01-%1T00:00:00Z").arg(p % 28 + 1, 2, 10, QLatin1Char('0'))};
            // The files are preset-0.json to preset-199.json, so no write replaces another.
            QFile file(dir.filePath(QStringLiteral("preset-%1.json").arg(p)));
            file.open(QIODevice::WriteOnly);
            file.write(preset.encode());
        }
        return dir.path();
    }();
    return folder;
}

// What any listing must do: read each file and decode its JSON, nothing else (on the main
// thread, where a blocking listing would run).
void BM_PresetDecodeBaseline(benchmark::State &state)
{
    // Calling presetFolder before the loop keeps its first call, the one that writes the files,
    // out of the timing.
    const QString folder = presetFolder();
    for (auto _ : state) {
        qsizetype decoded = 0;
        const QDir dir(folder);
        // Unsorted spares the sort of names, leaving the folder scan, the reads and the decodes as
        // the measured work.
        for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            // has_value adds 1 for each file that decodes, so a fully decoded folder gives 200.
            decoded += PackagePreset::decode(bytes).has_value();
        }
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_PresetDecodeBaseline)->Unit(benchmark::kMillisecond);

// The library's reload: listed and decoded on the pool, sorted and published on this thread.
void BM_PresetLibraryReload(benchmark::State &state)
{
    const QString folder = presetFolder();
    for (auto _ : state) {
        // A new library each iteration, so nothing read by an earlier pass is reused.
        PresetLibrary library(folder);
        // waitFor runs an event loop until reloadNow's task finishes, so the presets are already
        // published when presets() is read.
        QCoro::waitFor(library.reloadNow());
        benchmark::DoNotOptimize(library.presets().size());
        // A reload that lists other than 200 presets marks the run as failed, rather than
        // reporting a time for different work.
        if (library.presets().size() != 200)
            state.SkipWithError("not every preset was listed");
    }
}
BENCHMARK(BM_PresetLibraryReload)->Unit(benchmark::kMillisecond);

} // namespace
