#include "platform/save_folder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace nr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "ninerun";

// Where earlier versions kept their saves: SDL's folder for organisation and game both
// "NineRuns", worked out as SDL does on Linux (asking SDL would make the folder).
std::string OldSaveFolder()
{
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d)
        return std::string(d) + "/NineRuns/NineRuns";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/NineRuns/NineRuns";
    return {};
}

// A rename where it can, a copy and a removal across file systems.
bool MoveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        log::Error("saves: cannot move {} to {} ({}); it stays where it is", from.string(),
                   to.string(), ec.message());
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

}  // namespace

bool MoveSaves(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec)) return true;
    fs::create_directories(to, ec);
    // An entry the new folder holds already stays, and so do its companions ("prefs.db"
    // keeps "prefs.db-wal" with it: a journal moved without its database would be played
    // into another one).
    std::vector<std::string> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
        if (fs::exists(fs::path(to) / entry.path().filename(), ec))
            kept.push_back(entry.path().filename().string());
    const auto stays = [&kept](const std::string& name) {
        return std::any_of(kept.begin(), kept.end(),
                           [&name](const std::string& k) { return name.rfind(k, 0) == 0; });
    };
    bool whole = kept.empty();
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const std::string name = entry.path().filename().string();
        if (stays(name)) {
            log::Warning("saves: {} stays where it is, since {} holds its own",
                         entry.path().string(), to);
            continue;
        }
        const fs::path target = fs::path(to) / name;
        if (MoveEntry(entry.path(), target))
            log::Info("saves: moved {} to {}", entry.path().string(), target.string());
        else
            whole = false;
    }
    // Only empty folders go: remove() refuses one that still holds something.
    fs::remove(from, ec);
    fs::remove(fs::path(from).parent_path(), ec);
    return whole;
}

std::string ConfigFolder()
{
    if (const char* d = std::getenv("XDG_CONFIG_HOME"); d && *d)
        return std::string(d) + "/" + kFolderName + "/";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/" + kFolderName + "/";
    return {};
}

std::string SaveFolder()
{
    char* dir = SDL_GetPrefPath("", kFolderName);
    if (!dir) {
        log::Error("saves: no preference folder ({})", SDL_GetError());
        return {};
    }
    std::string folder = dir;
    SDL_free(dir);
    MoveSaves(OldSaveFolder(), folder);
    return folder;
}

}  // namespace nr
