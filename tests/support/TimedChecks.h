#pragma once

#include "MachineLoad.h"

#include <QString>

#include <iostream>
#include <string>

// Absolute time limits (a main-thread gap, a latency, a start-up time) hold for an optimised build
// as shipped. A sanitized or unoptimised (Debug) build runs our code several times slower: its
// tests print the figures, check everything else and leave those limits unjudged, saying so. A
// bound on a fast path's time (its CPU time too) also needs the machine otherwise idle: see
// judgeOnIdleMachine.
namespace TimedChecks {

inline constexpr bool judged =
#if defined(KESTREL_SANITIZED) || !defined(NDEBUG)
    false;
#else
    true;
#endif

inline const char *buildKind()
{
#if defined(KESTREL_SANITIZED)
    return "a sanitized build";
#else
    return "an unoptimised build";
#endif
}

// True when the limits are judged; otherwise prints that `what` is not judged in this build,
// and why (by default: no absolute time limit holds there).
inline bool judge(const std::string &what, const std::string &why = "no absolute time limit")
{
    if (!judged)
        std::cout << "[ not judged ] " << what << ": " << why << " in " << buildKind() << std::endl;
    return judged;
}

// True when the limits are judged in this build and the rest of the machine stayed idle while
// `load` measured; otherwise prints why `what` is not judged.
inline bool judgeOnIdleMachine(const std::string &what, const MachineLoad &load)
{
    if (!judge(what))
        return false;
    const std::optional<double> others = load.othersSinceStart();
    if (!others) {
        std::cout << "[ not judged ] " << what << ": this system does not say how busy the rest of the machine was"
                  << std::endl;
        return false;
    }
    const std::string busy = "the rest of the machine kept " + QString::number(*others, 'f', 1).toStdString()
                           + " CPUs busy meanwhile";
    if (*others >= MachineLoad::kIdleCpus) {
        std::cout << "[ not judged ] " << what << ": " << busy << std::endl;
        return false;
    }
    std::cout << "[ figure   ] " << what << " judged: " << busy << std::endl;
    return true;
}

// A virtual machine can stand still as a whole or a core at a time, held by its host, and a
// thread's CPU clock charges the stop to whatever code ran (DriftProbe sees the stops). A bound
// on a main-thread gap is judged where the machine never stood still this long.
inline constexpr qint64 kSteadyStopMs = 20;

// As judgeOnIdleMachine, and besides the machine itself never stood still for kSteadyStopMs or
// more while the gaps were measured (`longestStopMs`, from DriftProbe::machineStops).
inline bool judgeOnSteadyIdleMachine(const std::string &what, const MachineLoad &load, qint64 longestStopMs)
{
    if (!judge(what))
        return false;
    if (longestStopMs >= kSteadyStopMs) {
        std::cout << "[ not judged ] " << what << ": the machine itself stood still for up to " << longestStopMs
                  << " ms meanwhile (a virtual machine held by its host)" << std::endl;
        return false;
    }
    return judgeOnIdleMachine(what, load);
}

} // namespace TimedChecks
