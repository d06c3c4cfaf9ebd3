// Small fixed commands: the adb server, network links, screen, keys and app start/stop.
#include "ADBService.h"
#include "PackageName.h"

#include <QRegularExpression>

namespace {

// Builds the result of a command that was refused before anything ran: exit code -1, no output,
// and the message as the error text.
CommandResult refusal(const QString &message)
{
    return CommandResult{-1, QString(), message};
}

// A CR LF pair counts as one break, and any other Unicode line terminator counts alone. Empty
// lines are dropped, so "a\r\n\r\nb" gives ["a", "b"].
QStringList splitLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x0B\\x0C\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(breaks, Qt::SkipEmptyParts);
}

// Any run of whitespace separates words, and leading or trailing whitespace yields no empty word,
// so "  a  b " gives ["a", "b"].
QStringList splitWords(const QString &line)
{
    return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool isIPv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    // The digit loop alone decides what counts as a number, so toInt only ever sees plain digits.
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

} // namespace

// Width and height are each one to five digits joined by a lower-case "x", as in "1080x2400". The
// values are not bounded here, so "0x0" passes.
bool ADBService::isValidScreenSize(const QString &size)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,5}x[0-9]{1,5}$"));
    return pattern.match(size).hasMatch();
}

bool ADBService::isValidKeyCode(const QString &keyCode)
{
    // A number or a key name, with or without its prefix ("KEYCODE_HOME", "HOME"): the device
    // takes all of them, and none can carry anything the device shell reads as syntax. Key
    // names are upper case; a lower-case one names no key.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9_]{1,64}$"));
    return pattern.match(keyCode).hasMatch();
}

bool ADBService::isValidNetworkAddress(const QString &address)
{
    // host[:port]; the host is a name or an IPv4 address (mDNS service names carry "_").
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]{0,252})(:([0-9]{1,5}))?$"));
    const auto match = pattern.match(address);
    if (!match.hasMatch())
        return false;
    return match.captured(3).isEmpty() || (match.captured(3).toInt() >= 1 && match.captured(3).toInt() <= 65535);
}

bool ADBService::connectionEstablished(const CommandResult &result)
{
    if (!result.succeeded())
        return false;
    const QString text = result.combinedOutput();
    return text.contains(QStringLiteral("connected to"));
}

bool ADBService::pairingSucceeded(const CommandResult &result)
{
    return result.succeeded() && result.combinedOutput().contains(QStringLiteral("Successfully paired to"));
}

std::optional<QString> ADBService::parseDeviceIPAddress(const QString &ipRouteOutput)
{
    std::optional<QString> first;
    for (const QString &line : splitLines(ipRouteOutput)) {
        const QStringList words = splitWords(line);
        const qsizetype src = words.indexOf(QStringLiteral("src"));
        if (src < 0 || src + 1 >= words.size())
            continue;
        const QString &address = words.at(src + 1);
        if (!isIPv4(address))
            continue;
        // The Wi-Fi interface decides when there is one; mobile data or a VPN may come first.
        const qsizetype dev = words.indexOf(QStringLiteral("dev"));
        if (dev >= 0 && dev + 1 < words.size() && words.at(dev + 1).startsWith(QStringLiteral("wlan")))
            return address;
        if (!first)
            first = address;
    }
    return first;
}

// After trimming, only an optional sign and digits are accepted, so text such as "null" gives
// nullopt. A number too large for qint64 also gives nullopt, because toLongLong reports the
// failure.
std::optional<qint64> ADBService::parseScreenTimeout(const QString &output)
{
    const QString text = output.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Returns the first non-empty stdout line, with tabs and Unicode space separators (the no-break
// space included) stripped from both ends. A failed run or empty output gives nullopt.
QCoro::Task<std::optional<QString>> ADBService::version() const
{
    const CommandResult result = co_await run({QStringLiteral("version")});
    if (!result.succeeded())
        co_return std::nullopt;
    const QStringList lines = splitLines(result.stdOut);
    if (lines.isEmpty())
        co_return std::nullopt;
    QString line = lines.first();
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (!line.isEmpty() && blank(line.front()))
        line.remove(0, 1);
    while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
    co_return line;
}

QCoro::Task<CommandResult> ADBService::restartServer() const
{
    const ADBService self = *this; // this value may be gone after the first wait
    co_await self.run({QStringLiteral("kill-server")});
    // The kill-server result is ignored, so a server that was not running does not stop the
    // restart; only start-server decides the outcome.
    co_return co_await self.run({QStringLiteral("start-server")});
}

QCoro::Task<CommandResult> ADBService::connect(QString address) const
{
    if (!isValidNetworkAddress(address))
        co_return refusal(QStringLiteral("Неверный адрес «%1»: нужен адрес вида хост или хост:порт").arg(address));
    co_return co_await run({QStringLiteral("connect"), address});
}

QCoro::Task<CommandResult> ADBService::disconnect(QString address) const
{
    // A bare "disconnect" would drop every network device.
    if (!isValidNetworkAddress(address))
        co_return refusal(QStringLiteral("Неверный адрес «%1»: нужен адрес вида хост или хост:порт").arg(address));
    // The address is checked first, so it is never empty and never anything but host[:port].
    co_return co_await run({QStringLiteral("disconnect"), address});
}

QCoro::Task<CommandResult> ADBService::pair(QString address, QString code) const
{
    if (!isValidNetworkAddress(address))
        co_return refusal(QStringLiteral("Неверный адрес «%1»: нужен адрес вида хост:порт").arg(address));
    // The pairing code goes to adb as its own argument, unchecked.
    co_return co_await run({QStringLiteral("pair"), address, code});
}

QCoro::Task<CommandResult> ADBService::enableWirelessMode(QString serial, int port) const
{
    // The port goes as decimal text and is not range-checked here.
    co_return co_await run({QStringLiteral("tcpip"), QString::number(port)}, serial);
}

QCoro::Task<std::optional<QString>> ADBService::deviceIPAddress(QString serial) const
{
    // "ip route" is one argument, which the device shell splits into the command and its argument.
    const CommandResult result = co_await run({QStringLiteral("shell"), QStringLiteral("ip route")}, serial);
    if (!result.succeeded())
        co_return std::nullopt;
    co_return parseDeviceIPAddress(result.stdOut);
}

QCoro::Task<CommandResult> ADBService::setScreenSize(QString size, QString serial) const
{
    if (!isValidScreenSize(size))
        co_return refusal(QStringLiteral("Неверное разрешение «%1»: нужно ширина x высота, например 1080x2400").arg(size));
    // The size reaches the device shell line only after validation, so it holds nothing but digits
    // and "x".
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("wm"), QStringLiteral("size"), size}, serial);
}

QCoro::Task<CommandResult> ADBService::resetScreenSize(QString serial) const
{
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("wm"), QStringLiteral("size"),
                            QStringLiteral("reset")},
                           serial);
}

QCoro::Task<CommandResult> ADBService::setScreenDensity(int density, QString serial) const
{
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("wm"), QStringLiteral("density"),
                            QString::number(density)},
                           serial);
}

QCoro::Task<CommandResult> ADBService::resetScreenDensity(QString serial) const
{
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("wm"), QStringLiteral("density"),
                            QStringLiteral("reset")},
                           serial);
}

QCoro::Task<CommandResult> ADBService::setScreenTimeout(qint64 milliseconds, QString serial) const
{
    // The timeout goes as decimal milliseconds; a negative value is passed as it is.
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("settings"), QStringLiteral("put"),
                            QStringLiteral("system"), QStringLiteral("screen_off_timeout"),
                            QString::number(milliseconds)},
                           serial);
}

QCoro::Task<std::optional<qint64>> ADBService::readScreenTimeout(QString serial) const
{
    const CommandResult result = co_await run({QStringLiteral("shell"), QStringLiteral("settings"),
                                               QStringLiteral("get"), QStringLiteral("system"),
                                               QStringLiteral("screen_off_timeout")},
                                              serial);
    // A failed run and unreadable output both give nullopt, so the caller cannot tell them apart.
    if (!result.succeeded())
        co_return std::nullopt;
    co_return parseScreenTimeout(result.stdOut);
}

QCoro::Task<CommandResult> ADBService::sendKeyEvent(QString keyCode, QString serial) const
{
    if (!isValidKeyCode(keyCode))
        co_return refusal(
            QStringLiteral("Неверный код клавиши «%1»: нужно число или имя из заглавных латинских букв, цифр и «_»").arg(keyCode));
    // Validation has limited keyCode to upper-case letters, digits and "_", so the shell reads it
    // as a single word.
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("input"), QStringLiteral("keyevent"), keyCode},
                           serial);
}

QCoro::Task<CommandResult> ADBService::launchPackage(QString packageName, QString serial) const
{
    if (!isValidPackageName(packageName))
        co_return invalidPackageNameResult(packageName);
    // monkey sends one event restricted to the package and its launcher category, which opens the
    // app's launcher activity. The package name is validated first.
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("monkey"), QStringLiteral("-p"), packageName,
                            QStringLiteral("-c"), QStringLiteral("android.intent.category.LAUNCHER"),
                            QStringLiteral("1")},
                           serial);
}

QCoro::Task<CommandResult> ADBService::forceStopPackage(QString packageName, QString serial) const
{
    if (!isValidPackageName(packageName))
        co_return invalidPackageNameResult(packageName);
    // The package name is validated before it reaches the device shell line.
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("force-stop"), packageName},
                           serial);
}
