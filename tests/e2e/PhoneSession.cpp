/*
 * Builds an isolated world for one end-to-end test: a temporary folder named from the run marker,
 * a private adb server, numbered simulated phones and an application model with its own settings
 * file. Every environment change goes through setEnvironment, which records the previous value so
 * shutdown can undo it. shutdown tears things down in a fixed order: the model and its settings,
 * then any adb runs of the application still going, then the adb server, then the phones, and
 * finally the environment in reverse order. The destructor calls shutdown, and a second call finds
 * nothing left to do.
 */
#include "PhoneSession.h"

#include "E2eTools.h"
#include "ProcessSweep.h"

#include "bridge/ProcessExecution.h"

#include <QDebug>
#include <QDir>
#include <QThreadPool>

#include <csignal>
#include <unistd.h>

namespace {
// runMarker caches the marker on its first call, so setRunName has no effect after that.
const char *runName = "e2e";
}

void PhoneSession::setRunName(const char *name) { runName = name; }

// With TMPDIR=/tmp, run name "e2e" and parent pid 4242, the marker is "/tmp/kestrel-e2e-4242-".
QByteArray PhoneSession::runMarker()
{
    // Taken once, before TMPDIR points into a session's folder.
    static const QByteArray marker =
        (QDir::tempPath() + QStringLiteral("/kestrel-%1-%2-").arg(QLatin1String(runName)).arg(getppid())).toUtf8();
    return marker;
}

// QTemporaryDir replaces the XXXXXX with random characters, so the folder path, and with it
// marker(), always begins with runMarker(); the subfolders are made only when the folder was
// created.
PhoneSession::PhoneSession() : folder(QString::fromUtf8(runMarker()) + QStringLiteral("XXXXXX"))
{
    if (folder.isValid()) {
        QDir().mkpath(path(QStringLiteral("home")));
        QDir().mkpath(path(QStringLiteral("tmp")));
    }
}

PhoneSession::~PhoneSession()
{
    shutdown();
}

QString PhoneSession::path(const QString &relative) const
{
    // An empty relative path gives the folder itself; path("home") gives "<folder>/home".
    return relative.isEmpty() ? folder.path() : folder.path() + QLatin1Char('/') + relative;
}

void PhoneSession::setEnvironment(const char *name, const QByteArray &value)
{
    // Every call is recorded, repeated names included; shutdown restores the records last to
    // first, so a name's first saved value is the one left at the end.
    savedEnvironment.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                              : std::nullopt});
    // Only a null QByteArray unsets; an empty but non-null value sets the variable to the empty
    // string.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

bool PhoneSession::startAdbServer(QString *error)
{
    serverPort = std::make_unique<LoopbackPort>();
    // The port is reserved before any environment change, so a failure here leaves the environment
    // as it was.
    if (!serverPort->isValid()) {
        *error = QStringLiteral("no free loopback port for the adb server");
        return false;
    }
    // Everything adb and the model start from here on inherits these.
    setEnvironment("ANDROID_ADB_SERVER_PORT", QByteArray::number(serverPort->number()));
    setEnvironment("ADB_LOCAL_TRANSPORT_MAX_PORT", "5553"); // no emulator scan of 5555 and up
    setEnvironment("HOME", path(QStringLiteral("home")).toUtf8()); // adb keeps its key in ~/.android
    // QDir::tempPath follows TMPDIR from here on, but the constructor has already fixed runMarker,
    // so the marker does not change.
    setEnvironment("TMPDIR", path(QStringLiteral("tmp")).toUtf8());
    // Each of these is unset, so only the port set above decides which server and devices adb
    // sees.
    for (const char *name : {"ADB_SERVER_SOCKET", "ANDROID_ADB_SERVER_ADDRESS", "ANDROID_SERIAL", "ADB_VENDOR_KEYS"})
        setEnvironment(name, QByteArray());

    // start-server inherits the environment set above, so the server runs on the reserved port.
    const CommandResult started = adb({QStringLiteral("start-server")});
    if (!started.succeeded()) {
        *error = QStringLiteral("the private adb server did not start: ") + started.combinedOutput();
        return false;
    }
    return true;
}

SimulatedPhone *PhoneSession::addPhone(const QStringList &makeOptions, const QStringList &serveOptions,
                                       QString *error)
{
    // Phones are numbered from the count kept so far, so the first is "phone-1". A phone that
    // fails is dropped and stopped by its destructor, and the next attempt reuses its folder name.
    auto phone = std::make_unique<SimulatedPhone>(path(QStringLiteral("phone-%1").arg(phones.size() + 1)));
    if (!phone->makeState(makeOptions, error) || !phone->start(serveOptions, error))
        return nullptr;
    phones.push_back(std::move(phone));
    return phones.back().get();
}

CommandResult PhoneSession::adb(const QStringList &arguments, int timeoutMs) const
{
    // The timeout defaults to 30000 ms.
    return runProcess(E2eTools::adb(), arguments, std::chrono::milliseconds(timeoutMs));
}

bool PhoneSession::connect(const SimulatedPhone &phone, QString *error) const
{
    const CommandResult linked = adb({QStringLiteral("connect"), phone.serial()});
    if (linked.stdOut.contains(QStringLiteral("connected to ") + phone.serial()))
        return true;
    *error = QStringLiteral("adb connect %1: %2").arg(phone.serial(), linked.combinedOutput());
    return false;
}

void PhoneSession::useHomeFolders()
{
    for (const auto &[name, folder] : {std::pair("XDG_CONFIG_HOME", ".config"), std::pair("XDG_DATA_HOME", ".local/share"),
                                       std::pair("XDG_CACHE_HOME", ".cache")}) {
        // For example, XDG_CONFIG_HOME becomes "<folder>/home/.config", and the folder is created
        // before the variable is set.
        const QString where = path(QStringLiteral("home/") + QLatin1String(folder));
        QDir().mkpath(where);
        setEnvironment(name, where.toUtf8());
    }
}

AppModel &PhoneSession::makeModel(bool monitor, std::chrono::milliseconds monitorInterval)
{
    // The model gets a raw pointer to these settings, which is why shutdown resets the model
    // before the settings.
    settings = std::make_unique<QSettings>(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    appModel = std::make_unique<AppModel>(settings.get(), ADBService(E2eTools::adb()), false, monitor,
                                          quint64(std::chrono::nanoseconds(monitorInterval).count()),
                                          ToolSearchEnvironment{});
    return *appModel;
}

void PhoneSession::endApplicationRuns() const
{
    // The application's adb runs end with it, as main ends them: a folder's listing or a copy has
    // no time limit of its own and waits without end on a phone that stopped answering, and the
    // session's end would wait on it as long. They end before "kill-server", after which a run
    // would start a new server.
    if (processThreadPool()->waitForDone(2000))
        return;
    QList<MarkedProcess> runs;
    const QString client = E2eTools::adb() + QLatin1Char(' ');
    // A leftover run is an adb client process carrying this session's marker; command lines
    // containing "fork-server" are the server itself and are skipped.
    for (const MarkedProcess &p : processesMarkedWith(marker()))
        if (p.commandLine.startsWith(client) && !p.commandLine.contains(QStringLiteral("fork-server")))
            runs << p;
    qWarning().noquote() << "adb runs of the application still under way 2 s after its end, now ended:\n"
                                + describe(runs);
    for (const MarkedProcess &p : runs)
        ::kill(p.pid, SIGKILL); // our own children: each is reaped by the run that waits for it
    // After the kills, the pool gets up to 30 s more to finish its tasks.
    if (!processThreadPool()->waitForDone(30000))
        qWarning("work on the process pool still under way 30 s after its adb runs were ended");
}

void PhoneSession::shutdown()
{
    // The model goes first so it stops using the settings and starting new adb runs.
    appModel.reset();
    settings.reset();
    endApplicationRuns();
    if (serverPort) {
        const CommandResult killed = adb({QStringLiteral("kill-server")});
        if (!killed.succeeded())
            qWarning("adb kill-server: %d %s", killed.exitCode, qPrintable(killed.combinedOutput()));
        serverPort.reset();
    }
    for (auto &phone : phones)
        phone->stop();
    phones.clear();
    // Values are restored last to first, undoing repeated settings of one name in order.
    while (!savedEnvironment.isEmpty()) {
        const auto [name, value] = savedEnvironment.takeLast();
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}
