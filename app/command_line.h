#pragma once
// The conventions of the command line every mode of ninerun shares: its exit codes, how a
// wrong option is reported and how loud the log is.

#include <string>

#include "engine/core/log.h"

namespace nr {

// What the executable's exit status means; --help and the README list the same.
enum ExitCode : int
{
    kExitOk = 0,
    kExitFailed = 1,         // the run could not write what it was asked to (screenshot, record)
    kExitUsage = 2,          // a wrong option or value, a scene or assets folder that does not load
    kExitReplayDiffers = 3,  // a replay ended differently from its record
    kExitRunNotSaved = 4,    // a finished run could not be stored in the save (a journal keeps it)
};

// The footer of --help: the exit codes above, one a line.
std::string ExitCodesHelp();

// Prints "ninerun: error: <what>" and a hint to --help on stderr; returns kExitUsage, so a
// caller can `return UsageError(...)`. Every wrong option goes through here.
int UsageError(std::string what);

// The log threshold --verbose and --quiet ask for (both: the last word is --quiet's).
LogLevel LogLevelFor(bool verbose, bool quiet);

}  // namespace nr
