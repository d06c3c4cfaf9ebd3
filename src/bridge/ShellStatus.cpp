#include "ShellStatus.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Where "shell" stands in adb's arguments when they run one command on the device; none for
// every other run, and for an interactive shell or one with options of adb's own.
std::optional<qsizetype> shellWordAt(const QStringList &arguments)
{
    const qsizetype at = arguments.value(0) == QLatin1String("-s") ? 2 : 0;
    if (at + 1 < arguments.size() && arguments.at(at) == QLatin1String("shell") &&
        !arguments.at(at + 1).startsWith(QLatin1Char('-')))
        return at;
    return std::nullopt;
}

// What adb said of each device, per adb tool and server: a serial names another device on
// another server. Kept for the life of the process, forgotten per serial.
struct KnownDevices {
    std::mutex mutex;
    QHash<QString, QHash<QString, bool>> lacksProtocol; // serial → (adb and server → lacks)
};

KnownDevices &knownDevices()
{
    static KnownDevices *known = new KnownDevices;
    return *known;
}

QString serverKey(const QString &adb)
{
    return adb + QLatin1Char('\n') + qEnvironmentVariable("ANDROID_ADB_SERVER_PORT") + QLatin1Char('\n') +
           qEnvironmentVariable("ADB_SERVER_SOCKET");
}

ChildRun runAdbChild(const QString &adb, const QStringList &arguments, RunTimeout timeout)
{
    const std::optional<qsizetype> at = shellWordAt(arguments);
    const QString serial = at == 2 ? arguments.at(1) : QString();
    if (!at || !ShellStatus::deviceLacksShellProtocol(adb, serial))
        return runChild(adb, arguments, timeout);
    // adb joins the words of a shell command with blanks; so does this.
    QStringList line = arguments.mid(0, *at + 1);
    line << ShellStatus::withStatusLine(arguments.mid(*at + 1).join(QLatin1Char(' ')));
    return ShellStatus::read(runChild(adb, line, timeout));
}

} // namespace

CommandResult runAdb(const QString &adb, const QStringList &arguments, RunTimeout timeout)
{
    return commandResult(runAdbChild(adb, arguments, timeout), timeout);
}

RawCommandResult runAdbRaw(const QString &adb, const QStringList &arguments, RunTimeout timeout)
{
    return rawCommandResult(runAdbChild(adb, arguments, timeout), timeout);
}

namespace ShellStatus {

QString withStatusLine(const QString &command)
{
    // A subshell, so the command's own "exit N" is the status the line prints; the line break
    // ends a comment the command may close with; the blank keeps "((" from reading as arithmetic.
    return QStringLiteral("( %1\n); echo %2$?").arg(command, QLatin1String(kStatusMarker));
}

ChildRun read(ChildRun run)
{
    if (!run.startError.isEmpty())
        return run;
    // The terminal wrote every "\n" as "\r\n": this undoes exactly that.
    run.stdOut.replace("\r\n", "\n");
    std::optional<int> status;
    const qsizetype at = run.stdOut.lastIndexOf(kStatusMarker);
    if (at >= 0) {
        QByteArray digits = run.stdOut.mid(at + qsizetype(std::strlen(kStatusMarker)));
        if (digits.endsWith('\n'))
            digits.chop(1);
        const bool plain = !digits.isEmpty() && digits.size() <= 3 &&
                           std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
        if (plain) {
            status = digits.toInt();
            run.stdOut.truncate(at);
        }
    }
    if (run.exitCode != 0 || run.timedOut)
        return run; // adb's own failure says more
    if (status) {
        run.exitCode = *status;
    } else {
        run.exitCode = -1;
        if (!run.stdErr.isEmpty() && !run.stdErr.endsWith('\n'))
            run.stdErr += '\n';
        run.stdErr += QStringLiteral("Android не сообщил, чем закончилась команда: ответ оборван").toUtf8();
    }
    return run;
}

bool lacksShellProtocol(const QByteArray &features)
{
    for (const QByteArray &feature : features.split('\n'))
        if (feature.trimmed() == "shell_v2")
            return false;
    return true;
}

bool deviceLacksShellProtocol(const QString &adb, const QString &serial)
{
    const QString server = serverKey(adb);
    KnownDevices &known = knownDevices();
    {
        const std::lock_guard lock(known.mutex);
        const auto device = known.lacksProtocol.constFind(serial);
        if (device != known.lacksProtocol.cend() && device->contains(server))
            return device->value(server);
    }
    QStringList arguments;
    if (!serial.isEmpty())
        arguments << QStringLiteral("-s") << serial;
    arguments << QStringLiteral("features");
    // The adb server answers from what the device said on connecting: no shell runs for it.
    const ChildRun run = runChild(adb, arguments, 10s);
    if (run.exitCode != 0 || !run.startError.isEmpty())
        return true; // the status line does no harm where the protocol is there after all
    const bool lacks = lacksShellProtocol(run.stdOut);
    const std::lock_guard lock(known.mutex);
    known.lacksProtocol[serial].insert(server, lacks);
    return lacks;
}

void forget(const QString &serial)
{
    KnownDevices &known = knownDevices();
    const std::lock_guard lock(known.mutex);
    known.lacksProtocol.remove(serial);
}

} // namespace ShellStatus
