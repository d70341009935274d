// Every level forgives a newcomer its first seconds: a player who presses nothing at all, still
// reading the instructions, keeps the first life for a while after the countdown.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/run_state.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// Seconds of play after the countdown that doing nothing must survive: six in every level, more
// where newcomers need longer to find the rhythm (the first gaps or rocks come with the first
// presses).
double ForgivingSeconds(const std::string& level)
{
    struct Row
    {
        const char* level;
        double seconds;
    };
    constexpr Row kLonger[] = {{"Meadow", 9}, {"Cliffs", 9}};
    for (const Row& row : kLonger)
        if (level == row.level) return row.seconds;
    return 6;
}

TEST(ForgivingStart, APlayerWhoPressesNothingKeepsTheFirstLifeForTheFirstSeconds)
{
    for (const std::string& levelName : testing::ShippedLevels()) {
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(levelName) + " seed " + std::to_string(seed));
            RunState::Reset();
            TestWorld world(1.0f / 60.0f, seed);
            world.LoadFile(levelName);
            const GameManager* game = GameManager::TryInstance();
            ASSERT_NE(game, nullptr);
            // The countdown (a level that waits for the first press never leaves it).
            StepUntil(
                world, [&] { return game->Status != GameManager::GameStatus::BeforeGameStart; }, 5);
            world.StepSeconds(ForgivingSeconds(levelName));
            EXPECT_EQ(game->LivesLost(), 0);
            EXPECT_NE(game->Status, GameManager::GameStatus::LifeLost);
        }
    }
}

}  // namespace
}  // namespace nr::testing
