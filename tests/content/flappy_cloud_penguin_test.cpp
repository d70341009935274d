// Cloud penguins: anchored to the top (flipped) or the bottom of the sky band after each spawn,
// reaching a random depth into it, from where the spawner put them.

#include "content/flappy_cloud_penguin.h"

#include <gtest/gtest.h>

#include <string>

#include "content/spawner.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// A pillar h units tall and 2 wide, centred on its pivot.
std::string Pillar(float h)
{
    // The pivot sits at the centre, so the pillar extends h / 2 above and below its object's
    // position; h = 6 covers 3 units each way.
    return R"({"shapes": [{"type": "roundedRect", "center": [0, 0], "size": [2, )" +
           std::to_string(h) + R"(], "radius": 0.2, "color": "#ffffff"}]})";
}

// Each test loads a band and a penguin sprite with Load, then places the penguin through the real
// Spawner and pool, so the anchoring runs from the spawn notice as it does in a level.
class CloudPenguinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpriteLibrary::Get().AddInline("TestPillar6", Pillar(6));
        SpriteLibrary::Get().AddInline("TestPillar2", Pillar(2));
    }
    void Load(const std::string& sprite, float bottom, float top)
    {
        world.AddTemplate("tests/Penguin", R"({"name": "Penguin", "components": [
            {"type": "SpriteRenderer", "Sprite": ")" +
                                               sprite + R"("},
            {"type": "PooledObject"},
            {"type": "FlappyCloudPenguin", "SkyBottomY": )" +
                                               std::to_string(bottom) + R"(, "SkyTopY": )" +
                                               std::to_string(top) + "}]}");
        // Level speed 0 keeps scrolling out of the measured positions, and the spawner may work
        // before a game is in progress. The pool holds one copy and cannot grow, so successive
        // spawns reuse the same penguin.
        world.LoadJson(Scene(LevelManagers(0) + R"(,
            {"name": "Spawner", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Penguin", "PoolSize": 1,
                 "PoolCanExpand": false},
                {"type": "Spawner", "OnlySpawnWhileGameInProgress": false}]})"));
        spawner = world.Get<Spawner>("Spawner");
        // Load can run several times in one test; a pointer kept from the earlier scene would make
        // SpawnAt take back the wrong object.
        penguin = nullptr;
    }
    // Spawns the one penguin at that place, first taking it back if it is out.
    GameObject* SpawnAt(Vec3 at)
    {
        // The copy must return first: with it still out, the pool of one has nothing to hand to
        // Spawn.
        if (penguin) penguin->GetComponent<PooledObject>()->Destroy();
        penguin = spawner->Spawn(at);
        return penguin;
    }
    Box Bounds() const { return penguin->GetComponent<SpriteRenderer>()->WorldBounds(); }

    // The fixed seed, 11, makes the random reaches repeat from run to run.
    TestWorld world{1.0f / 60.0f, 11};
    Spawner* spawner = nullptr;
    GameObject* penguin = nullptr;
};

TEST_F(CloudPenguinTest, AnchorsToTheEdgeOnItsSideOfTheMiddle)
{
    constexpr float kBottom = -4, kTop = 4;  // middle 0
    struct Case
    {
        float spawnY;
        bool flipped;
    };
    // The middle itself counts as the bottom side: 0 stays upright while 0.01 already flips.
    const Case cases[] = {{0, false}, {-3, false}, {0.01f, true}, {3, true}};
    for (const Case& c : cases) {
        Load("TestPillar6", kBottom, kTop);
        world.Step();
        float lowest = 1e9f, highest = -1e9f;
        for (int spawn = 0; spawn < 40; ++spawn) {
            SCOPED_TRACE(c.spawnY);
            ASSERT_NE(SpawnAt({5, c.spawnY, 3}), nullptr);
            const Transform& t = penguin->transform();
            EXPECT_EQ(t.LocalScale(), c.flipped ? Vec3(1, -1, 1) : Vec3(1));
            EXPECT_FLOAT_EQ(t.Position().x, 5) << "the spawner's x stays";
            // Spawned at z 3, the penguin is put back on the plane z = 0.
            EXPECT_FLOAT_EQ(t.Position().z, 0);
            const Box b = Bounds();
            EXPECT_NEAR(b.Size().y, 6, 1e-4f);
            // How far the penguin reaches into the band from its edge.
            const float reach = c.flipped ? kTop - b.Min().y : b.Max().y - kBottom;
            EXPECT_GE(reach, 1 - 1e-4f);
            EXPECT_LE(reach, 4 + 1e-4f);
            // The far edge lies outside the band. With a reach of 2.5, a flipped pillar spans 1.5
            // to 7.5 and an upright one -7.5 to -1.5.
            if (c.flipped)
                EXPECT_NEAR(b.Max().y, kTop + 6 - reach, 1e-4f) << "hangs from above";
            else
                EXPECT_NEAR(b.Min().y, kBottom - 6 + reach, 1e-4f) << "rises from below";
            lowest = std::min(lowest, reach);
            highest = std::max(highest, reach);
        }
        // Forty spawns must come within half a unit of both ends of the 1 to 4 range, so a
        // constant or narrowed reach fails.
        EXPECT_LT(lowest, 1.5f) << "the reach is drawn over the whole range";
        EXPECT_GT(highest, 3.5f);
    }
}

TEST_F(CloudPenguinTest, AFlippedPenguinSpawnedBelowTheMiddleStandsUprightAgain)
{
    Load("TestPillar6", -4, 4);
    world.Step();
    SpawnAt({0, 2, 0});
    // The flip has to happen first, or the upright check below would pass without anything being
    // undone.
    ASSERT_EQ(penguin->transform().LocalScale(), Vec3(1, -1, 1));
    SpawnAt({0, -2, 0});
    EXPECT_EQ(penguin->transform().LocalScale(), Vec3(1));
    // A reach of at most 4 puts the top no higher than 0, so the centre is at -3 or lower.
    EXPECT_LT(Bounds().center.y, 0);
}

TEST_F(CloudPenguinTest, TheFirstSpawnUsesTheMiddleOfItsOwnBand)
{
    // Against a middle of 0, a spawn at 5 would flip; only this band's own limits keep it upright.
    Load("TestPillar6", 2, 12);  // middle 7: a penguin placed at 5 belongs to the bottom
    SpawnAt({0, 5, 0});          // before the penguin's first frame
    EXPECT_EQ(penguin->transform().LocalScale(), Vec3(1));
    EXPECT_LE(Bounds().Max().y, 2 + 4 + 1e-4f);
}

TEST_F(CloudPenguinTest, AShortPenguinReachesOneUnitIn)
{
    Load("TestPillar2", -4, 4);
    world.Step();
    SpawnAt({0, -1, 0});
    // For a pillar 2 tall the reach is exactly 1 rather than a range: the top is at -4 + 1, and
    // the flipped one's lower edge at 4 - 1.
    EXPECT_NEAR(Bounds().Max().y, -3, 1e-4f);
    SpawnAt({0, 1, 0});
    EXPECT_NEAR(Bounds().Min().y, 3, 1e-4f);
}

TEST_F(CloudPenguinTest, APenguinInItsPoolIgnoresSpawnNotices)
{
    Load("TestPillar6", -4, 4);
    world.Step();
    SpawnAt({0, -2, 0});
    auto* pooled = penguin->GetComponent<PooledObject>();
    pooled->Destroy();
    // Height 2 is above the middle, so a notice that was acted on would both flip the penguin and
    // move it.
    penguin->transform().SetPosition({1, 2, 3});
    pooled->TriggerOnSpawnComplete();
    EXPECT_EQ(penguin->transform().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(penguin->transform().LocalScale(), Vec3(1));
}

}  // namespace
}  // namespace nr::testing
