// The start platform laid for every new life: what it clears, what it leaves, and how the
// ground chain carries on behind it.

#include <gtest/gtest.h>

#include "content/distance_spawner.h"
#include "content/start_platform.h"
#include "platform/game_event.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

class StartPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        world.AddTemplate("tests/Platform", R"({"name": "Platform", "components": [
            {"type": "TestBox", "Size": [10, 1, 1]}, {"type": "PooledObject"},
            {"type": "MovingObject", "Speed": 10}],
            "children": [{"name": "Coin", "components": [{"type": "ReactivateOnSpawn"}]}]})");
        world.AddTemplate("tests/Crate", R"({"name": "Crate", "components": [
            {"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"},
            {"type": "MovingObject", "Speed": 10}]})");
        world.AddTemplate("tests/Sign", R"({"name": "Sign", "components": [
            {"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"}]})");
        // The platform spans x -5..5; the spawner stands inside that stretch, so the crate it
        // spawned last lies across it.
        world.LoadJson(Scene(LevelManagers(10) + R"(,
            {"name": "StartPlatform", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Platform", "PoolSize": 1},
                {"type": "StartPlatform"}]},
            {"name": "Crates", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 4}]},
            {"name": "Signs", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Sign", "PoolSize": 1}]},
            {"name": "Spawner", "transform": {"position": [3, 0, 0]}, "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 4},
                {"type": "DistanceSpawner", "OnlySpawnWhileGameInProgress": false,
                 "MinimumGap": [1, 0, 0], "MaximumGap": [1, 0, 0]}]})"));
        world.Step();
    }

    GameObject* Place(const char* pool, Vec3 at)
    {
        GameObject* o = world.Find(pool)->GetComponent<ObjectPool>()->GetPooledGameObject();
        o->transform().SetPosition(at);
        o->SetActive(true);
        return o;
    }

    TestWorld world;
};

TEST_F(StartPlatformTest, ClearsMovingContentAcrossItsStretchAtAnyHeightAndNothingElse)
{
    GameObject* below = Place("Crates", {-4.5f, -3, 0});  // overlaps the left end
    GameObject* above = Place("Crates", {2, 6, 0});       // high above the platform
    GameObject* beyond = Place("Crates", {7, 0, 0});      // starts past the right end
    GameObject* standing = Place("Signs", {0, 0, 0});     // pooled, but not level content

    GameEventBus::Instance().Publish("PlayableCharactersInstantiated");

    EXPECT_FALSE(below->ActiveSelf());
    EXPECT_FALSE(above->ActiveSelf());
    EXPECT_TRUE(beyond->ActiveSelf());
    EXPECT_TRUE(standing->ActiveSelf());
    GameObject* platform = world.Get<DistanceSpawner>("Spawner")->LastSpawnedObject();
    ASSERT_NE(platform, nullptr) << "the cut chain goes on from the platform";
    EXPECT_EQ(platform->name, "Platform");
    EXPECT_TRUE(platform->ActiveSelf());
    EXPECT_EQ(platform->transform().Position(), Vec3(0));
}

TEST_F(StartPlatformTest, ATurnedPlatformClearsAlongItsOwnDirection)
{
    // A level that scrolls down lays its platform turned a quarter: its stretch runs up the
    // screen, y -5..5, and everything across it goes at any x.
    world.AddTemplate("tests/Column", R"({"name": "Column", "components": [
        {"type": "TestBox", "Size": [1, 10, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10}]})");
    world.LoadJson(Scene(LevelManagers(0) + R"(,
        {"name": "StartPlatform", "transform": {"rotation": [0, 0, 90]}, "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Column", "PoolSize": 1},
            {"type": "StartPlatform"}]},
        {"name": "Crates", "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 4}]})"));
    world.Step();
    GameObject* wide = Place("Crates", {8, 4.5f, 0});   // far to the side, across the top end
    GameObject* ahead = Place("Crates", {0, 6.5f, 0});  // just past the top end
    GameObject* behind = Place("Crates", {0, -7, 0});
    ASSERT_NE(world.Get<StartPlatform>("StartPlatform")->Lay(), nullptr);
    EXPECT_FALSE(wide->ActiveSelf());
    EXPECT_TRUE(ahead->ActiveSelf());
    EXPECT_TRUE(behind->ActiveSelf());
}

TEST_F(StartPlatformTest, TheChainCarriesOnEdgeToEdgeBehindThePlatform)
{
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    ASSERT_NE(spawner->LastSpawnedObject(), nullptr);  // the chain was already running
    GameObject* platform = world.Get<StartPlatform>("StartPlatform")->Lay();
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(spawner->LastSpawnedObject(), platform);

    // The platform moves left at 10 units a second and has passed the spawner after 0.5 s.
    GameObject* next = nullptr;
    for (int i = 0; i < 60 && (next = spawner->LastSpawnedObject()) == platform; ++i)
        world.Step();
    ASSERT_NE(next, platform);
    const float platformRight = platform->transform().Position().x + 5;
    const float crateLeft = next->transform().Position().x - 1;
    EXPECT_NEAR(crateLeft - platformRight, 1.0f, 1e-3f) << "the spawner's own gap";
}

TEST_F(StartPlatformTest, EveryNewLifeGetsAPlatformEvenWhileTheLastOneIsStillOut)
{
    auto* start = world.Get<StartPlatform>("StartPlatform");
    GameObject* first = start->Lay();
    world.StepSeconds(0.3);
    GameObject* second = start->Lay();
    ASSERT_NE(second, nullptr) << "the pool grows";
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->ActiveSelf()) << "the old platform lay across the stretch";
    EXPECT_EQ(second->transform().Position(), Vec3(0));
}

TEST_F(StartPlatformTest, ALaidPlatformBringsBackWhatWasPickedFromIt)
{
    auto* start = world.Get<StartPlatform>("StartPlatform");
    GameObject* platform = start->Lay();
    ASSERT_NE(platform, nullptr);
    GameObject& coin = platform->transform().Children().front()->GetGameObject();
    coin.SetActive(false);  // picked during the life
    platform->GetComponent<PooledObject>()->Destroy();
    ASSERT_EQ(start->Lay(), platform) << "the pool's one platform, laid again";
    EXPECT_TRUE(coin.ActiveSelf());
}

}  // namespace
}  // namespace nr::testing

namespace nr::testing {
namespace {

// A stretch made to last: pieces laid edge to edge one after another as each comes into the
// recycle bounds, the chain spawner moved on behind the newest, until the platform's place is
// still on the stretch SafeSeconds after the start.
TEST(StartPlatformSafeSeconds, LaysPiecesEdgeToEdgeUntilTheStretchOutlastsTheSafeSeconds)
{
    RegisterTestComponents();
    TestWorld world;
    world.AddTemplate("tests/Platform", R"({"name": "Platform", "components": [
        {"type": "TestBox", "Size": [10, 1, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10}]})");
    world.AddTemplate("tests/Crate", R"({"name": "Crate", "components": [
        {"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10}]})");
    // Speed 10 for 2 s: 20 units travelled, so the stretch must reach 21 (a foothold past the
    // platform's place): two pieces more than the first (-5..5).
    world.LoadJson(Scene(LevelManagers(10, R"("StartCountdown": 0,
        "RecycleBounds": {"center": [0, 0, 0], "extents": [8, 5, 5]})") +
                         R"(,
        {"name": "StartPlatform", "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Platform", "PoolSize": 1,
             "PoolCanExpand": true},
            {"type": "StartPlatform", "SafeSeconds": 2}]},
        {"name": "Spawner", "transform": {"position": [3, 0, 0]}, "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 4},
            {"type": "DistanceSpawner", "OnlySpawnWhileGameInProgress": false,
             "MinimumGap": [1, 0, 0], "MaximumGap": [1, 0, 0]}]})"));
    world.Step();
    auto* start = world.Get<StartPlatform>("StartPlatform");
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    ASSERT_NE(start->Lay(), nullptr);
    EXPECT_EQ(start->LaidPieces().size(), 1u) << "the next piece waits for the recycle bounds";
    EXPECT_EQ(start->PiecesToCome(), 2);

    int frames = 0;  // since the lay, at 1/60 s each
    for (; frames < 240 && start->PiecesToCome() > 0; ++frames) {
        world.Step();
        const auto& laid = start->LaidPieces();
        EXPECT_EQ(spawner->LastSpawnedObject(), laid.back().Get()) << "nothing in between";
    }
    const auto& laid = start->LaidPieces();
    ASSERT_EQ(laid.size(), 3u);
    for (size_t k = 1; k < laid.size(); ++k)
        EXPECT_NEAR(laid[k]->transform().Position().x - laid[k - 1]->transform().Position().x,
                    10.0f, 1e-3f);

    world.StepSeconds(2.0 - frames / 60.0);
    EXPECT_GE(laid.back()->transform().Position().x + 5, 0.0f) << "still under the start";
}

}  // namespace
}  // namespace nr::testing

namespace nr::testing {
namespace {

// A character standing just off the stretch's near end gets its own room cleared too: a new
// life never begins inside a wall that lay right behind the platform.
TEST(StartPlatformRoom, WhatOverlapsACharacterGoesEvenBehindThePlatform)
{
    RegisterTestComponents();
    TestWorld world;
    world.AddTemplate("tests/Runner", R"({"name": "Runner", "tag": "Player", "layer": "Player",
        "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                       {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BodyAdapter"},
                       {"type": "LaneRunner"}]})");
    world.AddTemplate("tests/Platform", R"({"name": "Platform", "components": [
        {"type": "TestBox", "Size": [10, 1, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10}]})");
    world.AddTemplate("tests/Crate", R"({"name": "Crate", "components": [
        {"type": "TestBox", "Size": [1, 1, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10}]})");
    // The runner stands at x 0 (-0.5..0.5); the platform starts behind it at x 1 (1..11).
    world.LoadJson(Scene(LevelManagers(0, R"("StartingPosition": {"ref": "Start"},
        "PlayableCharacters": ["tests/Runner"],
        "DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 100]})") +
                         R"(,
        {"name": "Start", "transform": {"position": [0, 0, 0]}},
        {"name": "StartPlatform", "transform": {"position": [6, 0, 0]}, "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Platform", "PoolSize": 1,
             "PoolCanExpand": true},
            {"type": "StartPlatform"}]},
        {"name": "Crates", "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Crate", "PoolSize": 2}]})"));
    world.Step();
    ObjectPool* crates = world.Find("Crates")->GetComponent<ObjectPool>();
    const auto place = [&](float x) {
        GameObject* crate = crates->GetPooledGameObject();
        crate->transform().SetPosition({x, 0, 0});
        crate->SetActive(true);
        return crate;
    };
    GameObject* wall = place(-0.4f);    // across the runner
    GameObject* behind = place(-3.0f);  // well behind it
    ASSERT_NE(world.Get<StartPlatform>("StartPlatform")->Lay(), nullptr);
    EXPECT_FALSE(wall->ActiveSelf());
    EXPECT_TRUE(behind->ActiveSelf());
}

}  // namespace
}  // namespace nr::testing
