/*
 * Checks whether a folder holds the entries an assets folder needs and picks the folder to use. A
 * requested folder is judged alone; without a request the candidates are tried in order and the
 * first complete one wins. ExecutableDir supplies the base for the installed candidate. Failure
 * comes back as text in AssetsLookup, with dir left empty.
 */
#include "app/assets_lookup.h"

#include <SDL.h>
#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "app/runtime.h"

namespace nr {

namespace fs = std::filesystem;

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

std::string MissingAssetsEntry(const std::string& dir)
{
    // The error_code overloads answer false on a failed query instead of throwing, so a path that
    // cannot be examined counts as missing.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "the folder itself";
    for (const auto& entry : kAssetsEntries) {
        const fs::path p = fs::path(dir) / entry.name;
        const bool present = entry.folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
        if (!present) return entry.folder ? std::string(entry.name) + "/" : entry.name;
    }
    return {};
}

std::vector<std::string> AssetsCandidates(const std::string& executableDir)
{
    std::vector<std::string> dirs;
    if (!executableDir.empty()) {
        // The ".." is folded by text alone, without asking the disk: "/opt/game/bin/" gives
        // "/opt/game/share/nineruns/assets".
        dirs.push_back(
            (fs::path(executableDir) / ".." / "share" / "nineruns" / "assets").lexically_normal());
    }
    dirs.push_back(DefaultAssetsDir());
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
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    // SDL hands the buffer over to the caller, so the text is copied before it is freed.
    SDL_free(base);
    return dir;
}

}  // namespace nr
