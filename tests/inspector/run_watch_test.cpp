// What the inspector shows of a run and how it paces the game, without its window: the status
// as the game manager's callbacks tell it, and a held game that is drawn but does not run.

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "inspector/run_watch.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using Status = GameManager::GameStatus;

TEST(RunWatchTest, StatusComesFromTheCallbacksAndTheNumbersAsTheyStand)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(7)));
    world.Step();  // the level start sets the speed
    GameManager& game = *GameManager::TryInstance();
    RunWatch watch;
    watch.Follow(&game);
    EXPECT_EQ(watch.CurrentStatus(), game.Status);

    game.SetStatus(Status::GameInProgress);
    game.AddPoints(12);
    EXPECT_EQ(watch.CurrentStatus(), Status::GameInProgress);
    EXPECT_EQ(watch.Read().points, game.Points);
    EXPECT_EQ(watch.Read().speed, 7);

    // A direct write tells nobody, so the status shown stays the last one told.
    game.Status = Status::GameOver;
    EXPECT_EQ(watch.CurrentStatus(), Status::GameInProgress);
    game.Pause();
    EXPECT_EQ(watch.CurrentStatus(), Status::Paused);
    EXPECT_EQ(watch.Read().timeScale, 0);

    // The history keeps the last few changes in order.
    for (int i = 0; i < RunWatch::kHistory; ++i)
        game.SetStatus(i % 2 ? Status::LifeLost : Status::BeforeGameStart);
    ASSERT_EQ(watch.ChangeCount(), RunWatch::kHistory + 2);
    EXPECT_EQ(watch.ChangeAt(0).status, Status::BeforeGameStart);
    EXPECT_EQ(watch.ChangeAt(RunWatch::kHistory - 1).status, Status::LifeLost);

    watch.Follow(nullptr);
    EXPECT_TRUE(game.GameManagerInspectorNeedRedraw.Empty());
    EXPECT_FALSE(watch.HasRun());
}

TEST(RunWatchTest, ANewSceneLeavesTheOldGameManagerBehindCleanly)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(0)));
    RunWatch watch;
    watch.Follow(GameManager::TryInstance());
    world.LoadJson(Scene(LevelManagers(0)), "Again");
    EXPECT_FALSE(watch.HasRun());  // the old one went with its scene
    GameManager& fresh = *GameManager::TryInstance();
    watch.Follow(&fresh);
    fresh.SetStatus(Status::LifeLost);
    EXPECT_EQ(watch.CurrentStatus(), Status::LifeLost);
    EXPECT_EQ(watch.ChangeCount(), 1);
}

// Paces the runtime as the inspector's buttons do.
class PacerTool : public RuntimeTool
{
public:
    FramePacer pacer;
    bool TakeEvent(const SDL_Event&) override { return false; }
    float FrameTime(float dt) override { return pacer.FrameTime(dt); }
};

TEST(RunWatchTest, AHeldGameIsDrawnButDoesNotRunUntilStepped)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(5)));
    PacerTool tool;
    world.GetRuntime().SetTool(&tool);
    world.Step(3);
    FrameTime& time = world.GetEngine().Time();
    const uint64_t frames = time.frameCount;
    const double gameTime = time.time;

    tool.pacer.held = true;
    world.Step(10);
    EXPECT_EQ(time.frameCount, frames);
    EXPECT_EQ(time.time, gameTime);

    tool.pacer.Step();
    world.Step(10);
    EXPECT_EQ(time.frameCount, frames + 1);
    EXPECT_NEAR(time.time - gameTime, tool.pacer.stepTime, 1e-6);

    // Running again at half speed: a frame of real time is half a frame of game time.
    tool.pacer.held = false;
    tool.pacer.scale = 0.5f;
    const double before = time.unscaledTime;
    world.Step();
    EXPECT_NEAR(time.unscaledTime - before, world.frameTime * 0.5, 1e-6);
    world.GetRuntime().SetTool(nullptr);
}

}  // namespace
}  // namespace nr::testing
