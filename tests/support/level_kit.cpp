#include "tests/support/level_kit.h"

#include <fmt/format.h>

#include "app/replay.h"
#include "core/game_manager.h"
#include "core/level_manager.h"

namespace nr::testing {

std::string Managers(const ManagersDef& def)
{
    std::string game = fmt::format(R"({{"type": "{}")", def.gameType);
    if (def.lives >= 0) game += fmt::format(R"(, "TotalLives": {})", def.lives);
    if (!def.gameExtra.empty()) game += ", " + def.gameExtra;
    std::string level = fmt::format(R"({{"type": "{}")", def.levelType);
    if (def.speed >= 0) level += fmt::format(R"(, "InitialSpeed": {})", def.speed);
    if (def.steadySpeed) level += R"(, "SpeedAcceleration": 0)";
    if (def.introFade >= 0) level += fmt::format(R"(, "IntroFadeDuration": {})", def.introFade);
    if (def.countdown >= 0) level += fmt::format(R"(, "StartCountdown": {})", def.countdown);
    if (!def.levelExtra.empty()) level += ", " + def.levelExtra;
    return fmt::format(R"({{"name": "GameManager", "components": [{}}}]}},
        {{"name": "LevelManager", "components": [{}}}]}})",
                       game, level);
}

bool LogCapture::HasError(std::string_view text) const
{
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

void ExpectLivesLostCleanlyUntilGameOver(TestWorld& world, AutoplayBot& bot, double secondsALife)
{
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    ASSERT_TRUE(game && level);
    using GameStatus = GameManager::GameStatus;
    const auto over = [&] {
        return game->Status == GameStatus::LifeLost || game->Status == GameStatus::GameOver;
    };
    for (int32_t lives = game->CurrentLives; lives > 0; --lives) {
        ASSERT_TRUE(StepUntil(world, over, secondsALife)) << "left alone, the life is lost";
        EXPECT_EQ(game->CurrentLives, lives - 1);
        EXPECT_TRUE(level->CurrentPlayableCharacters.empty());
        EXPECT_FLOAT_EQ(game->Points, level->SavedPoints());
        if (lives == 1) break;
        EXPECT_EQ(game->Status, GameStatus::LifeLost);
        PlayWithBot(world, bot, 3.5);  // the restart tap and the countdown
        ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the bot started a new life";
    }
    EXPECT_EQ(game->Status, GameStatus::GameOver);
}

AutoplayBot& PlayWithBot(TestWorld& world, AutoplayBot& bot, double seconds)
{
    Engine& engine = world.GetEngine();
    InputFeed feed(engine);
    const double end = engine.Time().unscaledTime + seconds;
    while (engine.Time().unscaledTime + 1e-9 < end && !bot.GameOver()) {
        world.Step();
        bot.Think(engine, feed);
    }
    bot.UpdateSummary(engine);
    return bot;
}

bool StepUntil(TestWorld& world, const std::function<bool()>& condition, double maxSeconds)
{
    const double end = world.GetEngine().Time().unscaledTime + maxSeconds;
    while (!condition()) {
        if (world.GetEngine().Time().unscaledTime >= end) return false;
        world.Step();
    }
    return true;
}

}  // namespace nr::testing
