#pragma once
// Where the game finds its assets folder: the one asked for on the command line, else the one
// installed beside the executable, else (for the build's own executable) the source tree.

#include <string>
#include <vector>

namespace nr {

struct AssetsLookup
{
    std::string dir;    // the folder found; empty when none would do
    std::string error;  // why none would do, for the player to read
};

// The first entry an assets folder lacks ("scenes/", "settings.json" ...); empty when complete.
std::string MissingAssetsEntry(const std::string& dir);

// True for the executable the build made in its own folder (not an installed copy).
bool IsBuildTreeExecutable(const std::string& executableDir);

// The folders tried without --assets, in order: the installed data beside the executable,
// then, for the build tree's executable only, the source tree.
std::vector<std::string> AssetsCandidates(const std::string& executableDir);

// A requested folder must be complete: the game never falls back behind a player's back.
AssetsLookup FindAssets(const std::string& requested, const std::string& executableDir);

// The folder of the running executable, with a trailing slash; empty when unknown.
std::string ExecutableDir();

}  // namespace nr
