// The cliffs' own content: the companion albatross's bob, the scenario handing the level from
// rocks to walls and back at its times with the milestone call-outs, and the call-out's pop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/albatross_npc.h"
#include "content/albatross_scenario.h"
#include "content/distance_spawner.h"
#include "content/text_pop.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/ui/text.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using Status = GameManager::GameStatus;

TEST(AlbatrossNPCTest, BobsAroundItsStartHeightWhileOtherMovesKeepItsX)
{
    TestWorld world{0.02f};
    world.LoadJson(Scene(R"({"name": "Companion", "transform": {"position": [3, 1, 2]},
        "components": [{"type": "AlbatrossNPC"}]})"));
    world.Step();
    auto* bird = world.Get<AlbatrossNPC>("Companion");
    EXPECT_GE(bird->Phase(), 0);
    EXPECT_LE(bird->Phase(), 100);
    float low = 1, high = 1;
    for (int i = 0; i < 200; ++i) {  // 4 s, more than a bob of π seconds
        bird->transform().SetPosition(bird->transform().Position() + Vec3(0.1f, 0, 0));
        world.Step();
        const Vec3 p = bird->transform().Position();
        const double t = world.GetEngine().Time().time + bird->Phase();
        EXPECT_NEAR(p.y, 1 + 2 * std::sin(2 * t), 1e-4);
        EXPECT_FLOAT_EQ(p.z, 2);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(bird->transform().Position().x, 3 + 200 * 0.1f, 1e-3);
    EXPECT_GT(high - low, 3.9f);
    EXPECT_LT(high - low, 4.0001f);
}

class AlbatrossScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        for (const char* kind : {"Rock", "Wall"})
            world.AddTemplate(std::string("tests/") + kind,
                              std::string(R"({"name": ")") + kind + R"(", "components": [
                {"type": "TestBox", "Size": [2, 2, 1]}, {"type": "PooledObject"},
                {"type": "MovingObject", "Speed": 10}]})");
        world.LoadJson(Scene(LevelManagers(0, R"("PointsPerSecond": 0)") + R"(,
            {"name": "Rocks", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Rock", "PoolSize": 4},
                {"type": "DistanceSpawner", "OnlySpawnWhileGameInProgress": false}]},
            {"name": "Walls", "active": false, "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Wall", "PoolSize": 4},
                {"type": "DistanceSpawner", "OnlySpawnWhileGameInProgress": false}]},
            {"name": "Canvas", "transform": {"position": [0, 0, 4]}, "components": [{"type": "Canvas"}],
             "children": [{"name": "Milestone", "active": false,
                "transform": {"position": [5, 6, 9]}, "components": [
                {"type": "RectTransform"}, {"type": "Text"},
                {"type": "TextPop", "ShowDuration": 1, "FadeDuration": 0.5, "PopDuration": 0.2}]}]},
            {"name": "Scenario", "components": [{"type": "AlbatrossScenario",
                "RocksSpawner": {"ref": "Rocks"}, "WallsSpawner": {"ref": "Walls"},
                "ScoreText": {"ref": "Canvas/Milestone"}}]})"));
        world.Step();
        Game().Status = Status::GameInProgress;
        milestone = world.Get<Text>("Canvas/Milestone");
    }
    GameManager& Game() { return *GameManager::TryInstance(); }
    float RunningTime() { return LevelManager::TryInstance()->RunningTime; }
    bool Active(const char* path) { return world.Find(path)->ActiveSelf(); }
    // Steps until the running time reaches t.
    void RunUntil(float t)
    {
        while (RunningTime() < t)
            world.Step();
    }
    // The running time at which the spawners next swap.
    float NextSwitch()
    {
        const bool rocks = Active("Rocks");
        while (Active("Rocks") == rocks && RunningTime() < 200)
            world.Step();
        EXPECT_NE(Active("Rocks"), Active("Walls"));
        return RunningTime();
    }

    TestWorld world{0.05f};
    Text* milestone = nullptr;
};

TEST_F(AlbatrossScenarioTest, SpawnersTakeTurnsAtThirtySixtyAndHundredTwentySeconds)
{
    EXPECT_TRUE(Active("Rocks"));  // the scene's choice until the first switch
    EXPECT_FALSE(Active("Walls"));
    struct Switch
    {
        float at;
        bool rocks;
    };
    for (const Switch& s : {Switch{30, false}, Switch{60, true}, Switch{120, false}}) {
        const float at = NextSwitch();
        EXPECT_GE(at, s.at);
        EXPECT_LE(at, s.at + 1.05f);  // at the first check from then on
        EXPECT_EQ(Active("Rocks"), s.rocks);
        EXPECT_EQ(Active("Walls"), !s.rocks);
    }
    RunUntil(180);
    EXPECT_TRUE(Active("Walls"));
}

TEST_F(AlbatrossScenarioTest, TheSpawnerSwitchedOnWaitsBehindTheOtherKindsLastObject)
{
    auto* rocks = world.Get<DistanceSpawner>("Rocks");
    GameObject* lastRock = rocks->LastSpawnedObject();
    ASSERT_NE(lastRock, nullptr);  // still over the spawner: the level does not move
    RunUntil(31.1f);
    ASSERT_TRUE(Active("Walls"));
    auto* walls = world.Get<DistanceSpawner>("Walls");
    EXPECT_EQ(walls->LastSpawnedObject(), lastRock);  // no wall on top of the rock

    lastRock->transform().SetPosition({-1.5f, 0, 0});  // fully past the spawner
    world.Step();
    GameObject* wall = walls->LastSpawnedObject();
    ASSERT_NE(wall, lastRock);
    EXPECT_EQ(wall->name, "Wall");
    EXPECT_GE(wall->transform().Position().x - lastRock->transform().Position().x, 2.0f);
}

TEST_F(AlbatrossScenarioTest, MilestonesEveryHundredPointsUpToAThousand)
{
    Game().Points = 99;
    world.StepSeconds(1.01);
    EXPECT_FALSE(milestone->gameObject().ActiveSelf());

    Game().Points = 150;
    world.StepSeconds(1);
    ASSERT_TRUE(milestone->gameObject().ActiveSelf());
    EXPECT_EQ(milestone->text, "100");
    // Its own x and y, the depth of its canvas.
    EXPECT_EQ(milestone->transform().Position(), Vec3(5, 6, 4));

    Game().Points = 350;  // two milestones in one check: the later one shows
    world.StepSeconds(1);
    EXPECT_EQ(milestone->text, "300");
    world.StepSeconds(2);
    EXPECT_FALSE(milestone->gameObject().ActiveSelf());  // the pop is over

    Game().Points = 5000;
    world.StepSeconds(1);
    EXPECT_EQ(milestone->text, "1000");
    world.StepSeconds(3);
    EXPECT_FALSE(milestone->gameObject().ActiveSelf());
    world.StepSeconds(3);
    EXPECT_FALSE(milestone->gameObject().ActiveSelf());  // nothing past 1000
}

TEST_F(AlbatrossScenarioTest, TheCallOutPopsInStaysFadesAndRestartsOnANewText)
{
    GameObject& o = milestone->gameObject();
    milestone->text = "200";
    o.SetActive(true);
    world.Step();
    EXPECT_GT(o.transform().LocalScale().x, 1.05f);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(o.transform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(milestone->color.a, 1);
    world.StepSeconds(0.9);  // into the fade
    EXPECT_LT(milestone->color.a, 1);
    EXPECT_TRUE(o.ActiveSelf());

    milestone->text = "300";  // a new call-out while the old one fades
    world.Step();
    EXPECT_FLOAT_EQ(milestone->color.a, 1);
    EXPECT_GT(o.transform().LocalScale().x, 1.05f);
    world.StepSeconds(1.0);
    EXPECT_TRUE(o.ActiveSelf());
    world.StepSeconds(1.0);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_FLOAT_EQ(milestone->color.a, 1);  // ready for the next one
}

}  // namespace
}  // namespace nr::testing
