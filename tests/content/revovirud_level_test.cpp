// The cave level as shipped: its scene file with the real templates, the title screen that
// waits for the first tap, the bot flying the cave, lives lost cleanly, the continue offer at
// the last life in high-score mode too, and the high-score game over.

#include <gtest/gtest.h>

#include <memory>

#include "app/bot.h"
#include "characters/cave_racer.h"
#include "core/game_manager.h"
#include "core/revovirud_level_manager.h"
#include "core/run_state.h"
#include "core/single_high_score_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "platform/body_adapter.h"
#include "platform/prefs.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

class CaveLevelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunState::Reset();
        world = std::make_unique<TestWorld>(1.0f / 60.0f, 5);
        world->LoadFile("RevOvirud");
        game = GameManager::TryInstance();
        level = dynamic_cast<RevOvirudLevelManager*>(LevelManager::TryInstance());
        ASSERT_NE(game, nullptr);
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override { RunState::Reset(); }

    GameObject* Racer() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? &c->gameObject() : nullptr;
    }

    std::unique_ptr<TestWorld> world;
    GameManager* game = nullptr;
    RevOvirudLevelManager* level = nullptr;
};

TEST_F(CaveLevelFile, TheTitleWaitsForTheFirstTapThenTheBotFliesTheCave)
{
    world->StepSeconds(2);
    ASSERT_NE(Racer(), nullptr);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    EXPECT_TRUE(Racer()->GetComponent<BodyAdapter>()->IsKinematic());
    EXPECT_EQ(Racer()->transform().Position(), Vec3(-1.6f, 0, 0));  // hangs still
    EXPECT_EQ(world->Get<CanvasGroup>("HUD/CaveTitle/Logo")->alpha, 1);
    int shown = 0;
    for (const char* cave : {"Amethyst", "Abyss", "Ember"})
        shown += world->Find(std::string("Backgrounds/") + cave)->ActiveInHierarchy();
    EXPECT_EQ(shown, 1);

    AutoplayBot bot(BotDef{.seed = 2});
    testing::PlayWithBot(*world, bot, 25);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_EQ(bot.Summary().brain, "boosting");
    EXPECT_GT(bot.Summary().CountOf("boosts"), 10);
    EXPECT_GT(game->Points, 300);
    EXPECT_FALSE(Racer()->GetComponent<BodyAdapter>()->IsKinematic());
    // The squad left for its hiding places five seconds into the run.
    EXPECT_GT(world->Find("SquaddieHigh")->transform().Position().x, 8);
}

TEST_F(CaveLevelFile, LivesAreLostCleanlyAndTheLastOneOffersTheContinueBeforeGameOver)
{
    Prefs::Get().SetInt("NormalMode", 0);  // high-score mode offers it here too
    AutoplayBot bot(BotDef{.seed = 4});
    testing::PlayWithBot(*world, bot, 8);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);

    // Left alone the racer falls onto the cave floor; the restart tap starts a life that flies.
    const auto flying = [&] {
        EXPECT_EQ(game->Status, GameStatus::GameInProgress) << "the new life starts clear";
    };
    testing::LoseEveryLifeCleanly(*world, bot,
                                  {.secondsALife = 20, .restartSeconds = 4, .onNewLife = flying});
    EXPECT_EQ(game->Status, GameStatus::Paused);
    EXPECT_TRUE(world->Find("HUD/Canvas/WatchAdScreen")->ActiveInHierarchy());
    EXPECT_EQ(level->DeathBounds.extents, level->shrinkBounds.extents);

    const float points = game->Points;
    level->OnClickContinueNoAd();
    EXPECT_EQ(game->Status, GameStatus::GameOver);
    EXPECT_TRUE(world->Find("HUD/Canvas/GameOverScreen")->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(SingleHighScoreManager::GetHighScore(), points);
    EXPECT_EQ(world->Get<CanvasGroup>("HUD/Canvas/GameOverScreen/Panel/NewRecord")->alpha, 1);
    EXPECT_EQ(Prefs::Get().GetFloat("TotalPoints"), 0);
    EXPECT_FALSE(Prefs::Get().HasKey("RevOvirud"));
    // The shared best/total line would read 0 over the high-score panel: the level books none.
    EXPECT_FALSE(world->Find("HUD/Canvas/GameOverScreen/RunProgress")->ActiveInHierarchy());
}

}  // namespace
}  // namespace nr
