#pragma once
// The levels as the build lists them in settings.json ("levels", any number): scene name (also
// the stored best-score key), title, the accumulated points that open it and its leaderboard.
//
//   for (const LevelInfo& level : LevelTable()) ...
//   std::string board = GPGSIds::leaderboard_game_1();

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace nr {

struct LevelInfo
{
    std::string scene;
    std::string title;
    int32_t points = 0;
    std::string leaderboard;
};

// Parses the "levels" list of a settings object; throws LoadError naming the entry and key that
// is wrong (checked once at start-up, so the menus never meet a broken table).
std::vector<LevelInfo> ParseLevelTable(const nlohmann::json& settings);
// The levels of the current engine's settings, in order (read at scene start, not per frame).
std::vector<LevelInfo> LevelTable();
// The first level of the table that is still closed at this total of points and whose scene
// exists (a level not built yet opens on its own later); null when none is left.
const LevelInfo* NextLevelToOpen(const std::vector<LevelInfo>& levels, float total);
// The privacy-policy address of the settings ("" when none is set).
std::string PrivacyPolicyAddress();

// The leaderboard identifiers of levels 1 to 9, as registered at the service.
struct GPGSIds
{
    static std::string leaderboard_game_1();
    static std::string leaderboard_game_2();
    static std::string leaderboard_game_3();
    static std::string leaderboard_game_4();
    static std::string leaderboard_game_5();
    static std::string leaderboard_game_6();
    static std::string leaderboard_game_7();
    static std::string leaderboard_game_8();
    static std::string leaderboard_game_9();
    // Level number 1 to 9; "" outside the table.
    static std::string ForLevel(int level);
};

}  // namespace nr
