// The level's run loop: speed and its acceleration, temporary speed factors, distance and
// running time under a pause, the recycle and death bounds, and the start of the level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "platform/game_event.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// A level with its two managers; extra is spliced into the level manager's component.
std::string LevelScene(const std::string& extra = "")
{
    testing::ManagersDef def;
    def.levelExtra = extra;
    return testing::Scene(testing::Managers(def));
}

// Load can run more than once in a test, because the world outlives the scene. Each call fetches
// level and game again, so pointers saved from an earlier load must not be used after it.
class RunLoop : public ::testing::Test
{
protected:
    // The ASSERT lines leave only this function, not the test that called it, and they need a void
    // return type to compile.
    void Load(const std::string& extra = "")
    {
        world.LoadJson(LevelScene(extra));
        // Because this step is a full frame, a test starts with one frame of acceleration and
        // distance already counted. The expectations below either subtract that frame or allow for
        // it.
        world.Step();  // start hooks and the first frame
        level = world.Get<LevelManager>("LevelManager");
        game = world.Get<GameManager>("GameManager");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(game, nullptr);
    }
    // Steps until the temporary factor has ended (at most limit seconds); false if it never did.
    bool StepUntilFactorEnds(double limit)
    {
        // The deadline is taken from the unscaled clock, so a changed time scale cannot stretch
        // the wait, and a factor that never ends gives false instead of an endless loop.
        const double end = world.GetEngine().Time().unscaledTime + limit;
        while (level->TemporarySpeedFactorActive()) {
            if (world.GetEngine().Time().unscaledTime > end) return false;
            world.Step();
        }
        return true;
    }
    double Now() { return world.GetEngine().Time().unscaledTime; }

    testing::TestWorld world;
    LevelManager* level = nullptr;
    GameManager* game = nullptr;
};

// ============================================================================
// Speed
// ============================================================================

TEST_F(RunLoop, SpeedReachesTheMaximumAfterFortySecondsAndStays)
{
    // From 10 to 50 at 1 per second is a gain of 40, hence the 40 seconds expected below.
    Load(R"("InitialSpeed": 10, "MaximumSpeed": 50, "SpeedAcceleration": 1)");
    const double started = Now() - world.frameTime;  // the first frame already accelerated
    while (level->Speed < 50)
        world.Step();
    EXPECT_NEAR(Now() - started, 40.0, 2 * world.frameTime);
    // The maximum stops further gain but does not clamp the value. A frame that begins just under
    // 50 still adds its whole gain, so the speed may settle slightly above 50 and must then stay
    // exactly there.
    const float reached = level->Speed;
    EXPECT_LE(reached, 50 + world.frameTime + 1e-4f);  // at most one frame's gain above
    world.StepSeconds(20);
    EXPECT_EQ(level->Speed, reached);
}

TEST_F(RunLoop, AccelerationCountsTheCountdownAndLifeLostWaits)
{
    // No acceleration is given here, so the test relies on the default of 1 per second: 2 seconds
    // take the speed from 10 to 12.
    Load(R"("InitialSpeed": 10, "StartCountdown": 5)");
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    world.StepSeconds(2);
    EXPECT_GT(level->Speed, 12.0f - 0.01f);
    // Only 3 of the 5 countdown seconds have gone by at the end of the test, so both waits are
    // measured before play could begin.
    game->SetStatus(GameStatus::LifeLost);
    const float before = level->Speed;
    world.StepSeconds(1);
    EXPECT_NEAR(level->Speed, before + 1, 1e-3);
}

TEST_F(RunLoop, SpeedAboveTheMaximumDoesNotDecrease)
{
    struct Case
    {
        const char* how;
        float expected;
    };
    // One case passes the limit of 50 by setting the speed outright, the other by multiplying 45
    // by 2. Neither may be pulled back down to the limit.
    for (const Case& c : {Case{"SetSpeed", 70}, Case{"factor", 90}}) {
        SCOPED_TRACE(c.how);
        Load(R"("InitialSpeed": 45, "MaximumSpeed": 50)");
        // The name is wrapped in a string so that its characters are compared and not two
        // pointers.
        if (std::string(c.how) == "SetSpeed")
            level->SetSpeed(70);
        else
            level->TemporarilyMultiplySpeed(2, 100);  // 45 (and a frame's gain) times 2
        // The frame run by Load has already added a little. With a frame of 1/60 s, say, the
        // second case gives 45.017 times 2, about 90.03, which is why the check against 90 allows
        // 0.1.
        const float set = level->Speed;
        EXPECT_NEAR(set, c.expected, 0.1);
        // Ten seconds stay well within the factor's 100, so the saved speed is not restored during
        // the check.
        world.StepSeconds(10);
        EXPECT_EQ(level->Speed, set);
    }
}

TEST_F(RunLoop, AddSpeedAndSetSpeed)
{
    Load();
    // No frame runs between these calls, so acceleration cannot disturb the values and they can be
    // compared exactly.
    level->SetSpeed(20);
    EXPECT_EQ(level->Speed, 20);
    level->AddSpeed(2.5f);
    EXPECT_EQ(level->Speed, 22.5f);
}

// ============================================================================
// Temporary speed factors
// ============================================================================

TEST_F(RunLoop, FactorMultipliesAtOnceAndReturnsToTheSavedSpeed)
{
    // The high maximum leaves the multiplied speed room to accelerate: 40 plus 5 seconds of gain
    // is still far below 100.
    Load(R"("MaximumSpeed": 100, "SpeedAcceleration": 1)");
    level->SetSpeed(20);
    level->TemporarilyMultiplySpeed(2, 5);
    EXPECT_EQ(level->Speed, 40);
    const double began = Now();
    // This stops just short of the 5 seconds, when the speed is about 40 + 4.9 = 44.9.
    world.StepSeconds(4.9);
    EXPECT_TRUE(level->TemporarySpeedFactorActive());
    EXPECT_GT(level->Speed, 44);  // the multiplied speed keeps accelerating...
    ASSERT_TRUE(StepUntilFactorEnds(1));
    EXPECT_NEAR(Now() - began, 5.0, 2 * world.frameTime);
    // The speed is put back from the saved value and not divided by the factor, which would give
    // about 45 / 2 = 22.5.
    EXPECT_EQ(level->Speed, 20);  // ...and that gain is lost when the factor ends
}

TEST_F(RunLoop, SecondFactorMultipliesTheFirstSavedSpeedWithAFreshDuration)
{
    Load(R"("MaximumSpeed": 100, "SpeedAcceleration": 1)");
    level->SetSpeed(20);
    level->TemporarilyMultiplySpeed(2, 5);
    // By now the speed is about 42 and 3 seconds of the first factor are left, so the numbers
    // below tell the possible rules apart.
    world.StepSeconds(2);
    level->TemporarilyMultiplySpeed(3, 5);
    // The second factor works on the saved 20, giving 60. Factors do not stack, or this would be
    // about 3 times 42 = 126.
    EXPECT_EQ(level->Speed, 60);
    EXPECT_EQ(level->TemporarySavedSpeed(), 20);
    // The new duration replaces the 3 seconds left over and is not added to them, which would give
    // 8.
    EXPECT_EQ(level->TemporarySpeedFactorRemainingTime(), 5);
    const double second = Now();
    ASSERT_TRUE(StepUntilFactorEnds(6));
    EXPECT_NEAR(Now() - second, 5.0, 2 * world.frameTime);
    EXPECT_EQ(level->Speed, 20);
}

// ============================================================================
// Pause
// ============================================================================

TEST_F(RunLoop, WhilePausedOnlyTheDistanceGrows)
{
    Load(R"("InitialSpeed": 10, "MaximumSpeed": 50)");
    // The factor gives the pause one more running value to freeze. About 4 of its 5 seconds remain
    // when the pause begins.
    level->TemporarilyMultiplySpeed(2, 5);
    world.StepSeconds(1);
    game->Pause();
    // These are read after the pause with no frame in between, so the frozen values can be
    // compared exactly later.
    const float speed = level->Speed, running = level->RunningTime,
                remaining = level->TemporarySpeedFactorRemainingTime(),
                distance = level->DistanceTraveled;
    const int frames = 120;
    world.Step(frames);
    EXPECT_EQ(level->Speed, speed);
    EXPECT_EQ(level->RunningTime, running);
    EXPECT_EQ(level->TemporarySpeedFactorRemainingTime(), remaining);
    // Distance counts the fixed step length per frame, scaled time or not.
    const float fixedStep = world.GetEngine().Time().fixedDeltaTime;
    // At a speed of 21 and a fixed step of 0.02 s, for example, 120 frames add 21 * 0.02 * 120 =
    // 50.4, even though the game is paused.
    EXPECT_NEAR(level->DistanceTraveled - distance, speed * fixedStep * frames, 1e-2);
    game->UnPause();
    world.Step();
    EXPECT_GT(level->RunningTime, running);
    EXPECT_GT(level->Speed, speed);
}

TEST_F(RunLoop, RunningTimeFollowsScaledTimeAndSavedPointsFollowTheScore)
{
    Load(R"("StartCountdown": 0)");
    // At half scale, 2 seconds of stepping add only 1 second of running time.
    game->SetTimeScale(0.5f);
    const float running = level->RunningTime;
    world.StepSeconds(2);
    EXPECT_NEAR(level->RunningTime - running, 1.0, 1e-3);
    world.Step();
    EXPECT_EQ(level->SavedPoints(), game->Points);
    EXPECT_GT(game->Points, 0);
}

// ============================================================================
// Bounds
// ============================================================================

TEST_F(RunLoop, BoundsTests)
{
    // Both bounds are the same box, so where the two expected columns differ, the cause is the
    // destroy distance, which only the recycle check takes.
    Load(R"("RecycleBounds": {"center": [0, 0, 0], "extents": [10, 10, 10]},
            "DeathBounds": {"center": [0, 0, 0], "extents": [10, 10, 10]})");
    struct Case
    {
        const char* name;
        Box object;
        float destroyDistance;
        bool recycle;  // expected CheckRecycleCondition
        bool dies;     // expected CheckDeathCondition
    };
    // A box is a centre and half sizes, so this one spans x from 15 - 5 = 10 to 20.
    const Box touchingX{{15, 0, 0}, {5, 1, 1}};  // min x 10 = the bounds' max x
    // Its top is at -12 + 2 = -10, exactly the lower y face of the bounds.
    const Box touchingY{{0, -12, 0}, {1, 2, 1}};
    // Its near side is at 15.01 - 5 = 10.01. Growing the bounds by 0.5 to 10.5 reaches it, while
    // shrinking them by 1 to 9 loses even the box that touches at 10.
    const Box apart{{15.01f, 0, 0}, {5, 1, 1}};
    const Box inside{{0, 0, 0}, {1, 1, 1}};
    const Case cases[] = {
        {"inside", inside, 0, false, false},
        {"touching on the x face counts as inside", touchingX, 0, false, false},
        {"touching on the y face counts as inside", touchingY, 0, false, false},
        {"just apart", apart, 0, true, true},
        {"grown bounds reach the apart box", apart, 0.5f, false, true},
        {"shrunk bounds lose the touching box", touchingX, -1, true, false},
        {"shrunk bounds keep the inside box", inside, -1, false, false},
    };
    // This is a copy, so a check that altered the level's own bounds would show up in the
    // comparison below.
    const Box recycleBefore = level->RecycleBounds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(level->CheckRecycleCondition(c.object, c.destroyDistance), c.recycle);
        EXPECT_EQ(level->CheckDeathCondition(c.object), c.dies);
        EXPECT_EQ(level->RecycleBounds, recycleBefore);  // only the scratch box changes
    }
    // The value depends on the order of the table: the last row has distance -1, so 10 - 1 = 9. A
    // row added at the end with another distance changes this number.
    EXPECT_EQ(level->TmpRecycleBounds().extents, Vec3(9));  // the last case shrank it by 1
}

// ============================================================================
// Start of the level
// ============================================================================

TEST_F(RunLoop, StartWithoutCountdownIsLiveAtOnce)
{
    // A negative countdown must act just like zero.
    for (const char* countdown : {"0", "-2"}) {
        SCOPED_TRACE(countdown);
        std::vector<std::string> heard;
        // Listening starts before Load because GameStart is sent while the level loads. The list
        // is declared first so that it outlives the subscription whose callback writes to it.
        GameEventSubscription events;
        events.Listen([&](const GameEvent& e) { heard.push_back(e.EventName); });
        Load(std::string(R"("InitialSpeed": 7, "PointsPerSecond": 30, "StartCountdown": )") +
             countdown);
        EXPECT_EQ(game->Status, GameStatus::GameInProgress);
        EXPECT_EQ(game->PointsPerSecond(), 30);
        EXPECT_TRUE(game->IsScoreRoutineRunning());
        EXPECT_EQ(heard, std::vector<std::string>{"GameStart"});
        EXPECT_NEAR(level->Speed, 7 + world.frameTime, 1e-5);
        // The distance uses the speed of 7 from before this frame's gain, so in a frame the
        // distance is added first and the speed grows afterwards.
        EXPECT_NEAR(level->DistanceTraveled, 7 * world.GetEngine().Time().fixedDeltaTime, 1e-5);
    }
}

TEST_F(RunLoop, CountdownShowsNumbersAndTextOneSecondEachInScaledTime)
{
    // This scene is built by hand because the countdown needs a label wired to the GUI manager.
    // Load is not used, so level stays null in this test.
    world.LoadJson(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "HUD", "components": [{"type": "GUIManager", "CountdownText": {"ref": "HUD/Countdown"}}],
         "children": [{"name": "Countdown", "components": [{"type": "Text"}]}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager",
            "StartCountdown": 3, "StartText": "GO"}]}]})");
    world.Step();
    game = world.Get<GameManager>("GameManager");
    Text* label = world.Get<Text>("HUD/Countdown");
    std::vector<std::string> shown;
    // Only changes are recorded, so a number that stays up for many frames appears once in the
    // list.
    auto record = [&] {
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    };
    record();
    EXPECT_TRUE(label->IsEnabled());
    // A pause in the middle freezes the countdown.
    world.StepSeconds(1.5);
    record();
    game->Pause();
    // The pause is longer than the whole 4-second countdown, so a countdown that ignored it would
    // have finished by now.
    world.StepSeconds(5);
    EXPECT_EQ(game->Status, GameStatus::Paused);
    game->UnPause();
    double live = 0;
    // The 10-second cap makes a countdown that never ends fail the checks below instead of hanging
    // the test.
    while (game->Status != GameStatus::GameInProgress && live < 10) {
        world.Step();
        live += world.frameTime;
        record();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_NEAR(live, 2.5, 2 * world.frameTime);  // 4 s in all, 1.5 of them before the pause
    EXPECT_FALSE(label->IsEnabled());
}

TEST_F(RunLoop, ControlSchemeShowsItsGroupUnderTheHud)
{
    struct Case
    {
        const char* scheme;
        const char* shown;  // null: nothing is shown
    };
    // The scene has no SwipeZone object, so the Swipe case matches neither group below and expects
    // both to stay hidden.
    for (const Case& c :
         {Case{"SingleButton", "HUD/Canvas/MainActionButton"},
          Case{"LeftRight", "HUD/Canvas/LeftRight"}, Case{"Swipe", "HUD/Canvas/SwipeZone"}}) {
        SCOPED_TRACE(c.scheme);
        world.LoadJson(std::string(R"({"objects": [
            {"name": "HUD", "components": [{"type": "GUIManager"}], "children": [{"name": "Canvas",
              "children": [{"name": "MainActionButton", "active": false},
                           {"name": "LeftRight", "active": false}]}]},
            {"name": "LevelManager", "components": [{"type": "LevelManager", "ControlScheme": ")") +
                       c.scheme + R"("}]}]})");
        world.Step();
        for (const char* group : {"HUD/Canvas/MainActionButton", "HUD/Canvas/LeftRight"})
            EXPECT_EQ(world.Find(group)->ActiveSelf(), c.shown && std::string(group) == c.shown)
                << group;
    }
}

TEST_F(RunLoop, UnknownControlSchemeInAFileIsALoadError)
{
    const std::string error = world.TryLoadJson(LevelScene(R"("ControlScheme": "Joystick")"));
    // The file contains only the unknown name, so finding a valid one in the error means that the
    // message lists the accepted schemes.
    EXPECT_NE(error.find("SingleButton"), std::string::npos) << error;
}

}  // namespace
}  // namespace nr
