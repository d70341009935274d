// The Lagoon level as shipped: its scene file with the real templates, the dragon flickering
// through its first seconds over the water, the bot burning fish for points and staying out of
// the water, lives lost cleanly until game over (left alone the dragon drops into the lagoon and
// explodes), and the water flowing faster as the level speeds up.

#include <gtest/gtest.h>

#include <memory>

#include "app/bot.h"
#include "characters/dragon.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/renderer.h"
#include "platform/body_adapter.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

class LagoonLevel : public testing::LevelTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLevel("Lagoon")); }
    Dragon* TheDragon() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        return dynamic_cast<Dragon*>(level->CurrentPlayableCharacters.front().Get());
    }
};

TEST_F(LagoonLevel, TheDragonStartsUntouchableOverTheWater)
{
    world->Step();
    Dragon* dragon = TheDragon();
    ASSERT_NE(dragon, nullptr);
    EXPECT_FALSE(dragon->GetComponent<Collider2D>()->IsEnabled()) << "invulnerable at first";
    const float waterTop = world->Get<Collider2D>("WaterLine")->bounds().Max().y;
    EXPECT_GT(dragon->GetPlayableCharacterBounds().Min().y, waterTop + 2) << "room to fly";
    ASSERT_NE(dragon->Flame.Get(), nullptr);
    EXPECT_TRUE(dragon->Flame.Get()->CompareTag("Flame"));
    EXPECT_FALSE(dragon->FlameBurning());
}

TEST_F(LagoonLevel, TheBotBurnsFishAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 40);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot stays out of the water";
    EXPECT_GT(game->Points, 700);
    EXPECT_EQ(bot.Summary().brain, "flapping");
    EXPECT_GT(bot.Summary().CountOf("flaps"), 30);
    EXPECT_GE(bot.Summary().CountOf("fish"), 4) << "the flame finds the fish";

    testing::LoseEveryLifeCleanly(*world, bot);  // left alone it drops into the water
}

TEST_F(LagoonLevel, TheWaterFlowsFasterAsTheLevelSpeedsUp)
{
    auto* water = world->Get<Renderer>("Water");
    ASSERT_NE(water, nullptr);
    AutoplayBot bot(BotDef{.seed = 2});
    testing::PlayWithBot(*world, bot, 5);
    const float early = water->GetMaterial().GetFloat("_FlowSpeedY");
    const float earlySpeed = level->Speed;
    testing::PlayWithBot(*world, bot, 30);
    ASSERT_GT(level->Speed, earlySpeed + 1) << "the level speeds up";
    EXPECT_GT(water->GetMaterial().GetFloat("_FlowSpeedY"), early);
}

}  // namespace
}  // namespace nr
