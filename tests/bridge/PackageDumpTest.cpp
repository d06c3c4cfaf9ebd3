#include "bridge/ADBService.h"
#include "bridge/PackageDump.h"

#include "TestSupport.h"
#include "TimedChecks.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <optional>

namespace {

// "dumpsys package <name>" as phones print it, whole (tests/data/phone-outputs).
QString phoneOutput(const char *name)
{
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// What the inspector shows of one dump: its facts, "Предоставлено granted из total" and the
// components under «Активности», «Сервисы» and «Приёмники».
struct Shown {
    const char *file;
    QString package;
    std::optional<QString> versionName, versionCode, minSDK, targetSDK, installer, firstInstallTime, lastUpdateTime,
        dataDirectory, primaryCPUABI;
    QStringList declaredPermissions;
    qint64 granted = 0, total = 0;
    QStringList activities, services, receivers;
};

const Shown kShown[] = {
    // A single-user phone, with a provider table of its own: every figure is what it always was.
    {.file = "dumpsys-package-single-user.txt",
     .package = QStringLiteral("com.example.cloudnotes"),
     .versionName = QStringLiteral("8.4.1"),
     .versionCode = QStringLiteral("80412"),
     .minSDK = QStringLiteral("26"),
     .targetSDK = QStringLiteral("34"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2023-09-30 18:44:05"),
     .lastUpdateTime = QStringLiteral("2024-04-11 09:13:02"),
     .dataDirectory = QStringLiteral("/data/user/0/com.example.cloudnotes"),
     .primaryCPUABI = QStringLiteral("arm64-v8a"),
     .declaredPermissions = {QStringLiteral("com.example.cloudnotes.DYNAMIC_RECEIVER_NOT_EXPORTED_PERMISSION")},
     .granted = 3,
     .total = 6,
     .activities = {QStringLiteral(".share.ShareActivity"), QStringLiteral(".ui.LauncherActivity")},
     .services = {QStringLiteral(".push.NotesMessagingService"), QStringLiteral(".tile.NewNoteTileService")},
     .receivers = {QStringLiteral(".sync.BootReceiver"), QStringLiteral("com.google.firebase.iid.FirebaseInstanceIdReceiver")}},
    // A work profile and a second user: user 0 granted nothing of 9 (the lists of all three
    // users together hold 3 of 27). No provider table: the providers follow the services.
    {.file = "dumpsys-package-three-users-providers.txt",
     .package = QStringLiteral("com.example.chat"),
     .versionName = QStringLiteral("24.5.17"),
     .versionCode = QStringLiteral("240517"),
     .minSDK = QStringLiteral("24"),
     .targetSDK = QStringLiteral("34"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2022-12-03 11:20:57"),
     .lastUpdateTime = QStringLiteral("2024-05-20 07:31:44"),
     .dataDirectory = QStringLiteral("/data/user/0/com.example.chat"),
     .primaryCPUABI = QStringLiteral("arm64-v8a"),
     .granted = 0,
     .total = 9,
     .activities = {QStringLiteral(".links.InviteLinkActivity"), QStringLiteral(".main.MainActivity")},
     .services = {QStringLiteral(".calls.ChatConnectionService"), QStringLiteral(".push.ChatMessagingService")},
     .receivers = {QStringLiteral("com.google.firebase.iid.FirebaseInstanceIdReceiver")}},
    // A watch's updated system app: 1 of 1 (2 of 2 with the hidden copy), its one declared
    // permission once, the update's facts and not the factory copy's.
    {.file = "dumpsys-package-watch-updated-system-app.txt",
     .package = QStringLiteral("com.example.wear.fitness"),
     .versionName = QStringLiteral("2.31.0"),
     .versionCode = QStringLiteral("203100"),
     .minSDK = QStringLiteral("30"),
     .targetSDK = QStringLiteral("33"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2021-08-19 00:00:00"),
     .lastUpdateTime = QStringLiteral("2024-02-27 03:19:10"),
     .dataDirectory = QStringLiteral("/data/user/0/com.example.wear.fitness"),
     .primaryCPUABI = std::nullopt,
     .declaredPermissions = {QStringLiteral("com.example.wear.fitness.permission.READ_WORKOUTS")},
     .granted = 1,
     .total = 1,
     .activities = {QStringLiteral(".ui.WorkoutListActivity")},
     .services = {QStringLiteral(".complications.StepsComplicationService"), QStringLiteral(".tiles.WorkoutTileService")},
     .receivers = {QStringLiteral(".sync.BootCompletedReceiver")}},
    // An updated system app on a phone with a work profile: 3 of 9 (8 of 36 in all four lists).
    {.file = "dumpsys-package-updated-system-app-work-profile.txt",
     .package = QStringLiteral("com.android.chrome"),
     .versionName = QStringLiteral("125.0.6422.165"),
     .versionCode = QStringLiteral("651515333"),
     .minSDK = QStringLiteral("29"),
     .targetSDK = QStringLiteral("34"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2008-12-31 16:00:00"),
     .lastUpdateTime = QStringLiteral("2024-06-12 02:41:29"),
     .dataDirectory = QStringLiteral("/data/user/0/com.android.chrome"),
     .primaryCPUABI = QStringLiteral("arm64-v8a"),
     .declaredPermissions = {QStringLiteral("com.android.chrome.permission.C2D_MESSAGE"),
                             QStringLiteral("com.android.chrome.permission.READ_WRITE_BOOKMARK_FOLDERS")},
     .granted = 3,
     .total = 9,
     .activities = {QStringLiteral("com.google.android.apps.chrome.IntentDispatcher"),
                    QStringLiteral("com.google.android.apps.chrome.Main")},
     .services = {QStringLiteral("org.chromium.chrome.browser.customtabs.CustomTabsConnectionService"),
                  QStringLiteral("org.chromium.components.background_task_scheduler.internal.BackgroundTaskGcmTaskService")},
     .receivers = {QStringLiteral("org.chromium.chrome.browser.upgrade.PackageReplacedBroadcastReceiver"),
                   QStringLiteral("org.chromium.components.gcm_driver.GcmReceiver")}},
    // An updated system app of a shared user on a phone with a work profile: the runtime lists
    // stand under "Shared users:", one per user; user 0 has 6 of 8.
    {.file = "dumpsys-package-shared-user-updated-system-app-work-profile.txt",
     .package = QStringLiteral("com.google.android.gms"),
     .versionName = QStringLiteral("24.22.34"),
     .versionCode = QStringLiteral("242234038"),
     .minSDK = QStringLiteral("31"),
     .targetSDK = QStringLiteral("34"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2008-12-31 16:00:00"),
     .lastUpdateTime = QStringLiteral("2024-06-09 23:58:40"),
     .dataDirectory = QStringLiteral("/data/user/0/com.google.android.gms"),
     .primaryCPUABI = QStringLiteral("arm64-v8a"),
     .declaredPermissions = {QStringLiteral("com.google.android.gms.permission.INTERNAL_BROADCAST"),
                             QStringLiteral("com.google.android.gms.permission.AD_ID")},
     .granted = 6,
     .total = 8,
     .activities = {QStringLiteral(".app.settings.GoogleSettingsLink")},
     .services = {QStringLiteral(".chimera.GmsTaskBoundService"), QStringLiteral(".chimera.PersistentApiService")},
     .receivers = {QStringLiteral(".chimera.GmsIntentOperationService$PersistentTrustedReceiver")}},
    // Android 7: an updated system app of a single-user phone, 5 of 7 (10 of 14 with the
    // hidden copy); the permission table's "package/uid" line is no service either.
    {.file = "dumpsys-package-android7-updated-system-app.txt",
     .package = QStringLiteral("com.android.chrome"),
     .versionName = QStringLiteral("68.0.3440.91"),
     .versionCode = QStringLiteral("336206510"),
     .minSDK = QStringLiteral("24"),
     .targetSDK = QStringLiteral("26"),
     .installer = QStringLiteral("com.android.vending"),
     .firstInstallTime = QStringLiteral("2017-03-22 14:10:05"),
     .lastUpdateTime = QStringLiteral("2018-08-14 21:04:17"),
     .dataDirectory = QStringLiteral("/data/user/0/com.android.chrome"),
     .primaryCPUABI = QStringLiteral("armeabi-v7a"),
     .declaredPermissions = {QStringLiteral("com.android.chrome.permission.C2D_MESSAGE")},
     .granted = 5,
     .total = 7,
     .activities = {QStringLiteral("com.google.android.apps.chrome.IntentDispatcher"),
                    QStringLiteral("com.google.android.apps.chrome.Main")},
     .services = {QStringLiteral("org.chromium.chrome.browser.customtabs.CustomTabsConnectionService")},
     .receivers = {QStringLiteral("org.chromium.components.gcm_driver.GcmReceiver")}},
};

TEST(PhoneDumps, TheInspectorShowsTheInstalledPackageForUserZero)
{
    for (const Shown &s : kShown) {
        SCOPED_TRACE(s.file);
        const PackageDetails d = ADBService::parsePackageDetails(phoneOutput(s.file), s.package);
        EXPECT_EQ(d.packageName, s.package);
        EXPECT_EQ(d.versionName, s.versionName);
        EXPECT_EQ(d.versionCode, s.versionCode);
        EXPECT_EQ(d.minSDK, s.minSDK);
        EXPECT_EQ(d.targetSDK, s.targetSDK);
        EXPECT_EQ(d.installer, s.installer);
        EXPECT_EQ(d.firstInstallTime, s.firstInstallTime);
        EXPECT_EQ(d.lastUpdateTime, s.lastUpdateTime);
        EXPECT_EQ(d.dataDirectory, s.dataDirectory);
        EXPECT_EQ(d.primaryCPUABI, s.primaryCPUABI);
        EXPECT_EQ(d.declaredPermissions, s.declaredPermissions);
        EXPECT_EQ(QStringLiteral("Предоставлено %1 из %2").arg(d.runtimePermissionsGranted).arg(d.runtimePermissionsTotal),
                  QStringLiteral("Предоставлено %1 из %2").arg(s.granted).arg(s.total));
        EXPECT_EQ(d.activities, s.activities);
        EXPECT_EQ(d.services, s.services);
        EXPECT_EQ(d.receivers, s.receivers);
        EXPECT_TRUE(d.apkPaths.isEmpty());
    }
}

// The manager's status line, "Runtime-разрешений: N, предоставлено: G", for one user.
QString managerStatus(const QList<AppPermission> &permissions)
{
    const auto granted = std::count_if(permissions.cbegin(), permissions.cend(), [](const AppPermission &p) {
        return p.isGranted;
    });
    return QStringLiteral("Runtime-разрешений: %1, предоставлено: %2").arg(permissions.size()).arg(granted);
}

// Each user's own list, as the permission manager reads it, and for user 0 the inspector's
// counts are exactly that reading. The hidden system copy repeats every user's list: it never
// adds to one (the manager read user 0 of the updated app on the work-profile phone twice).
TEST(PhoneDumps, ThePermissionManagerReadsTheUsersOwnListAsTheInspectorCountsIt)
{
    const struct {
        const char *file;
        int user;
        const char *status;
    } cases[] = {
        {"dumpsys-package-single-user.txt", 0, "Runtime-разрешений: 6, предоставлено: 3"},
        {"dumpsys-package-three-users-providers.txt", 0, "Runtime-разрешений: 9, предоставлено: 0"},
        {"dumpsys-package-three-users-providers.txt", 10, "Runtime-разрешений: 9, предоставлено: 2"},
        {"dumpsys-package-three-users-providers.txt", 11, "Runtime-разрешений: 9, предоставлено: 1"},
        {"dumpsys-package-watch-updated-system-app.txt", 0, "Runtime-разрешений: 1, предоставлено: 1"},
        {"dumpsys-package-updated-system-app-work-profile.txt", 0, "Runtime-разрешений: 9, предоставлено: 3"},
        {"dumpsys-package-updated-system-app-work-profile.txt", 10, "Runtime-разрешений: 9, предоставлено: 1"},
        {"dumpsys-package-shared-user-updated-system-app-work-profile.txt", 0, "Runtime-разрешений: 8, предоставлено: 6"},
        {"dumpsys-package-shared-user-updated-system-app-work-profile.txt", 10, "Runtime-разрешений: 8, предоставлено: 4"},
        {"dumpsys-package-android7-updated-system-app.txt", 0, "Runtime-разрешений: 7, предоставлено: 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", user " + std::to_string(c.user));
        const QString text = phoneOutput(c.file);
        const QList<AppPermission> list = ADBService::parseRuntimePermissions(text, c.user);
        EXPECT_EQ(managerStatus(list), QString::fromUtf8(c.status));
        QStringList names;
        for (const AppPermission &p : list)
            names << p.name;
        EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size()) << "a permission listed twice";
        if (c.user != 0)
            continue;
        for (const Shown &s : kShown) {
            if (QLatin1String(s.file) != QLatin1String(c.file))
                continue;
            const PackageDetails d = ADBService::parsePackageDetails(text, s.package);
            EXPECT_EQ(managerStatus(list),
                      QStringLiteral("Runtime-разрешений: %1, предоставлено: %2").arg(d.runtimePermissionsTotal).arg(d.runtimePermissionsGranted));
        }
    }
}

// The hidden system copy fills in nothing the installed package leaves out: an update installed
// from the computer names no installer, though the factory copy under it does.
TEST(PhoneDumps, TheHiddenSystemCopyFillsInNoFact)
{
    const QString text = QStringLiteral(
        "Packages:\n"
        "  Package [com.example.sys] (1a2b3c4):\n"
        "    versionCode=20 minSdk=28 targetSdk=33\n"
        "    versionName=2.0\n"
        "    lastUpdateTime=2024-01-02 03:04:05\n"
        "    User 0: ceDataInode=1 installed=true hidden=false suspended=false stopped=false notLaunched=false enabled=0\n"
        "      gids=[3003]\n"
        "\n"
        "Hidden system packages:\n"
        "  Package [com.example.sys] (5d6e7f8):\n"
        "    codePath=/system/app/Sys\n"
        "    primaryCpuAbi=arm64-v8a\n"
        "    versionCode=10 minSdk=28 targetSdk=30\n"
        "    versionName=1.0\n"
        "    dataDir=/data/user/0/com.example.sys\n"
        "    firstInstallTime=2009-01-01 00:00:00\n"
        "    lastUpdateTime=2009-01-01 00:00:00\n"
        "    installerPackageName=com.example.store\n"
        "    declared permissions:\n"
        "      com.example.sys.permission.OLD: prot=signature, INSTALLED\n"
        "\n"
        "Dexopt state:\n"
        "  [com.example.sys]\n");
    const PackageDetails d = ADBService::parsePackageDetails(text, QStringLiteral("com.example.sys"));
    EXPECT_EQ(d.versionName, QStringLiteral("2.0"));
    EXPECT_EQ(d.targetSDK, QStringLiteral("33"));
    EXPECT_EQ(d.lastUpdateTime, QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(d.installer, std::nullopt);
    EXPECT_EQ(d.primaryCPUABI, std::nullopt);
    EXPECT_EQ(d.dataDirectory, std::nullopt);
    EXPECT_EQ(d.firstInstallTime, std::nullopt);
    EXPECT_TRUE(d.declaredPermissions.isEmpty());
}

// What a resolver table's line or a line of facts gives, token by token: a component is a token
// that begins with "package/", a fact a token "key=value" (value after the first "=").
TEST(PackageDumpLines, ComponentsAndFactsAreTheirWholeTokens)
{
    const struct {
        const char *line;
        QStringList activities;
        std::optional<QString> versionName, versionCode, minSDK;
    } cases[] = {
        {"  1a com.ex/com.ex/.Twice filter 3c", {QStringLiteral(".Twice")}},
        {"  1a com.ex/.A com.ex/.B versionName=4", {QStringLiteral(".A"), QStringLiteral(".B")}},
        {"com.ex/.AtStart}", {QStringLiteral(".AtStart")}},
        {"  1a\tcom.ex/.Tabbed\tfilter", {QStringLiteral(".Tabbed")}},
        {"  1a com.ex/ , com.ex/:", {}},
        // The package's prefix inside a token is no component, and the line gives nothing else.
        {"  1a xcom.ex/.Inside versionName=9", {}},
        {"  1a com.ex.other/.X versionName=3", {}, QStringLiteral("3")},
        {"  a=b versionName=1.0=rc", {}, QStringLiteral("1.0=rc")},
        {"  =x versionCode= minSdk==5", {}, std::nullopt, std::nullopt, QStringLiteral("=5")},
        {"  keyversionName=2 versionCode=7\tminSdk=21", {}, std::nullopt, QStringLiteral("7"), QStringLiteral("21")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const PackageDetails d = PackageDump::details(
            QStringLiteral("Activity Resolver Table:\n") + QString::fromUtf8(c.line) + QLatin1Char('\n'),
            QStringLiteral("com.ex"));
        EXPECT_EQ(d.activities, c.activities);
        EXPECT_EQ(d.versionName, c.versionName);
        EXPECT_EQ(d.versionCode, c.versionCode);
        EXPECT_EQ(d.minSDK, c.minSDK);
    }
}

// A "dumpsys package" of a large application: resolver tables of many components, each serving
// several filters, then the package with its permission lists; about 500 KiB.
QString largeDump()
{
    const QString package = QStringLiteral("com.example.giant");
    QString out;
    for (const char *kind : {"Activity", "Receiver", "Service"}) {
        out += QLatin1String(kind) + QStringLiteral(" Resolver Table:\n  Non-Data Actions:\n");
        for (int i = 0; i < 700; ++i)
            out += QStringLiteral("      com.example.action.%1_%2:\n"
                                  "        1a2b%2 %3/.feature%4.%1%4 filter 3c4d%2\n"
                                  "          Action: \"com.example.action.%1_%2\"\n"
                                  "          Category: \"android.intent.category.DEFAULT\"\n"
                                  "          mPriority=0, mOrder=0, mHasStaticPartialTypes=false, mHasDynamicPartialTypes=false\n")
                       .arg(QLatin1String(kind))
                       .arg(i)
                       .arg(package)
                       .arg(i / 3);
    }
    out += QStringLiteral("\nPackages:\n  Package [%1] (f00d):\n    versionCode=123456 minSdk=26 targetSdk=34\n"
                          "    versionName=12.3.4\n    dataDir=/data/user/0/%1\n    requested permissions:\n")
               .arg(package);
    for (int p = 0; p < 1500; ++p)
        out += QStringLiteral("      android.permission.PERMISSION_%1\n").arg(p);
    out += QStringLiteral("    install permissions:\n");
    for (int p = 0; p < 500; ++p)
        out += QStringLiteral("      android.permission.INSTALL_%1: granted=true\n").arg(p);
    out += QStringLiteral("    User 0: ceDataInode=4321 installed=true\n      runtime permissions:\n");
    for (int p = 0; p < 300; ++p)
        out += QStringLiteral("        android.permission.RUNTIME_%1: granted=%2, flags=[ USER_SET|USER_SENSITIVE_WHEN_GRANTED ]\n")
                   .arg(p)
                   .arg(p % 2 ? QStringLiteral("true") : QStringLiteral("false"));
    return out;
}

// The inspector's reading of a large dump is one pass over its lines: it takes less than three
// times what splitting the dump into lines takes, and nothing else does. The best of interleaved
// rounds of each is compared, so a busy spell of the machine weighs on neither alone.
TEST(PackageDumpSpeed, ALargeDumpReadsInUnderThreeTimesItsSplit)
{
    const QString text = largeDump();
    const QString package = QStringLiteral("com.example.giant");
    const PackageDetails expected = PackageDump::details(text, package);
    ASSERT_EQ(expected.activities.size(), 234);
    ASSERT_EQ(expected.runtimePermissionsTotal, 300);

    MachineLoad load;
    load.start();
    QElapsedTimer clock;
    qint64 bestSplit = std::numeric_limits<qint64>::max(), bestRead = bestSplit;
    qsizetype lines = 0, activities = 0;
    for (int round = 0; round < 30; ++round) {
        // Each timed with the release of what it made.
        clock.start();
        lines += text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
        bestSplit = std::min(bestSplit, clock.nsecsElapsed());
        clock.start();
        activities += PackageDump::details(text, package).activities.size();
        bestRead = std::min(bestRead, clock.nsecsElapsed());
    }
    ASSERT_EQ(activities, 30 * expected.activities.size());
    ASSERT_GT(lines, 0);
    const double ratio = double(bestRead) / double(bestSplit);
    std::cout << "[ figure   ] dump of " << text.size() << " characters: split " << bestSplit / 1000 << " us, read "
              << bestRead / 1000 << " us (best of 30 rounds), " << QString::number(ratio, 'f', 2).toStdString()
              << " times the split" << std::endl;
    if (TimedChecks::judgeOnIdleMachine("read within 3 times the split", load))
        EXPECT_LT(ratio, 3.0);
}

} // namespace

// Android 7 and older separate a permission's flags with blanks, later versions with "|": a
// permission the system fixed is fixed on either, and the manager offers no switch for it.
TEST(PhoneDumps, FlagsReadAsEachAndroidVersionPrintsThem)
{
    const QList<AppPermission> old = ADBService::parseRuntimePermissions(
        phoneOutput("dumpsys-package-android7-updated-system-app.txt"), 0);
    const auto find = [](const QList<AppPermission> &list, const QString &name) {
        const auto it = std::find_if(list.cbegin(), list.cend(), [&](const AppPermission &p) { return p.name == name; });
        return it == list.cend() ? AppPermission{} : *it;
    };
    const AppPermission accounts = find(old, QStringLiteral("android.permission.GET_ACCOUNTS"));
    EXPECT_EQ(accounts.flags, (QStringList{QStringLiteral("SYSTEM_FIXED"), QStringLiteral("GRANTED_BY_DEFAULT")}));
    EXPECT_FALSE(accounts.canChange());
    const AppPermission location = find(old, QStringLiteral("android.permission.ACCESS_FINE_LOCATION"));
    EXPECT_EQ(location.flags, QStringList{QStringLiteral("USER_SET")});
    EXPECT_TRUE(location.canChange());

    const QList<AppPermission> newer = ADBService::parseRuntimePermissions(
        QStringLiteral("Packages:\n"
                       "  Package [com.example] (1):\n"
                       "    User 0: ceDataInode=1 installed=true\n"
                       "      runtime permissions:\n"
                       "        android.permission.CAMERA: granted=true, flags=[ SYSTEM_FIXED|GRANTED_BY_DEFAULT]\n"),
        0);
    ASSERT_EQ(newer.size(), 1);
    EXPECT_EQ(newer[0].flags, (QStringList{QStringLiteral("SYSTEM_FIXED"), QStringLiteral("GRANTED_BY_DEFAULT")}));
    EXPECT_FALSE(newer[0].canChange());
}
