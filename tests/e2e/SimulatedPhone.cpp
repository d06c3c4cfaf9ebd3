/*
 * Drives a Python simulator script in two steps: a one-shot run builds the phone's state folder,
 * then a long-running server serves it on a reserved loopback port. start reserves a port and
 * calls launch, trying up to three times; restart relaunches on the port already held. launch
 * waits for a ready file or for the process to exit. pause and resume send SIGSTOP and SIGCONT and
 * track the result in the paused flag. The remaining methods read the simulator's files under the
 * state folder, so every device-side check reads from disk rather than asking the simulator.
 */
#include "SimulatedPhone.h"

#include "E2eTools.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <csignal>

namespace {

// A file that is missing or cannot be opened gives an empty array, which the JSON readers turn
// into an empty array or object.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SimulatedPhone::SimulatedPhone(QString stateFolder) : folder(std::move(stateFolder)) {}

SimulatedPhone::~SimulatedPhone()
{
    stop();
}

bool SimulatedPhone::makeState(const QStringList &options, QString *error)
{
    QProcess make;
    make.start(E2eTools::python(),
               QStringList{E2eTools::phoneScript(), QStringLiteral("--make-state"), folder} + options);
    // Timing out, crashing or a nonzero exit each count as failure; stderr goes into the error.
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        *error = QStringLiteral("the phone's state was not made: ") + QString::fromUtf8(make.readAllStandardError());
        // The process is killed and waited for, so it is not left running when the QProcess is
        // destroyed.
        make.kill();
        make.waitForFinished();
        return false;
    }
    return true;
}

bool SimulatedPhone::start(const QStringList &options, QString *error)
{
    // The options are kept so that restart serves with the same ones.
    serveOptions = options;
    // A port taken between the reservation and the simulator's bind: take another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt replaces the port held before it; after three launches that fail, the last
        // launch's error is returned.
        portHeld = std::make_unique<LoopbackPort>();
        if (!portHeld->isValid()) {
            *error = QStringLiteral("no free loopback port");
            return false;
        }
        if (launch(error))
            return true;
    }
    return false;
}

bool SimulatedPhone::restart(QString *error)
{
    stop();
    // Only start sets portHeld, so restart before start fails, and a restart reuses the same port.
    if (!portHeld) {
        *error = QStringLiteral("the phone was never started");
        return false;
    }
    return launch(error);
}

bool SimulatedPhone::launch(QString *error)
{
    // For folder ".../phone-1" on port 40123, the ready file is ".../phone-1.ready-40123".
    const QString readyFile = folder + QStringLiteral(".ready-%1").arg(port());
    QFile::remove(readyFile); // left by an earlier run on this port
    process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    // The log is opened in append mode, so a restart keeps the earlier output.
    process->setStandardErrorFile(folder + QStringLiteral(".log"), QIODevice::Append);
    // Time limits of its own: the phone goes away even if this process is killed.
    process->start(E2eTools::python(),
                   QStringList{E2eTools::phoneScript(), QStringLiteral("--state"), folder, QStringLiteral("--port"),
                               QString::number(port()), QStringLiteral("--max-seconds"), QStringLiteral("300"),
                               QStringLiteral("--idle-timeout"), QStringLiteral("120"), QStringLiteral("--ready-file"),
                               readyFile, QStringLiteral("-v")}
                       + serveOptions);
    if (!process->waitForStarted(30000)) {
        *error = QStringLiteral("the simulator did not start: ") + process->errorString();
        return false;
    }
    // The wait also ends early if the simulator exits.
    const bool listening = waitUntil([&] {
        return QFileInfo::exists(readyFile) || process->state() == QProcess::NotRunning;
    }, 60000);
    // A ready file from a simulator that has since exited still counts as failure.
    if (listening && process->state() != QProcess::NotRunning)
        return true;
    stop();
    *error = QStringLiteral("the simulator did not listen on %1: %2")
                 .arg(port())
                 .arg(QString::fromUtf8(readAll(folder + QStringLiteral(".log"))).right(2000));
    return false;
}

void SimulatedPhone::pause()
{
    // The flag is set only when the signal was delivered, so a second pause does nothing.
    if (isRunning() && !paused && ::kill(pid_t(process->processId()), SIGSTOP) == 0)
        paused = true;
}

void SimulatedPhone::resume()
{
    if (paused && isRunning())
        ::kill(pid_t(process->processId()), SIGCONT);
    // The flag is cleared even when the process has already ended.
    paused = false;
}

void SimulatedPhone::stop()
{
    if (!process)
        return;
    resume(); // a stopped simulator would take its SIGTERM only once it goes on
    if (process->state() != QProcess::NotRunning) {
        process->terminate(); // SIGTERM: the simulator ends its shells first
        // The simulator gets 30 s to end after SIGTERM, then SIGKILL and up to 10 s more.
        if (!process->waitForFinished(30000)) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    // After the reset, isRunning is false and pause and resume do nothing.
    process.reset();
}

QJsonArray SimulatedPhone::packages() const
{
    return QJsonDocument::fromJson(readAll(folder + QStringLiteral("/packages.json"))).array();
}

QJsonObject SimulatedPhone::package(const QString &name) const
{
    // Returns the first entry whose "name" matches.
    for (const QJsonValue &value : packages())
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject();
    return {};
}

QJsonObject SimulatedPhone::device() const
{
    return QJsonDocument::fromJson(readAll(folder + QStringLiteral("/device.json"))).object();
}

QStringList SimulatedPhone::services() const
{
    QStringList names;
    // Each non-blank line is one JSON object; a line that does not parse still adds an empty name.
    for (const QByteArray &line : readAll(folder + QStringLiteral("/log/services.log")).split('\n'))
        if (!line.trimmed().isEmpty())
            names << QJsonDocument::fromJson(line).object().value(QStringLiteral("service")).toString();
    return names;
}

QStringList SimulatedPhone::shellCommands() const
{
    QStringList commands;
    for (const QString &service : services()) {
        // "shell,v2,raw:pm list packages" gives "pm list packages" and "exec:cmd" gives "cmd"; a
        // service without a colon adds nothing.
        if (!service.startsWith(QStringLiteral("shell")) && !service.startsWith(QStringLiteral("exec:")))
            continue;
        const qsizetype colon = service.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            commands << service.mid(colon + 1);
    }
    return commands;
}

QString SimulatedPhone::storagePath(const QString &devicePath) const
{
    QString path = devicePath;
    // "/sdcard/Download/a.apk" becomes "<folder>/fs/storage/emulated/0/Download/a.apk".
    if (path.startsWith(QStringLiteral("/sdcard")))
        path.replace(0, int(qstrlen("/sdcard")), QStringLiteral("/storage/emulated/0"));
    return folder + QStringLiteral("/fs") + path;
}
