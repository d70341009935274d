#include "frontend/level_table.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace nr {

std::vector<LevelInfo> ParseLevelTable(const nlohmann::json& settings)
{
    std::vector<LevelInfo> levels;
    auto list = settings.find("levels");
    if (list == settings.end() || !list->is_array()) return levels;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const auto scene = entry.find("scene");
        const auto points = entry.find("points");
        if (!entry.is_object() || scene == entry.end() || !scene->is_string() ||
            points == entry.end() || !points->is_number_integer()) {
            log::Error("settings: levels[{}] needs a scene name and whole points; it is left out",
                       i);
            continue;
        }
        LevelInfo level;
        level.scene = scene->get<std::string>();
        level.points = points->get<int32_t>();
        const auto title = entry.find("title");
        level.title =
            title != entry.end() && title->is_string() ? title->get<std::string>() : level.scene;
        const auto board = entry.find("leaderboard");
        if (board != entry.end() && board->is_string())
            level.leaderboard = board->get<std::string>();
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

std::string PrivacyPolicyAddress()
{
    Engine* engine = Engine::CurrentOrNull();
    Assets* assets = engine ? engine->GetModule<Assets>() : nullptr;
    if (!assets) return {};
    const nlohmann::json& settings = assets->Settings();
    const auto it = settings.find("privacyPolicyUrl");
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string GPGSIds::ForLevel(int level)
{
    const std::vector<LevelInfo> levels = LevelTable();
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
