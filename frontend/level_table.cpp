/*
 * Turns the "levels" list of settings.json into LevelInfo records and answers questions about
 * them. ParseLevelTable does the checking; LevelTable feeds it the current engine's settings, and
 * ForLevel looks up leaderboards in the result. Nothing is cached, so each LevelTable or ForLevel
 * call parses the list again. Without an engine or its Assets module the lookups give empty
 * results.
 */
#include "frontend/level_table.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace nr {

std::vector<LevelInfo> ParseLevelTable(const nlohmann::json& settings)
{
    std::vector<LevelInfo> levels;
    const SettingsReader top(&settings, "", "settings.json");
    const nlohmann::json* list = top.Find("levels");
    // A missing list is an empty table, not an error; a list of the wrong type fails on the next
    // line.
    if (!list) return levels;
    if (!list->is_array()) top.Fail("levels", "a list of levels", *list);
    for (size_t i = 0; i < list->size(); ++i) {
        // The reader carries the entry's path, so a fault in the third entry is reported under
        // "/levels/2".
        const SettingsReader entry(&(*list)[i], fmt::format("/levels/{}", i), top.File());
        if (!entry.Has("scene")) entry.Fail("scene", "a scene name for every level");
        LevelInfo level;
        level.scene = entry.Text("scene", "");
        if (!Assets::IsValidName(level.scene))
            entry.Fail("scene", "a scene name (letters, digits, '_', '-' and '.')", level.scene);
        // Optional, 0 when left out, which leaves the level open from the start; the upper bound
        // fits the int32_t field.
        level.points = entry.Whole("points", 0, 0, 1'000'000'000);
        // Needs level.scene to be read already, since the scene name stands in for a missing
        // title.
        level.title = entry.Text("title", level.scene);
        level.leaderboard = entry.Text("leaderboard", "");
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<LevelInfo> LevelTable()
{
    Engine* engine = Engine::CurrentOrNull();
    Assets* assets = engine ? engine->GetModule<Assets>() : nullptr;
    if (!assets) return {};
    return ParseLevelTable(assets->Settings());
}

// Table order decides, not the lowest threshold. The result points into the caller's vector, so
// that vector must outlive it and stay unchanged.
const LevelInfo* NextLevelToOpen(const std::vector<LevelInfo>& levels, float total)
{
    Engine* engine = Engine::CurrentOrNull();
    const Assets* assets = engine ? engine->GetModule<Assets>() : nullptr;
    for (const LevelInfo& level : levels) {
        // Reaching the threshold is enough: with points 500, a total of 500 counts as open and
        // 499.5 as closed.
        if (total >= static_cast<float>(level.points)) continue;
        if (assets && assets->SceneExists(level.scene)) return &level;
    }
    return nullptr;
}

std::string PrivacyPolicyAddress()
{
    Engine* engine = Engine::CurrentOrNull();
    Assets* assets = engine ? engine->GetModule<Assets>() : nullptr;
    if (!assets) return {};
    return assets->ReadSettings().Text("privacyPolicyUrl", "");
}

std::string GPGSIds::ForLevel(int level)
{
    const std::vector<LevelInfo> levels = LevelTable();
    // Levels count from 1 and the vector from 0, so level 1 reads entry 0 and level 0 is turned
    // away here.
    if (level < 1 || level > static_cast<int>(levels.size())) return {};
    return levels[static_cast<size_t>(level - 1)].leaderboard;
}

std::string GPGSIds::leaderboard_game_1()
{
    return ForLevel(1);
}
std::string GPGSIds::leaderboard_game_2()
{
    return ForLevel(2);
}
std::string GPGSIds::leaderboard_game_3()
{
    return ForLevel(3);
}
std::string GPGSIds::leaderboard_game_4()
{
    return ForLevel(4);
}
std::string GPGSIds::leaderboard_game_5()
{
    return ForLevel(5);
}
std::string GPGSIds::leaderboard_game_6()
{
    return ForLevel(6);
}
std::string GPGSIds::leaderboard_game_7()
{
    return ForLevel(7);
}
std::string GPGSIds::leaderboard_game_8()
{
    return ForLevel(8);
}
std::string GPGSIds::leaderboard_game_9()
{
    return ForLevel(9);
}

}  // namespace nr
