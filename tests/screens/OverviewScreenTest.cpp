// The Overview: what it shows for a full, a partial and no snapshot, its actions through the
// fake adb, its layouts per width class, and pictures of its main states.
#include "screens/device/AdviceCard.h"
#include "screens/device/HeroTitle.h"
#include "screens/device/OverviewFacts.h"
#include "screens/device/OverviewScreen.h"

#include "shell/KestrelApp.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "screenkit/ScreenMemory.h"

#include "design/Accessibility.h"
#include "design/AdaptiveGrid.h"
#include "design/AdaptiveStacks.h"
#include "design/DeckButton.h"
#include "design/DeckSizeReader.h"
#include "design/DeckText.h"
#include "design/DeviceObject.h"
#include "design/Hairline.h"
#include "design/InfoRow.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "bridge/Bytes.h"
#include "design/MetricTile.h"
#include "design/Panel.h"
#include "design/ScreenHeader.h"
#include "design/Theme.h"
#include "design/Tokens.h"
#include "design/Typo.h"

#include "../shell/ShellHarness.h"
#include "FakeDesktop.h"
#include "PaintedText.h"
#include "ScreenTestSupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

namespace {

using OverviewFacts::Tile;

// The serial every fixture connects with and every snapshot carries; callsStartingWith keeps only
// fake adb calls addressed to it through "-s".
const QString kSerial = QStringLiteral("R58N12ABCDE");

// The probe answer of a Pixel 7 (every fact reported).
DeviceSnapshot pixel()
{
    // A non-void helper cannot use ASSERT_TRUE, so a file that fails to open is only recorded as a
    // failure and the empty read is still parsed.
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/probe-pixel.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return DeviceSnapshot::parse(QString::fromUtf8(file.readAll()), kSerial);
}

// The baseline for "nothing reported": only the serial is set, and every other fact keeps its
// default, so each case below adds just the facts it is about.
DeviceSnapshot bare() { return DeviceSnapshot{.serial = kSerial}; }

// Takes the snapshot by value, so the edit changes a copy and a shared base such as pixel() or
// bare() stays untouched. This lets a case be written inline as one expression.
DeviceSnapshot with(DeviceSnapshot s, const std::function<void(DeviceSnapshot &)> &edit)
{
    edit(s);
    return s;
}

// ---- What is shown, as values ----

TEST(OverviewFacts, BatteryTileByLevelAndFacts)
{
    // One row of the battery table. Fields the tile may leave unset are optional. The accessory
    // defaults to none, so only the charging row names it.
    struct Case {
        const char *what;
        std::optional<DeviceSnapshot> snapshot;
        QString value;
        std::optional<QString> unit;
        Tone tone;
        std::optional<double> progress;
        std::optional<QString> footnote;
        Tile::Accessory accessory = Tile::Accessory::none;
    };
    // A bare snapshot with only the level set, so the tone and progress of these rows depend on
    // the level alone.
    const auto level = [](qint64 l) {
        return with(bare(), [l](DeviceSnapshot &s) { s.batteryLevel = l; });
    };
    // The rows pin the tone boundaries: 14 is danger, 15 and 34 are warning, 35 is success.
    // Progress is the level over 100, so 14 gives 0.14. Without a level, a status code alone still
    // yields a footnote and the "%" unit, but no progress.
    const QList<Case> cases{
        {"no snapshot", std::nullopt, QStringLiteral("—"), std::nullopt, Tone::neutral, std::nullopt, std::nullopt},
        {"no battery", bare(), QStringLiteral("—"), std::nullopt, Tone::neutral, std::nullopt,
         QStringLiteral("Аккумулятор не обнаружен")},
        {"14", level(14), QStringLiteral("14"), QStringLiteral("%"), Tone::danger, 0.14, std::nullopt},
        {"15", level(15), QStringLiteral("15"), QStringLiteral("%"), Tone::warning, 0.15, std::nullopt},
        {"34", level(34), QStringLiteral("34"), QStringLiteral("%"), Tone::warning, 0.34, std::nullopt},
        {"35", level(35), QStringLiteral("35"), QStringLiteral("%"), Tone::success, 0.35, std::nullopt},
        {"a battery without a level", with(bare(), [](DeviceSnapshot &s) { s.batteryStatusCode = 3; }),
         QStringLiteral("—"), QStringLiteral("%"), Tone::neutral, std::nullopt, QStringLiteral("Разряжается")},
        {"nothing worth a footnote",
         with(level(60),
              [](DeviceSnapshot &s) {
                  // These three values together produce no footnote, as the expected std::nullopt
                  // below requires.
                  s.batteryStatusCode = 1;  // Неизвестно
                  s.batteryHealthCode = 2;  // Хорошее
                  s.batteryTemperature = 0;
              }),
         QStringLiteral("60"), QStringLiteral("%"), Tone::success, 0.6, std::nullopt},
        {"every fact", with(level(85),
                            [](DeviceSnapshot &s) {
                                // With every fact set, the footnote joins status, temperature and
                                // health with " · ". The temperature shows one decimal, so 30.55
                                // becomes 30.6. isCharging adds the charging accessory.
                                s.batteryStatusCode = 2;
                                s.batteryTemperature = 30.55;
                                s.batteryHealthCode = 3;
                                s.isCharging = true;
                            }),
         QStringLiteral("85"), QStringLiteral("%"), Tone::success, 0.85,
         QStringLiteral("Заряжается · 30.6 °C · Перегрев"), Tile::Accessory::charging},
    };
    // The label and icon are the same for every case. Streaming c.what onto each expectation names
    // the failing row in the output.
    for (const Case &c : cases) {
        const Tile t = OverviewFacts::batteryTile(c.snapshot);
        EXPECT_EQ(t.label, QStringLiteral("Батарея")) << c.what;
        EXPECT_EQ(t.icon, QStringLiteral("bolt.fill")) << c.what;
        EXPECT_EQ(t.value, c.value) << c.what;
        EXPECT_EQ(t.unit, c.unit) << c.what;
        EXPECT_EQ(t.tone, c.tone) << c.what;
        // Progress is compared first by presence, then by value with EXPECT_DOUBLE_EQ, which
        // tolerates last-bit rounding of the division.
        EXPECT_EQ(t.progress.has_value(), c.progress.has_value()) << c.what;
        if (t.progress && c.progress)
            EXPECT_DOUBLE_EQ(*t.progress, *c.progress) << c.what;
        EXPECT_EQ(t.footnote, c.footnote) << c.what;
        EXPECT_EQ(t.accessory, c.accessory) << c.what;
    }
}

// Storage, memory and applications tiles are each checked against a table or a full snapshot.
TEST(OverviewFacts, StorageMemoryAndApplicationTiles)
{
    // Sets used, total and free so the three agree (free = total − used). The tile can then work
    // out its share from any pair.
    const auto storage = [](qint64 used, qint64 total) {
        return with(bare(), [=](DeviceSnapshot &s) {
            s.storageUsedBytes = used;
            s.storageTotalBytes = total;
            s.storageFreeBytes = total - used;
        });
    };
    // The storage tone and footnote vary by case; progress is checked against the footnote instead
    // of a separate field.
    struct StorageCase {
        const char *what;
        std::optional<DeviceSnapshot> snapshot;
        Tone tone;
        std::optional<QString> footnote;
    };
    // 88 % exactly stays accent while 88.1 % turns warning. The share is shown rounded down, so
    // 99.9 % reads 99. The unit follows the total: 100'000 bytes shows as 100 КБ, 1'000'000 as 1
    // МБ, with a non-breaking space. With only free bytes known, no share is shown.
    const QList<StorageCase> storageCases{
        {"no snapshot", std::nullopt, Tone::accent, std::nullopt},
        {"88 % exactly", storage(88'000, 100'000), Tone::accent, QStringLiteral("Занято 88% из 100\u00a0КБ")},
        {"88.1 %", storage(881'000, 1'000'000), Tone::warning, QStringLiteral("Занято 88% из 1\u00a0МБ")},
        {"99.9 % is 99", storage(999'000'000, 1'000'000'000), Tone::warning, QStringLiteral("Занято 99% из 1\u00a0ГБ")},
        {"share unknown", with(bare(), [](DeviceSnapshot &s) { s.storageFreeBytes = 5'000'000; }), Tone::accent,
         std::nullopt},
    };
    for (const StorageCase &c : storageCases) {
        const Tile t = OverviewFacts::storageTile(c.snapshot);
        EXPECT_EQ(t.label, QStringLiteral("Свободно в /data")) << c.what;
        EXPECT_EQ(t.tone, c.tone) << c.what;
        EXPECT_EQ(t.footnote, c.footnote) << c.what;
        // The progress bar exists exactly when the "Занято" footnote does, so a bar never appears
        // without a known share.
        EXPECT_EQ(t.progress.has_value(), c.footnote.has_value()) << c.what;
    }
    // Without a snapshot the value is a dash and no unit is attached.
    EXPECT_EQ(OverviewFacts::storageTile(std::nullopt).value, QStringLiteral("—"));
    EXPECT_EQ(OverviewFacts::storageTile(std::nullopt).unit, std::nullopt);

    // The memory tile is always violet for the full probe. Its footnote is "Всего " plus the short
    // byte text of the total RAM. A bare snapshot gives it no footnote.
    const Tile memory = OverviewFacts::memoryTile(pixel());
    EXPECT_EQ(memory.tone, Tone::violet);
    EXPECT_EQ(memory.footnote, QStringLiteral("Всего ") + Bytes::shortText(pixel().ramTotalBytes));
    EXPECT_TRUE(memory.progress.has_value());
    EXPECT_EQ(OverviewFacts::memoryTile(bare()).footnote, std::nullopt);

    // count is the whole catalogue size, counts its breakdown, and busy whether the model is at
    // work while the list is missing.
    struct AppsCase {
        const char *what;
        qsizetype count;
        PackageCounts counts;
        bool busy;
        QString value;
        QString footnote;
        Tile::Accessory accessory;
    };
    // A count of 0 means the list is not loaded: a dash, plus the loading accessory only while
    // busy. Only non-zero parts enter the footnote, so "only user" reads "12 пользовательских"
    // alone, and busy does not matter once a count exists.
    const QList<AppsCase> appsCases{
        {"not loaded, loading", 0, {}, true, QStringLiteral("—"), QStringLiteral("Список ещё не загружен"),
         Tile::Accessory::loading},
        {"not loaded, idle", 0, {}, false, QStringLiteral("—"), QStringLiteral("Список ещё не загружен"),
         Tile::Accessory::none},
        {"only user", 12, {.userPackageCount = 12}, true, QStringLiteral("12"), QStringLiteral("12 пользовательских"),
         Tile::Accessory::none},
        {"all parts", 250, {.userPackageCount = 40, .disabledPackageCount = 3, .removedPackageCount = 1}, false,
         QStringLiteral("250"), QStringLiteral("40 пользовательских · 3 отключено · 1 удалено"), Tile::Accessory::none},
    };
    // Across all rows the applications tile stays neutral and never has progress.
    for (const AppsCase &c : appsCases) {
        const Tile t = OverviewFacts::applicationsTile(c.count, c.counts, c.busy);
        EXPECT_EQ(t.value, c.value) << c.what;
        EXPECT_EQ(t.footnote, c.footnote) << c.what;
        EXPECT_EQ(t.accessory, c.accessory) << c.what;
        EXPECT_EQ(t.tone, Tone::neutral) << c.what;
        EXPECT_FALSE(t.progress) << c.what;
    }
}

// A phone of Android 4 to 6 prints its df in sizes with units: the tile reads them.
TEST(OverviewFacts, StorageTileOfAToolboxPhone)
{
    // An Android 5 probe whose df prints sizes with unit suffixes instead of byte counts.
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/probe-nexus5-android5.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "/data  12.5G  5.6G  6.9G  4096"
    const Tile t = OverviewFacts::storageTile(DeviceSnapshot::parse(QString::fromUtf8(file.readAll()), kSerial));
    // The expected figures match reading G as 1024³ bytes and showing decimal gigabytes with a
    // comma: 6.9 × 1,073,741,824 ≈ 7.41e9 free and 12.5 × 1,073,741,824 ≈ 13.42e9 total. 5.6/12.5
    // = 0.448, rounded down to 44 %.
    EXPECT_EQ(t.value, QStringLiteral("7,41"));
    EXPECT_EQ(t.unit, QStringLiteral("ГБ"));
    EXPECT_EQ(t.footnote, QStringLiteral("Занято 44% из 13,42\u00a0ГБ"));
    ASSERT_TRUE(t.progress.has_value());
    // Progress uses the used and total figures as read, 5.6/12.5 = 0.448, and is checked to 1e-9
    // rather than exactly.
    EXPECT_NEAR(*t.progress, 5.6 / 12.5, 1e-9);
}

// The connection badge always comes first. Every other badge appears only when its fact is
// present.
TEST(OverviewFacts, FactStripShowsOnlyWhatIsKnownConnectionFirst)
{
    using B = OverviewFacts::Badge;
    struct Case {
        const char *what;
        std::optional<DeviceSnapshot> snapshot;
        QList<B> badges;
    };
    const DeviceSnapshot p = pixel();
    // No snapshot gives the connection badge with a dash. A bare snapshot with a plain serial
    // reads USB. A user build adds patch, ABI and uptime but no build-type badge. A host:port
    // serial reads Wi-Fi, su adds a violet soft root badge, and userdebug adds a warning soft
    // hammer badge.
    const QList<Case> cases{
        {"no snapshot", std::nullopt, {{QStringLiteral("cable.connector"), QStringLiteral("—")}}},
        {"nothing reported", bare(), {{QStringLiteral("cable.connector"), QStringLiteral("USB")}}},
        {"a user build", p,
         {{QStringLiteral("cable.connector"), QStringLiteral("USB")},
          {QStringLiteral("shield.lefthalf.filled"), QStringLiteral("2024-03-05")},
          {QStringLiteral("cpu"), QStringLiteral("arm64-v8a")},
          {QStringLiteral("clock"), *p.uptimeText()}}},
        {"rooted debug build over Wi-Fi", with(bare(),
                                               [](DeviceSnapshot &s) {
                                                   s.serial = QStringLiteral("192.168.1.25:5555");
                                                   s.suPath = QStringLiteral("/system/xbin/su");
                                                   s.buildType = QStringLiteral("userdebug");
                                               }),
         {{QStringLiteral("wifi"), QStringLiteral("Wi-Fi")},
          {QStringLiteral("key.fill"), QStringLiteral("root"), Tone::violet, BadgeStyle::soft},
          {QStringLiteral("hammer"), QStringLiteral("userdebug"), Tone::warning, BadgeStyle::soft}}},
    };
    // The whole ordered list is compared, so an extra, missing or reordered badge fails, and so
    // does a wrong icon, text, tone or style.
    for (const Case &c : cases)
        EXPECT_EQ(OverviewFacts::factBadges(c.snapshot), c.badges) << c.what;
}

// The title comes from the snapshot when there is one ("Google Pixel 7"), else from the device's
// displayName, else the generic "Устройство".
TEST(OverviewFacts, TitleScreenAndDensityTexts)
{
    AndroidDevice device;
    device.id = kSerial;
    device.model = QStringLiteral("Pixel_7");
    EXPECT_EQ(OverviewFacts::deviceTitle(pixel(), device), QStringLiteral("Google Pixel 7"));
    EXPECT_EQ(OverviewFacts::deviceTitle(std::nullopt, device), device.displayName());
    EXPECT_EQ(OverviewFacts::deviceTitle(std::nullopt, std::nullopt), QStringLiteral("Устройство"));
    EXPECT_EQ(OverviewFacts::androidLine(std::nullopt), QStringLiteral("Android —"));

    // The real and override values for size and density. The two expected texts use "→" when both
    // are known.
    struct Case {
        std::optional<QString> size, overrideSize;
        std::optional<qint64> density, overrideDensity;
        QString screen, dpi;
    };
    // The last row shows an override without a real value still yields a dash, so an override is
    // never shown alone.
    const QList<Case> cases{
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("—"), QStringLiteral("—")},
        {QStringLiteral("1080x2400"), std::nullopt, 420, std::nullopt, QStringLiteral("1080x2400"),
         QStringLiteral("420 dpi")},
        {QStringLiteral("1080x2400"), QStringLiteral("720x1600"), 420, 320, QStringLiteral("1080x2400 → 720x1600"),
         QStringLiteral("420 → 320 dpi")},
        {std::nullopt, QStringLiteral("720x1600"), std::nullopt, 320, QStringLiteral("—"), QStringLiteral("—")},
    };
    // Each row starts from bare(), so only the four screen fields differ between cases.
    for (const Case &c : cases) {
        const DeviceSnapshot s = with(bare(), [&](DeviceSnapshot &d) {
            d.screenSize = c.size;
            d.screenOverrideSize = c.overrideSize;
            d.screenDensity = c.density;
            d.screenOverrideDensity = c.overrideDensity;
        });
        EXPECT_EQ(OverviewFacts::screenText(s), c.screen);
        EXPECT_EQ(OverviewFacts::densityText(s), c.dpi);
    }
    EXPECT_EQ(OverviewFacts::screenText(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(OverviewFacts::densityText(std::nullopt), QStringLiteral("—"));
}

// The sixteen technical rows are checked for their labels, values, monospace and copy flags.
TEST(OverviewFacts, TechnicalRows)
{
    // The fixed order of the rows. Later checks rely on its indexes: 6 is the build, 13 Root, 14
    // the serial.
    const QStringList labels{QStringLiteral("Производитель"), QStringLiteral("Модель"), QStringLiteral("Кодовое имя"),
                             QStringLiteral("Бренд"), QStringLiteral("Android"), QStringLiteral("Уровень API"),
                             QStringLiteral("Сборка"), QStringLiteral("Тип сборки"),
                             QStringLiteral("Патч безопасности"), QStringLiteral("Архитектура"),
                             QStringLiteral("Экран"), QStringLiteral("Плотность"), QStringLiteral("Время работы"),
                             QStringLiteral("Root"), QStringLiteral("Серийный номер"), QStringLiteral("Версия ADB")};
    // Extracts one member from every row. decltype of rows[0].*member is a reference type, and
    // decay_t turns it into the value type, so one lambda serves both QString and bool members.
    const auto column = [](const QList<OverviewFacts::InfoLine> &rows, auto member) {
        QList<std::decay_t<decltype(rows[0].*member)>> values;
        for (const auto &row : rows)
            values << row.*member;
        return values;
    };

    // Nothing measured: every row, Root included, says so with a dash.
    const auto none = OverviewFacts::technicalRows(std::nullopt, std::nullopt, std::nullopt);
    // The labels do not depend on the data; even with nothing known all sixteen rows are present.
    EXPECT_EQ(column(none, &OverviewFacts::InfoLine::label), labels);
    // QStringList(16, "—") is sixteen dashes, one per row, Root included.
    EXPECT_EQ(column(none, &OverviewFacts::InfoLine::value), QStringList(16, QStringLiteral("—")));

    // The serial and the adb version are passed separately from the snapshot; the last two values
    // come from these arguments.
    const auto full = OverviewFacts::technicalRows(pixel(), kSerial, QStringLiteral("Android Debug Bridge version 1.0.41"));
    EXPECT_EQ(column(full, &OverviewFacts::InfoLine::value),
              (QStringList{QStringLiteral("Google"), QStringLiteral("Pixel 7"), QStringLiteral("panther"),
                           QStringLiteral("google"), QStringLiteral("14"), QStringLiteral("34"),
                           QStringLiteral("UQ1A.240205.004"), QStringLiteral("user"), QStringLiteral("2024-03-05"),
                           QStringLiteral("arm64-v8a"), QStringLiteral("1080x2400 → 720x1600"),
                           QStringLiteral("420 → 320 dpi"), *pixel().uptimeText(), QStringLiteral("не обнаружен"),
                           kSerial, QStringLiteral("Android Debug Bridge version 1.0.41")}));
    // The monospace flags in row order: identifiers such as codename, build, patch, ABI, sizes,
    // root path, serial and the adb version are mono; names and numbers like API are not.
    EXPECT_EQ(column(full, &OverviewFacts::InfoLine::mono),
              (QList<bool>{false, false, true, false, false, false, true, true, true, true, true, true, false, true,
                           true, true}));
    // Only the build (6) and the serial (14) are offered for copying.
    EXPECT_EQ(column(full, &OverviewFacts::InfoLine::copyable),
              (QList<bool>{false, false, false, false, false, false, true, false, false, false, false, false, false,
                           false, true, false}));
    // A build without an ID is not offered for copying.
    EXPECT_FALSE(OverviewFacts::technicalRows(bare(), kSerial, std::nullopt)[6].copyable);
    // With su found, the Root row shows its path. With a snapshot and no su it reads "не
    // обнаружен", and without a snapshot it is a dash.
    const auto rooted = OverviewFacts::technicalRows(
        with(bare(), [](DeviceSnapshot &s) { s.suPath = QStringLiteral("/system/bin/su"); }), kSerial, std::nullopt);
    EXPECT_EQ(rooted[13].value, QStringLiteral("/system/bin/su"));
}

// ---- The screen ----

// The screen inside a width-class reader, on a model with one ready device whose probe answers
// as `probe` says. Motion is reduced (ShellHarness) unless a test turns it on.
struct OverviewFixture {
    // Members are built in declaration order and destroyed in reverse, so reader goes before
    // memory and the harness the screen was made on.
    ShellHarness h;
    FakeDesktop desktop;
    ScreenMemory memory;
    std::unique_ptr<DeckSizeReader> reader;
    OverviewScreen *screen = nullptr;

    // By default the fixture uses the full Pixel probe and a connected device. Tests pass
    // std::nullopt or false for the empty and disconnected states.
    explicit OverviewFixture(std::optional<DeviceSnapshot> snapshot = pixel(), bool connected = true)
    {
        // A fixed "now" of 1 January 2026 at noon makes date-based advice repeatable. With the
        // Pixel's 2024-03-05 patch, the patch card reads 21 months.
        h->adviceClock = [] { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); };
        // The adb version text shown in the last technical row.
        h->adbVersionText.set(QStringLiteral("Android Debug Bridge version 1.0.41"));
        // The probe is answered with nothing usable: the snapshot the test sets stays.
        h.fake.on({QStringLiteral("-s"), kSerial, QStringLiteral("shell"), DeviceSnapshot::probeScript()}, {.exit = 1});
        // The connect triggers a probe, and waiting for both flags to clear lets that run end
        // first. The snapshot set on the next line is then the last one written.
        if (connected) {
            h.connect(QStringLiteral("device"), kSerial);
            waitUntil([&] { return !h->isSnapshotLoading() && !h->isBusy(); });
        }
        // Set whether or not a device is connected, so a disconnected test can still choose its
        // snapshot (usually none).
        h->snapshot.set(snapshot);
    }
    // Shows the screen at the given size. Settling after the snapshot wait lets the layout catch
    // up with whatever the wait changed.
    OverviewScreen *show(int width = 1200, int height = 1400)
    {
        // The screen is made without a parent here and is handed to the reader, which sets its
        // width class from the size.
        screen = new OverviewScreen(h.model.get(), &memory);
        reader = std::make_unique<DeckSizeReader>(screen);
        reader->resize(width, height);
        reader->show();
        settle();
        waitUntil([&] { return !h->isSnapshotLoading(); });
        settle();
        return screen;
    }
    // Calls whose first two words are "-s" and kSerial and whose next words equal `words`. mid()
    // on a shorter call returns fewer words, so short calls never match.
    QList<QStringList> callsStartingWith(const QStringList &words) const
    {
        QList<QStringList> picked;
        for (const QStringList &call : h.fake.calls())
            if (call.mid(0, 2) == QStringList{QStringLiteral("-s"), kSerial} && call.mid(2, words.size()) == words)
                picked << call;
        return picked;
    }
};

// Three user packages and one system package removed for the user: a total of 4, footnote "3
// пользовательских · 1 удалено", and the "removed" advice.
QList<AndroidPackage> catalogue()
{
    QList<AndroidPackage> list;
    for (int i = 0; i < 3; ++i)
        list << AndroidPackage(QStringLiteral("com.example.a%1").arg(i), QString(), PackageKind::user);
    list << AndroidPackage(QStringLiteral("com.vendor.gone"), QString(), PackageKind::system, std::nullopt,
                           PackageState::removedForUser);
    return list;
}

// Titles count down from n, so the first record has the highest number. All records are at 14:05.
// Records with i % 3 == 1 failed; for n = 3 that is Операция 3 ok, Операция 2 failed, Операция 1
// ok.
QList<OperationRecord> records(int n)
{
    QList<OperationRecord> list;
    for (int i = 0; i < n; ++i)
        list << OperationRecord(QStringLiteral("Операция %1").arg(n - i), QStringLiteral("подробности"),
                                QDateTime(QDate(2026, 1, 1), QTime(14, 5)), i % 3 != 1);
    return list;
}

// An eng build adds a build-type badge after the Pixel's four, and it carries the warning tone.
TEST(OverviewScreen, HeroShowsTheDeviceAndItsFacts)
{
    OverviewFixture f(with(pixel(), [](DeviceSnapshot &s) { s.buildType = QStringLiteral("eng"); }));
    OverviewScreen *s = f.show();
    EXPECT_EQ(s->titleLabel()->text(), QStringLiteral("Google Pixel 7"));
    EXPECT_EQ(s->androidText()->text(), QStringLiteral("Android 14 · API 34"));
    EXPECT_EQ(s->serialValue()->value(), kSerial);
    EXPECT_EQ(s->linkTitle()->text(), title(f.h->linkState()));
    EXPECT_EQ(s->badges().size(), 5); // connection, patch, ABI, uptime, build type
    EXPECT_EQ(s->badges().last()->tone(), Tone::warning);
    EXPECT_EQ(s->badges().first()->badgeStyle(), BadgeStyle::outline);

    // Without a snapshot: the device's own name, dashes, and the connection badge alone.
    f.h->snapshot.set(std::nullopt);
    settle();
    // With no snapshot the title falls back to the selected device's own name.
    EXPECT_EQ(s->titleLabel()->text(), f.h->selectedDevice()->displayName());
    EXPECT_EQ(s->androidText()->text(), QStringLiteral("Android —"));
    EXPECT_EQ(s->badges().size(), 1);

    // "обновление…" stands beside the state only while the snapshot loads.
    EXPECT_TRUE(s->loadingText()->isHidden());
    // The loading flag is toggled directly on the model, apart from any real probe, to check that
    // the label follows it both ways.
    f.h->isSnapshotLoading.set(true);
    settle();
    EXPECT_FALSE(s->loadingText()->isHidden());
    f.h->isSnapshotLoading.set(false);
    settle();
    EXPECT_TRUE(s->loadingText()->isHidden());
}

// Tile values, sizes and reuse follow the snapshot and the package list.
TEST(OverviewScreen, TilesFollowTheSnapshotAndTheCatalogue)
{
    OverviewFixture f;
    // The packages are set before the screen is built, so the applications tile starts at 4.
    f.h->packages.set(catalogue());
    OverviewScreen *s = f.show();
    const QList<MetricTile *> tiles = s->tiles();
    // The tiles run battery (0), storage (1), memory (2), applications (3); the checks below index
    // them that way.
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[0]->figure()->value(), QStringLiteral("85"));
    EXPECT_EQ(tiles[0]->tone(), Tone::success);
    // The Pixel probe reports charging, so the battery tile carries an accessory.
    EXPECT_NE(tiles[0]->accessory(), nullptr); // charging over USB
    EXPECT_EQ(tiles[2]->tone(), Tone::violet);
    EXPECT_EQ(tiles[3]->figure()->value(), QStringLiteral("4"));
    EXPECT_EQ(tiles[3]->footnoteLabel()->text(), QStringLiteral("3 пользовательских · 1 удалено"));
    // Every label line fits its tile whole (wide labels and the charging badge widen the columns).
    settle();
    // shape is the drawn panel width, the tile width minus the grid's outsets on both sides. It
    // must hold the whole label line and never drop below kTileMinimum.
    for (MetricTile *tile : tiles) {
        const int shape = tile->width() - s->tileGrid()->itemOutsets().left() - s->tileGrid()->itemOutsets().right();
        EXPECT_GE(shape, tile->labelLineWidth()) << tile->accessibilityLabel().toStdString();
        EXPECT_GE(shape, OverviewScreen::kTileMinimum);
        // The figure starts exactly Space::l inside the panel, so no other margin is added to the
        // padding.
        EXPECT_EQ(tile->figure()->x() - tile->panelRect().left(), Space::l); // the padding is the whole inset
    }

    // A new level keeps the tile (its figure rolls); a new tone makes a new one.
    f.h->snapshot.set(with(pixel(), [](DeviceSnapshot &d) { d.batteryLevel = 80; }));
    settle();
    // 80 keeps the success tone, so the same tile object is kept and only its figure changes.
    EXPECT_EQ(s->tiles()[0], tiles[0]);
    EXPECT_EQ(s->tiles()[0]->figure()->value(), QStringLiteral("80"));
    // 10 falls below 15 and turns danger. The tile is rebuilt, so only tone and value are checked,
    // not identity.
    f.h->snapshot.set(with(pixel(), [](DeviceSnapshot &d) { d.batteryLevel = 10; }));
    settle();
    EXPECT_EQ(s->tiles()[0]->tone(), Tone::danger);
    EXPECT_EQ(s->tiles()[0]->figure()->value(), QStringLiteral("10"));

    // No catalogue while the model works: a dash and the skeleton.
    f.h->packages.set({});
    // The model stays busy while this token is held. With an empty list, that turns the
    // applications tile to a dash with the loading accessory.
    BusyLedger::Token busy = f.h->beginBusy();
    settle();
    EXPECT_EQ(s->tiles()[3]->figure()->value(), QStringLiteral("—"));
    EXPECT_NE(s->tiles()[3]->accessory(), nullptr);
    // Releasing the token ends the busy state, and the skeleton accessory goes.
    busy.release();
    settle();
    EXPECT_EQ(s->tiles()[3]->accessory(), nullptr);
}

// Advice cards appear for each finding; with no findings the green panel takes their place.
TEST(OverviewScreen, AdviceCardsAndTheAllClearPanel)
{
    // su is set so a root card appears alongside the patch card and the removed-packages card.
    OverviewFixture f(with(pixel(), [](DeviceSnapshot &s) { s.suPath = QStringLiteral("/system/xbin/su"); }));
    f.h->packages.set(catalogue());
    OverviewScreen *s = f.show();
    // A patch of March 2024 seen on the first of January 2026, su found, one package removed:
    // patch and root without action, removed with one.
    const struct {
        // The card's accessible name, which is its title and body joined.
        QString name;
        // Whether the card carries an action button.
        bool action;
    } expected[] = {
        {QStringLiteral("Патч безопасности устарел. Последнее обновление безопасности от 2024-03-05 — это 21 месяц "
                        "назад."),
         false},
        {QStringLiteral("Обнаружен root-доступ. На устройстве найден бинарник su. Команды выполняются с расширенными "
                        "правами — будьте внимательны с системными пакетами."),
         false},
        {QStringLiteral("Удалено для пользователя: 1. Эти пакеты остались в прошивке и могут быть восстановлены одной "
                        "командой без сброса устройства."),
         true},
    };
    // The screen shows exactly these three cards, and in this order.
    ASSERT_EQ(s->adviceCards().size(), std::size(expected));
    EXPECT_EQ(s->adviceHeader()->subtitleLabel()->text(), QStringLiteral("Выводы на основе данных устройства"));
    // The all-clear panel exists only when there are no cards.
    EXPECT_EQ(s->allClearPanel(), nullptr);
    // Each card's name and button match its row, and its content starts Space::l inside the drawn
    // panel.
    for (qsizetype i = 0; i < s->adviceCards().size(); ++i) {
        AdviceCard *card = s->adviceCards()[i];
        EXPECT_EQ(card->accessibleName(), expected[i].name);
        // Only the removed-packages card has an action; patch and root are for information.
        EXPECT_EQ(card->actionButton() != nullptr, expected[i].action) << card->advice().id.toStdString();
        EXPECT_EQ(card->layout()->contentsRect().left() - card->panelRect().left(), Space::l);
    }
    // The removed-packages card leads to the applications.
    AdviceCard *removed = nullptr;
    // The card is found by its advice id rather than its position, so the click does not depend on
    // card order.
    for (AdviceCard *card : s->adviceCards())
        if (card->advice().id == QStringLiteral("removed"))
            removed = card;
    ASSERT_NE(removed, nullptr);
    // The action switches the route to the applications screen.
    removed->actionButton()->click();
    EXPECT_EQ(f.h->route(), AppRoute::applications);

    // Nothing to say: the green panel.
    f.h->packages.set({});
    // An empty list removes the removed-packages advice. A patch a month older than the fixed
    // clock is not flagged, and the Pixel probe has no su, so no advice is left.
    f.h->snapshot.set(with(pixel(), [](DeviceSnapshot &d) { d.securityPatch = QStringLiteral("2025-12-05"); }));
    settle();
    EXPECT_TRUE(s->adviceCards().isEmpty());
    ASSERT_NE(s->allClearPanel(), nullptr);
    EXPECT_EQ(s->adviceHeader()->subtitleLabel()->text(), QStringLiteral("Проблем не обнаружено"));
}

// The history list shows at most seven rows, while its count covers every record.
TEST(OverviewScreen, HistoryShowsTheNewestSevenAndCountsAll)
{
    struct Case {
        int records;
        int rows;
        QString count;
    };
    // 0 records: no rows and a hidden count. 1: one row, count "1". 12: seven rows, count still
    // "12".
    for (const Case &c : {Case{0, 0, QString()}, Case{1, 1, QStringLiteral("1")}, Case{12, 7, QStringLiteral("12")}}) {
        // A fresh fixture for each case, so rows from an earlier case cannot remain.
        OverviewFixture f;
        f.h->recentOperations.set(records(c.records));
        OverviewScreen *s = f.show();
        EXPECT_EQ(s->historyRows().size(), c.rows) << c.records;
        // The count label is hidden exactly when there are no records.
        EXPECT_EQ(s->historyCount()->isHidden(), c.records == 0) << c.records;
        if (c.records > 0)
            EXPECT_EQ(s->historyCount()->text(), c.count) << c.records;
        // The empty-state widget exists only when there are no records.
        EXPECT_EQ(s->historyEmpty() != nullptr, c.records == 0) << c.records;
        // A hairline between rows, none before the first.
        const auto hairlines = s->historyRows().isEmpty() ? 0 : s->historyRows().first()->parentWidget()->findChildren<Hairline *>().size();
        // Rows minus one hairlines, one between each pair. std::max keeps 0 rows from expecting
        // −1.
        EXPECT_EQ(hairlines, std::max(0, c.rows - 1)) << c.records;
        // Row i shows record i, newest first. Its name starts with the title and a comma, ends
        // with the 14:05 time, and its symbol follows success.
        for (int i = 0; i < c.rows; ++i) {
            const OperationRecord &r = f.h->recentOperations()[i];
            EXPECT_TRUE(s->historyRows()[i]->accessibleName().startsWith(r.title + QStringLiteral(", "))) << i;
            EXPECT_TRUE(s->historyRows()[i]->accessibleName().endsWith(QStringLiteral("14:05"))) << i;
            EXPECT_EQ(s->historyRows()[i]->property("symbol").toString(),
                      r.succeeded ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"));
        }
    }
}

// No snapshot is given, but the device is connected, so the serial row still has a value.
TEST(OverviewScreen, TechnicalDetailsOpenCloseAndRootWithoutASnapshot)
{
    OverviewFixture f(std::nullopt);
    OverviewScreen *s = f.show();
    EXPECT_FALSE(s->isDetailsOpen());
    EXPECT_TRUE(s->detailsPanel()->isHidden());
    // Motion is reduced, so one click opens the panel at once and no settle is needed.
    s->detailsButton()->click();
    // Reduce motion: open at once.
    EXPECT_FALSE(s->detailsPanel()->isHidden());
    // Row 13 is Root and 14 the serial; the serial comes from the connected device, not the
    // snapshot.
    ASSERT_EQ(s->detailRows().size(), 16);
    InfoRow *root = s->detailRows()[13];
    EXPECT_EQ(root->accessibilityLabel(), QStringLiteral("Root: —"));
    EXPECT_EQ(s->detailRows()[14]->accessibilityLabel(), QStringLiteral("Серийный номер: ") + kSerial);

    // A snapshot arriving while the details are open updates the rows in place; with no su, Root
    // reads "не обнаружен".
    f.h->snapshot.set(pixel());
    settle();
    EXPECT_EQ(s->detailRows()[13]->accessibilityLabel(), QStringLiteral("Root: не обнаружен"));

    // A second click on the same header closes the panel again.
    s->detailsButton()->click();
    EXPECT_TRUE(s->detailsPanel()->isHidden());
    EXPECT_FALSE(s->isDetailsOpen());
}

// The details state is kept in ScreenMemory across rebuilds and cleared by leaving the route.
TEST(OverviewScreen, DetailsStayOpenAcrossARebuildButCloseWhenTheRouteChanges)
{
    OverviewFixture f;
    f.show();
    // The open state is written to the shared memory, which a screen built from it reads.
    f.screen->setDetailsOpen(true);
    // A theme switch builds the screen again from the same memory.
    auto *again = new OverviewScreen(f.h.model.get(), &f.memory);
    EXPECT_TRUE(again->isDetailsOpen());
    // These screens are parentless, so the test deletes them itself.
    delete again;
    // Going to another route and back clears the remembered open state, so the next screen starts
    // closed.
    f.h->route.set(AppRoute::tools);
    f.h->route.set(AppRoute::overview);
    auto *later = new OverviewScreen(f.h.model.get(), &f.memory);
    EXPECT_FALSE(later->isDetailsOpen());
    delete later;
}

// Starts disconnected with no snapshot, so device actions are off, while navigation buttons must
// still work.
TEST(OverviewScreen, ActionsNeedAReadyIdleDeviceButNavigationDoesNot)
{
    OverviewFixture f(std::nullopt, false);
    OverviewScreen *s = f.show();
    EXPECT_FALSE(s->screenshotButton()->isEnabled());
    EXPECT_FALSE(s->rebootButton()->isEnabled());
    EXPECT_FALSE(s->refreshButton()->isEnabled());
    // With no device the serial shows a dash and the title the generic word.
    EXPECT_EQ(s->serialValue()->value(), QStringLiteral("—"));
    EXPECT_EQ(s->titleLabel()->text(), QStringLiteral("Устройство"));
    // The navigation buttons change the route even without a device.
    s->cleanupButton()->click();
    EXPECT_EQ(f.h->route(), AppRoute::debloat);
    s->applicationsButton()->click();
    EXPECT_EQ(f.h->route(), AppRoute::applications);

    // Connecting a ready device enables the three device actions.
    f.h.connect(QStringLiteral("device"), kSerial);
    settle();
    EXPECT_TRUE(s->screenshotButton()->isEnabled());
    EXPECT_TRUE(s->rebootButton()->isEnabled());
    EXPECT_TRUE(s->refreshButton()->isEnabled());
    // A busy model disables the actions again. The token is released at the end so the model is
    // not left busy.
    BusyLedger::Token busy = f.h->beginBusy();
    settle();
    EXPECT_FALSE(s->screenshotButton()->isEnabled());
    busy.release();
}

// The reboot menu's three items, their order and labels, and the exact adb call each sends.
TEST(OverviewScreen, RebootMenuRunsTheThreeReboots)
{
    OverviewFixture f;
    OverviewScreen *s = f.show();
    const QList<QAction *> items = s->rebootMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Перезагрузить"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Перезагрузить в Recovery"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("Перезагрузить в Bootloader"));
    const QList<QStringList> expected{{QStringLiteral("reboot")},
                                      {QStringLiteral("reboot"), QStringLiteral("recovery")},
                                      {QStringLiteral("reboot"), QStringLiteral("bootloader")}};
    // The recorded calls are cleared before each item, so each check sees only that item's reboot.
    // The busy wait lets the call finish first.
    for (int i = 0; i < 3; ++i) {
        f.h.fake.clearCalls();
        items[i]->trigger();
        ASSERT_TRUE(waitUntil([&] { return !f.h->isBusy(); }));
        // The expected call is the serial prefix followed by reboot and the optional target.
        const QList<QStringList> sent{QStringList{QStringLiteral("-s"), kSerial} + expected[i]};
        EXPECT_EQ(f.callsStartingWith({QStringLiteral("reboot")}), sent);
    }
    // No confirmation here and no record: the Overview's reboots are the menu's.
    EXPECT_TRUE(f.h->recentOperations().isEmpty());
}

// Refresh probes the device first and then reloads the package list; its tooltip names the
// window's Ctrl+R.
TEST(OverviewScreen, RefreshReloadsSnapshotThenCatalogueAndNamesTheWindowShortcut)
{
    OverviewFixture f;
    OverviewScreen *s = f.show();
    // NativeText renders Ctrl+R as the platform writes it, so the expected tooltip holds on every
    // desktop.
    EXPECT_EQ(s->refreshButton()->toolTip(),
              QStringLiteral("Обновить данные устройства (%1)")
                  .arg(QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText)));
    EXPECT_EQ(s->refreshButton()->accessibleName(), QStringLiteral("Обновить данные устройства"));
    // The screen binds no key of its own: Ctrl+R stays the window's one action.
    EXPECT_TRUE(s->findChildren<QShortcut *>().isEmpty());
    // No action inside the screen carries a shortcut, so the window's Ctrl+R is the only binding.
    for (QAction *action : s->findChildren<QAction *>())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

    // Calls are cleared so the order check counts only what the click starts. The wait ends once
    // the "pm list" call for the catalogue appears.
    f.h.fake.clearCalls();
    s->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.callsStartingWith({QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list")}).isEmpty(); }));
    const QList<QStringList> calls = f.h.fake.calls();
    const QStringList probe{QStringLiteral("-s"), kSerial, QStringLiteral("shell"), DeviceSnapshot::probeScript()};
    ASSERT_TRUE(calls.contains(probe));
    // The probe is the very first call after the click, so the snapshot is reloaded before the
    // catalogue.
    EXPECT_EQ(calls.indexOf(probe), 0);
}

// Screenshots go through the save chooser, covering cancel, the suggested name, and a device
// error.
TEST(OverviewScreen, ScreenshotThroughTheSaveChooser)
{
    OverviewFixture f;
    OverviewScreen *s = f.show();
    // The capture command expected on the fake adb.
    const QStringList capture{QStringLiteral("-s"), kSerial, QStringLiteral("exec-out"), QStringLiteral("screencap"),
                              QStringLiteral("-p")};

    // Cancelled: nothing captured, nothing recorded.
    f.h.fake.clearCalls();
    // saveAnswer is not set yet, so this chooser request comes back without a path, and the test
    // expects nothing captured.
    s->screenshotButton()->click();
    ASSERT_EQ(f.desktop.requests.size(), 1);
    const FileRequest request = f.desktop.requests.first();
    EXPECT_EQ(request.title, QStringLiteral("Сохранить снимок экрана"));
    // The suggested name is android-screenshot- followed by eight digits, a dash, six digits, and
    // .png.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^android-screenshot-\\d{8}-\\d{6}\\.png$"))
                    .match(request.suggestedName)
                    .hasMatch())
        << request.suggestedName.toStdString();
    EXPECT_EQ(request.nameFilters, QStringList{QStringLiteral("PNG (*.png)")});
    EXPECT_FALSE(f.h.fake.calls().contains(capture));
    EXPECT_TRUE(f.h->recentOperations().isEmpty());

    // Chosen over the user's existing file, and the device answers with an error: the file is
    // left alone and the record carries the device's words.
    QTemporaryDir dir;
    // A real file inside a temporary directory that goes away with `dir`.
    const QString path = dir.path() + QStringLiteral("/screen.png");
    {
        // The inner scope closes the file, so "keep me" is on disk before the screenshot runs.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    // The fake answers the capture with an error text and exit code 1.
    f.h.fake.on(capture, {.err = QStringLiteral("error: closed"), .exit = 1});
    f.desktop.saveAnswer = path;
    s->screenshotButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.h->recentOperations().isEmpty(); }));
    EXPECT_TRUE(f.h.fake.calls().contains(capture));
    const OperationRecord record = f.h->recentOperations().first();
    EXPECT_EQ(record.title, QStringLiteral("Снимок экрана"));
    EXPECT_FALSE(record.succeeded);
    // The record's detail is the file name, a colon, and the device's error text.
    EXPECT_EQ(record.detail, QStringLiteral("screen.png: error: closed"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The failed capture leaves the earlier content of the chosen file unchanged.
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// Each width class sets the illustration width, hero stacking, title font and column stacking.
TEST(OverviewScreen, IllustrationWidthAndLayoutsPerWidthClass)
{
    struct Case {
        int width;
        DeckSize size;
        qreal objectWidth;
        bool compactStack;
        int titlePixels;
        bool stackedColumns;
    };
    // 640 is compact, 900 medium and 1200 wide. Only compact stacks the hero, only wide uses the
    // full hero font, and only wide sets the columns side by side.
    const QList<Case> cases{
        {640, DeckSize::compact, 104, true, int(Typo::pixelSize(Typo::heroCompact())), true},
        {900, DeckSize::medium, 128, false, int(Typo::pixelSize(Typo::heroCompact())), true},
        {1200, DeckSize::wide, 150, false, int(Typo::pixelSize(Typo::hero())), false},
    };
    for (const Case &c : cases) {
        OverviewFixture f;
        OverviewScreen *s = f.show(c.width);
        EXPECT_EQ(s->deckSize(), c.size) << c.width;
        EXPECT_EQ(s->deviceObject()->bodyWidth(), c.objectWidth) << c.width;
        EXPECT_EQ(s->heroStack()->isCompact(), c.compactStack) << c.width;
        EXPECT_EQ(int(Typo::pixelSize(s->titleLabel()->titleFont())), c.titlePixels) << c.width;
        EXPECT_EQ(s->columns()->isStacked(), c.stackedColumns) << c.width;
        // Beside the details the illustration leans 16 px into the 24 px margin.
        const int left = s->heroStack()->mapTo(s, QPoint(0, 0)).x();
        // Stacked, the hero sits at the 24 px margin; beside the details it starts at 8 px, 16 px
        // into it.
        EXPECT_EQ(left, c.compactStack ? 24 : 8) << c.width;
    }
    // One window resized across the classes follows them.
    OverviewFixture f;
    OverviewScreen *s = f.show(1200);
    // The same window is resized from wide to compact, and the screen follows without a rebuild by
    // the test.
    f.reader->resize(640, 1400);
    settle();
    EXPECT_EQ(s->deviceObject()->bodyWidth(), 104);
    EXPECT_TRUE(s->heroStack()->isCompact());
}

// A long title first shrinks, down to a minimum scale, before it is cut off.
TEST(OverviewScreen, TitleShrinksBeforeItTruncates)
{
    // A title far wider than 260 px in the hero font, so the narrow width must shrink it.
    HeroTitle title(QStringLiteral("Samsung Galaxy Z Fold5 Enterprise Edition Ultra"), Typo::hero());
    // At 2000 px the title fits and keeps scale 1.
    EXPECT_DOUBLE_EQ(title.scaleFor(2000), 1.0);
    // At 260 px the scale drops below 1 but never below kMinimumScale.
    const qreal narrow = title.scaleFor(260);
    EXPECT_LT(narrow, 1.0);
    EXPECT_GE(narrow, HeroTitle::kMinimumScale);
    // Sized to its own height-for-width, so the height check below compares like with like.
    title.resize(260, title.heightForWidth(260));
    title.show();
    settle();
    // Drawn smaller, and still no more than two lines (the second elided when even that is not enough).
    EXPECT_LT(Typo::pixelSize(title.font()), Typo::pixelSize(Typo::hero()));
    // The drawn font may be up to 1 px under hero × kMinimumScale, to allow for rounding to whole
    // pixels.
    EXPECT_GE(Typo::pixelSize(title.font()), Typo::pixelSize(Typo::hero()) * HeroTitle::kMinimumScale - 1);
    // At most kMaximumLines lines are shown at 260 px.
    EXPECT_LE(title.shownLineCountFor(260), HeroTitle::kMaximumLines);
    EXPECT_EQ(title.height(), title.heightForWidth(260));
}

// The illustration moves only while the Overview is on screen and motion is allowed; once
// another route is shown the Overview is gone and a change of the model reaches nothing of it.
TEST(OverviewScreen, AnimatesOnlyWhileShownAndCostsNothingElsewhere)
{
    {
        // Under the fixture's reduced motion the illustration neither sweeps nor orbits.
        OverviewFixture f;
        OverviewScreen *s = f.show();
        EXPECT_FALSE(s->deviceObject()->isSweeping());
        EXPECT_FALSE(s->deviceObject()->isOrbiting());
    }
    // A separate harness whose screens are made by RootView, with motion turned on while `motion`
    // lives.
    ShellHarness h;
    const FullMotion motion;
    // The probe fails, as in the fixture, so the connection does not replace the snapshot.
    h.fake.on({QStringLiteral("-s"), kSerial, QStringLiteral("shell"), DeviceSnapshot::probeScript()}, {.exit = 1});
    h.connect(QStringLiteral("device"), kSerial);
    RootView root(h.model.get(), h.settings.get());
    root.resize(1200, 900);
    root.show();
    h->route.set(AppRoute::overview);
    settle();
    // QPointer becomes null once the screen is deleted, which the test uses below to see it go.
    QPointer<OverviewScreen> shown = root.findChild<OverviewScreen *>();
    ASSERT_TRUE(shown);
    // Shown with motion on, the sweep starts.
    ASSERT_TRUE(waitUntil([&] { return shown->deviceObject()->isSweeping(); }));
    // Hiding the screen stops the sweep at once; it is shown again before the route change.
    shown->hide();
    EXPECT_FALSE(shown->deviceObject()->isSweeping());
    shown->show();

    // At least one observer of recentOperations belongs to the shown screen.
    const int following = h->observerCount(&h->recentOperations);
    EXPECT_GE(following, 1);
    h->route.set(AppRoute::logs);
    // The left screen is gone as soon as control is back in the event loop, and with it every
    // observer it had: a change of the model reaches nothing of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The posted deferred deletes have just been run, so if the left screen was scheduled with
    // deleteLater it is gone now.
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(root.findChild<DeviceObject *>(), nullptr);
    // Exactly one observer went with the screen; any other observer of the list stays.
    EXPECT_EQ(h->observerCount(&h->recentOperations), following - 1);
}

// Side by side the advice and history panels stand Space::m apart, shape to shape, between the
// gutters; stacked, the history starts Space::m below the last advice panel.
TEST(OverviewScreen, AdviceAndHistoryColumnsAreSpaceMApart)
{
    // The drawn panel shapes (panelRect, not the widget bounds) of the visible panels in the
    // columns, mapped into screen coordinates.
    const auto shapes = [](OverviewScreen *s) {
        QList<QRect> out;
        for (DeckPanel *panel : s->columns()->findChildren<DeckPanel *>())
            if (panel->isVisible())
                out << QRect(panel->mapTo(s, panel->panelRect().topLeft().toPoint()), panel->panelRect().size().toSize());
        return out;
    };
    {
        OverviewFixture f;
        // At 1300 the two columns stand side by side.
        OverviewScreen *s = f.show(1300);
        ASSERT_FALSE(s->columns()->isStacked());
        // A panel whose centre lies left of the middle counts as left column, otherwise right
        // column.
        const int middle = s->width() / 2;
        int leftEdge = INT_MAX, leftColumnRight = INT_MIN, rightColumnLeft = INT_MAX, rightEdge = INT_MIN;
        for (const QRect &shape : shapes(s)) {
            leftEdge = std::min(leftEdge, shape.left());
            // QRect::right() is the last pixel inside (left + width − 1), so +1 gives the edge
            // just past the shape.
            rightEdge = std::max(rightEdge, shape.right() + 1);
            if (shape.center().x() < middle)
                leftColumnRight = std::max(leftColumnRight, shape.right() + 1);
            else
                rightColumnLeft = std::min(rightColumnLeft, shape.left());
        }
        // The outer shape edges sit exactly on the gutters, and the gap between columns is
        // Space::m within a pixel.
        EXPECT_EQ(leftEdge, int(Space::gutter));
        EXPECT_EQ(rightEdge, s->width() - int(Space::gutter));
        EXPECT_NEAR(rightColumnLeft - leftColumnRight, Space::m, 1);
    }
    OverviewFixture f;
    // At 900 the columns stack, with the history header below the advice.
    OverviewScreen *s = f.show(900);
    ASSERT_TRUE(s->columns()->isStacked());
    SectionHeader *history = nullptr;
    // The history header is found by its title text.
    for (SectionHeader *header : s->columns()->findChildren<SectionHeader *>())
        if (header->titleLabel()->text() == QStringLiteral("Последние операции"))
            history = header;
    ASSERT_TRUE(history);
    const int historyTop = history->mapTo(s, QPoint(0, 0)).y();
    int adviceBottom = INT_MIN;
    // Every shape above the history header belongs to the advice column; the lowest bottom edge
    // among them is the gap's top.
    for (const QRect &shape : shapes(s))
        if (shape.top() < historyTop)
            adviceBottom = std::max(adviceBottom, shape.bottom() + 1);
    EXPECT_NEAR(historyTop - adviceBottom, Space::m, 1);
}

// ---- Pictures ----

// The Tab stops of `screen`, in the order Tab visits them.
QList<QWidget *> tabStops(QWidget *screen)
{
    QList<QWidget *> stops;
    QWidget *window = screen->window();
    // Walks the focus chain from the window round to itself, keeping enabled, visible widgets that
    // accept Tab and lie inside `screen`, or all of them when `screen` is the window.
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && (screen == window || screen->isAncestorOf(w)))
            stops << w;
    return stops;
}

// Tab follows the reading order in the main window: the sidebar, then the Overview top to
// bottom and left to right along a line. Controls made after the rest (the serial's copy
// button, the advice cards' buttons, the technical rows) take their places there too, also when
// the screen is built again or they are made again.
TEST(OverviewScreen, TabFollowsTheReadingOrder)
{
    // Builds the real main window, so the sidebar's stops come before the screen's.
    OverviewFixture f;
    f.h->packages.set(catalogue()); // a removed package: an advice card with a button
    f.h->route.set(AppRoute::overview);
    KestrelApp app(f.h.model.get(), f.h.settings.get());
    MainWindow &window = *app.mainWindow();
    window.resize(1360, 880);
    app.showMainWindow();
    settle();
    // The screen shown now: a change of the device's state builds it again.
    const auto shown = [&] { return qobject_cast<OverviewScreen *>(window.root()->detailContent()); };
    // The screen shown now; check() fetches it again each time because rebuilds replace it.
    OverviewScreen *s = shown();
    ASSERT_TRUE(s);
    // Runs after each rebuild. `when` names the moment in failure messages.
    const auto check = [&](const char *when) {
        s = shown();
        ASSERT_TRUE(s) << when;
        const QList<QWidget *> all = tabStops(&window);
        const QList<QWidget *> tab = tabStops(s);
        // The screen's stops follow the sidebar's, all together.
        ASSERT_GE(all.size(), tab.size()) << when;
        // The screen's stops form the tail of the window's, one unbroken run after the sidebar.
        EXPECT_EQ(all.mid(all.size() - tab.size()), tab) << when;
        QList<QWidget *> reading = tab;
        const auto centre = [&](const QWidget *w) { return w->mapTo(s, w->rect().center()); };
        // Reading order: centres within 2 px vertically count as one line and sort by x, otherwise
        // by y. Centres at y 100 and 101 sort by x. stable_sort keeps the Tab order for exact
        // ties.
        std::stable_sort(reading.begin(), reading.end(), [&](const QWidget *a, const QWidget *b) {
            const QPoint pa = centre(a), pb = centre(b);
            if (std::abs(pa.y() - pb.y()) > 2)
                return pa.y() < pb.y();
            return pa.x() < pb.x();
        });
        // Names for readable failure output: the accessible name, else a button's text, else the
        // class name.
        const auto names = [](const QList<QWidget *> &list) {
            QStringList out;
            for (const QWidget *w : list) {
                const auto *button = qobject_cast<const QAbstractButton *>(w);
                out << (!w->accessibleName().isEmpty() ? w->accessibleName()
                        : button                       ? button->text()
                                                       : QString::fromLatin1(w->metaObject()->className()));
            }
            return out;
        };
        // Names are compared instead of pointers, so a mismatch prints which controls are out of
        // place.
        EXPECT_EQ(names(tab), names(reading)) << when;
        // What the eye meets first: the serial's copy button, then the actions.
        ASSERT_FALSE(tab.isEmpty()) << when;
        // The serial's copy control is the first stop, and the details header comes after it.
        EXPECT_EQ(tab.first(), s->serialValue()) << when;
        EXPECT_GT(tab.indexOf(s->detailsButton()), tab.indexOf(s->serialValue())) << when;
    };
    check("shown");
    ASSERT_GE(s->adviceCards().size(), 1);

    // A change of scheme builds the screen again, apart from the window, all its parts at once.
    f.h.settings->appearance.set(AppearanceMode::light);
    // Applying the appearance rebuilds the screen, so check() runs on the new one.
    f.h.settings->applyAppearance();
    settle();
    check("after a change of scheme");

    // Another device: the serial's button is made again.
    f.h.connect(QStringLiteral("device"), QStringLiteral("0B2C3D4E"));
    // A new device serial makes the serial's copy button anew, and it must still take the first
    // place.
    f.h->snapshot.set(with(pixel(), [](DeviceSnapshot &d) { d.serial = QStringLiteral("0B2C3D4E"); }));
    settle();
    ASSERT_TRUE(shown());
    // This confirms the screen shows the new serial before the order is checked.
    ASSERT_EQ(shown()->serialValue()->value(), QStringLiteral("0B2C3D4E"));
    check("after another device");

    // The technical rows, made when the details open, come after their header.
    shown()->detailsButton()->click();
    // The technical rows are made when the details open; the settle lets them appear before the
    // check.
    settle();
    ASSERT_GT(shown()->detailRows().size(), 1);
    check("with the details open");
}

// The technical details' header shows the keyboard focus with a ring that touches neither its
// title nor its chevron, and its title stays in line with the other section titles.
TEST(OverviewScreen, TheDetailsHeadersRingClearsItsTitleAndMark)
{
    OverviewFixture f;
    OverviewScreen *s = f.show();
    QWidget *window = s->window();
    // The window must be active for setFocus to give real keyboard focus; without it hasFocus
    // below would fail.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAbstractButton *header = s->detailsButton();
    header->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(header->hasFocus());
    // No ink lies under the focus ring, so it touches neither the title nor the chevron.
    EXPECT_EQ(inkUnderTheFocusRing(*header), 0);

    // Finds where `part` painted the title text and maps that x into screen coordinates.
    // ADD_FAILURE and −1 are used because ASSERT cannot return a value from this lambda.
    const auto titleLeft = [&](QWidget *part, const QString &title) {
        const auto painted = PaintedText::of(*part);
        for (const PaintedText::Run &r : painted->runs)
            if (r.text == title)
                return part->mapTo(s, r.at.toPoint()).x();
        ADD_FAILURE() << "no title " << title.toStdString();
        return -1;
    };
    // The details title starts at the same x as the advice section's title.
    EXPECT_EQ(titleLeft(header, QStringLiteral("Технические данные")),
              titleLeft(s->adviceHeader(), QStringLiteral("Требует внимания")));
}

// Saves pictures of the main states across schemes, contrast and widths, and checks their geometry
// first.
TEST(OverviewScreenshots, MainStates)
{
    ScreenshotGuard guard;
    struct Shot {
        const char *name;
        ColorScheme scheme;
        bool contrast;
        int width;
        bool full;
    };
    // Full-data shots cover wide, medium and compact in dark, light and high contrast; no-snapshot
    // shots cover wide dark and medium light.
    const QList<Shot> shots{
        {"full-wide-dark", ColorScheme::dark, false, 1240, true},
        {"full-wide-light", ColorScheme::light, false, 1240, true},
        {"full-wide-contrast", ColorScheme::dark, true, 1240, true},
        {"full-medium-dark", ColorScheme::dark, false, 900, true},
        {"full-compact-dark", ColorScheme::dark, false, 640, true},
        {"full-compact-light", ColorScheme::light, false, 640, true},
        {"nosnapshot-wide-dark", ColorScheme::dark, false, 1240, false},
        {"nosnapshot-medium-light", ColorScheme::light, false, 900, false},
    };
    for (const Shot &shot : shots) {
        // The scheme and contrast are set before the fixture is built.
        Theme::apply(shot.scheme, shot.contrast);
        A11y::setIncreaseContrast(shot.contrast);
        // Full shots add su and large storage figures to the Pixel probe, so the root advice and a
        // storage warning appear.
        OverviewFixture f(shot.full ? std::optional(with(pixel(),
                                                         [](DeviceSnapshot &s) {
                                                             s.suPath = QStringLiteral("/system/xbin/su");
                                                             s.storageUsedBytes = 112'000'000'000;
                                                             s.storageFreeBytes = 10'000'000'000;
                                                         }))
                                    : std::nullopt);
        // The theme is applied again after the fixture is built, so the screen is made under the
        // shot's scheme.
        Theme::apply(shot.scheme, shot.contrast);
        if (shot.full) {
            f.h->packages.set(catalogue());
            f.h->recentOperations.set(records(9));
        }
        // A 1700 px height leaves room for the opened details in the picture.
        OverviewScreen *s = f.show(shot.width, 1700);
        if (shot.full)
            s->setDetailsOpen(true);
        settle();
        // The geometry walk must report no faults before a picture is saved; the shot name labels
        // any that appear.
        EXPECT_EQ(GeometryWalk::seenFaults(f.reader.get()), QStringList()) << shot.name;
        EXPECT_TRUE(saveScreenshot(f.reader.get(), QStringLiteral("overview"), QString::fromLatin1(shot.name)));
    }
}

} // namespace
