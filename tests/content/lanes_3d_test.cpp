// The content of a 3D lane level on real Bullet triggers: obstacles moving down a lane kill the
// runner in that lane and pass the one beside it, coins in a lane are picked, a restarted runner
// blinks through obstacles until its collider comes back, and pooled rows measured by their 3D
// colliders are chained by the distance spawner and handed back once behind the view.

#include <gtest/gtest.h>

#include "characters/lane_runner.h"
#include "content/distance_spawner.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/io/assets.h"
#include "platform/body_adapter.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using GameStatus = GameManager::GameStatus;

constexpr const char* kRunner = R"({"name": "Runner", "tag": "Player", "layer": "Player",
    "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                   {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BodyAdapter"},
                   {"type": "LaneRunner", "ChangingLaneSpeed": 0.2}]})";

// Moves down the lanes at the level speed and kills on touch.
constexpr const char* kBarrier = R"({"name": "Barrier",
    "components": [{"type": "PooledObject", "BoundsBasedOn": "Collider3D"},
                   {"type": "MovingObject", "Speed": 10}, {"type": "OutOfBoundsRecycle"},
                   {"type": "BoxCollider", "size": [1, 2, 2], "isTrigger": true},
                   {"type": "KillsPlayerOnTouch"}]})";

class Lanes3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.AddTemplate("test/Runner", kRunner);
        world.AddTemplate("test/Barrier", kBarrier);
    }
    // A lane level at a steady 10 units a second; the runner starts at the origin, lane 2.
    void Load(const std::string& objects, const std::string& sceneName = "Lanes")
    {
        world.LoadJson(Scene(LevelManagers(10, R"("StartingPosition": {"ref": "Start"},
                  "PlayableCharacters": ["test/Runner"],
                  "RecycleBounds": {"center": [20, 0, 0], "extents": [40, 10, 10]},
                  "DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 100]})") +
                             R"(, {"name": "Start", "transform": {"position": [0, 0.5, 0]}})" +
                             (objects.empty() ? "" : ", " + objects)),
                       sceneName);
        world.Step();
        game = GameManager::TryInstance();
        level = LevelManager::TryInstance();
        ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    }
    LaneRunner* Runner()
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        return dynamic_cast<LaneRunner*>(level->CurrentPlayableCharacters.front().Get());
    }
    // A barrier (or other template) standing in the scene at x ahead, in the lane at z.
    static std::string At(const char* templatePath, float x, float z, const char* name)
    {
        return std::string(R"({"template": ")") + templatePath + R"(", "name": ")" + name +
               R"(", "transform": {"position": [)" + std::to_string(x) + ", 0.5, " +
               std::to_string(z) + "]}}";
    }

    TestWorld world{0.02f};
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
};

TEST_F(Lanes3DTest, ABarrierKillsInItsLaneOnlyAndPassesTheNextLane)
{
    struct Case
    {
        float barrierZ;
        bool dies;
    };
    for (const Case c : {Case{0, true}, Case{3, false}, Case{-3, false}, Case{1.4f, true}}) {
        SCOPED_TRACE(c.barrierZ);
        Load(At("test/Barrier", 8, c.barrierZ, "Barrier"));
        world.StepSeconds(1.5);  // it passes x = 0 after 0.8 s
        EXPECT_EQ(game->LivesLost(), c.dies ? 1 : 0);
        EXPECT_EQ(game->Status, c.dies ? GameStatus::LifeLost : GameStatus::GameInProgress);
        EXPECT_EQ(Runner() == nullptr, c.dies);
    }
}

TEST_F(Lanes3DTest, ChangingLaneInTimeDodgesTheBarrier)
{
    for (const bool dodge : {true, false}) {
        Load(At("test/Barrier", 8, 0, "Barrier"));
        world.StepSeconds(0.3);
        if (dodge) Runner()->LeftStart();
        world.StepSeconds(1.5);
        EXPECT_EQ(game->LivesLost(), dodge ? 0 : 1) << dodge;
    }
}

TEST_F(Lanes3DTest, ACoinInTheLaneIsPickedAndOneBesideItStays)
{
    world.AddTemplate("test/Coin", R"({"name": "Coin",
        "components": [{"type": "MovingObject", "Speed": 10},
                       {"type": "SphereCollider", "radius": 0.4, "isTrigger": true},
                       {"type": "Coin"}]})");
    Load(At("test/Coin", 5, 0, "Near") + ", " + At("test/Coin", 5, 3, "Beside"));
    const float before = game->Points;
    world.StepSeconds(1.0);
    // The automatic score runs too: the coin shows as a step of ten above it.
    EXPECT_GE(game->Points - before, 10.0f);
    EXPECT_FALSE(world.Find("Near")->ActiveSelf());
    EXPECT_TRUE(world.Find("Beside")->ActiveSelf());
}

TEST_F(Lanes3DTest, ARestartedRunnerBlinksThroughBarriersUntilItsColliderIsBack)
{
    // The first barrier takes the first life; after the restart one arrives while the runner
    // blinks (1 s in) and passes, one arrives after the 3.5 s (at 5 s) and kills.
    Load(At("test/Barrier", 2, 0, "First"), "RozazoVuDirAdivezozo");
    world.StepSeconds(0.5);
    ASSERT_EQ(game->Status, GameStatus::LifeLost);
    world.Step(2);
    level->LifeLostAction();
    ASSERT_NE(Runner(), nullptr);
    EXPECT_FALSE(Runner()->GetComponent<BodyAdapter>()->IsColliderEnabled());
    const auto place = [&](const char* name, float x) {
        GameObject* barrier =
            Instantiate(TemplateRef{"test/Barrier"}, Vec3(x, 0.5f, 0), kIdentityRotation);
        ASSERT_NE(barrier, nullptr);
        barrier->name = name;
    };
    place("Early", 10);
    place("Late", 50);
    world.StepSeconds(2.0);
    EXPECT_EQ(game->LivesLost(), 1);
    EXPECT_NE(Runner(), nullptr);
    world.StepSeconds(3.5);
    EXPECT_EQ(game->LivesLost(), 2);
}

TEST_F(Lanes3DTest, RowsAreChainedByTheirColliderLengthAndRecycledBehindTheView)
{
    world.AddTemplate("test/Row", R"({"name": "Row",
        "components": [{"type": "PooledObject", "BoundsBasedOn": "Collider3D"},
                       {"type": "MovingObject", "Speed": 10}, {"type": "OutOfBoundsRecycle",
                        "DestroyDistanceBehindBounds": 0}],
        "children": [{"name": "Left", "transform": {"position": [0, 0, 3]},
                      "components": [{"type": "BoxCollider", "size": [4, 1, 1], "isTrigger": true}]},
                     {"name": "Right", "transform": {"position": [0, 0, -3]},
                      "components": [{"type": "BoxCollider", "size": [4, 1, 1], "isTrigger": true}]}]})");
    Load(R"({"name": "Spawner", "transform": {"position": [15, 0.5, 0]},
             "components": [{"type": "SimpleObjectPool", "Template": "test/Row", "PoolSize": 8,
                             "PoolCanExpand": false},
                            {"type": "DistanceSpawner", "MinimumGap": [2, 0, 0],
                             "MaximumGap": [2, 0, 0]}]})");
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    world.Step();
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<PooledObject>()->Size(), Vec3(4, 1, 7));
    world.StepSeconds(0.5);
    GameObject* second = spawner->LastSpawnedObject();
    ASSERT_NE(second, first);
    // Against the first one's far end plus the gap: 4 + 2 between the centres.
    EXPECT_NEAR(second->transform().Position().x - first->transform().Position().x, 6, 1e-3f);
    EXPECT_EQ(second->transform().Position().z, 0);
    // The recycle box ends at x = -20: the first row goes back once wholly beyond it.
    const float firstX = first->transform().Position().x;
    world.StepSeconds((firstX + 22.0 + 0.1) / 10.0);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
}

}  // namespace
}  // namespace nr::testing
