// Every level forgives a newcomer its first seconds: a player who presses nothing at all, still
// reading the instructions, keeps the first life for a while after the countdown.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

const LevelCharacter* FirstCharacter()
{
    const LevelManager* level = LevelManager::TryInstance();
    if (!level || level->CurrentPlayableCharacters.empty()) return nullptr;
    return level->CurrentPlayableCharacters.front().Get();
}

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
            world.Step();  // the level's start makes its characters
            const LevelCharacter* character = FirstCharacter();
            ASSERT_NE(character, nullptr);
            const Vec3 placed = character->transform().Position();
            const bool counted = StepUntil(
                world, [&] { return game->Status != GameManager::GameStatus::BeforeGameStart; }, 5);
            if (!counted) {
                // A level without a countdown waits for the first press, its character hanging
                // where it was placed however long the player reads; the press starts the run.
                world.StepSeconds(ForgivingSeconds(levelName));
                ASSERT_EQ(game->Status, GameManager::GameStatus::BeforeGameStart);
                ASSERT_EQ(FirstCharacter(), character) << "the waiting character is kept";
                EXPECT_EQ(character->transform().Position(), placed) << "it hangs still";
                world.PressButton("MainAction");
                world.Step();
                world.ReleaseButton("MainAction");
                world.Step();
                EXPECT_EQ(game->Status, GameManager::GameStatus::GameInProgress);
                continue;
            }
            world.StepSeconds(ForgivingSeconds(levelName));
            EXPECT_EQ(game->LivesLost(), 0);
            EXPECT_NE(game->Status, GameManager::GameStatus::LifeLost);
        }
    }
}

}  // namespace
}  // namespace nr::testing
