/*
 * Picks the preferences path and deletes only a file it named itself.
 */
#include "app/throw_away_prefs.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace nr {

ThrowAwayPrefs::ThrowAwayPrefs(const std::string& given) : path_(given)
{
    if (!path_.empty()) return;
    static int serial = 0;
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path(ec);
    // The process id separates concurrent runs, the serial instances within one: process 412's
    // second is ninerun-412-2.db.
    path_ = ((ec ? std::filesystem::path("/tmp") : dir) /
             fmt::format("ninerun-{}-{}.db", static_cast<long>(getpid()), ++serial))
                .string();
    owned_ = true;
}

ThrowAwayPrefs::~ThrowAwayPrefs()
{
    if (!owned_) return;
    std::error_code ec;
    // SQLite may leave these companions; missing ones are ignored through ec.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path_ + suffix, ec);
}

}  // namespace nr
