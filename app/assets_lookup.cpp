/*
 * Checks candidate folders against a fixed table of required entries and takes the first one that
 * has them all. The outcome is either a folder or a message saying what each rejected one lacked,
 * so a caller can test which of the two strings is empty. Nothing is cached: each search asks the
 * file system afresh.
 */
#include "app/assets_lookup.h"

#include <SDL.h>
#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "app/runtime.h"

namespace nr {

namespace fs = std::filesystem;

#ifndef NR_BUILD_DIR
#define NR_BUILD_DIR ""
#endif
#ifndef NR_DATA_FROM_BIN
#define NR_DATA_FROM_BIN "../share/games/nineruns"
#endif

namespace {

// What every level needs; a folder without one of these is a damaged copy.
constexpr struct
{
    const char* name;
    bool folder;
} kAssetsEntries[] = {{"settings.json", false},
                      {"scenes", true},
                      {"templates", true},
                      {"sprites", true},
                      {"sounds", true}};

}  // namespace

// Entries are checked in table order and the first gap is reported. The kind counts too: a plain
// file called scenes is reported as "scenes/". The error_code overloads turn an unreadable path
// into a missing entry instead of an exception.
std::string MissingAssetsEntry(const std::string& dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "the folder itself";
    for (const auto& entry : kAssetsEntries) {
        const fs::path p = fs::path(dir) / entry.name;
        const bool present = entry.folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
        if (!present) return entry.folder ? std::string(entry.name) + "/" : entry.name;
    }
    return {};
}

bool IsBuildTreeExecutable(const std::string& executableDir)
{
    std::error_code ec;
    // equivalent compares the folders themselves, not their spelling, so a trailing slash or a
    // symlink still matches; a path that does not exist ends as false through ec.
    return !executableDir.empty() && fs::equivalent(executableDir, NR_BUILD_DIR, ec);
}

// Nothing here checks that a folder exists; FindAssets does. An empty executableDir gives no
// candidates at all.
std::vector<std::string> AssetsCandidates(const std::string& executableDir)
{
    std::vector<std::string> dirs;
    if (!executableDir.empty())
        dirs.push_back((fs::path(executableDir) / NR_DATA_FROM_BIN / "assets").lexically_normal());
    // Only the build's own executable plays from the source tree: an installed copy that
    // lost its data says so instead of playing from a folder that may be gone or changed.
    if (IsBuildTreeExecutable(executableDir)) dirs.push_back(DefaultAssetsDir());
    return dirs;
}

AssetsLookup FindAssets(const std::string& requested, const std::string& executableDir)
{
    if (!requested.empty()) {
        const std::string missing = MissingAssetsEntry(requested);
        if (missing.empty()) return {requested, {}};
        return {{}, fmt::format("the assets folder '{}' is missing {}", requested, missing)};
    }
    std::string tried;
    for (const std::string& dir : AssetsCandidates(executableDir)) {
        const std::string missing = MissingAssetsEntry(dir);
        if (missing.empty()) return {dir, {}};
        tried += fmt::format("\n  {} (missing {})", dir, missing);
    }
    return {{}, fmt::format("no assets folder found; tried:{}\nname one with --assets DIR", tried)};
}

std::string ExecutableDir()
{
    // SDL hands ownership of this string to the caller, so it is copied before SDL_free.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    return dir;
}

}  // namespace nr
