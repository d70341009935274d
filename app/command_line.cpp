/*
 * Gives every mode the same help footer, error line with its exit code, and log threshold, keeping
 * no state between calls.
 */
#include "app/command_line.h"

#include <cctype>
#include <cstdio>

namespace nr {

std::string ExitCodesHelp()
{
    return "Exit status:\n"
           "  0  the run ended normally\n"
           "  1  a screenshot or record could not be written\n"
           "  2  a wrong option or value, or a scene, settings or assets folder that does not "
           "load\n"
           "  3  a replay ended differently from its record\n"
           "  4  a finished run could not be stored in the save (it is kept for the next start)\n";
}

// Only a capital with no second capital after it is lowered: "Unknown option" becomes "unknown
// option", while "SDL failed" keeps its abbreviation. An empty message passes through unchanged.
int UsageError(std::string what)
{
    // CLI11's messages start a sentence; after "error:" they read on as one line.
    if (!what.empty() && std::isupper(static_cast<unsigned char>(what[0])) &&
        !(what.size() > 1 && std::isupper(static_cast<unsigned char>(what[1]))))
        what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    std::fprintf(stderr, "ninerun: error: %s\nTry 'ninerun --help' for more information.\n",
                 what.c_str());
    return kExitUsage;
}

LogLevel LogLevelFor(bool verbose, bool quiet)
{
    // Tested before verbose, so quiet wins when both are set.
    if (quiet) return LogLevel::Warning;
    if (verbose) return LogLevel::Debug;
    return LogLevel::Info;
}

}  // namespace nr
