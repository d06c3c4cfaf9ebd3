/*
 * Exercises the app model's device workflows against a scripted adb: installing APKs, rebooting,
 * screenshots, wireless connect, and exporting installed packages to disk. Each test builds a
 * ModelHarness, or a DeviceHarness whose model already lists one online device. It registers the
 * fake tool's answers per argument list, then runs a workflow coroutine to completion with
 * runSync. It then checks status text, log lines, the recent-operations history, toasts, the exact
 * calls the fake recorded, and the files left on disk. Some export tests point the model's service
 * at a generated shell script, so that pulls really write files.
 */
#include "ModelHarness.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Serial of the single device that DeviceHarness reports; every device-targeted command expected
// below begins with "-s" and this serial.
const QString kSerial = QStringLiteral("R5CT1");
// Prefixes args with the device selector the model uses, e.g. onDevice({"reboot"}) gives {"-s",
// "R5CT1", "reboot"}.
QStringList onDevice(QStringList args) { return QStringList{QStringLiteral("-s"), kSerial} + args; }
QStringList pmPath(const QString &package)
{
    // The package-path query; each export test expects exactly one of these per package, ahead of
    // that package's pulls.
    return onDevice({QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("path"), package});
}

// The calls whose first word is one of `words`: the device and package refreshes
// that follow a workflow run commands of their own.
QList<QStringList> callsStartingWith(const FakeTool &fake, const QStringList &words)
{
    // Keeps the fake's recording order, so a test can compare the exact interleaving of connects
    // and device refreshes; empty calls are skipped because first() needs an element.
    QList<QStringList> picked;
    for (const QStringList &call : fake.calls())
        if (!call.isEmpty() && words.contains(call.first()))
            picked << call;
    return picked;
}

// A harness whose model already holds one device in the "device" state, so workflows that need a
// device get past their early return.
struct DeviceHarness : ModelHarness {
    DeviceHarness()
    {
        fake.on(devicesArgs, {.out = deviceList({kSerial + QStringLiteral(" device model:Pixel_7 transport_id:3")})});
        // Device discovery must finish before the constructor returns, or tests would start with
        // an empty device list.
        runSync(model->refreshDevices());
        // Clears the discovery's log lines, so a test's log checks see only its own workflow's
        // output.
        model->logs.set({});
        // Drops the devices call, so expected call lists start at the test's first command.
        fake.clearCalls();
    }
};

// With no device, every workflow returns before running adb, logging or changing status. A
// wireless address of blanks is treated as empty. After service.reset() even a valid address makes
// no call, so a missing adb alone also stops connect. The export target gets no folder.
TEST(InstallWorkflows, NothingWithoutADeviceOrAdb)
{
    ModelHarness h;
    h->logs.set({});
    QTemporaryDir dir;
    runSync(h->install({QStringLiteral("/x/a.apk")}));
    runSync(h->exportPackages({QStringLiteral("com.a.b")}, dir.path()));
    runSync(h->reboot(std::nullopt));
    runSync(h->saveScreenshot(dir.path() + QStringLiteral("/s.png")));
    h->wirelessAddress.set(QStringLiteral("   "));
    runSync(h->connectWireless());
    // Wireless connect does not depend on the device list, so the service is removed to prove that
    // a missing adb by itself blocks it.
    h->service.reset();
    h->wirelessAddress.set(QStringLiteral("10.0.0.2"));
    runSync(h->connectWireless());
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_TRUE(h->logs().isEmpty());
    EXPECT_EQ(h->statusText(), QStringLiteral("Готово"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// With one device, runs a two-file install, an empty install, a bootloader reboot and a failing
// screenshot in turn on the same model, checking status, log and side effects after each.
TEST(InstallWorkflows, InstallRebootAndScreenshot)
{
    DeviceHarness h;
    // onPrefix matches any call beginning with these arguments, so the APK paths appended after
    // install-multiple need not be spelled out.
    h.fake.onPrefix(onDevice({QStringLiteral("install-multiple")}), {.out = QStringLiteral("Success\n")});
    h.fake.on(onDevice({QStringLiteral("reboot"), QStringLiteral("bootloader")}), {});
    // The capture fails with exit code 1 and a stderr message, which the model must log and must
    // not turn into a file.
    h.fake.on(onDevice({QStringLiteral("exec-out"), QStringLiteral("screencap"), QStringLiteral("-p")}),
              {.err = QStringLiteral("error: device offline"), .exit = 1});
    // A cached entry for the device that a successful install must discard, so metadata is read
    // again.
    h->metadataCache[kSerial].insert(QStringLiteral("com.old"), PackageMetadata{QStringLiteral("com.old"), QStringLiteral("Old"), 1, {}});
    QStringList statuses;
    // Collects every status value as it changes, because the install's own status can be replaced
    // by the refreshes that follow it.
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });
    runSync(h->install({QStringLiteral("/x/a.apk"), QStringLiteral("/y/b.apk")}));
    // The log names the files by base name joined with ", ", not by full path.
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ install a.apk, b.apk")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Установка завершена")));
    EXPECT_FALSE(h->metadataCache.value(kSerial).contains(QStringLiteral("com.old"))); // metadata read afresh
    bool catalogueReloaded = false;
    // The package list reload is found as "shell pm list" at positions 2 to 4, just after the "-s
    // SERIAL" prefix.
    for (const QStringList &call : h.fake.calls())
        catalogueReloaded |= call.mid(2, 3) == QStringList{QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list")};
    EXPECT_TRUE(catalogueReloaded);
    EXPECT_FALSE(h->isBusy());

    // An empty file list with a device present is an install error, unlike the silent return when
    // there is no device.
    runSync(h->install({}));
    EXPECT_EQ(h->statusText(), QStringLiteral("Ошибка установки"));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Файлы не выбраны")));

    // The reboot mode is appended to the command, and the log line spells the command as "adb
    // reboot bootloader".
    runSync(h->reboot(QStringLiteral("bootloader")));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb reboot bootloader")));
    EXPECT_EQ(h->statusText(), QStringLiteral("Команда перезагрузки отправлена"));

    QTemporaryDir dir;
    runSync(h->saveScreenshot(dir.path() + QStringLiteral("/s.png")));
    EXPECT_EQ(h->statusText(), QStringLiteral("Ошибка снимка"));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb exec-out screencap -p")));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("error: device offline")));
    // A failed capture leaves no file at the chosen path.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/s.png")));
}

// The outcome of an install reaches the history and a toast, a failure with adb's reason.
TEST(InstallWorkflows, OutcomeIsRecordedWithAdbsReason)
{
    // One install scenario: files to install, the fake's answer to the install command, and the
    // history title, detail and outcome that must result.
    struct Case {
        const char *what;
        QStringList files;
        FakeResponse answer;
        QString title;
        QString detail;
        bool succeeded;
    };
    // Three cases. A plain success records the file name. An exit-1 failure records "notes.apk: "
    // plus the text inside adb's "Failure [...]" brackets. A run that exits 0 but prints "Failure
    // [...]" on stdout still counts as failed, with both names joined by ", ".
    const QList<Case> cases{
        {"installed", {QStringLiteral("/x/a.apk")}, {.out = QStringLiteral("Performing Streamed Install\nSuccess\n")},
         QStringLiteral("Установка завершена"), QStringLiteral("a.apk"), true},
        {"not an APK", {QStringLiteral("/x/notes.apk")},
         {.out = QStringLiteral("Performing Streamed Install\n"),
          .err = QStringLiteral("adb: failed to install /x/notes.apk: Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to "
                                "parse /data/app/vmdl.tmp/base.apk]\n"),
          .exit = 1},
         QStringLiteral("Ошибка установки"), QStringLiteral("notes.apk: INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl.tmp/base.apk"), false},
        {"a failure that exits 0", {QStringLiteral("/x/a.apk"), QStringLiteral("/x/b.apk")},
         {.out = QStringLiteral("Failure [INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected]\n")},
         QStringLiteral("Ошибка установки"), QStringLiteral("a.apk, b.apk: INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected"), false},
    };
    for (const Case &c : cases) {
        DeviceHarness h;
        // Both install commands get the same answer, so the case works whether one file or several
        // are given.
        h.fake.onPrefix(onDevice({QStringLiteral("install")}), c.answer);
        h.fake.onPrefix(onDevice({QStringLiteral("install-multiple")}), c.answer);
        // Every other command, such as the refreshes after an install, succeeds with no output.
        h.fake.setDefault({});
        runSync(h->install(c.files));
        ASSERT_EQ(h->recentOperations().size(), 1) << c.what;
        const OperationRecord &entry = h->recentOperations().first();
        EXPECT_EQ(entry.title, c.title) << c.what;
        EXPECT_EQ(entry.detail, c.detail) << c.what;
        EXPECT_EQ(entry.succeeded, c.succeeded) << c.what;
        ASSERT_EQ(h->toasts().size(), 1) << c.what;
        EXPECT_EQ(h->toasts().first().title, c.title) << c.what;
        // A success shows a success-toned toast; a failure shows a warning-toned one.
        EXPECT_EQ(h->toasts().first().tone, c.succeeded ? Tone::success : Tone::warning) << c.what;
        bool catalogueReloaded = false;
        for (const QStringList &call : h.fake.calls())
            catalogueReloaded |= call.mid(2, 3) == QStringList{QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list")};
        // The package list is reloaded only after a successful install.
        EXPECT_EQ(catalogueReloaded, c.succeeded) << c.what;
    }
}

// Busy state spans overlapping operations: a reboot that starts and ends while an install is held
// open must not clear busy, which falls only when the install ends too.
TEST(InstallWorkflows, AnOperationEndingFirstLeavesTheOtherBusy)
{
    DeviceHarness h;
    // The gate holds the install's response until open("install") is called.
    h.fake.onPrefix(onDevice({QStringLiteral("install")}), {.out = QStringLiteral("Success\n"), .gate = QStringLiteral("install")});
    h.fake.onPrefix(onDevice({QStringLiteral("reboot")}), {});
    h.fake.setDefault({});
    bool installed = false;
    // Wraps the install so the test can see, through the flag, when the coroutine has really
    // finished.
    auto installing = [](AppModel *m, bool *done) -> QCoro::Task<void> {
        co_await m->install({QStringLiteral("/x/a.apk")});
        *done = true;
    };
    auto task = installing(h.model.get(), &installed);
    // The task has already run up to the held install call, so the model is busy before any
    // waiting.
    ASSERT_TRUE(h->isBusy());
    // The reboot runs to completion while the install is still held.
    runSync(h->reboot(std::nullopt));
    EXPECT_FALSE(installed);
    EXPECT_TRUE(h->isBusy());
    // Releasing the gate lets the install answer; waitUntil keeps the event loop running until the
    // coroutine sets the flag.
    h.fake.open(QStringLiteral("install"));
    ASSERT_TRUE(waitUntil([&] { return installed; }));
    EXPECT_FALSE(h->isBusy());
}

// An address without a port gets ":5555" and is trimmed before use. A "connected to" reply and an
// "already connected" reply add no history record, while a refused connection adds one. Each
// connect attempt is followed by a device refresh.
TEST(InstallWorkflows, ConnectCountsOnlyARealConnection)
{
    DeviceHarness h;
    // onSequence answers successive identical calls in order: the first connect succeeds and the
    // second is refused.
    h.fake.onSequence({QStringLiteral("connect"), QStringLiteral("192.168.1.25:5555")},
                      {{.out = QStringLiteral("connected to 192.168.1.25:5555\n")},
                       {.out = QStringLiteral("failed to connect to '192.168.1.25:5555': Connection refused\n")}});
    h.fake.on({QStringLiteral("connect"), QStringLiteral("192.168.1.25:37000")}, {.out = QStringLiteral("already connected to 192.168.1.25:37000\n")});
    // Leading and trailing whitespace, including the newline, is trimmed; the log shows the
    // address as typed, without the added port.
    h->wirelessAddress.set(QStringLiteral("  192.168.1.25 \n"));
    runSync(h->connectWireless());
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("$ adb connect 192.168.1.25")));
    EXPECT_TRUE(h->recentOperations().isEmpty());

    runSync(h->connectWireless());
    EXPECT_EQ(h->recentOperations().value(0).title, QStringLiteral("Не удалось подключиться"));
    EXPECT_TRUE(h->recentOperations().value(0).detail.contains(QStringLiteral("Connection refused")));

    h->wirelessAddress.set(QStringLiteral("192.168.1.25:37000"));
    runSync(h->connectWireless());
    EXPECT_EQ(h->recentOperations().size(), 1);
    // A devices call follows every connect, the failed one included.
    const QList<QStringList> expected{
        {QStringLiteral("connect"), QStringLiteral("192.168.1.25:5555")}, devicesArgs,
        {QStringLiteral("connect"), QStringLiteral("192.168.1.25:5555")}, devicesArgs,
        {QStringLiteral("connect"), QStringLiteral("192.168.1.25:37000")}, devicesArgs,
    };
    EXPECT_EQ(callsStartingWith(h.fake, {QStringLiteral("connect"), QStringLiteral("devices")}), expected);
    // The stored address keeps its explicit port and is not rewritten.
    EXPECT_EQ(h->wirelessAddress(), QStringLiteral("192.168.1.25:37000"));
}

// A "cannot connect" reply counts as a failure even with exit code 0. The error status is set, and
// the success status never appears, not even briefly, before the device refresh.
TEST(InstallWorkflows, StatusOfAFailedConnectShowsBeforeTheRefresh)
{
    DeviceHarness h;
    h.fake.on({QStringLiteral("connect"), QStringLiteral("10.0.0.9:5555")},
              {.out = QStringLiteral("cannot connect to 10.0.0.9:5555: No route to host (113)\n")});
    h->wirelessAddress.set(QStringLiteral("10.0.0.9"));
    QStringList statuses;
    h->observe(h->statusText, h.model.get(), [&] { statuses << h->statusText(); });
    runSync(h->connectWireless());
    EXPECT_TRUE(statuses.contains(QStringLiteral("Ошибка подключения")));
    EXPECT_FALSE(statuses.contains(QStringLiteral("Команда подключения выполнена")));
}

// uniqueDirectory returns parent/name when nothing is there, otherwise name with "-2", "-3" and so
// on. Any existing entry, a file included, makes a name taken.
TEST(UniqueDirectory, AddsANumberWhileTheNameIsTaken)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/Kestrel-Export-20260101-120000");
    EXPECT_EQ(AppModel::uniqueDirectory(dir.path(), QStringLiteral("Kestrel-Export-20260101-120000")), base);
    QDir().mkpath(base);
    EXPECT_EQ(AppModel::uniqueDirectory(dir.path(), QStringLiteral("Kestrel-Export-20260101-120000")), base + QStringLiteral("-2"));
    QFile(base + QStringLiteral("-2")).open(QIODevice::WriteOnly); // a file takes the name too
    EXPECT_EQ(AppModel::uniqueDirectory(dir.path(), QStringLiteral("Kestrel-Export-20260101-120000")), base + QStringLiteral("-3"));
}

// A stand-in for adb: a shell script with `body` after the line that drops "-s SERIAL".
QString writeAdbScript(const QTemporaryDir &bin, const char *body)
{
    // Writes an executable sh script named adb into bin. It drops a leading "-s SERIAL" pair,
    // answers "features" with "shell_v2" before running body, and leaves the rest to body. It
    // returns an empty string if the file cannot be opened, which callers assert against.
    const QString adb = bin.path() + QStringLiteral("/adb");
    QFile script(adb);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n[ \"$1\" = -s ] && shift 2\n[ \"$1\" = features ] && echo shell_v2 && exit 0\n");
    script.write(body);
    script.close();
    // Owner-only read, write and execute is enough for this process to run the script.
    QFile::setPermissions(adb, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return adb;
}

// Fixture for export tests: a model with one device and an empty temporary directory to export
// into.
class Export : public ::testing::Test {
protected:
    DeviceHarness h;
    QTemporaryDir dir;

    QString exportFolder() const
    {
        // Only directories are listed; with a single export run there is just the one dated
        // folder.
        const QStringList made = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return made.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + made.first();
    }
};

TEST_F(Export, CopiesEveryApkIntoAFolderPerPackage)
{
    h.fake.on(pmPath(QStringLiteral("com.a.one")),
              {.out = QStringLiteral("package:/data/app/one/base.apk\npackage:/data/app/one/split/base.apk\n")});
    h.fake.on(pmPath(QStringLiteral("com.b.two")), {.out = QStringLiteral("package:/data/app/two/base.apk\n")});
    h.fake.onPrefix(onDevice({QStringLiteral("pull")}), {});
    // The fake writes no file, so every pull that "succeeds" still counts as not copied.
    runSync(h->exportPackages({QStringLiteral("com.a.one"), QStringLiteral("com.b.two")}, dir.path()));
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 0 из 2"));
    EXPECT_EQ(h->packageExportErrorMessage(),
              QStringLiteral("com.a.one: не скачан base.apk\ncom.a.one: не скачан base-2.apk\ncom.b.two: не скачан base.apk"));
    // The folders were made for the files (the pulls name them); nothing came, so none is left.
    ASSERT_EQ(h.fake.calls().size(), 5);
    // Recovers the dated export folder from the first pull's destination by dropping the file name
    // and then the package folder.
    const QString folder = QFileInfo(h.fake.calls().at(1).last()).path().section(QLatin1Char('/'), 0, -2);
    // The export folder is named Kestrel-Export- followed by an eight-digit date and a six-digit
    // time, directly under the chosen directory.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Kestrel-Export-\\d{8}-\\d{6}$")).match(QFileInfo(folder).fileName()).hasMatch())
        << folder.toStdString();
    EXPECT_EQ(QFileInfo(folder).path(), dir.path());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    const QList<QStringList> expected{
        pmPath(QStringLiteral("com.a.one")),
        onDevice({QStringLiteral("pull"), QStringLiteral("/data/app/one/base.apk"), folder + QStringLiteral("/com.a.one/base.apk")}),
        onDevice({QStringLiteral("pull"), QStringLiteral("/data/app/one/split/base.apk"), folder + QStringLiteral("/com.a.one/base-2.apk")}),
        pmPath(QStringLiteral("com.b.two")),
        onDevice({QStringLiteral("pull"), QStringLiteral("/data/app/two/base.apk"), folder + QStringLiteral("/com.b.two/base.apk")}),
    };
    EXPECT_EQ(h.fake.calls(), expected);
    // The log ends the run with the error count: three files failed here.
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Выгрузка APK завершена с ошибками: 3")));
    EXPECT_FALSE(h->isBusy());
}

TEST_F(Export, CountsPackagesAndFilesAndListsFailures)
{
    // A pull stand-in that writes the destination like adb does.
    QTemporaryDir bin;
    // Pulls write "APK" to the destination and report success. The path query lists two files for
    // com.a.one and one for com.c.three, and exits 1 for any other package.
    const QString adb = writeAdbScript(bin,
                                        "case \"$1\" in\n"
                                        "  pull) printf 'APK' > \"$3\"; echo \"$2: 1 file pulled\";;\n"
                                        "  shell) case \"$4\" in\n"
                                        "      com.a.one) echo package:/data/app/one/base.apk; echo package:/data/app/one/split_x.apk;;\n"
                                        "      com.c.three) echo package:/data/app/three/base.apk;;\n"
                                        "      *) exit 1;;\n"
                                        "    esac;;\n"
                                        "esac\n");
    ASSERT_FALSE(adb.isEmpty());
    // Points the model at the script instead of the fake.
    h->service = ADBService(adb);

    runSync(h->exportPackages({QStringLiteral("com.a.one"), QStringLiteral("com.b.two"), QStringLiteral("com.c.three")},
                              dir.path()));
    // Two of three packages exported; com.b.two fails with "APK не найдены" because its path query
    // failed.
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 2 из 3"));
    EXPECT_EQ(h->packageExportErrorMessage(), QStringLiteral("com.b.two: APK не найдены"));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Выгрузка APK завершена с ошибками: 1")));
    const QString folder = exportFolder();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/com.a.one/split_x.apk")));
    ASSERT_EQ(h->recentOperations().size(), 1);
    EXPECT_EQ(h->recentOperations().first().title, QStringLiteral("Выгрузка APK завершена с ошибками"));
    // The history detail joins the status text and the export folder with " · ".
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("Скачано пакетов: 2 из 3 · ") + folder);
    EXPECT_FALSE(h->recentOperations().first().succeeded);
    EXPECT_EQ(h->toasts().last().tone, Tone::warning);

    QTemporaryDir second;
    // A second export where everything succeeds: the status counts packages and files (2 and 3),
    // the error message is cleared to nullopt, and the record is a success.
    runSync(h->exportPackages({QStringLiteral("com.a.one"), QStringLiteral("com.c.three")}, second.path()));
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 2, APK-файлов: 3"));
    EXPECT_EQ(h->packageExportErrorMessage(), std::nullopt);
    EXPECT_TRUE(logTexts(*h).last().startsWith(QStringLiteral("APK сохранены: ") + second.path()));
    // The single dated folder created inside the second target.
    const QString secondFolder = QDir(second.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot).value(0).filePath();
    ASSERT_EQ(h->recentOperations().size(), 2);
    // Newer records come first in recentOperations.
    EXPECT_EQ(h->recentOperations().first().title, QStringLiteral("Выгрузка APK завершена"));
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("APK-файлов: 3 · ") + secondFolder);
    EXPECT_TRUE(h->recentOperations().first().succeeded);
    EXPECT_EQ(h->toasts().last().tone, Tone::success);
}

// A disk that fills up: the dialog says why each file was not saved, in adb's words, and no
// folder is left empty; what came stays, and so does everything the chosen folder held before.
TEST_F(Export, AFullDiskSaysWhyAndLeavesNoEmptyFolder)
{
    // A pull stand-in that writes the destination like adb does, and fails as adb does on a full
    // disk for every file but the first package's base.apk (adb removes what it began to write).
    QTemporaryDir bin;
    // Only /data/app/one/base.apk is written. Every other pull fails with adb's "No space left on
    // device" message on stderr and exit 1, writing nothing.
    const QString adb = writeAdbScript(bin,
                                        "case \"$1\" in\n"
                                        "  pull) if [ \"$2\" = /data/app/one/base.apk ]; then printf 'APK' > \"$3\"; echo \"$2: 1 file pulled\";\n"
                                        "        else echo \"adb: error: cannot write '$3': No space left on device\" >&2; exit 1; fi;;\n"
                                        "  shell) case \"$4\" in\n"
                                        "      com.a.one) echo package:/data/app/one/base.apk; echo package:/data/app/one/split_x.apk;;\n"
                                        "      com.b.two) echo package:/data/app/two/base.apk;;\n"
                                        "    esac;;\n"
                                        "esac\n");
    ASSERT_FALSE(adb.isEmpty());
    h->service = ADBService(adb);
    // A pre-existing empty folder, which cleanup must leave alone; only folders the export itself
    // made may be removed.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("earlier/empty")));

    runSync(h->exportPackages({QStringLiteral("com.a.one"), QStringLiteral("com.b.two")}, dir.path()));
    // Each failed file's line ends with adb's reason in parentheses, taken from the part of the
    // stderr message after the quoted path.
    EXPECT_EQ(h->packageExportErrorMessage(),
              QStringLiteral("com.a.one: не скачан split_x.apk (No space left on device)\n"
                             "com.b.two: не скачан base.apk (No space left on device)"));
    // A package with any missing file counts as not exported, so com.a.one's partial export gives
    // 0 of 2.
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 0 из 2"));
    QStringList made = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    made.removeAll(QStringLiteral("earlier"));
    ASSERT_EQ(made.size(), 1);
    const QString folder = dir.path() + QLatin1Char('/') + made.first();
    // com.b.two's empty folder is removed, but com.a.one keeps the base.apk that did arrive.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("com.a.one")});
    EXPECT_EQ(QDir(folder + QStringLiteral("/com.a.one")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("base.apk")});
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/earlier/empty")).isDir());
    ASSERT_EQ(h->recentOperations().size(), 1);
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("Скачано пакетов: 0 из 2 · ") + folder);

    // Nothing saved at all: not even the dated folder stays, and the record names none.
    h.fake.on(pmPath(QStringLiteral("com.b.two")), {.out = QStringLiteral("package:/data/app/two/base.apk\n")});
    // The fake's pulls fail with the same full-disk message; the quoted path in it is only text
    // and names no real folder.
    h.fake.onPrefix(onDevice({QStringLiteral("pull")}),
                    {.err = QStringLiteral("adb: error: cannot write '/home/user/Kestrel-Export-20261212-130631/com.b.two/"
                                           "base.apk': No space left on device\n"),
                     .exit = 1});
    // Switches the model back from the script to the fake's adb.
    h->service = ADBService(h.fake.adbPath());
    QTemporaryDir full;
    runSync(h->exportPackages({QStringLiteral("com.b.two")}, full.path()));
    EXPECT_EQ(h->packageExportErrorMessage(), QStringLiteral("com.b.two: не скачан base.apk (No space left on device)"));
    // With no file saved, even the dated folder is removed, so the target stays empty.
    EXPECT_TRUE(QDir(full.path()).isEmpty());
    ASSERT_EQ(h->recentOperations().size(), 2);
    // When no folder remains, the detail carries only the status text, with no " · folder" part.
    EXPECT_EQ(h->recentOperations().first().detail, QStringLiteral("Скачано пакетов: 0 из 1"));
    EXPECT_TRUE(logTexts(*h).contains(QStringLiteral("Выгрузка APK завершена с ошибками: 1")));
}

// Losing the device in the middle of an export fails the file being pulled and stops all further
// pulls and path queries. Each item that was not attempted is reported as the device becoming
// unavailable.
TEST_F(Export, StopsWhenTheDeviceGoesAway)
{
    h.fake.on(pmPath(QStringLiteral("com.a.one")),
              {.out = QStringLiteral("package:/data/app/one/base.apk\npackage:/data/app/one/split.apk\n")});
    h.fake.onPrefix(onDevice({QStringLiteral("pull")}), {.gate = QStringLiteral("pull")});
    auto task = h->exportPackages({QStringLiteral("com.a.one"), QStringLiteral("com.b.two")}, dir.path());
    // Waits until the path query and the first, held pull have been recorded.
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() >= 2; }));
    // Emptying the device list simulates unplugging while the pull is still held.
    h->devices.set({}); // unplugged while the first file is being pulled
    h.fake.open(QStringLiteral("pull"));
    runSync(std::move(task));
    EXPECT_EQ(h->packageExportErrorMessage(),
              QStringLiteral("com.a.one: не скачан base.apk\nУстройство стало недоступно\nУстройство стало недоступно"));
    // Only the path query and the first pull ran; no second pull and no query for com.b.two.
    EXPECT_EQ(h.fake.calls().size(), 2);
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 0 из 2"));
}

// Selected IDs are exported in sorted order, and the sort is case-sensitive: "Com.c" comes before
// "com.a.one". An empty selection runs nothing.
TEST_F(Export, SelectedPackagesGoInNameOrder)
{
    // Every call fails, so each package stops after its path query and the call list holds only
    // the queries.
    h.fake.setDefault({.exit = 1});
    h->selectedPackageIDs.set({QStringLiteral("com.b.two"), QStringLiteral("com.a.one"), QStringLiteral("Com.c")});
    runSync(h->exportSelectedPackages(dir.path()));
    EXPECT_EQ(h.fake.calls(), (QList<QStringList>{pmPath(QStringLiteral("Com.c")), pmPath(QStringLiteral("com.a.one")),
                                                  pmPath(QStringLiteral("com.b.two"))}));
    EXPECT_EQ(h->statusText(), QStringLiteral("Скачано пакетов: 0 из 3"));

    h.fake.clearCalls();
    h->selectedPackageIDs.set({});
    runSync(h->exportSelectedPackages(dir.path()));
    EXPECT_TRUE(h.fake.calls().isEmpty());
}

// When the export folder cannot be made because its parent is missing, the error is reported and
// logged, no adb command runs, and the model is not left busy.
TEST_F(Export, UncreatableFolderIsReportedAndNothingRuns)
{
    runSync(h->exportPackages({QStringLiteral("com.a.one")}, dir.path() + QStringLiteral("/missing/parent")));
    ASSERT_TRUE(h->packageExportErrorMessage().has_value());
    EXPECT_TRUE(h->packageExportErrorMessage()->startsWith(QStringLiteral("Не удалось создать папку выгрузки: ")));
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_FALSE(h->isBusy());
    EXPECT_EQ(logTexts(*h).last(), *h->packageExportErrorMessage());
}

} // namespace

namespace {

// The PNG file signature followed by arbitrary bytes: the content a capture that returned an image
// must write.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("image-bytes");

// The user chose to replace an existing file: only a capture that returned a PNG may touch it,
// and the record says what the capture said.
TEST(InstallWorkflows, ScreenshotRecordFollowsTheCaptureNotTheFile)
{
    // One capture scenario: the fake's answer, whether the record should succeed, and text the
    // record's detail must contain.
    struct Case {
        const char *what;
        FakeResponse answer;
        bool succeeded;
        QStringList detailParts;
    };
    // Output with exit 0 that is not a PNG is still a failure, and its detail names the file,
    // mentions PNG and quotes the output. A failed run's detail is the file name, ": ", then
    // stderr. Only the image case succeeds, with detail "shot.png".
    const QList<Case> cases{
        {"an error on standard output", {.out = QStringLiteral("error: no display")}, false,
         {QStringLiteral("shot.png: "), QStringLiteral("PNG"), QStringLiteral("error: no display")}},
        {"a failed run", {.err = QStringLiteral("error: device offline"), .exit = 1}, false,
         {QStringLiteral("shot.png: error: device offline")}},
        {"an image", {.outBytes = kPng}, true, {QStringLiteral("shot.png")}},
    };
    for (const Case &c : cases) {
        DeviceHarness h;
        h.fake.on(onDevice({QStringLiteral("exec-out"), QStringLiteral("screencap"), QStringLiteral("-p")}), c.answer);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/shot.png");
        {
            // The file already exists; the scope closes it before the capture runs.
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("the user's own picture");
        }
        runSync(h->takeScreenshot(path));
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << c.what;
        // The earlier content survives unless the capture returned a PNG, in which case the file
        // holds exactly kPng.
        EXPECT_EQ(after.readAll(), c.succeeded ? kPng : QByteArray("the user's own picture")) << c.what;
        ASSERT_EQ(h->recentOperations().size(), 1) << c.what;
        const OperationRecord record = h->recentOperations().first();
        EXPECT_EQ(record.title, QStringLiteral("Снимок экрана")) << c.what;
        EXPECT_EQ(record.succeeded, c.succeeded) << c.what;
        for (const QString &part : c.detailParts)
            EXPECT_TRUE(record.detail.contains(part)) << c.what << ": " << record.detail.toStdString();
        if (c.succeeded)
            EXPECT_EQ(record.detail, QStringLiteral("shot.png")) << c.what;
        // The toast repeats the history record's detail.
        EXPECT_EQ(h->toasts().last().detail, record.detail) << c.what;
        EXPECT_EQ(h->toasts().last().tone, c.succeeded ? Tone::success : Tone::warning) << c.what;
        EXPECT_FALSE(h->isBusy()) << c.what;
    }
}

// Without a device, takeScreenshot still records a failed operation, but runs no command and
// creates no file.
TEST(InstallWorkflows, ScreenshotWithoutADeviceIsRecordedAsNotTaken)
{
    ModelHarness h;
    QTemporaryDir dir;
    runSync(h->takeScreenshot(dir.path() + QStringLiteral("/shot.png")));
    EXPECT_TRUE(h.fake.calls().isEmpty());
    ASSERT_EQ(h->recentOperations().size(), 1);
    EXPECT_FALSE(h->recentOperations().first().succeeded);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// reboot returns nullopt when there is no device, and otherwise the command's result, success or
// not. A failure keeps stderr and sets the reboot-error status.
TEST(InstallWorkflows, RebootReportsWhatRan)
{
    ModelHarness none;
    EXPECT_EQ(runSync(none->reboot(std::nullopt)), std::nullopt);

    DeviceHarness h;
    h.fake.on(onDevice({QStringLiteral("reboot")}), {});
    h.fake.on(onDevice({QStringLiteral("reboot"), QStringLiteral("recovery")}),
              {.err = QStringLiteral("error: device unauthorized"), .exit = 1});
    // An empty fake answer comes back equal to a default CommandResult.
    EXPECT_EQ(runSync(h->reboot(std::nullopt)), std::optional(CommandResult{}));
    const std::optional<CommandResult> failed = runSync(h->reboot(QStringLiteral("recovery")));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->succeeded());
    EXPECT_EQ(failed->stdErr, QStringLiteral("error: device unauthorized"));
    EXPECT_EQ(h->statusText(), QStringLiteral("Ошибка перезагрузки"));
}

// refreshDeviceData runs the device probe script before listing packages, compared by the index of
// each kind's first call.
TEST(InstallWorkflows, DeviceDataRefreshTakesTheSnapshotThenTheCatalogue)
{
    DeviceHarness h;
    h.fake.setDefault({});
    runSync(h->refreshDeviceData());
    const QList<QStringList> calls = h.fake.calls();
    // A probe is matched as the exact "shell" call carrying DeviceSnapshot::probeScript() on the
    // harness device.
    const auto isProbe = [](const QStringList &call) { return call == onDevice({QStringLiteral("shell"), DeviceSnapshot::probeScript()}); };
    const auto isCatalogue = [](const QStringList &call) { return call.mid(2, 3) == S({"shell", "pm", "list"}); };
    const auto probe = std::find_if(calls.begin(), calls.end(), isProbe);
    const auto catalogue = std::find_if(calls.begin(), calls.end(), isCatalogue);
    ASSERT_NE(probe, calls.end());
    ASSERT_NE(catalogue, calls.end());
    EXPECT_LT(probe - calls.begin(), catalogue - calls.begin());
}

} // namespace
