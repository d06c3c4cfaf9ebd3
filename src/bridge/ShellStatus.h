#pragma once

#include "ProcessExecution.h"
#include "RawProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Runs adb with `arguments`; a device shell line ("shell" and its command, after an optional
// "-s SERIAL") tells its real exit status on every phone. Device shell lines run through here.
//
// A phone whose adbd predates the shell protocol (Android 6 and older: adb's "features" of the
// device lack "shell_v2") cannot report it: adb ends with 0 whatever the command did, the
// command's standard error arrives among its standard output, and the terminal the command runs
// in ends every line with CRLF. For such a phone the command runs in a subshell followed by a
// line that prints its status; the run is judged by that status, the line is removed and the
// terminal's line ends are undone. A run cut off before that line is a failure. Phones with the
// shell protocol get the command line unchanged. Blocking: call on the process pool.
CommandResult runAdb(const QString &adb, const QStringList &arguments, RunTimeout timeout = std::nullopt);
RawCommandResult runAdbRaw(const QString &adb, const QStringList &arguments, RunTimeout timeout = std::nullopt);

namespace ShellStatus {

// The command as it runs on a phone without the shell protocol.
QString withStatusLine(const QString &command);
// What a run of such a line answered: the command's status in place of adb's, its output
// without the status line and with the terminal's CRLF line ends undone. adb's own failure
// (no device, a time-out) stays as it was.
ChildRun read(ChildRun run);
// "features" as adb prints them: whether "shell_v2" is missing.
bool lacksShellProtocol(const QByteArray &features);
// Asks adb once per device and adb server (blocking); a device adb cannot answer for counts
// as lacking it, and is asked again next time.
bool deviceLacksShellProtocol(const QString &adb, const QString &serial);
// A device that left adb's list, or came back on a new connection, is asked again.
void forget(const QString &serial);

// The status line the subshell prints after the command.
inline constexpr char kStatusMarker[] = "kestrel-status:";

} // namespace ShellStatus
