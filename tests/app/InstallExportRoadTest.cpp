#include "AppTest.h"
#include "E2eTools.h"
#include "FakeDesktop.h"
#include "ZipBytes.h"

#include "bridge/ProcessExecution.h"
#include "bridge/WorkingFolders.h"
#include "core/AppModel.h"
#include "design/InfoRow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

namespace {

using ZipBytes::crc32;
using ZipBytes::put16;
using ZipBytes::put32;

// An APKS of `count` stored entries ("part-00000.apk", ...) of `size` zero bytes each, their data
// left as holes: gigabytes to unpack from a file that takes little room. The whole stays below
// 4 GiB, so no zip64 record is needed.
bool writeLargeArchive(const QString &path, int count, quint32 size, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const quint32 crc = crc32(QByteArray(qsizetype(size), '\0'));
    QByteArray directory;
    qint64 offset = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QStringLiteral("part-%1.apk").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        QByteArray local;
        put32(local, 0x04034b50); put16(local, 20); put16(local, 0); put16(local, 0); put32(local, 0);
        put32(local, crc); put32(local, size); put32(local, size); put16(local, quint32(name.size())); put16(local, 0);
        local += name;
        if (!file.seek(offset) || file.write(local) != local.size()) {
            *error = file.errorString();
            return false;
        }
        put32(directory, 0x02014b50); put16(directory, 0x031E); put16(directory, 20); put16(directory, 0);
        put16(directory, 0); put32(directory, 0); put32(directory, crc); put32(directory, size); put32(directory, size);
        put16(directory, quint32(name.size())); put16(directory, 0); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put32(directory, 0100644u << 16); put32(directory, quint32(offset));
        directory += name;
        offset += local.size() + size;
    }
    QByteArray end;
    put32(end, 0x06054b50); put16(end, 0); put16(end, 0); put16(end, quint32(count)); put16(end, quint32(count));
    put32(end, quint32(directory.size())); put32(end, quint32(offset)); put16(end, 0);
    if (offset + directory.size() + end.size() > qint64(0xFFFFFFFF) || count > 0xFFFF) {
        *error = QStringLiteral("too large for a zip without zip64");
        return false;
    }
    if (!file.seek(offset) || file.write(directory + end) != directory.size() + end.size()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Installs and exports chosen from the Applications header tell the user how they went: a toast
// at once and an entry in the Overview's history, a failure with the phone's own reason.
class InstallExportRoad : public AppTest {
protected:
    FakeDesktop desktop;
    QTemporaryDir files;

    bool toastShown(const QString &text) const
    {
        for (const QString &toast : shownToasts())
            if (toast.startsWith(text))
                return true;
        return false;
    }
    void chooseFromInstallMenu(const QString &item)
    {
        QWidget *button = nullptr;
        ASSERT_TRUE(eventually([&] {
            const QList<QWidget *> found = findAll(QStringLiteral("Установка и выгрузка APK"));
            button = found.size() == 1 && found.first()->isEnabled() ? found.first() : nullptr;
            // The toasts of the last outcomes lie over the header until they go, as the user sees,
            // and one that goes lets the next slide up into its place: the user waits for them all.
            return button && shownToasts().isEmpty() && reachable(button);
        }, 20000)) << "the install menu stays disabled or covered";
        click(button);
        chooseInMenu(item);
    }
    // Exports the selected packages into a new folder `name` of the test's files through the
    // install menu; the dated folder the export made, once its toast counts `apks` files.
    QString exportSelected(const QString &name, int apks)
    {
        const QString target = files.filePath(name);
        if (!QDir().mkpath(target)) {
            ADD_FAILURE() << "cannot make " << target.toStdString();
            return {};
        }
        desktop.folderAnswer = target;
        chooseFromInstallMenu(QStringLiteral("Выгрузить выбранные APK…"));
        if (HasFatalFailure())
            return {};
        QString exported;
        const QString toast = QStringLiteral("Выгрузка APK завершена. APK-файлов: %1 · ").arg(apks);
        EXPECT_TRUE(eventually([&] {
            const QStringList made = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            exported = made.size() == 1 ? QDir(target).filePath(made.first()) : QString();
            return !exported.isEmpty() && toastShown(toast + exported);
        }, 30000)) << shownToasts().join(QLatin1Char('\n')).toStdString();
        return exported;
    }
    QAbstractItemView *packageList() const
    {
        const QList<QWidget *> panes = findAll(QStringLiteral("packageListPane"));
        return panes.size() == 1 ? firstShown<QAbstractItemView>(panes.first()) : nullptr;
    }
    // The label/value rows the inspector shows ("Split 1: /data/app/…"), top to bottom.
    QStringList inspectorRows() const
    {
        QStringList rows;
        const QList<QWidget *> inspectors = findAll(QStringLiteral("inspector"));
        if (inspectors.size() == 1)
            for (InfoRow *row : inspectors.first()->findChildren<InfoRow *>())
                if (row->isVisible())
                    rows << row->accessibilityLabel();
        return rows;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // base.apk and two splits of `packageName` in a new folder `folder` of the test's files.
    QStringList writeSplitSet(const QString &folder, const QString &packageName)
    {
        const QString dir = files.filePath(folder);
        const QStringList made{dir + QStringLiteral("/base.apk"), dir + QStringLiteral("/split_config.arm64_v8a.apk"),
                               dir + QStringLiteral("/split_config.ru.apk")};
        const QStringList splits{QString(), QStringLiteral("config.arm64_v8a"), QStringLiteral("config.ru")};
        QString error;
        EXPECT_TRUE(QDir().mkpath(dir));
        for (qsizetype i = 0; i < made.size(); ++i)
            if (!E2eTools::writeApk(made[i], packageName, 2, &error, splits[i])) {
                ADD_FAILURE() << error.toStdString();
                return {};
            }
        return made;
    }
};

TEST_F(InstallExportRoad, OutcomesShowInAToastAndInTheHistory)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));

    // Not an APK: the phone refuses it and says why.
    const QString notes = files.filePath(QStringLiteral("заметки.apk"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some notes\n");
    }
    const int packagesBefore = int(phone->packages().size());
    desktop.openFilesAnswer = {notes};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    const QString refused = QStringLiteral("Ошибка установки. заметки.apk: INSTALL_PARSE_FAILED_NOT_APK");
    EXPECT_TRUE(eventually([&] { return toastShown(refused); }, 30000)) << shownToasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(phone->packages().size(), packagesBefore);

    // A real APK goes on the phone.
    const QString packageName = QStringLiteral("org.kestrel.roadprobe");
    const QString apk = files.filePath(QStringLiteral("Проба.apk"));
    QString error;
    ASSERT_TRUE(E2eTools::writeApk(apk, packageName, 3, &error)) << error.toStdString();
    settle();
    desktop.openFilesAnswer = {apk};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(eventually([&] { return toastShown(QStringLiteral("Установка завершена. Проба.apk")); }, 30000))
        << shownToasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(eventually([&] { return !phone->package(packageName).isEmpty(); }));

    // The phone's metadata program knows nothing of the new package: the list names it.
    ASSERT_TRUE(eventually([&] { return rowTexts(packageList()).contains(packageName) && !model->isBusy(); }, 30000))
        << "the list shows the installed package";
    clickRow(packageList(), packageName);
    ASSERT_TRUE(eventually([&] { return model->selectedPackageIDs() == QSet<QString>{packageName}; }));
    // The new package is exported into a dated folder of the chosen one.
    const QString exported = exportSelected(QStringLiteral("выгрузка"), 1);
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_TRUE(QFile::exists(exported + QLatin1Char('/') + packageName + QStringLiteral("/base.apk")));

    // The Overview's history keeps all three, newest first.
    goTo(AppRoute::overview);
    QStringList rows;
    EXPECT_TRUE(eventually([&] {
        rows = historyRows();
        return rows.size() >= 3;
    }, 20000)) << rows.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Выгрузка APK завершена, APK-файлов: 1 · ") + exported)) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Установка завершена, Проба.apk, "))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("Ошибка установки, заметки.apk: INSTALL_PARSE_FAILED_NOT_APK: Failed to parse ")))
        << rows[2].toStdString();
}

// A split set chosen as three files and an APKS archive each install as one package: the list
// shows it once, the inspector names its APKs "APK", "Split 1", "Split 2", and its export gives
// back the bytes that were installed. A split without its base is refused with the phone's reason.
TEST_F(InstallExportRoad, SplitSetsAndApksArchivesInstallAsOnePackageWithItsSplits)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));

    const QString setName = QStringLiteral("org.kestrel.roadsplits");
    const QStringList set = writeSplitSet(QStringLiteral("набор"), setName);
    const QString archiveName = QStringLiteral("org.kestrel.roadarchive");
    const QStringList inArchive = writeSplitSet(QStringLiteral("для архива"), archiveName);
    ASSERT_EQ(set.size(), 3);
    ASSERT_EQ(inArchive.size(), 3);
    const QString archive = files.filePath(QStringLiteral("Проба.apks"));
    QString error;
    ASSERT_TRUE(E2eTools::writeArchive(archive,
                                       {{QStringLiteral("splits/base-master.apk"), inArchive[0]},
                                        {QStringLiteral("splits/base-arm64_v8a.apk"), inArchive[1]},
                                        {QStringLiteral("splits/base-ru.apk"), inArchive[2]}},
                                       &error))
        << error.toStdString();
    settle();

    struct Case {
        QString name;
        QStringList chosen;
        QString shown; // the files as the toast names them
        QStringList sources;
    };
    const QList<Case> cases{
        {setName, set, QStringLiteral("base.apk, split_config.arm64_v8a.apk, split_config.ru.apk"), set},
        {archiveName, {archive}, QStringLiteral("Проба.apks"), inArchive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        desktop.openFilesAnswer = c.chosen;
        chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(eventually([&] { return toastShown(QStringLiteral("Установка завершена. ") + c.shown); }, 30000))
            << shownToasts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(eventually([&] { return rowTexts(packageList()).count(c.name) == 1 && !model->isBusy(); }, 30000))
            << "the list shows the package once";

        const QJsonObject installed = phone->package(c.name);
        const QString base = installed.value(QStringLiteral("apk")).toString();
        const QString folder = base.section(QLatin1Char('/'), 0, -2);
        EXPECT_EQ(installed.value(QStringLiteral("splits")).toArray().size(), 2);
        clickRow(packageList(), c.name);
        const QStringList apkRows{QStringLiteral("APK: ") + base,
                                  QStringLiteral("Split 1: ") + folder + QStringLiteral("/split_config.arm64_v8a.apk"),
                                  QStringLiteral("Split 2: ") + folder + QStringLiteral("/split_config.ru.apk")};
        QStringList rows;
        EXPECT_TRUE(eventually([&] {
            rows = inspectorRows();
            return rows.size() >= 3 && rows.mid(rows.size() - 3) == apkRows;
        }, 30000)) << rows.join(QLatin1Char('\n')).toStdString();

        ASSERT_TRUE(eventually([&] { return model->selectedPackageIDs() == QSet<QString>{c.name}; }));
        const QString exported = exportSelected(QStringLiteral("выгрузка ") + c.name, 3);
        ASSERT_FALSE(exported.isEmpty());
        const QDir package(exported + QLatin1Char('/') + c.name);
        EXPECT_EQ(package.entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("base.apk"), QStringLiteral("split_config.arm64_v8a.apk"),
                               QStringLiteral("split_config.ru.apk")}));
        for (const QString &source : c.sources) {
            const QString name = QFileInfo(source).fileName();
            EXPECT_EQ(bytesOf(package.filePath(name)), bytesOf(source)) << name.toStdString();
        }
    }

    // A split alone: the phone says a full install needs its base, and the user reads why.
    const QString lone = writeSplitSet(QStringLiteral("одна часть"), QStringLiteral("org.kestrel.roadlone")).value(2);
    ASSERT_FALSE(lone.isEmpty());
    desktop.openFilesAnswer = {lone};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    const QString why = QStringLiteral("split_config.ru.apk: INSTALL_FAILED_INVALID_APK: Full install must include a base package");
    EXPECT_TRUE(eventually([&] { return toastShown(QStringLiteral("Ошибка установки. ") + why); }, 30000))
        << shownToasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(phone->package(QStringLiteral("org.kestrel.roadlone")).isEmpty());
    goTo(AppRoute::overview);
    QStringList rows;
    EXPECT_TRUE(eventually([&] {
        rows = historyRows();
        return !rows.isEmpty() && rows.first().startsWith(QStringLiteral("Ошибка установки, ") + why + QStringLiteral(", "));
    }, 20000)) << rows.join(QLatin1Char('\n')).toStdString();
}

// Files chosen with names the phone's shell would read as commands (a split, an archive's entry)
// install as the user chose them, the toast names the user's files, and nothing of the names runs
// on the phone.
TEST_F(InstallExportRoad, NamesOfChosenFilesNeverRunOnThePhone)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));

    const QString setName = QStringLiteral("org.kestrel.roadnamed");
    const QStringList set = writeSplitSet(QStringLiteral("имена"), setName);
    ASSERT_EQ(set.size(), 3);
    const QString split = files.filePath(QStringLiteral("имена/sp;cd sdcard;touch x;x.apk"));
    ASSERT_TRUE(QFile::rename(set[2], split));
    const QString archiveName = QStringLiteral("org.kestrel.roadentry");
    const QStringList inArchive = writeSplitSet(QStringLiteral("для архива"), archiveName);
    ASSERT_EQ(inArchive.size(), 3);
    const QString archive = files.filePath(QStringLiteral("Набор.apks"));
    QString error;
    ASSERT_TRUE(E2eTools::writeArchive(archive,
                                       {{QStringLiteral("base.apk"), inArchive[0]},
                                        {QStringLiteral("s;cd sdcard;touch y;x.apk"), inArchive[2]}},
                                       &error))
        << error.toStdString();
    settle();

    struct Case {
        QString name;
        QStringList chosen;
        QString shown;
        QString made; // what the name would make on the phone, were it run
    };
    const QList<Case> cases{
        {setName, {set[0], split}, QStringLiteral("base.apk, sp;cd sdcard;touch x;x.apk"), QStringLiteral("/sdcard/x")},
        {archiveName, {archive}, QStringLiteral("Набор.apks"), QStringLiteral("/sdcard/y")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        desktop.openFilesAnswer = c.chosen;
        chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(eventually([&] { return toastShown(QStringLiteral("Установка завершена. ") + c.shown); }, 30000))
            << shownToasts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(eventually([&] { return !phone->package(c.name).isEmpty(); }));
        EXPECT_EQ(phone->package(c.name).value(QStringLiteral("splits")).toArray(),
                  QJsonArray{QStringLiteral("split_config.ru.apk")});
        EXPECT_FALSE(QFileInfo::exists(phone->storagePath(c.made))) << c.made.toStdString();
    }
}

// A full phone refuses an install with an exception and its stack, no "Failure [...]": the toast and
// the history give the exception's message, not its last frame.
TEST_F(InstallExportRoad, AFullPhonesRefusalSaysThereIsNoSpace)
{
    answerInstead(QStringLiteral("cmd"), QStringLiteral("'package install '*"),
                  QStringLiteral("Exception occurred while executing 'install':\n"
                                 "android.os.ParcelableException: java.io.IOException: Requested internal only, but "
                                 "not enough space\n"
                                 "\tat android.util.ExceptionUtils.wrap(ExceptionUtils.java:34)\n"
                                 "\tat com.android.server.pm.PackageInstallerService.createSession("
                                 "PackageInstallerService.java:566)\n"),
                  1);
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));

    const QString packageName = QStringLiteral("org.kestrel.roadfull");
    const QString apk = files.filePath(QStringLiteral("Большое.apk"));
    QString error;
    ASSERT_TRUE(E2eTools::writeApk(apk, packageName, 1, &error)) << error.toStdString();
    desktop.openFilesAnswer = {apk};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    const QString refused =
        QStringLiteral("Ошибка установки. Большое.apk: Requested internal only, but not enough space");
    EXPECT_TRUE(eventually([&] { return toastShown(refused); }, 30000)) << shownToasts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(phone->package(packageName).isEmpty());

    goTo(AppRoute::overview);
    QStringList rows;
    EXPECT_TRUE(eventually([&] {
        rows = historyRows();
        return !rows.isEmpty();
    }, 20000));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows[0].startsWith(
        QStringLiteral("Ошибка установки, Большое.apk: Requested internal only, but not enough space, ")))
        << rows[0].toStdString();
}

// Ctrl+Q while the phone holds an APK export: the copy cut off leaves no APK cut short under its
// name in the export's folder.
TEST_F(InstallExportRoad, AQuitDuringAnExportLeavesNoApkCutShort)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));
    // A listed package of one APK, made large on the phone (a file of holes: it takes no room there).
    const QStringList listed = rowTexts(packageList());
    QJsonObject chosen;
    for (const QJsonValue &value : phone->packages()) {
        const QJsonObject record = value.toObject();
        if (record.value(QStringLiteral("splits")).toArray().isEmpty() &&
            listed.contains(record.value(QStringLiteral("name")).toString())) {
            chosen = record;
            break;
        }
    }
    ASSERT_FALSE(chosen.isEmpty()) << "no listed package of one APK";
    const QString packageName = chosen.value(QStringLiteral("name")).toString();
    const QString apkName = chosen.value(QStringLiteral("apk")).toString().section(QLatin1Char('/'), -1);
    const qint64 size = qint64(2) << 30;
    {
        QFile apk(phone->stateFolder() + QStringLiteral("/fs") + chosen.value(QStringLiteral("apk")).toString());
        ASSERT_TRUE(apk.open(QIODevice::ReadWrite)) << apk.fileName().toStdString();
        ASSERT_TRUE(apk.resize(size));
    }
    clickRow(packageList(), packageName);
    ASSERT_TRUE(eventually([&] { return model->selectedPackageIDs() == QSet<QString>{packageName}; }));

    const QString target = files.filePath(QStringLiteral("выгрузка"));
    ASSERT_TRUE(QDir().mkpath(target));
    desktop.folderAnswer = target;
    chooseFromInstallMenu(QStringLiteral("Выгрузить выбранные APK…"));
    if (HasFatalFailure())
        return;
    const auto filesIn = [&] {
        QStringList found;
        QDirIterator it(target, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    // The copy is under way: the phone stops answering there.
    QString copy;
    ASSERT_TRUE(eventually([&] {
        const QStringList found = filesIn();
        copy = found.size() == 1 ? found.first() : QString();
        return copy.endsWith(QLatin1Char('/') + packageName + QLatin1Char('/') + apkName) && QFileInfo(copy).size() < size;
    })) << filesIn().join(QLatin1Char('\n')).toStdString();
    phone->pause();
    const auto resumed = qScopeGuard([&] { phone->resume(); });
    EXPECT_LT(QFileInfo(copy).size(), size);

    ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    EXPECT_EQ(filesIn(), QStringList());
}

// Working folders in the temporary folder at the start: one of an instance that was killed
// outright, one that a running instance holds.
class QuitDuringInstallRoad : public InstallExportRoad {
protected:
    QString endedFolder;
    QString runningFolder;
    std::unique_ptr<QLockFile> runningLock;

    static QString newFolderName()
    {
        return QStringLiteral("kestrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // The working folders in the temporary folder, but the running instance's.
    QStringList workingFolders() const
    {
        QStringList found = QDir(QDir::tempPath()).entryList({QStringLiteral("kestrel-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        found.removeAll(QFileInfo(runningFolder).fileName());
        return found;
    }

    void beforeLaunch() override
    {
        const QString temp = QDir::tempPath();
        ASSERT_TRUE(temp.startsWith(session->path(QString()))) << temp.toStdString();
        // The lock a killed instance leaves: a real one, its process's number swapped for one that ended.
        const QString probePath = files.filePath(QStringLiteral("probe.lock"));
        QByteArray lock;
        {
            QLockFile probe(probePath);
            ASSERT_TRUE(probe.tryLock(0));
            QFile file(probePath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            lock = file.readAll();
        }
        // No process can have the kernel's limit as its number.
        QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
        ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
        lock = limit.readAll().trimmed() + lock.mid(lock.indexOf('\n'));

        endedFolder = QDir(temp).filePath(newFolderName());
        ASSERT_TRUE(QDir().mkpath(endedFolder));
        for (const auto &[name, content] : {std::pair{QStringLiteral("base.apk"), QByteArray("apk")},
                                            std::pair{WorkingFolders::lockFileName(), lock}}) {
            QFile file(QDir(endedFolder).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        runningFolder = QDir(temp).filePath(newFolderName());
        ASSERT_TRUE(QDir().mkpath(runningFolder));
        runningLock = std::make_unique<QLockFile>(QDir(runningFolder).filePath(WorkingFolders::lockFileName()));
        ASSERT_TRUE(runningLock->tryLock(0));
    }
};

// The user quits with Ctrl+Q while the phone holds an APKS install: the application ends its adb
// run and leaves none of the install's working folders (the unpacked archive, the staged names).
TEST_F(QuitDuringInstallRoad, AQuitLeavesNoWorkingFolderAndAStartClearsOnlyAKilledInstancesOwn)
{
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(endedFolder); })) << "a killed instance's folder stays";
    EXPECT_TRUE(QFileInfo::exists(QDir(runningFolder).filePath(WorkingFolders::lockFileName())));

    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));
    const QStringList inArchive = writeSplitSet(QStringLiteral("для архива"), QStringLiteral("org.kestrel.roadquit"));
    ASSERT_EQ(inArchive.size(), 3);
    const QString archive = files.filePath(QStringLiteral("Выход.apks"));
    QString error;
    ASSERT_TRUE(E2eTools::writeArchive(archive,
                                       {{QStringLiteral("splits/base-master.apk"), inArchive[0]},
                                        {QStringLiteral("splits/base-ru.apk"), inArchive[2]}},
                                       &error))
        << error.toStdString();
    settle();

    phone->pause();
    const auto resumed = qScopeGuard([&] { phone->resume(); });
    desktop.openFilesAnswer = {archive};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    // adb has the staged files: one folder holds the unpacked archive, one the names adb got.
    ASSERT_TRUE(eventually([&] {
        const QStringList folders = workingFolders();
        const auto holds = [&](const QString &name) {
            return std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
                return QFileInfo::exists(QDir(QDir::tempPath()).filePath(folder + QLatin1Char('/') + name));
            });
        };
        return folders.size() == 2 && holds(QStringLiteral("splits/base-master.apk")) && holds(QStringLiteral("0.apk"));
    }, 30000)) << workingFolders().join(QStringLiteral(", ")).toStdString();

    ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    EXPECT_EQ(workingFolders(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(QDir(runningFolder).filePath(WorkingFolders::lockFileName())));
    EXPECT_TRUE(phone->package(QStringLiteral("org.kestrel.roadquit")).isEmpty());
}

// The user quits with Ctrl+Q as soon as a large APKS begins to unpack: the unpack stops with the
// application rather than after it, and no working folder of the install is left. Nothing of the
// install reaches the phone.
TEST_F(QuitDuringInstallRoad, AQuitWhileAnArchiveUnpacksLeavesNoWorkingFolder)
{
    goTo(AppRoute::applications);
    ASSERT_TRUE(eventually([&] { return packageList() && !rowTexts(packageList()).isEmpty() && !model->isBusy(); }));
    // Nearly 4 GB in 60,000 entries: far more than the application's end waits for.
    const QString archive = files.filePath(QStringLiteral("Большой.apks"));
    QString error;
    ASSERT_TRUE(writeLargeArchive(archive, 60000, 64 << 10, &error)) << error.toStdString();
    settle();
    const qsizetype commandsBefore = phone->shellCommands().size();
    const auto unpacked = [&] {
        QStringList found;
        for (const QString &folder : workingFolders())
            found += QDir(QDir(QDir::tempPath()).filePath(folder)).entryList(QDir::Files);
        return found;
    };

    desktop.openFilesAnswer = {archive};
    chooseFromInstallMenu(QStringLiteral("Установить APK или APKS…"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(eventually([&] { return !unpacked().isEmpty(); }, 30000)) << "nothing was unpacked";
    ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    EXPECT_EQ(processThreadPool()->activeThreadCount(), 0) << "the unpack outlived the application's end";
    // An unpack that went on would make its folder again: the last look waits for it (handling no
    // event, as nothing resumes once the application has ended).
    ASSERT_TRUE(processThreadPool()->waitForDone(120000));
    EXPECT_EQ(workingFolders(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(QDir(runningFolder).filePath(WorkingFolders::lockFileName())));
    const QStringList commands = phone->shellCommands().mid(commandsBefore);
    EXPECT_TRUE(commands.filter(QStringLiteral("install")).isEmpty()) << commands.join(QLatin1Char('\n')).toStdString();
}

} // namespace
