// Device folder listing and the file operations of the device pane.
#include "ADBService.h"
#include "NameCollation.h"
#include "RawProcess.h"
#include "ShellQuote.h"
#include "ShellStatus.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Writes kind, size, time and name of every entry, each followed by a NUL byte. A folder the
// shell may enter but not read (/data without root) would list as empty: it fails without a
// word instead, which the pane shows as Android's refusal. Shells before toybox (Android 5.1 and
// older) lack printf and stat, and a missing command alone does not fail the script, so each is
// tried once first. Without printf nothing can be listed: a line on stdout names what is missing
// (a device without the shell protocol loses the exit code). Without stat a record of kind "!"
// says so and sizes and times stay empty, never a made-up 0.
const char *const kListingScript =
    " || exit 1\n"
    "[ -r . ] || exit 1\n"
    "printf '' 2>/dev/null\n"
    "if [ $? -eq 127 ]; then\n"
    "    stat -c %s . >/dev/null 2>&1\n"
    "    if [ $? -eq 127 ]; then echo 'kestrel-missing-tools: printf stat'; else echo 'kestrel-missing-tools: printf'; fi\n"
    "    exit 127\n"
    "fi\n"
    "stat -c %s . >/dev/null 2>&1\n"
    "if [ $? -eq 127 ]; then stat=; printf '!\\000\\000\\000stat\\000'; else stat=1; fi\n"
    "for entry in ./* ./.[!.]* ./..?*; do\n"
    "    if [ ! -e \"$entry\" ] && [ ! -L \"$entry\" ]; then continue; fi\n"
    "    if [ -d \"$entry\" ]; then kind=d; else kind=f; fi\n"
    "    size= modified=\n"
    "    if [ -n \"$stat\" ]; then\n"
    "        size=$(stat -c %s -- \"$entry\" 2>/dev/null)\n"
    "        modified=$(stat -c %Y -- \"$entry\" 2>/dev/null)\n"
    "    fi\n"
    "    name=${entry#./}\n"
    "    printf '%s\\000%s\\000%s\\000%s\\000' \"$kind\" \"$size\" \"$modified\" \"$name\"\n"
    "done";

const QByteArray kMissingToolsMarker = QByteArrayLiteral("kestrel-missing-tools:");
const QStringList kListingTools{QStringLiteral("printf"), QStringLiteral("stat")};

// The listing's tools the device lacks, by the marker line or the "!" records of the script.
QStringList missingListingTools(const QByteArray &output)
{
    QStringList missing;
    const auto note = [&](const QByteArray &name) {
        const QString tool = QString::fromLatin1(name);
        if (kListingTools.contains(tool) && !missing.contains(tool))
            missing << tool;
    };
    if (output.startsWith(kMissingToolsMarker)) {
        const QByteArray line = output.mid(kMissingToolsMarker.size()).split('\n').value(0);
        for (const QByteArray &name : line.simplified().split(' '))
            note(name);
        if (!missing.contains(QStringLiteral("printf")))
            missing.prepend(QStringLiteral("printf")); // the line comes only when printf is missing
        return missing;
    }
    const QList<QByteArray> pieces = output.split('\0');
    for (qsizetype i = 0; i + 4 <= pieces.size(); i += 4)
        if (pieces.at(i) == "!")
            note(pieces.at(i + 3));
    return missing;
}

// Prints the path of every folder under the current one (from "./") that the shell may not read,
// and "." when that is the folder itself, each followed by a NUL byte; then "done" and a NUL,
// so an answer cut short is never read as "all readable". Links are not followed: they could
// lead in circles. Relative paths, so the names never pass through anything but the shell.
const char *const kUnreadableFoldersScript =
    " 2>/dev/null && [ -r . ] && [ -x . ] || { printf '.\\000done\\000'; exit 0; }\n"
    "unread() {\n"
    "    for entry in \"$1\"/* \"$1\"/.[!.]* \"$1\"/..?*; do\n"
    "        if [ ! -d \"$entry\" ] || [ -L \"$entry\" ]; then continue; fi\n"
    "        if [ -r \"$entry\" ] && [ -x \"$entry\" ]; then unread \"$entry\"; else printf '%s\\000' \"$entry\"; fi\n"
    "    done\n"
    "}\n"
    "unread .\n"
    "printf 'done\\000'";

constexpr double kLatestTime = 4102444800.0; // 2100-01-01 00:00:00 UTC

std::optional<qint64> strictInt64(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < QLatin1Char('0') || text.at(k) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An existence check in the same shell line as the change, so nothing is replaced. One pass of
// arg(): a "%1" inside the quoted name is never read as a marker.
QString refuseIfExists(const QString &quotedTarget)
{
    return QStringLiteral("if [ -e %1 ] || [ -L %1 ]; then exit %2; fi; ")
        .arg(quotedTarget, QString::number(ADBService::kTargetExistsExitCode));
}

CommandResult explainExisting(CommandResult result, const QString &target)
{
    if (result.exitCode == ADBService::kTargetExistsExitCode)
        result.stdErr = QStringLiteral("На устройстве уже есть «%1»; ничего не заменено").arg(target);
    return result;
}

// adb's arguments for one device shell line whose output is read as bytes.
QStringList shellArguments(const QString &serial, const QString &line)
{
    QStringList argv;
    if (!serial.isEmpty())
        argv << QStringLiteral("-s") << serial;
    argv << QStringLiteral("shell") << line;
    return argv;
}

// "cd PATH": not every device shell's cd takes "--", and a path that cannot begin with "-" needs none.
QString changeFolderCommand(const QString &path)
{
    const QString anchored = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("./") + path;
    return QStringLiteral("cd ") + shellQuote(anchored);
}

} // namespace

QString ADBService::deviceListingCommand(const QString &path)
{
    return changeFolderCommand(path) + QString::fromUtf8(kListingScript);
}

QString ADBService::missingListingToolsText(const QStringList &tools)
{
    const QString named = tools.size() == 1
                              ? QStringLiteral("команды ") + tools.first() + QStringLiteral(", которой")
                              : QStringLiteral("команд ") + tools.join(QStringLiteral(" и ")) + QStringLiteral(", которыми");
    return QStringLiteral("На Android нет ") + named +
           QStringLiteral(" файловый менеджер читает папки: нужен Android 6.0 или новее");
}

QString ADBService::unreadableFoldersCommand(const QString &path)
{
    return changeFolderCommand(path) + QString::fromUtf8(kUnreadableFoldersScript);
}

std::optional<QStringList> ADBService::parseUnreadableFolders(const QByteArray &output)
{
    QList<QByteArray> pieces = output.split('\0');
    // Every record ends with a NUL, the last one is "done".
    if (pieces.size() < 2 || !pieces.last().isEmpty() || pieces.at(pieces.size() - 2) != "done")
        return std::nullopt;
    pieces.resize(pieces.size() - 2);
    QStringList folders;
    for (const QByteArray &piece : pieces) {
        if (piece == ".")
            folders << QStringLiteral(".");
        else if (piece.startsWith("./") && piece.size() > 2)
            folders << QString::fromUtf8(piece.mid(2));
        else
            return std::nullopt;
    }
    return folders;
}

QCoro::Task<UnreadableDeviceFolders> ADBService::unreadableDeviceFolders(QString path, QString serial) const
{
    const QStringList argv = shellArguments(serial, unreadableFoldersCommand(path));
    const QString adb = executableURL;
    co_return co_await QtConcurrent::run(processThreadPool(), [adb, argv] {
        const RawCommandResult raw = runAdbRaw(adb, argv);
        UnreadableDeviceFolders answer;
        if (!raw.startError.isEmpty()) {
            answer.result = CommandResult{-1, QString(), raw.startError};
            return answer;
        }
        answer.result = CommandResult{raw.exitCode, QString(), QString::fromUtf8(raw.stdErr)};
        if (!answer.result.succeeded())
            return answer;
        if (const std::optional<QStringList> folders = parseUnreadableFolders(raw.stdOut)) {
            answer.folders = *folders;
            return answer;
        }
        // An answer cut short. A device without the shell protocol ends with 0 whatever happened
        // and writes its errors among the output: that text says why.
        answer.result.exitCode = 1;
        if (answer.result.stdErr.trimmed().isEmpty())
            answer.result.stdErr = QString::fromUtf8(raw.stdOut.left(400)).replace(QChar(0), QLatin1Char(' ')).trimmed();
        if (answer.result.stdErr.isEmpty())
            answer.result.stdErr = QStringLiteral("Android не ответил");
        return answer;
    });
}

QList<DeviceFileItem> ADBService::parseDeviceDirectoryListing(const QString &output, const QString &basePath)
{
    return parseDeviceDirectoryListing(output.toUtf8(), basePath);
}

QList<DeviceFileItem> ADBService::parseDeviceDirectoryListing(const QByteArray &output, const QString &basePath)
{
    // Split as bytes and decode record by record: a name that is not UTF-8 spoils only itself.
    const QList<QByteArray> pieces = output.split('\0');
    QList<DeviceFileItem> items;
    if (pieces.size() < 4)
        return items;

    QString base = basePath;
    while (base.startsWith(QLatin1Char('/')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString prefix = base.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + base + QLatin1Char('/');

    for (qsizetype i = 0; i + 4 <= pieces.size(); i += 4) {
        const QByteArray &kind = pieces.at(i);
        const QByteArray &rawName = pieces.at(i + 3);
        if (kind != "d" && kind != "f")
            continue;
        if (rawName.isEmpty() || rawName == "." || rawName == ".." || rawName.contains('/'))
            continue;
        DeviceFileItem item;
        if (const std::optional<QString> name = decodeUtf8Strict(rawName)) {
            item.name = *name;
            item.path = prefix + item.name;
        } else {
            item.name = QString::fromUtf8(rawName); // replacement characters where the bytes fail
            item.undecodableName = true;
            item.path = prefix + item.name + QChar(0) + QString::fromLatin1(rawName.toHex());
        }
        item.isDirectory = kind == "d";
        if (!item.isDirectory)
            item.size = strictInt64(QString::fromLatin1(pieces.at(i + 1)));
        bool ok = false;
        const QString timeText = QString::fromLatin1(pieces.at(i + 2));
        const double seconds = timeText.trimmed() == timeText ? timeText.toDouble(&ok) : 0.0;
        if (ok && seconds > 0 && seconds <= kLatestTime)
            item.modifiedAt = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
        items << item;
    }

    const std::vector<int> order = NameCollation::displayOrder(
        int(items.size()), [&](int i) { return items.at(i).isDirectory; }, [&](int i) { return items.at(i).name; });
    QList<DeviceFileItem> sorted;
    sorted.reserve(items.size());
    for (int i : order)
        sorted.append(std::move(items[i]));
    return sorted;
}

QCoro::Task<DeviceDirectoryListing> ADBService::listDeviceDirectory(QString path, QString serial) const
{
    const QStringList argv = shellArguments(serial, deviceListingCommand(path));
    const QString adb = executableURL;
    // Read undecoded: the parser decodes name by name. Parsing stays off the main thread, as a
    // folder may hold thousands of entries.
    co_return co_await QtConcurrent::run(processThreadPool(), [adb, argv, path] {
        const RawCommandResult raw = runAdbRaw(adb, argv);
        DeviceDirectoryListing listing;
        if (!raw.startError.isEmpty()) {
            listing.result = CommandResult{-1, QString(), raw.startError};
            return listing;
        }
        listing.result.exitCode = raw.exitCode;
        listing.result.stdErr = QString::fromUtf8(raw.stdErr);
        listing.result.stdOut = QString::fromUtf8(raw.stdOut);
        listing.missingTools = missingListingTools(raw.stdOut);
        if (listing.missingTools.contains(QStringLiteral("printf"))) {
            // Whatever the exit code said: an old device's shell reports none.
            listing.result = CommandResult{kMissingToolExitCode, QString(), missingListingToolsText(listing.missingTools)};
            return listing;
        }
        if (listing.result.succeeded())
            listing.items = parseDeviceDirectoryListing(raw.stdOut, path);
        return listing;
    });
}

QCoro::Task<CommandResult> ADBService::pushLocalItem(QString source, QString remotePath, QString serial) const
{
    // adb push replaces silently: look at the device first.
    const ADBService self = *this; // this value may be gone after the first wait
    const CommandResult check = co_await self.run({QStringLiteral("shell"), refuseIfExists(shellQuote(remotePath)) +
                                                                           QStringLiteral("exit 0")},
                                             serial);
    if (!check.succeeded())
        co_return explainExisting(check, remotePath);
    co_return co_await self.run({QStringLiteral("push"), source, remotePath}, serial);
}

QCoro::Task<CommandResult> ADBService::createDeviceDirectory(QString path, QString serial) const
{
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("mkdir -- ") + shellQuote(path)}, serial);
}

QCoro::Task<CommandResult> ADBService::moveDeviceItem(QString from, QString to, QString serial) const
{
    const QString target = shellQuote(to);
    const CommandResult result = co_await run(
        {QStringLiteral("shell"), refuseIfExists(target) + QStringLiteral("mv -- ") + shellQuote(from) +
                                      QLatin1Char(' ') + target},
        serial);
    co_return explainExisting(result, to);
}

QCoro::Task<CommandResult> ADBService::removeDeviceItem(QString path, QString serial) const
{
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("rm -rf -- ") + shellQuote(path)}, serial);
}
