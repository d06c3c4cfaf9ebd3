#pragma once

#include "CommandResult.h"

#include <QStringList>

#include <functional>

// What the pulls to the computer are writing. adb removes its partial file when a pull fails by
// itself, never when it is ended: a pull the application's end cut off would leave a file cut
// short under the name the user expects. Every pull writes to a free name chosen for it, so what
// lies there is that pull's own.
namespace PullDestinations {

// Runs `run` (blocking, on the process pool): a pull that writes `destination`. One that did not
// succeed while the application was ending stays listed as unfinished; any other is its
// caller's to judge.
CommandResult pull(const QString &destination, const std::function<CommandResult()> &run);

// For the application's end, once its runs have ended: removes what the unfinished pulls wrote
// (a file, or a folder with all it holds) and returns their destinations. Pulls that finished
// are never touched.
QStringList removeUnfinished();

} // namespace PullDestinations
