// The hill level's content pieces on small scenes: pieces laid end to end by the linked
// spawner, the drop shadow, snapping onto ground above, hazards that come by chance, and the
// start platform restarting a chain.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/linked_spawner.h"
#include "content/reactivate_on_spawn.h"
#include "content/shadow.h"
#include "content/start_platform.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/render/renderer.h"
#include "platform/object_pool.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using GameStatus = GameManager::GameStatus;

// A piece 4 long, entered at its left end and left at its right end one unit higher.
constexpr const char* kPiece = R"({"name": "Piece", "components": [
    {"type": "TestBox", "Size": [4, 1, 1]}, {"type": "PooledObject"},
    {"type": "LinkedSpawnedObject", "In": [-2, 0, 0], "Out": [2, 1, 0]}]})";

class LinkedSpawnerTest : public ::testing::Test
{
protected:
    void Load(int poolSize, const char* spacing)
    {
        RegisterTestComponents();
        world.AddTemplate("tests/Piece", kPiece);
        world.LoadJson(Scene(LevelManagers(10) + R"(,
            {"name": "Spawner", "transform": {"position": [10, 3, 0]}, "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Piece", "PoolSize": )" +
                             std::to_string(poolSize) + R"(, "PoolCanExpand": false},
                {"type": "LinkedSpawner", )" +
                             spacing + "}]}"));
        spawner = world.Get<LinkedSpawner>("Spawner");
    }
    void SetStatus(GameStatus s) { GameManager::Instance().SetStatus(s); }
    std::vector<GameObject*> Pieces()
    {
        std::vector<LinkedSpawnedObject*> links;
        world.GetScene().FindObjectsOfType(links);
        std::vector<GameObject*> out;
        for (auto* l : links)
            out.push_back(&l->gameObject());
        return out;
    }

    TestWorld world;
    LinkedSpawner* spawner = nullptr;
};

TEST_F(LinkedSpawnerTest, LaysEachPieceInOnTheOutOfTheLastPlusItsSpacing)
{
    Load(3, R"("MinimumSpacing": [0.5, 0, 0], "MaximumSpacing": [0.5, 0, 0])");
    SetStatus(GameStatus::GameInProgress);
    world.Step(3);
    // The first at the spawner's x and twice its height; the second on its Out at once, since
    // the first one's position has reached the spawner's x; then the chain waits.
    const std::vector<GameObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    const Vec3 first = pieces[0]->transform().Position(),
               second = pieces[1]->transform().Position();
    EXPECT_EQ(first, Vec3(10, 6, 0));
    // last position + Out − In + spacing: (10 + 2 + 2 + 0.5, 6 + 1, 0)
    EXPECT_EQ(second, Vec3(14.5f, 7, 0));
    EXPECT_EQ(spawner->LastSpawnedObject(), pieces[1]);
    // Once the last piece reaches the spawner's x, the next one follows it.
    pieces[1]->transform().SetPosition({10, 7, 0});
    world.Step();
    ASSERT_EQ(Pieces().size(), 3u);
    EXPECT_EQ(Pieces()[2]->transform().Position(), Vec3(14.5f, 8, 0));
}

TEST_F(LinkedSpawnerTest, OutOfPlayItForgetsItsChainAndStartsANewOneBackInPlay)
{
    Load(4, R"("MinimumSpacing": [0, 0, 0], "MaximumSpacing": [0, 0, 0])");
    SetStatus(GameStatus::GameInProgress);
    world.Step(3);
    ASSERT_EQ(Pieces().size(), 2u);
    SetStatus(GameStatus::LifeLost);
    world.Step(3);
    EXPECT_EQ(spawner->LastSpawnedObject(), nullptr);
    EXPECT_EQ(Pieces().size(), 2u);
    SetStatus(GameStatus::GameInProgress);
    world.Step(2);
    const std::vector<GameObject*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[2]->transform().Position(), Vec3(10, 6, 0));  // a fresh start
}

TEST_F(LinkedSpawnerTest, AFailedFirstSpawnMakesTheSpawnerTheLastObject)
{
    Load(1, R"("MinimumSpacing": [0, 0, 0], "MaximumSpacing": [0, 0, 0])");
    ObjectPool* pool = world.Get<ObjectPool>("Spawner");
    GameObject* taken = pool->GetPooledGameObject();  // the only copy is out elsewhere
    taken->SetActive(true);
    taken->transform().SetPosition({-50, 0, 0});
    SetStatus(GameStatus::GameInProgress);
    world.Step(3);
    EXPECT_EQ(spawner->LastSpawnedObject(), &spawner->gameObject());
    // The copy comes back: the next spawn stands at the spawner itself, with no Out added.
    taken->SetActive(false);
    world.Step(2);
    EXPECT_EQ(taken->transform().Position(), Vec3(10, 3, 0));
}

TEST(StartPlatformChain, ClearingAheadRestartsALinkedChainFromThePlatform)
{
    RegisterTestComponents();
    TestWorld world;
    world.AddTemplate("tests/Piece", R"({"name": "Piece", "components": [
        {"type": "TestBox", "Size": [4, 1, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10},
        {"type": "LinkedSpawnedObject", "In": [-2, 0, 0], "Out": [2, 0, 0]}]})");
    world.AddTemplate("tests/Start", R"({"name": "Start", "components": [
        {"type": "TestBox", "Size": [10, 1, 1]}, {"type": "PooledObject"},
        {"type": "MovingObject", "Speed": 10},
        {"type": "LinkedSpawnedObject", "In": [-5, 0, 0], "Out": [5, 0, 0]}]})");
    world.LoadJson(Scene(LevelManagers(0) + R"(,
        {"name": "StartPlatform", "transform": {"position": [0, -1, 0]}, "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Start", "PoolSize": 1},
            {"type": "StartPlatform", "ClearAhead": true}]},
        {"name": "Spawner", "transform": {"position": [6, -0.5, 0]}, "components": [
            {"type": "SimpleObjectPool", "Template": "tests/Piece", "PoolSize": 6},
            {"type": "LinkedSpawner", "OnlySpawnWhileGameInProgress": false}]})"));
    world.Step(2);
    // A chain was laid from somewhere else (the level scrolled on while a life was lost).
    auto* spawner = world.Get<LinkedSpawner>("Spawner");
    ASSERT_NE(spawner->LastSpawnedObject(), nullptr);
    GameObject* far = spawner->LastSpawnedObject();
    far->transform().SetPosition({30, -1, 0});
    GameObject* platform = world.Get<StartPlatform>("StartPlatform")->Lay();
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(far->ActiveSelf());  // ahead of the platform: gone
    world.Step();
    // The chain goes on from the platform's Out.
    GameObject* next = spawner->LastSpawnedObject();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, platform);
    EXPECT_NEAR(next->transform().Position().x, platform->transform().Position().x + 5 + 2, 1e-4f);
}

// ---- Shadow

class ShadowTest : public ::testing::Test
{
protected:
    void Load(const char* mask, float height)
    {
        world.reset();  // one engine at a time
        world = std::make_unique<TestWorld>();
        world->AddTemplate("tests/Shadow", R"({"name": "ShadowCopy", "components": [
            {"type": "SpriteRenderer", "Sprite": "Coin"}]})");
        world->LoadJson(Scene(LevelManagers(0) + R"(,
            {"name": "Floor", "layer": "Ground", "transform": {"position": [0, 0, 0]},
             "components": [{"type": "EdgeCollider2D", "points": [[-20, 0], [20, 0]]}]},
            {"name": "Jumper", "transform": {"position": [1, )" +
                              std::to_string(height) + R"(, 0]}, "components": [
                {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
                {"type": "Shadow", "ShadowPrefab": "tests/Shadow", "GroundMask": )" +
                              mask + "}]}"));
        world->Step(2);
        shadow = world->Get<Shadow>("Jumper")->ShadowObject();
    }
    std::unique_ptr<TestWorld> world;
    GameObject* shadow = nullptr;
};

TEST_F(ShadowTest, SlidesAsideAndShrinksWithTheHeight)
{
    struct Case
    {
        float height, shift, scale;
    };
    // Five above the ground with a box 1 high: l = −4.5, shift −3 × 4.5 / 10, scale 1 / 3.25.
    // Resting on the ground: l = 0, unshifted, at its own scale.
    for (const Case c : {Case{5, -1.35f, 1 / 3.25f}, Case{0.5f, 0, 1}}) {
        Load(R"(["Ground"])", c.height);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->transform().Parent(), &world->Find("Jumper")->transform());
        EXPECT_NEAR(shadow->transform().Position().x, 1 + c.shift, 1e-4f) << c.height;
        EXPECT_NEAR(shadow->transform().Position().y, 0, 1e-4f);
        EXPECT_NEAR(shadow->transform().LocalScale().x, c.scale, 1e-4f);
        EXPECT_TRUE(shadow->GetComponent<Renderer>()->IsEnabled());
    }
}

TEST_F(ShadowTest, WithoutAGroundMaskItNeverShows)
{
    Load("[]", 5);
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->GetComponent<Renderer>()->IsEnabled());
}

// ---- Snapping onto ground above, hazards by chance

TEST(RepositionOnStart2D, SnapsOntoTheGroundObjectAboveOnEveryEnable)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(0) + R"(,
        {"name": "Hill", "layer": "Ground", "transform": {"position": [3, 7, 0]}, "components": [
            {"type": "BoxCollider2D", "size": [8, 2]}]},
        {"name": "Rock", "transform": {"position": [4, -5, 0]}, "components": [
            {"type": "RepositionOnStart2D", "PositionOffset": [0, -1, 0]}]},
        {"name": "Far", "transform": {"position": [40, -5, 0]}, "components": [
            {"type": "RepositionOnStart2D"}]})"));
    GameObject* rock = world.Find("Rock");
    EXPECT_EQ(rock->transform().Position(), Vec3(3, 6, 0));
    EXPECT_EQ(world.Find("Far")->transform().Position(), Vec3(40, -5, 0));
    rock->SetActive(false);
    rock->transform().SetPosition({2, 0, 0});
    rock->SetActive(true);
    EXPECT_EQ(rock->transform().Position(), Vec3(3, 6, 0));
}

TEST(ReactivateByChance, ComesBackMoreOftenTheLongerTheLevelRuns)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(0) + R"(,
        {"name": "Thorns", "components": [
            {"type": "ReactivateByChance", "ChanceAtStart": 0.2, "ChanceLater": 1, "FullAfter": 100}]})"));
    auto* chance = world.Get<ReactivateByChance>("Thorns");
    EXPECT_FLOAT_EQ(chance->ChanceAt(0), 0.2f);
    EXPECT_FLOAT_EQ(chance->ChanceAt(50), 0.6f);
    EXPECT_FLOAT_EQ(chance->ChanceAt(400), 1.0f);
    auto shareBack = [&](float runningTime) {
        LevelManager::TryInstance()->RunningTime = runningTime;
        int back = 0;
        for (int i = 0; i < 400; ++i) {
            chance->Reactivate();
            back += chance->gameObject().ActiveSelf() ? 1 : 0;
        }
        return back / 400.0f;
    };
    EXPECT_NEAR(shareBack(0), 0.2f, 0.07f);
    EXPECT_FLOAT_EQ(shareBack(100), 1.0f);
}

}  // namespace
}  // namespace nr::testing
