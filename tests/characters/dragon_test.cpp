// The dragon on real 2D physics: its first seconds flickering and passing through things, the
// flap's sound and flame burst, frozen before the start, and the explosion the moment it
// touches the ground (also while it passes through things), with no death bounds.

#include "characters/dragon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "platform/body_adapter.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// Each test builds a scene with a dragon above solid ground, moves the game status by hand and
// steps 60 frames a second, then looks at the collider, colour, flame or the explosion left
// behind. Load has to come first, since it fills the pointers the tests use and already runs one
// frame. After the dragon dies its pointers must not be used, so the tests that kill it look it up
// by name again through Alive.
constexpr float kStep = 1.0f / 60.0f;

// A dragon at the given height over ground whose top is at y = 0.
// The level manager starts play by itself after its countdown; without it the status stays
// where the test puts it.
std::string Scene(float height, const std::string& dragonFields, bool withLevel)
{
    // This piece carries its own trailing comma, so the objects array stays valid whether or not
    // the level manager is in it. The death box reaches from -5 to 5 in height.
    const std::string level =
        withLevel ? R"({"name": "LevelManager", "components": [{"type": "LevelManager",
         "SpeedAcceleration": 0, "DeathBounds": {"center": [0, 0, 0], "extents": [10, 5, 5]}}]},)"
                  : "";
    // The dragon's extra fields are passed without a leading comma; it is added here only when
    // there are some. The ground is 2 high and centred at -1, which puts its top at 0, and the
    // dragon's box is 0.5 high, so it rests with its centre near 0.25.
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]}, )" +
           level + R"(
        {"name": "Water", "layer": "Ground", "transform": {"position": [0, -1, 0]},
         "components": [{"type": "BoxCollider2D", "size": [60, 2]}]},
        {"name": "Dragon", "tag": "Player", "layer": "Player",
         "transform": {"position": [0, )" +
           std::to_string(height) + R"(, 0]},
         "components": [{"type": "Rigidbody2D", "gravityScale": 2},
                        {"type": "BoxCollider2D", "size": [0.8, 0.5]},
                        {"type": "BodyAdapter"},
                        {"type": "AudioSource", "clip": "flap"},
                        {"type": "Dragon", "FlapForce": [0, 7, 0], "ShouldResetPosition": false,
                         "Flame": {"ref": "Dragon/Flame"}, "Explosion": "tests/Blast")" +
           (dragonFields.empty() ? "" : ", " + dragonFields) + R"(},
                        {"type": "Animator", "parameters": [{"name": "Jumping", "type": "Bool"}]}],
         "children": [
           {"name": "Body", "components": [{"type": "SpriteRenderer", "Sprite": "Coin",
                                            "Color": "#ff8040"}]},
           {"name": "Flame", "tag": "Flame", "components": [
             {"type": "BoxCollider2D", "isTrigger": true, "size": [1.5, 0.6], "offset": [1, 0]},
             {"type": "Animator", "parameters": [{"name": "Jumping", "type": "Bool"}]}]}]}]})";
}

class DragonTest : public ::testing::Test
{
protected:
    // The dragon names this template as its explosion. The "Grounded" parameter is declared so
    // that a test can read back what the dragon set on it.
    void SetUp() override
    {
        world.AddTemplate("tests/Blast", R"({"name": "Blast", "components": [{"type": "Animator",
            "parameters": [{"name": "Grounded", "type": "Bool"}]}]})");
    }
    // The step at the end means every test begins one frame, about 0.017 s, into the dragon's
    // life, so the time sums in the tests start from there.
    void Load(float height, const std::string& fields = "", bool withLevel = true)
    {
        world.LoadJson(Scene(height, fields, withLevel));
        game = world.Get<GameManager>("GameManager");
        dragon = world.Get<Dragon>("Dragon");
        body = world.Get<BodyAdapter>("Dragon");
        ASSERT_NE(dragon, nullptr);
        world.Step();
        sprite = world.Get<SpriteRenderer>("Dragon/Body");
        flame = world.Find("Dragon/Flame");
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(flame, nullptr);
    }
    // Only the status is set and no event is published here: the dragon is released by the status
    // itself.
    void Play() { game->SetStatus(GameStatus::GameInProgress); }
    // Counts all top-level objects of that name, where a search by name would return one and hide
    // a second explosion.
    int Blasts()
    {
        std::vector<GameObject*> roots;
        world.GetScene().Roots(roots);
        int n = 0;
        for (const GameObject* o : roots)
            n += o->name == "Blast";
        return n;
    }
    bool Alive() { return world.Find("Dragon") != nullptr; }
    // Also false when the dragon is gone, so it says nothing about whether the dragon lives.
    bool ColliderOn()
    {
        const auto* collider = world.Get<BoxCollider2D>("Dragon");
        return collider && collider->IsEnabled();
    }

    testing::TestWorld world{kStep};
    GameManager* game = nullptr;
    Dragon* dragon = nullptr;
    BodyAdapter* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    GameObject* flame = nullptr;
    // The sprite's colour in the scene, #ff8040.
    static constexpr Color kOwnColor{1, 128 / 255.0f, 64 / 255.0f, 1};
};

// The colour changes about every 0.1 s, so the samples at roughly 0.02, 0.12 and 0.22 s see
// flicker, own and flicker colour. No level manager is loaded, which keeps play from starting and
// the dragon from falling during the test.
TEST_F(DragonTest, FlickersWithoutCollisionsForItsFirstSeconds)
{
    Load(3, "", false);
    const Color own = kOwnColor;
    EXPECT_FALSE(ColliderOn());
    EXPECT_EQ(sprite->color, Dragon::kFlickerColor);
    world.StepSeconds(0.1);
    EXPECT_EQ(sprite->color, own);
    world.StepSeconds(0.1);
    EXPECT_EQ(sprite->color, Dragon::kFlickerColor);
    // The sum is now about 3.32 s, just short of the 3.5 s; the next 0.3 s bring it to 3.62 s,
    // just past it.
    world.StepSeconds(3.1);
    EXPECT_FALSE(ColliderOn()) << "still within 3.5 s";
    world.StepSeconds(0.3);
    EXPECT_TRUE(ColliderOn());
    EXPECT_EQ(sprite->color, own) << "its own colour back";
    // A second look half a second later shows that the flicker does not start again.
    world.StepSeconds(0.5);
    EXPECT_EQ(sprite->color, own);
}

TEST_F(DragonTest, FrozenExactlyWhileTheGameHasNotStarted)
{
    Load(3, "", false);
    world.StepSeconds(0.5);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FLOAT_EQ(dragon->transform().Position().y, 3);
    Play();
    world.StepSeconds(0.3);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_LT(dragon->transform().Position().y, 3);
    // Going back to the earlier status freezes the body within one frame, so the freeze follows
    // the current status and is not a one-time release.
    game->SetStatus(GameStatus::BeforeGameStart);
    world.Step();
    EXPECT_TRUE(body->IsKinematic()) << "a return to the start freezes it again";
}

TEST_F(DragonTest, AFlapRoarsAndBurnsTheFlameForABurst)
{
    Load(3, R"("FlameBurst": 0.3)", false);
    EXPECT_FALSE(flame->ActiveSelf()) << "unlit until the first flap";
    Play();
    world.Step();
    dragon->MainActionStart();
    world.Step();
    EXPECT_TRUE(world.Get<AudioSource>("Dragon")->IsPlaying());
    EXPECT_TRUE(flame->ActiveSelf());
    EXPECT_TRUE(flame->GetComponent<Animator>()->GetBool("Jumping"));
    // With a burst of 0.3 s, the flame is still lit at about 0.22 s after the flap and out at
    // about 0.37 s.
    world.StepSeconds(0.2);
    EXPECT_TRUE(flame->ActiveSelf());
    world.StepSeconds(0.15);
    EXPECT_FALSE(flame->ActiveSelf()) << "its collider goes with it";
}

TEST_F(DragonTest, TouchingTheGroundLeavesOneExplosionBelowItAndKillsIt)
{
    // Without the invulnerable time the collider is on from the start, so the dragon lands on the
    // ground instead of sinking through it.
    Load(1.5f, R"("StartInvulnerableDuration": 0)");
    Play();
    ASSERT_TRUE(testing::StepUntil(
        world, [&] { return !Alive(); }, 3));
    // The extra half second gives a wrongly repeated explosion time to appear before the count.
    world.StepSeconds(0.5);
    EXPECT_EQ(Blasts(), 1);
    GameObject* blast = world.Find("Blast");
    ASSERT_NE(blast, nullptr);
    // It rests on the ground when the blast comes: its centre is just above y = 0.
    EXPECT_NEAR(blast->transform().Position().y, -1 + 0.3f, 0.2f);
    EXPECT_TRUE(blast->GetComponent<Animator>()->GetBool("Grounded"));
}

TEST_F(DragonTest, FallingThroughTheGroundWhileInvulnerableStillCounts)
{
    // The search below gives up after 3 s, so the death must come while collisions are still off.
    // Ground contact therefore cannot depend on the dragon's collider being enabled.
    Load(2.5f);  // collisions off for 3.5 s: nothing holds it up
    Play();
    ASSERT_TRUE(testing::StepUntil(
        world, [&] { return !Alive(); }, 3));
    EXPECT_EQ(Blasts(), 1);
}

TEST_F(DragonTest, FarAboveTheScreenItLives)
{
    // The box ends at a height of 5, so the dragon starts 55 units above it. The level manager is
    // loaded here on purpose, since without it there would be no bounds to ignore.
    Load(60);  // far outside the death bounds
    Play();
    world.StepSeconds(1);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Blasts(), 0);
}

}  // namespace
}  // namespace nr
