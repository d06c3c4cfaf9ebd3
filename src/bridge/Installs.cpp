// Installs of APK files and APKS archives, APK pulls and screenshots.
#include "ADBService.h"
#include "ArchiveUnpacker.h"
#include "InstallStaging.h"
#include "PullDestinations.h"
#include "RawProcess.h"
#include "WorkingFolders.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Unpacked {
    CommandResult result;
    QStringList apks;
};

CommandResult folderFailure()
{
    return CommandResult{-1, QString(),
                         QStringLiteral("Не удалось создать временную папку %1").arg(WorkingFolders::location())};
}

// Runs adb's install command (`install` or `install-multiple`) on the files under names of our
// own: adb writes an APK's file name unquoted into the device's shell line. adb's texts name the
// user's files again. The staging folder is removed on every way out, off the main thread.
QCoro::Task<CommandResult> installStaged(ADBService service, QString command, QStringList sources, QStringList shown,
                                         QString serial)
{
    const QString folder = WorkingFolders::create();
    if (folder.isEmpty())
        co_return folderFailure();
    const Staging staging = co_await QtConcurrent::run(processThreadPool(), [sources, shown, folder] {
        return stageInstallFiles(sources, shown, folder);
    });
    CommandResult result;
    if (staging.error) {
        result = CommandResult{-1, QString(), *staging.error};
    } else {
        QStringList args{command, QStringLiteral("-r")};
        for (const StagedFile &file : staging.files)
            args << file.path;
        const CommandResult ran = co_await service.run(args, serial);
        result = withShownNames(ran, staging.files, folder);
    }
    co_await QtConcurrent::run(processThreadPool(), [folder] { WorkingFolders::remove(folder); });
    co_return result;
}

QCoro::Task<CommandResult> unpackAndInstall(ADBService service, QString archive, QString folder, QString serial)
{
    const Unpacked unpacked = co_await QtConcurrent::run(processThreadPool(), [archive, folder] {
        Unpacked u;
        u.result = unpackArchive(archive, folder);
        if (u.result.succeeded())
            u.apks = collectApkFiles(folder);
        return u;
    });
    if (!unpacked.result.succeeded())
        co_return unpacked.result;
    if (unpacked.apks.isEmpty())
        co_return CommandResult{-1, QString(), QStringLiteral("В контейнере APKS не найдено APK-файлов")};

    // The entries' names are the archive's, never shown to the user before: they too reach adb
    // only under names of ours, and texts name them as the archive does.
    QStringList entries;
    for (const QString &apk : unpacked.apks)
        entries << QDir(folder).relativeFilePath(apk);
    co_return co_await installStaged(service, QStringLiteral("install-multiple"), unpacked.apks, entries, serial);
}

QCoro::Task<CommandResult> installApks(ADBService service, QString archive, QString serial)
{
    const QString folder = WorkingFolders::create();
    if (folder.isEmpty())
        co_return folderFailure();

    const CommandResult result = co_await unpackAndInstall(service, archive, folder, serial);
    // Removed on every way out, off the main thread: an archive may unpack to gigabytes.
    co_await QtConcurrent::run(processThreadPool(), [folder] { WorkingFolders::remove(folder); });
    co_return result;
}

// A toast and a history row hold a sentence, not a dump: adb's reason is cut to this many characters.
constexpr qsizetype kInstallReasonLimit = 100;

QString shortenedReason(const QString &text)
{
    if (text.size() <= kInstallReasonLimit)
        return text;
    qsizetype cut = kInstallReasonLimit - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return QStringView(text).left(cut).trimmed().toString() + QChar(0x2026);
}

} // namespace

QCoro::Task<CommandResult> ADBService::install(QStringList urls, QString serial) const
{
    if (urls.isEmpty())
        co_return CommandResult{-1, QString(), QStringLiteral("Файлы не выбраны")};
    if (urls.size() == 1) {
        if (QFileInfo(urls.first()).suffix().toLower() == QStringLiteral("apks"))
            co_return co_await installApks(*this, urls.first(), serial);
        co_return co_await installStaged(*this, QStringLiteral("install"), urls, urls, serial);
    }
    co_return co_await installStaged(*this, QStringLiteral("install-multiple"), urls, urls, serial);
}

std::optional<QString> ADBService::installFailure(const CommandResult &result)
{
    const QString output = result.combinedOutput();
    static const QRegularExpression failure(QStringLiteral("Failure \\[([^\\]\\r\\n]*)"));
    const QRegularExpressionMatch match = failure.match(output);
    if (!match.hasMatch() && result.succeeded())
        return std::nullopt;
    if (match.hasMatch()) {
        // "INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected: ..." names its code first; the
        // sentence after it tells the user what to do, so it stays, within bounds.
        static const QRegularExpression code(QStringLiteral("^[A-Z][A-Z0-9_]+(?=:|$)"));
        const QString text = match.captured(1).trimmed();
        const QRegularExpressionMatch named = code.match(text);
        if (named.hasMatch()) {
            const QString reason = text.mid(named.capturedEnd(0) + 1).trimmed();
            return reason.isEmpty() ? named.captured(0) : named.captured(0) + QStringLiteral(": ") + shortenedReason(reason);
        }
        if (!text.isEmpty())
            return text;
    }
    // A full phone answers with an exception and its stack: the last line would be a frame.
    if (const std::optional<QString> reason = exceptionReason(output))
        return shortenedReason(*reason);
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return QStringLiteral("код завершения %1").arg(result.exitCode);
}

std::optional<QString> ADBService::exceptionReason(const QString &output)
{
    // "java.io.IOException: " and the like before the message; "Caused by: " before a cause. A
    // class is named in lower-case packages and a capitalised name.
    static const QRegularExpression className(
        QStringLiteral("^(?:Caused by: )?(?:[a-z_$][\\w$]*\\.)+[A-Z][\\w$]*(?::\\s*|$)"));
    // An exception named anywhere in a line: Android 6 prints "Operation not allowed: java.lang.…".
    static const QRegularExpression namesException(
        QStringLiteral("(?:^|(?<=[\\s:]))(?:[a-z_$][\\w$]*\\.)+[A-Z][\\w$]*(?:Exception|Error)(?=:|$)"));
    const auto withoutClassNames = [](QString line) {
        for (QRegularExpressionMatch m = className.match(line); m.hasMatch() && m.capturedLength(0) < line.size();
             m = className.match(line))
            line.remove(0, m.capturedLength(0));
        return line.trimmed();
    };
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    const auto isFrame = [](const QString &line) { return line.startsWith(QStringLiteral("at ")); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.contains(QStringLiteral("Exception occurred while executing"))) {
            // The exception's own line follows the announcement.
            for (qsizetype k = i + 1; k < lines.size(); ++k) {
                const QString next = lines.at(k).trimmed();
                if (next.isEmpty())
                    continue;
                if (isFrame(next))
                    break;
                return withoutClassNames(next);
            }
            continue;
        }
        if (isFrame(line))
            continue;
        if (const QRegularExpressionMatch named = namesException.match(line); named.hasMatch())
            return withoutClassNames(line.mid(named.capturedStart(0)));
    }
    return std::nullopt;
}

std::optional<QString> ADBService::pullFailure(const CommandResult &result)
{
    if (result.succeeded())
        return std::nullopt;
    // adb says why on its error stream; progress and counts go to the output.
    QString line;
    for (const QString &text : {result.stdErr, result.stdOut}) {
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (auto it = lines.crbegin(); it != lines.crend() && line.isEmpty(); ++it)
            line = it->trimmed();
        if (!line.isEmpty())
            break;
    }
    if (line.isEmpty())
        return QStringLiteral("код завершения %1").arg(result.exitCode);
    for (const QLatin1String prefix : {QLatin1String("adb: "), QLatin1String("error: ")})
        if (line.startsWith(prefix))
            line = line.mid(prefix.size());
    // "cannot write '<path>': <reason>", "failed to copy '<from>' to '<to>': <reason>": the
    // reason follows the last quoted path.
    const qsizetype quoted = line.lastIndexOf(QStringLiteral("': "));
    if (quoted >= 0 && quoted + 3 < line.size())
        return line.mid(quoted + 3);
    return line;
}

QCoro::Task<CommandResult> ADBService::pullAPK(QString remotePath, QString destination, QString serial) const
{
    QStringList arguments;
    if (!serial.isEmpty())
        arguments << QStringLiteral("-s") << serial;
    arguments << QStringLiteral("pull") << remotePath << destination;
    const QString adb = executableURL;
    // Listed while it runs on the pool: the application's end may cut it off before this
    // coroutine resumes, and then removes what it wrote.
    co_return co_await QtConcurrent::run(processThreadPool(), [adb, arguments, destination] {
        return PullDestinations::pull(destination, [&] { return runProcess(adb, arguments); });
    });
}

QCoro::Task<CommandResult> ADBService::pullDeviceItem(QString remotePath, QString destination, QString serial) const
{
    co_return co_await pullAPK(remotePath, destination, serial);
}

QCoro::Task<CommandResult> ADBService::captureScreenshot(QString serial, QString destination) const
{
    const QString adb = executableURL;
    co_return co_await QtConcurrent::run(processThreadPool(), [adb, serial, destination] {
        const RawCommandResult raw = runProcessRaw(
            adb, {QStringLiteral("-s"), serial, QStringLiteral("exec-out"), QStringLiteral("screencap"),
                  QStringLiteral("-p")});
        if (!raw.startError.isEmpty())
            return CommandResult{-1, QString(), raw.startError};
        const QString errText = decodeUtf8Strict(raw.stdErr).value_or(QString());
        if (raw.exitCode != 0)
            return CommandResult{raw.exitCode, QString(), errText};

        // A device that prints an error on standard output still exits 0: only an image counts.
        static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
        if (!raw.stdOut.startsWith(pngSignature)) {
            QString detail = errText.trimmed();
            const QString outText = decodeUtf8Strict(raw.stdOut.left(4096)).value_or(QString()).trimmed();
            if (!outText.isEmpty())
                detail = detail.isEmpty() ? outText : outText + QLatin1Char('\n') + detail;
            QString message = QStringLiteral("Устройство не вернуло изображение PNG; снимок не сохранён");
            if (!detail.isEmpty())
                message += QStringLiteral(": ") + detail;
            return CommandResult{-1, QString(), message};
        }

        QSaveFile file(destination);
        if (!file.open(QIODevice::WriteOnly) || file.write(raw.stdOut) != raw.stdOut.size() || !file.commit())
            return CommandResult{-1, QString(), file.errorString()};
        return CommandResult{0, QStringLiteral("Снимок сохранён: ") + destination, errText};
    });
}
