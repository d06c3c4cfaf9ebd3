#include "FastbootService.h"

#include "ADBService.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

QStringList splitLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x0B\\x0C\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(breaks, Qt::SkipEmptyParts);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString withoutLeadingBlanks(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.mid(start);
}

QString trimBlanks(QString text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QStringList serialSelection(const std::optional<QString> &serial)
{
    if (serial && !serial->isEmpty())
        return {QStringLiteral("-s"), *serial};
    return {};
}

} // namespace

QList<FastbootDevice> ADBService::parseFastbootDevices(const QString &output)
{
    // fastboot writes a device as its serial, a tab and the name of its interface, which is the mode:
    // "fastboot", "fastbootd", or what the bootloader calls it ("Android Fastboot" on U-Boot). Its
    // messages and errors hold no tab. Lines padded with blanks instead only count with a known mode.
    static const QSet<QString> modes{QStringLiteral("fastboot"), QStringLiteral("fastbootd"),
                                     QStringLiteral("bootloader")};
    QList<FastbootDevice> devices;
    for (const QString &line : splitLines(output)) {
        if (line.contains(QStringLiteral("no permissions")))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QString serial = line.left(tab).trimmed();
            const QString mode = line.mid(tab + 1).simplified();
            if (!serial.isEmpty() && !mode.isEmpty()) {
                devices << FastbootDevice{serial, mode};
                continue;
            }
        }
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 2 || !modes.contains(fields.at(1)))
            continue;
        devices << FastbootDevice{fields.at(0), fields.at(1)};
    }
    return devices;
}

bool ADBService::fastbootReportsNoPermissions(const QString &output)
{
    return output.contains(QStringLiteral("no permissions"));
}

QList<FastbootVariable> ADBService::parseFastbootVariables(const QString &output)
{
    // Variables that carry a partition or slot between their name and value.
    static const QSet<QString> perPartition{
        QStringLiteral("partition-size"), QStringLiteral("partition-type"), QStringLiteral("has-slot"),
        QStringLiteral("is-logical"),     QStringLiteral("slot-successful"), QStringLiteral("slot-unbootable"),
        QStringLiteral("slot-retry-count")};
    static const QString prefix = QStringLiteral("(bootloader)");
    // A bootloader's answer is short, so some (Motorola's) print a long value as numbered pieces:
    // "kernel.version[0]: Linux version …", "kernel.version[1]: …".
    static const QRegularExpression pieceName(QStringLiteral("^(.+)\\[([0-9]{1,9})\\]$"));

    // A pieced value stands where its first piece came; its pieces join in the order of their numbers.
    struct Pieced {
        qsizetype at = 0;
        QMap<int, QString> parts;
    };
    QList<FastbootVariable> pairs;
    QHash<QString, Pieced> pieced;
    for (const QString &rawLine : splitLines(output)) {
        // Only the start is trimmed here: a piece keeps the blanks it ends with.
        QString line = withoutLeadingBlanks(rawLine);
        if (!line.startsWith(prefix))
            continue;
        line = withoutLeadingBlanks(line.mid(prefix.size()));
        qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (perPartition.contains(trimBlanks(line.left(colon)))) {
            const qsizetype next = line.indexOf(QLatin1Char(':'), colon + 1);
            if (next > colon + 1)
                colon = next;
        }
        const QString key = trimBlanks(line.left(colon));
        if (const QRegularExpressionMatch piece = pieceName.match(key); piece.hasMatch()) {
            // One blank parts name and piece; any further blank is the value's own.
            QString text = line.mid(colon + 1);
            if (text.startsWith(QLatin1Char(' ')))
                text.remove(0, 1);
            const QString name = piece.captured(1);
            if (!pieced.contains(name)) {
                pieced.insert(name, Pieced{pairs.size(), {}});
                pairs << FastbootVariable{name, QString()};
            }
            QMap<int, QString> &parts = pieced[name].parts;
            const int number = piece.captured(2).toInt();
            if (!parts.contains(number)) // a repeated piece keeps its first text
                parts.insert(number, text);
            continue;
        }
        const QString value = trimBlanks(line.mid(colon + 1));
        if (key.isEmpty() || value.isEmpty() || key == QStringLiteral("all"))
            continue;
        pairs << FastbootVariable{key, value};
    }
    if (pieced.isEmpty())
        return pairs;
    for (const Pieced &value : std::as_const(pieced)) {
        QString joined;
        for (const QString &part : value.parts)
            joined += part;
        pairs[value.at].value = trimBlanks(joined); // the whole value trims as one printed whole would
    }
    pairs.removeIf([](const FastbootVariable &pair) { return pair.value.isEmpty() || pair.key == QStringLiteral("all"); });
    return pairs;
}

QCoro::Task<CommandResult> FastbootService::run(QStringList arguments, RunTimeout timeout) const
{
    co_return co_await runProcessAsync(executableURL, arguments, timeout);
}

QCoro::Task<FastbootDeviceList> FastbootService::devices() const
{
    FastbootDeviceList list;
    list.result = co_await run({QStringLiteral("devices")}, devicesTimeout);
    list.devices = ADBService::parseFastbootDevices(list.result.combinedOutput());
    co_return list;
}

QCoro::Task<FastbootVariableList> FastbootService::variables(std::optional<QString> serial) const
{
    FastbootVariableList list;
    QStringList args = serialSelection(serial);
    args << QStringLiteral("getvar") << QStringLiteral("all");
    list.result = co_await run(args, variablesTimeout);
    list.pairs = ADBService::parseFastbootVariables(list.result.combinedOutput());
    co_return list;
}

QCoro::Task<CommandResult> FastbootService::reboot(std::optional<QString> target, std::optional<QString> serial) const
{
    QStringList args = serialSelection(serial);
    args << QStringLiteral("reboot");
    if (target)
        args << *target;
    co_return co_await run(args, rebootTimeout);
}
