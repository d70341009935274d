#pragma once
// What a record was made with: the game's build and a fingerprint of its assets folder. A run
// replays the same only on the same code and the same scenes, templates and settings, so a
// leaderboard checks both before it replays a record.

#include <string>
#include <string_view>

namespace nr {

// "ninerun <version>".
std::string_view GameBuild();

// Sixteen hex digits over every file of the folder: relative path, size and bytes, in path
// order. A modder's copy or another version of the assets gives another fingerprint; "" when
// the folder cannot be read.
std::string AssetsFingerprint(const std::string& dir);

}  // namespace nr
