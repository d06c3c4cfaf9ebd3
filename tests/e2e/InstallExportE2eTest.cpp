/*
 * End-to-end tests that drive the application's model against the simulated phone to install APKs,
 * split sets and APKS archives and to export installed packages. They then check the phone's
 * package records, the shell commands it received, the model's status history and the exported
 * bytes. The fixture's phone, session, model and statuses are shared by each test. Every test
 * builds its inputs under the session folder with E2eTools, passes each model operation to finish,
 * and uses eventually to wait for the package list before reading listed packages or details.
 * writeSplitSet makes a three-file split set, and fileBytes reads a file whole for byte
 * comparisons.
 */
#include "E2eTest.h"

#include "E2eTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

using InstallExport = E2eTest;

// A missing or unreadable file gives an empty array, which is why the export test also requires
// the pulled bytes to be non-empty: two absent files would otherwise compare equal.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A base APK and two splits of `packageName` in `folder`: base.apk, then the splits as bundletool
// names them.
QStringList writeSplitSet(const QString &folder, const QString &packageName, QString *error)
{
    // files and splits pair up by index, so base.apk gets no split name and carries code, while
    // each split_config file gets its split id and carries resources.
    const QStringList files{folder + QStringLiteral("/base.apk"), folder + QStringLiteral("/split_config.arm64_v8a.apk"),
                            folder + QStringLiteral("/split_config.ru.apk")};
    const QStringList splits{QString(), QStringLiteral("config.arm64_v8a"), QStringLiteral("config.ru")};
    // Callers treat any list that does not hold three files as failure. When mkpath fails, `error`
    // is left as it was.
    if (!QDir().mkpath(folder))
        return {};
    // All three APKs share versionCode 4, so they describe one version of one package.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (!E2eTools::writeApk(files[i], packageName, 4, error, splits[i]))
            return {};
    return files;
}

// An APK from a folder whose name holds spaces, quotes and Cyrillic letters is installed;
// the device lists the new package and so does the model.
TEST_F(InstallExport, ApkFromAnOddlyNamedFolderIsInstalled)
{
    const QString packageName = QStringLiteral("org.kestrel.probe");
    // The package must be absent first, so anything found afterwards can only come from this
    // install.
    ASSERT_TRUE(phone->package(packageName).isEmpty());
    // Spaces, quotes and $(x) in the folder name would be split or expanded by any shell that saw
    // the path unquoted.
    const QString folder = session->path(QStringLiteral("Загрузки 'мои' $(x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString apk = folder + QStringLiteral("/Проба \"новая\".apk");
    QString error;
    ASSERT_TRUE(E2eTools::writeApk(apk, packageName, 7, &error)) << error.toStdString();

    finish(model->install({apk}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Установка завершена")))
        << statuses.join(QLatin1Char('\n')).toStdString();
    // adb streams the file to the device's installer, which reads its size first.
    EXPECT_TRUE(phone->shellCommands().contains(
        QStringLiteral("cmd package 'install' '-r' -S %1").arg(QFileInfo(apk).size())));
    const QJsonObject installed = phone->package(packageName);
    ASSERT_FALSE(installed.isEmpty()) << model->logs().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(installed.value(QStringLiteral("versionCode")).toInt(), 7);
    EXPECT_TRUE(installed.value(QStringLiteral("installed")).toBool());
    // The bytes on the device are the file's.
    EXPECT_EQ(fileBytes(phone->storagePath(installed.value(QStringLiteral("apk")).toString())), fileBytes(apk));

    // The package list is checked only once the package appears and the model is idle, so its kind
    // is read from a settled list.
    ASSERT_TRUE(eventually([&] { return listed(packageName).has_value() && !model->isBusy(); }));
    EXPECT_EQ(listed(packageName)->kind, PackageKind::user);
}

// Exporting a package with split APKs copies every APK the device lists, byte for byte,
// into a dated folder inside the chosen one.
TEST_F(InstallExport, ExportPullsEveryApkOfThePackage)
{
    // The test picks an existing user package with splits rather than installing one, so it
    // depends on the phone's starting packages.
    const QJsonObject target = phonePackage([](const QJsonObject &p) {
        return !p.value(QStringLiteral("system")).toBool() && p.value(QStringLiteral("installed")).toBool()
            && !p.value(QStringLiteral("splits")).toArray().isEmpty();
    });
    ASSERT_FALSE(target.isEmpty());
    const QString name = target.value(QStringLiteral("name")).toString();
    const QString baseApk = target.value(QStringLiteral("apk")).toString();
    QStringList deviceApks{baseApk};
    // Each split's device path is the base's folder plus the split's file name. section(0, -2)
    // drops the last path segment, so "/a/b/base.apk" gives "/a/b".
    for (const QJsonValue &split : target.value(QStringLiteral("splits")).toArray())
        deviceApks << baseApk.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + split.toString();

    const QString destination = session->path(QStringLiteral("Выгрузка с пробелом"));
    ASSERT_TRUE(QDir().mkpath(destination));
    finish(model->exportPackages({name}, destination));
    EXPECT_EQ(model->packageExportErrorMessage(), std::nullopt);
    // The count includes the base, so a package with two splits expects 3 APK files.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Скачано пакетов: 1, APK-файлов: %1").arg(deviceApks.size())))
        << statuses.join(QLatin1Char('\n')).toStdString();

    // Exactly one subfolder must appear in the destination, with the package's files in a folder
    // named after the package beneath it.
    const QStringList dated = QDir(destination).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(dated.size(), 1);
    EXPECT_TRUE(dated.first().startsWith(QStringLiteral("Kestrel-Export-")));
    const QDir packageFolder(destination + QLatin1Char('/') + dated.first() + QLatin1Char('/') + name);
    QStringList expectedNames;
    for (const QString &remote : deviceApks) {
        const QString fileName = remote.section(QLatin1Char('/'), -1);
        expectedNames << fileName;
        const QByteArray pulled = fileBytes(packageFolder.filePath(fileName));
        EXPECT_FALSE(pulled.isEmpty()) << fileName.toStdString();
        EXPECT_EQ(pulled, fileBytes(phone->storagePath(remote))) << fileName.toStdString();
    }
    // Comparing the sorted names also catches extra files, which the byte loop above would not
    // notice.
    QStringList written = packageFolder.entryList(QDir::Files);
    written.sort();
    expectedNames.sort();
    EXPECT_EQ(written, expectedNames);
    EXPECT_TRUE(phone->shellCommands().contains(QStringLiteral("pm path ") + name));
}

// A split set, and the APKs of an APKS archive, install as one package with its splits: the
// phone lists them, the inspector's details hold them in order, and the export gives back the
// very bytes that were installed.
TEST_F(InstallExport, ASplitSetAndAnApksArchiveInstallAsOnePackageWithItsSplits)
{
    QString error;
    const QString setName = QStringLiteral("org.kestrel.splitset");
    const QStringList set = writeSplitSet(session->path(QStringLiteral("набор")), setName, &error);
    // `error` is only printed here; the test fails because the list is short.
    ASSERT_EQ(set.size(), 3) << error.toStdString();
    const QString archiveName = QStringLiteral("org.kestrel.splitarchive");
    const QStringList inArchive = writeSplitSet(session->path(QStringLiteral("архив")), archiveName, &error);
    ASSERT_EQ(inArchive.size(), 3) << error.toStdString();
    const QString archive = session->path(QStringLiteral("Проба архив.apks"));
    // The entry names differ from the source file names, so the export must return the device's
    // names and not the archive's.
    ASSERT_TRUE(E2eTools::writeArchive(archive,
                                       {{QStringLiteral("splits/base-master.apk"), inArchive[0]},
                                        {QStringLiteral("splits/base-arm64_v8a.apk"), inArchive[1]},
                                        {QStringLiteral("splits/base-ru.apk"), inArchive[2]},
                                        {QStringLiteral("toc.pb"), inArchive[2]}},
                                       &error))
        << error.toStdString();

    struct Case {
        QString name;
        QStringList install;
    };
    // The same checks run for the loose split set and for the archive, and SCOPED_TRACE labels
    // each failure with its package.
    for (const Case &c : {Case{setName, set}, Case{archiveName, {archive}}}) {
        SCOPED_TRACE(c.name.toStdString());
        finish(model->install(c.install));
        ASSERT_FALSE(model->recentOperations().isEmpty());
        EXPECT_EQ(model->recentOperations().first().title, QStringLiteral("Установка завершена"))
            << model->recentOperations().first().detail.toStdString();
        const QJsonObject installed = phone->package(c.name);
        ASSERT_FALSE(installed.isEmpty()) << model->logs().join(QLatin1Char('\n')).toStdString();
        const QString base = installed.value(QStringLiteral("apk")).toString();
        const QString folder = base.section(QLatin1Char('/'), 0, -2);
        const QStringList onDevice{base, folder + QStringLiteral("/split_config.arm64_v8a.apk"),
                                   folder + QStringLiteral("/split_config.ru.apk")};
        // pm path must print one package: line per APK, with the base first and then the two
        // splits in this order.
        EXPECT_EQ(onPhone({QStringLiteral("pm"), QStringLiteral("path"), c.name}).split(u'\n', Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("package:") + onDevice[0], QStringLiteral("package:") + onDevice[1],
                               QStringLiteral("package:") + onDevice[2]}));

        // One package in the list, its details with the base first and then the splits.
        ASSERT_TRUE(eventually([&] { return listed(c.name).has_value() && !model->isBusy(); }));
        model->showInspector(c.name);
        ASSERT_TRUE(eventually([&] { return model->packageDetails().has_value() && !model->isDetailsLoading(); }));
        EXPECT_EQ(model->packageDetails()->apkPaths, onDevice);
        model->showInspector(std::nullopt);

        const QString destination = session->path(QStringLiteral("выгрузка ") + c.name);
        ASSERT_TRUE(QDir().mkpath(destination));
        finish(model->exportPackages({c.name}, destination));
        const QStringList dated = QDir(destination).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(dated.size(), 1);
        const QDir exported(destination + QLatin1Char('/') + dated.first() + QLatin1Char('/') + c.name);
        // QDir::Name sorting makes this hold whatever order the export wrote the files in.
        EXPECT_EQ(exported.entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("base.apk"), QStringLiteral("split_config.arm64_v8a.apk"),
                               QStringLiteral("split_config.ru.apk")}));
        // The archive was built from the inArchive files, so their bytes and names are what its
        // export must give back.
        const QStringList &sources = c.name == setName ? set : inArchive;
        for (const QString &source : sources) {
            const QString name = QFileInfo(source).fileName();
            EXPECT_EQ(fileBytes(exported.filePath(name)), fileBytes(source)) << name.toStdString();
        }
    }
}

// Splits without their base are refused with the phone's reason, whether one (adb install) or
// several (adb install-multiple), and nothing is installed.
TEST_F(InstallExport, SplitsWithoutTheirBaseAreRefused)
{
    QString error;
    const QString name = QStringLiteral("org.kestrel.lonesplit");
    const QStringList set = writeSplitSet(session->path(QStringLiteral("без базы")), name, &error);
    ASSERT_EQ(set.size(), 3) << error.toStdString();
    // The first case sends one split, which goes through adb install; the second sends both
    // splits, which go through install-multiple.
    for (const QStringList &splits : {QStringList{set[2]}, set.mid(1)}) {
        finish(model->install(splits));
        ASSERT_FALSE(model->recentOperations().isEmpty());
        const OperationRecord &outcome = model->recentOperations().first();
        EXPECT_EQ(outcome.title, QStringLiteral("Ошибка установки"));
        QStringList names;
        for (const QString &file : splits)
            names << QFileInfo(file).fileName();
        // The detail is the chosen file names joined by ", ", then ": " and the phone's reason;
        // for the single split it starts with split_config.ru.apk.
        EXPECT_EQ(outcome.detail, names.join(QStringLiteral(", "))
                                      + QStringLiteral(": INSTALL_FAILED_INVALID_APK: Full install must include a base package"));
        EXPECT_TRUE(model->logs().join(QLatin1Char('\n')).contains(
            QStringLiteral("INSTALL_FAILED_INVALID_APK: Full install must include a base package")))
            << model->logs().join(QLatin1Char('\n')).toStdString();
        // Checked inside the loop, so each refusal is shown to install nothing on its own.
        EXPECT_TRUE(phone->package(name).isEmpty());
    }
}

// A file name, or an archive entry's name, that the phone's shell would read as commands: the
// install goes on, nothing of the name runs on the phone, adb's session files carry names of
// ours, and the history names the user's own files, a failure included.
TEST_F(InstallExport, FileAndEntryNamesNeverRunOnThePhone)
{
    QString error;
    const QString folder = session->path(QStringLiteral("имена"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString setName = QStringLiteral("org.kestrel.namedsplit");
    const QString base = folder + QStringLiteral("/base.apk");
    // If this name reached the phone's shell, the semicolons would end the command and run cd and
    // touch; the check for /sdcard/x at the end would catch that.
    const QString split = folder + QStringLiteral("/sp;cd sdcard;touch x;x.apk");
    ASSERT_TRUE(E2eTools::writeApk(base, setName, 3, &error)) << error.toStdString();
    ASSERT_TRUE(E2eTools::writeApk(split, setName, 3, &error, QStringLiteral("config.ru"))) << error.toStdString();

    const QString archiveName = QStringLiteral("org.kestrel.namedentry");
    const QString entryBase = folder + QStringLiteral("/entry-base.apk");
    const QString entrySplit = folder + QStringLiteral("/entry-split.apk");
    ASSERT_TRUE(E2eTools::writeApk(entryBase, archiveName, 5, &error)) << error.toStdString();
    ASSERT_TRUE(E2eTools::writeApk(entrySplit, archiveName, 5, &error, QStringLiteral("config.ru"))) << error.toStdString();
    const QString archive = folder + QStringLiteral("/набор.apks");
    ASSERT_TRUE(E2eTools::writeArchive(archive,
                                       {{QStringLiteral("base.apk"), entryBase},
                                        {QStringLiteral("s;cd sdcard;touch y;x.apk"), entrySplit}},
                                       &error))
        << error.toStdString();

    struct Case {
        QString package;
        QStringList chosen;
        QString shown;
    };
    // `shown` is what the history must say: the user's own file names joined, or the archive's
    // name, and never the entry names inside the archive.
    for (const Case &c : {Case{setName, {base, split}, QStringLiteral("base.apk, sp;cd sdcard;touch x;x.apk")},
                          Case{archiveName, {archive}, QStringLiteral("набор.apks")}}) {
        SCOPED_TRACE(c.package.toStdString());
        finish(model->install(c.chosen));
        ASSERT_FALSE(model->recentOperations().isEmpty());
        EXPECT_EQ(model->recentOperations().first().title, QStringLiteral("Установка завершена"))
            << model->recentOperations().first().detail.toStdString();
        EXPECT_EQ(model->recentOperations().first().detail, c.shown);
        const QJsonObject installed = phone->package(c.package);
        ASSERT_FALSE(installed.isEmpty()) << model->logs().join(QLatin1Char('\n')).toStdString();
        // Whatever its name on disk or in the archive, the split ends up on the device as
        // split_config.ru.apk.
        EXPECT_EQ(installed.value(QStringLiteral("splits")).toArray(), QJsonArray{QStringLiteral("split_config.ru.apk")});
    }

    // A file that is not an APK: the phone's reason names the user's file again.
    const QString notes = folder + QStringLiteral("/$(cd sdcard;touch z).apk");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some notes\n");
    }
    // base.apk goes with the notes file, so both are sent in one multi-file install that the phone
    // then refuses.
    finish(model->install({base, notes}));
    ASSERT_FALSE(model->recentOperations().isEmpty());
    const OperationRecord refused = model->recentOperations().first();
    EXPECT_EQ(refused.title, QStringLiteral("Ошибка установки"));
    EXPECT_TRUE(refused.detail.startsWith(
        QStringLiteral("base.apk, $(cd sdcard;touch z).apk: INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl")))
        << refused.detail.toStdString();
    // Only the start of the detail and this ending are checked; the text between them is left
    // open. The ending shows the reason still names the user's file.
    EXPECT_TRUE(refused.detail.contains(QStringLiteral(".tmp/$(cd sdcard;touch z).apk"))) << refused.detail.toStdString();

    // Nothing ran on the phone, and every session file adb wrote has a name of ours.
    for (const QString &made : {QStringLiteral("/sdcard/x"), QStringLiteral("/sdcard/y"), QStringLiteral("/sdcard/z")})
        EXPECT_FALSE(QFileInfo::exists(phone->storagePath(made))) << made.toStdString();
    // Each install-write line must have -S, three numbers and the standard-input dash, with a file
    // name that is only digits plus .apk, so no user-chosen name is passed to the phone's shell.
    static const QRegularExpression written(QStringLiteral("^cmd package install-write -S [0-9]+ [0-9]+ [0-9]+\\.apk -$"));
    int writes = 0;
    for (const QString &line : phone->shellCommands()) {
        if (!line.contains(QStringLiteral("install-write")))
            continue;
        ++writes;
        EXPECT_TRUE(written.match(line).hasMatch()) << line.toStdString();
    }
    // Each of the three multi-file installs streams two files, so six writes are expected in all.
    EXPECT_EQ(writes, 6);
}

} // namespace
