// The cave level as shipped: its scene file with the real templates, the title screen that
// waits for the first tap, the bot flying the cave, lives lost cleanly, the continue offer at
// the last life in high-score mode too, and the high-score game over; every life hangs until a
// tap and gives a newcomer's first presses a grace.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// A newcomer's hands over the first seconds of a life: whether the button is down at a time
// after the tap that started it.
struct Presses
{
    const char* what;
    std::function<bool(double)> down;
};

// Holds the main action as the pattern says, from the tap that starts a life for `seconds`;
// false as soon as the life is lost.
bool Survives(TestWorld& world, GameManager& game, const Presses& p, double seconds)
{
    bool held = false;
    const double start = world.GetEngine().Time().time;
    for (double t = 0; t < seconds; t = world.GetEngine().Time().time - start) {
        const bool want = t < 1.0 / 60 || p.down(t);  // the starting tap goes down first
        if (want != held)
            want ? world.PressButton("MainAction") : world.ReleaseButton("MainAction");
        held = want;
        world.Step();
        if (game.Status != GameStatus::GameInProgress && t > 0.1) return false;
    }
    if (held) world.ReleaseButton("MainAction");
    world.Step();
    return true;
}

TEST_F(CaveLevelFile, EveryLifeHangsUntilATapAndNoPressesKillItInItsFirstSeconds)
{
    const Presses patterns[] = {
        {"holds on", [](double) { return true; }},
        {"never presses again", [](double) { return false; }},
        {"holds and lets go in turn", [](double t) { return std::fmod(t, 0.5) < 0.25; }},
        {"long holds, long falls", [](double t) { return std::fmod(t, 1.6) < 0.8; }},
        {"taps fast", [](double t) { return std::fmod(t, 0.2) < 0.08; }},
    };
    world->StepSeconds(1);
    for (const Presses& p : patterns) {
        // Each pattern plays a life of its own: the first one, then restarted ones.
        ASSERT_EQ(game->Status, GameStatus::BeforeGameStart) << p.what;
        ASSERT_NE(Racer(), nullptr);
        world->StepSeconds(1.5);
        EXPECT_TRUE(Racer()->GetComponent<BodyAdapter>()->IsKinematic()) << "hangs: " << p.what;
        EXPECT_EQ(game->Status, GameStatus::BeforeGameStart) << "waits for a tap: " << p.what;
        const int32_t lostBefore = game->LivesLost();
        EXPECT_TRUE(Survives(*world, *game, p, 3)) << p.what;
        EXPECT_EQ(game->LivesLost(), lostBefore) << p.what;
        // Then it is the player's: held down, the racer flies into the ceiling.
        game->SetLives(3);  // more patterns than lives
        world->PressButton("MainAction");
        ASSERT_TRUE(testing::StepUntil(
            *world, [&] { return game->Status == GameStatus::LifeLost; }, 10))
            << "past the grace a wall kills: " << p.what;
        world->ReleaseButton("MainAction");
        world->StepSeconds(0.5);
        // The restarting tap brings the next racer, which hangs until a tap of its own.
        world->PressButton("MainAction");
        world->Step();
        world->ReleaseButton("MainAction");
        world->StepSeconds(0.2);
    }
}

}  // namespace
}  // namespace nr
