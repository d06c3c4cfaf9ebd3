// APK export: the APK files of chosen packages pulled into a new dated folder.
#include "core/AppModel.h"
#include "core/FileNaming.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Creates one folder (never its parents); the reason on failure.
std::optional<QString> makeFolder(const QString &path)
{
    // mkdir creates only the last path component, so a missing parent fails; an existing path
    // fails too, which keeps a new export from landing in an older export's folder.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return std::nullopt;
    // errno is read straight after the failed mkdir, before another call can overwrite it, and
    // strerror supplies the reason text shown to the user.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QCoro::Task<void> AppModel::exportSelectedPackages(QString folder)
{
    QStringList names = selectedPackageIDs().values();
    // The set has no order, so sorting makes packages run alphabetically and keeps the "N of M"
    // progress and the failure list in a stable order.
    std::sort(names.begin(), names.end());
    co_await exportPackages(names, folder);
}

QCoro::Task<void> AppModel::exportPackages(QStringList packageNames, QString folder)
{
    if (!service || !selectedDeviceID())
        co_return;
    const QString serial = *selectedDeviceID();
    // Checked again before each package and each file: the same serial must still be selected and
    // its device ready, or the export stops with a deviceGone failure.
    auto deviceStillThere = [this, serial] {
        const auto device = selectedDevice();
        return selectedDeviceID() == serial && device && device->isReady();
    };
    if (!deviceStillThere() || packageNames.isEmpty())
        co_return;
    // `self` turns null if the model is destroyed while the coroutine is suspended, and every
    // resumption checks it before touching members; the service is copied by value so later awaits
    // do not read `service`.
    QPointer<AppModel> self(this);
    const ADBService adb = *service;

    const QString name = QStringLiteral("Kestrel-Export-") + FileNaming::timestamp();
    // uniqueDirectory picks a name not yet taken in `folder`. If creating it fails, nothing is
    // busy yet, so only the error message and the log are set.
    const QString exportFolder = uniqueDirectory(folder, name);
    if (const auto why = makeFolder(exportFolder)) {
        const QString message = QStringLiteral("Не удалось создать папку выгрузки: ") + *why;
        packageExportErrorMessage.set(message);
        appendLog(message);
        co_return;
    }

    // Busy starts only once the folder exists; the token is released before the summary is
    // written.
    BusyLedger::Token busy = beginBusy(QStringLiteral("Подготовка выгрузки APK…"));
    packageExportErrorMessage.set(std::nullopt);
    int exportedPackages = 0;
    int apkFiles = 0;
    QStringList failures;
    const int total = int(packageNames.size());
    const QString deviceGone = QStringLiteral("Устройство стало недоступно");

    for (int i = 0; i < total; ++i) {
        const QString &package = packageNames.at(i);
        if (!deviceStillThere()) {
            failures << deviceGone;
            break;
        }
        statusText.set(QStringLiteral("Скачивание %1 из %2: %3").arg(i + 1).arg(total).arg(package));
        const PackageAPKPaths found = co_await adb.packageAPKPaths(package, serial);
        if (!self)
            co_return;
        appendResult(QStringLiteral("pm path ") + package, found.result);
        // A failed pm path lookup, or one that lists no APK, is reported and skipped before any
        // package folder is made.
        if (!found.result.succeeded() || found.paths.isEmpty()) {
            failures << package + QStringLiteral(": APK не найдены");
            continue;
        }
        const QString packageFolder =
            exportFolder + QLatin1Char('/') + FileNaming::safeFileName(package, QStringLiteral("package"));
        if (makeFolder(packageFolder)) {
            failures << package + QStringLiteral(": не удалось создать папку");
            continue;
        }
        QSet<QString> usedNames;
        int copied = 0;
        for (const QString &remote : found.paths) {
            if (!deviceStillThere()) {
                failures << deviceGone;
                break;
            }
            // Each file keeps the last segment of its device path, made safe and with
            // "package.apk" as the fallback; usedNames keeps two files of one package from getting
            // the same name and overwriting each other.
            const QString fileName = FileNaming::uniqueFileName(
                FileNaming::safeFileName(remote.section(QLatin1Char('/'), -1), QStringLiteral("package.apk")), usedNames);
            const QString destination = packageFolder + QLatin1Char('/') + fileName;
            const CommandResult pulled = co_await adb.pullAPK(remote, destination, serial);
            if (!self)
                co_return;
            appendResult(QStringLiteral("adb pull ") + remote, pulled);
            const QFileInfo written(destination);
            // A pull counts only if adb succeeded and a non-empty regular file now exists at the
            // destination, so a zero-byte file is a failure.
            if (pulled.succeeded() && written.isFile() && written.size() >= 1) {
                ++copied;
                ++apkFiles;
            } else {
                // adb's reason (a full disk, a file gone from the device) is what the user can act on.
                const std::optional<QString> why = ADBService::pullFailure(pulled);
                failures << package + QStringLiteral(": не скачан ") + fileName
                                + (why ? QStringLiteral(" (") + *why + QLatin1Char(')') : QString());
            }
        }
        // A package counts as exported only if every path was copied; a partly copied package
        // keeps its files, and its failures are listed.
        if (copied == found.paths.size())
            ++exportedPackages;
        // A package none of whose files came leaves no empty folder (rmdir keeps one that holds anything).
        if (copied == 0)
            QDir().rmdir(packageFolder);
    }

    busy.release();
    const QString where = QDir::toNativeSeparators(exportFolder);
    // An export that saved nothing leaves no empty folder either; the record then names none.
    const bool folderKept = apkFiles > 0 || !QDir().rmdir(exportFolder);
    // With any failure the status shows exported packages out of the total. For example, with 3
    // packages and one whose APKs were not found, it reads 2 of 3, and the error message lists one
    // failure per line.
    if (!failures.isEmpty()) {
        const QString summary = QStringLiteral("Скачано пакетов: %1 из %2").arg(exportedPackages).arg(total);
        statusText.set(summary);
        packageExportErrorMessage.set(failures.join(QLatin1Char('\n')));
        appendLog(QStringLiteral("Выгрузка APK завершена с ошибками: ") + QString::number(failures.size()));
        // What was copied stays in the folder.
        record(QStringLiteral("Выгрузка APK завершена с ошибками"),
               folderKept ? summary + QStringLiteral(" · ") + where : summary, false);
    } else {
        statusText.set(QStringLiteral("Скачано пакетов: %1, APK-файлов: %2").arg(exportedPackages).arg(apkFiles));
        appendLog(QStringLiteral("APK сохранены: ") + exportFolder);
        record(QStringLiteral("Выгрузка APK завершена"), QStringLiteral("APK-файлов: %1 · %2").arg(apkFiles).arg(where), true);
    }
}

void AppModel::clearExportDeviceState()
{
    packageExportErrorMessage.set(std::nullopt);
}
