// The climber on real 2D physics: it starts walking left with its sprite mirrored, turns at
// walls within reach, lands only from above and then rides its platform, lets go on a jump,
// stops pushing at its speed cap, and tells its animator its own grounded state and wall slide.

#include "characters/vertical_character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "platform/body_adapter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

constexpr float kStep = 1.0f / 50.0f;

// The hero's collider is 0.8 x 1; at its start its feet are at y = 0, on a floor whose top
// is at 0. Extra objects go into the list as they are.
std::string Scene(const std::string& heroAt, const std::string& extra = "")
{
    return R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider2D", "size": [40, 1], "friction": 0}]},
        {"name": "Hero", "layer": "Player", "transform": {"position": [)" +
           heroAt + R"(]},
         "components": [{"type": "Rigidbody2D", "freezeRotation": true, "gravityScale": 3},
                        {"type": "BoxCollider2D", "size": [0.8, 1], "friction": 0},
                        {"type": "BodyAdapter"},
                        {"type": "VerticalCharacter", "ShouldResetPosition": false},
                        {"type": "Animator", "parameters": [
                            {"name": "Grounded", "type": "Bool"},
                            {"name": "HorizontalSpeed", "type": "Float"},
                            {"name": "WallSliding", "type": "Bool"}]}],
         "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "Sprite": "Character"}]}]})" +
           (extra.empty() ? "" : ",\n" + extra) + "]}";
}

// A wall on the "Wall" layer whose right face is at x.
std::string WallWithRightFaceAt(float x, float y = 0)
{
    return R"({"name": "Wall", "layer": "Wall", "transform": {"position": [)" +
           std::to_string(x - 0.5f) + ", " + std::to_string(y) +
           R"(, 0]}, "components": [{"type": "BoxCollider2D", "size": [1, 30]}]})";
}

class VerticalCharacterTest : public ::testing::Test
{
protected:
    void Load(const std::string& heroAt = "0, 0.5, 0", const std::string& extra = "")
    {
        world.LoadJson(Scene(heroAt, extra));
        hero = world.Get<VerticalCharacter>("Hero");
        body = world.Get<BodyAdapter>("Hero");
        animator = world.Get<Animator>("Hero");
        ASSERT_TRUE(hero && body && animator);
    }
    Vec3 HeroAt() { return world.Find("Hero")->transform().Position(); }

    testing::TestWorld world{kStep};
    VerticalCharacter* hero = nullptr;
    BodyAdapter* body = nullptr;
    Animator* animator = nullptr;
};

TEST_F(VerticalCharacterTest, StartsWalkingLeftMirroredAndTurnsOnTheControls)
{
    Load();
    EXPECT_EQ(hero->Direction(), -1);
    world.Step();
    auto* sprite = world.Find("Hero")->GetComponentInChildren<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->FlipX);
    world.Step(10);
    EXPECT_LT(body->Velocity().x, -1.0f);
    EXPECT_LT(HeroAt().x, 0.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("HorizontalSpeed"), std::abs(body->Velocity().x));

    hero->RightStart();
    world.Step(20);
    EXPECT_EQ(hero->Direction(), 1);
    EXPECT_FALSE(sprite->FlipX);
    EXPECT_GT(body->Velocity().x, 1.0f);
    hero->LeftStart();
    world.Step();
    EXPECT_TRUE(sprite->FlipX);
}

TEST_F(VerticalCharacterTest, AWallWithinReachTurnsItInTheSameFrame)
{
    struct Case
    {
        float gap;  // from the collider's bottom-left corner to the wall
        bool turns;
    };
    for (const Case c : {Case{0.4f, true}, Case{0.6f, false}}) {
        // Standing still in the air (no gravity), so nothing but the wall ray can turn it.
        Load("0, 5, 0", WallWithRightFaceAt(-0.4f - c.gap, 5));
        world.Get<Rigidbody2D>("Hero")->SetGravityScale(0);
        hero->DetectWalls();
        EXPECT_EQ(hero->Direction(), c.turns ? 1 : -1) << c.gap;
        EXPECT_EQ(hero->CollidingLeft(), c.turns) << c.gap;
    }
}

TEST_F(VerticalCharacterTest, WalksIntoAWallTurnsAndWalksBack)
{
    Load("0, 0.5, 0", WallWithRightFaceAt(-2));
    world.StepSeconds(1.5);
    EXPECT_EQ(hero->Direction(), 1);
    EXPECT_GT(body->Velocity().x, 0.0f);
    EXPECT_GT(HeroAt().x, -1.6f);
}

TEST_F(VerticalCharacterTest, LandsOnlyFromAboveAndThenRidesThePlatform)
{
    const std::string ledge =
        R"({"name": "Ledge", "layer": "Ground", "transform": {"position": [0, 3, 0]},
            "components": [{"type": "BoxCollider2D", "size": [30, 0.4], "oneWay": true}]})";
    Load("0, 0.5, 0", ledge);
    hero->MaxSpeed = 0;  // stays where it is
    world.StepSeconds(0.3);
    ASSERT_TRUE(hero->OnPlatform());  // on the floor
    // Up through the ledge from below: the contact is no landing.
    hero->MainActionStart();
    bool attachedOnTheWayUp = false;
    while (body->Velocity().y > 0) {
        world.Step();
        attachedOnTheWayUp |= hero->OnPlatform();
    }
    EXPECT_FALSE(attachedOnTheWayUp);
    // Down onto its top: stopped, standing on it and a child of it.
    world.StepSeconds(1);
    EXPECT_TRUE(hero->OnPlatform());
    GameObject* platform = world.Find("Ledge");
    EXPECT_EQ(world.Find("Hero")->transform().Parent(), &platform->transform());
    EXPECT_NEAR(HeroAt().y, 3.2f + 0.5f, 0.05f);

    // The platform carries it down.
    for (int i = 0; i < 25; ++i) {
        platform->transform().Translate({0, -0.04f, 0});
        world.Step();
    }
    EXPECT_NEAR(HeroAt().y, 2.2f + 0.5f, 0.06f);
    EXPECT_TRUE(hero->OnPlatform());
}

TEST_F(VerticalCharacterTest, AJumpLetsGoOfThePlatformAndTheAnimatorFollowsThePlatform)
{
    const std::string ledge =
        R"({"name": "Ledge", "layer": "Ground", "transform": {"position": [0, 1, 0]},
            "components": [{"type": "BoxCollider2D", "size": [30, 0.4], "oneWay": true}]})";
    Load("0, 2.5, 0", ledge);
    world.StepSeconds(0.5);
    ASSERT_TRUE(hero->OnPlatform());
    EXPECT_TRUE(animator->GetBool("Grounded"));

    hero->MainActionStart();
    EXPECT_FALSE(hero->OnPlatform());
    EXPECT_EQ(world.Find("Hero")->transform().Parent(), nullptr);
    EXPECT_GT(body->Velocity().y, 10.0f);
    world.Step();
    // The ground ray still reaches the ledge in the first frame of the jump; the animator
    // hears the platform, not the ray.
    EXPECT_TRUE(hero->IsGrounded());
    EXPECT_FALSE(animator->GetBool("Grounded"));
}

TEST_F(VerticalCharacterTest, SlidesAlongAWallOnlyInTheAir)
{
    struct Case
    {
        const char* heroAt;
        bool inTheAir;
    };
    // Against a wall on its left, once falling past it and once standing on the floor.
    for (const Case c : {Case{"-1.6, 4, 0", true}, Case{"-1.6, 0.5, 0", false}}) {
        Load(c.heroAt, WallWithRightFaceAt(-2, 0));
        world.Step(3);
        ASSERT_EQ(hero->IsGrounded(), !c.inTheAir) << c.heroAt;
        EXPECT_TRUE(hero->CollidingLeft()) << c.heroAt;
        EXPECT_EQ(hero->WallSliding(), c.inTheAir) << c.heroAt;
        EXPECT_EQ(animator->GetBool("WallSliding"), c.inTheAir) << c.heroAt;
        EXPECT_EQ(hero->OnPlatform(), !c.inTheAir) << c.heroAt;  // a wall is no landing
    }
}

TEST_F(VerticalCharacterTest, PushesOnlyBelowItsSpeedCap)
{
    struct Case
    {
        float vx;
        float after;  // one physics step later, pushing left
    };
    const float push = 100 * kStep;  // the default Acceleration over one step, mass 1
    // The cap is on the speed in the walking direction: at full speed the other way, a turn
    // brakes at once.
    for (const Case c : {Case{-7.9f, -7.9f - push}, Case{-8, -8}, Case{-9, -9}, Case{8, 8 - push},
                         Case{0, -push}}) {
        Load("0, 5, 0");
        world.Get<Rigidbody2D>("Hero")->SetGravityScale(0);
        body->SetVelocity({c.vx, 0, 0});
        hero->CharacterMovement();
        EXPECT_NEAR(body->Velocity().x, c.after, 1e-4f) << c.vx;
    }
}

}  // namespace
}  // namespace nr
