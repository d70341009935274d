// What happens when the last character is gone: a life is taken, the score goes back to the
// last frame's, and at the last life the game mode decides between the continue offer and the
// end of the run. Also leaving the level while paused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

constexpr const char* kLevel = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 2}]},
    {"name": "Offer", "active": false},
    {"name": "LevelManager", "components": [{"type": "LevelManager",
        "watchAdScreen": {"ref": "Offer"}}]}]})";

class LifeLost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunState::Get().boolNoAd = false;
        events.Listen([this](const GameEvent& e) { heard.push_back(e.EventName); });
    }
    void TearDown() override { RunState::Get().boolNoAd = false; }

    void Load(int normalMode)
    {
        Prefs::Get().SetInt("NormalMode", normalMode);
        world.LoadJson(kLevel);
        world.Step();
        game = world.Get<GameManager>("GameManager");
        level = world.Get<LevelManager>("LevelManager");
        heard.clear();
    }
    float TimeScale() { return world.GetEngine().Time().timeScale; }

    testing::TestWorld world;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
    GameEventSubscription events;
    std::vector<std::string> heard;
};

TEST_F(LifeLost, ALifeIsTakenAndTheScoreGoesBackToTheLastFrame)
{
    Load(0);
    world.Step();
    const float saved = level->SavedPoints();
    game->AddPoints(50);  // earned in the frame of the death: not kept
    level->AllCharactersAreDead();
    EXPECT_EQ(game->Points, saved);
    EXPECT_EQ(game->CurrentLives, 1);
    EXPECT_EQ(game->Status, GameStatus::LifeLost);
    EXPECT_EQ(heard, std::vector<std::string>{"LifeLost"});
    EXPECT_FALSE(world.Find("Offer")->ActiveSelf());
}

TEST_F(LifeLost, TheLastLifeEndsTheRunOrOffersAContinue)
{
    struct Case
    {
        const char* name;
        int normalMode;
        bool declined;
        GameStatus status;
        bool offer;
        float timeScale;
    };
    const Case cases[] = {
        {"high-score mode", 0, false, GameStatus::GameOver, false, 1},
        {"normal mode", 1, false, GameStatus::Paused, true, 0},
        {"any non-zero value is normal mode", 7, false, GameStatus::Paused, true, 0},
        {"normal mode, offer declined before", 1, true, GameStatus::GameOver, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.normalMode);
        RunState::Get().boolNoAd = c.declined;
        level->AllCharactersAreDead();
        level->AllCharactersAreDead();
        EXPECT_EQ(game->CurrentLives, 0);
        EXPECT_EQ(game->Status, c.status);
        EXPECT_EQ(world.Find("Offer")->ActiveSelf(), c.offer);
        EXPECT_EQ(TimeScale(), c.timeScale);
        if (c.offer) {
            EXPECT_EQ(game->StatusBeforePause(), GameStatus::LifeLost);
        }
        RunState::Get().boolNoAd = false;
    }
}

TEST_F(LifeLost, DecliningTheOfferEndsTheRunBelowZeroLives)
{
    Load(1);
    level->AllCharactersAreDead();
    level->AllCharactersAreDead();
    ASSERT_EQ(game->Status, GameStatus::Paused);
    heard.clear();
    // Only the cave level narrows its death bounds on the answer; here they stay.
    const Vec3 extents = level->DeathBounds.extents;
    level->tempBounds.extents = extents + Vec3(1, 2, 3);
    level->OnClickContinueNoAd();
    EXPECT_EQ(level->DeathBounds.extents, extents);
    EXPECT_TRUE(RunState::Get().boolNoAd);
    EXPECT_EQ(game->CurrentLives, -1);
    EXPECT_EQ(game->Status, GameStatus::GameOver);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(world.Find("Offer")->ActiveSelf());
    EXPECT_EQ(heard, (std::vector<std::string>{"LifeLost", "PauseOff", "GameOver"}));
}

TEST_F(LifeLost, AKillThatFindsNoListedCharacterTakesNoLife)
{
    // A second kill of a character already gone (two hazards in one step) must not cost a life.
    Load(0);
    level->KillCharacter(nullptr);
    world.Step(2);
    EXPECT_EQ(game->CurrentLives, 2);
    EXPECT_NE(game->Status, GameStatus::LifeLost);
}

TEST_F(LifeLost, LeavingWhilePausedLoadsAtOnceAndAnEmptyNameGoesToTheStartScreen)
{
    world.GetAssets().AddInlineScene("StartScreen", R"({"objects": [{"name": "Title"}]})");
    Load(0);
    game->Pause();
    level->GotoLevel("");
    EXPECT_EQ(TimeScale(), 1);  // unpaused on the way out
    world.Step(3);              // through the loading screen, or straight there without one
    for (int i = 0; i < 600 && world.GetEngine().ActiveSceneName() != "StartScreen"; ++i)
        world.Step();
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "StartScreen");
}

TEST_F(LifeLost, ALifeLostDuringTheCountdownEndsTheCountdown)
{
    Prefs::Get().SetInt("NormalMode", 0);
    world.LoadJson(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 2}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "StartCountdown": 3}]}]})");
    world.Step();
    game = world.Get<GameManager>("GameManager");
    level = world.Get<LevelManager>("LevelManager");
    ASSERT_EQ(game->Status, GameStatus::BeforeGameStart);
    world.StepSeconds(1.5);
    level->AllCharactersAreDead();  // the only character fell off before play began
    world.StepSeconds(3);
    EXPECT_EQ(game->Status, GameStatus::LifeLost);
    EXPECT_EQ(game->CurrentLives, 1);
}

}  // namespace
}  // namespace nr
