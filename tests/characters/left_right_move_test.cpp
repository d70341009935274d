// The LeftRightMove: a held control pushes it by MoveSpeed of momentum a second, in the air and,
// without the drift home, on the ground; on the ground the drift rests while it steers and pulls
// it home once the control is let go, the same at every frame rate; a press sounds, and death
// leaves its burst.

#include "characters/left_right_move.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "platform/body_adapter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A mover that slides along x only, over a strip of ice or (without it) in the air.
std::string Scene(bool ground, bool resetPosition, const std::string& moverFields = "")
{
    std::string s = R"({"objects": [
        {"name": "Mover", "tag": "Player", "layer": "Player",
         "transform": {"position": [0, 0, 0]},
         "components": [{"type": "Rigidbody", "useGravity": false, "constraints": 124},
                        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
                        {"type": "BodyAdapter"},
                        {"type": "AudioSource", "clip": "ice_carve"},
                        {"type": "LeftRightMove", "ShouldResetPosition": )" +
                    std::string(resetPosition ? "true" : "false") + moverFields + "}]}";
    if (ground)
        s += R"(, {"name": "Ice", "layer": "Ground", "transform": {"position": [0, -0.52, 0]},
                   "components": [{"type": "BoxCollider", "isTrigger": true,
                                   "size": [200, 1, 20]}]})";
    return s + "]}";
}

struct Mover
{
    explicit Mover(float frameTime, bool ground = true, bool resetPosition = true,
                   const std::string& moverFields = "", const char* extraTemplate = nullptr)
        : world(frameTime)
    {
        if (extraTemplate) world.AddTemplate("tests/Burst", extraTemplate);
        world.LoadJson(Scene(ground, resetPosition, moverFields));
        world.Step();
        mover = world.Get<LeftRightMove>("Mover");
        body = world.Get<BodyAdapter>("Mover");
        mover->SetInitialPosition({0, 0, 0});
    }
    // Holds one control for the seconds given, as input dispatch does: once a frame, after the
    // character's routine.
    void Hold(bool right, double seconds)
    {
        for (double t = 0; t < seconds - 1e-6; t += world.frameTime) {
            right ? mover->RightOngoing() : mover->LeftOngoing();
            world.Step();
        }
    }
    float X() const { return mover->transform().Position().x; }

    testing::TestWorld world;
    LeftRightMove* mover = nullptr;
    BodyAdapter* body = nullptr;
};

TEST(LeftRightMoveTest, AHeldSecondGivesMoveSpeedOfMomentumWhereNothingPullsItHome)
{
    struct Case
    {
        bool ground, resetPosition, right;
    };
    for (const Case c :
         {Case{false, true, true}, Case{false, true, false}, Case{true, false, true}}) {
        Mover m(1.0f / 50.0f, c.ground, c.resetPosition);
        m.Hold(c.right, 1.0);
        EXPECT_NEAR(m.body->Velocity().x, c.right ? 5.0f : -5.0f, 0.05f)
            << "ground " << c.ground << ", drift " << c.resetPosition;
        EXPECT_NEAR(m.body->Velocity().z, 0.0f, 1e-4f);
    }
}

TEST(LeftRightMoveTest, OnTheGroundTheDriftRestsWhileSteeringAndPullsHomeAfter)
{
    Mover m(1.0f / 50.0f);
    m.world.Step();
    ASSERT_TRUE(m.mover->IsGrounded());
    m.Hold(true, 1.0);
    const float x = m.X();
    EXPECT_GT(x, 2.0f);
    EXPECT_NEAR(m.body->Velocity().x, 5.0f, 0.05f);

    m.world.Step();  // let go: the drift replaces the push with the pull home
    EXPECT_FALSE(m.mover->Steered());
    EXPECT_NEAR(m.body->Velocity().x, 0.5f * (0.0f - m.X()), 0.2f);
    m.world.StepSeconds(12);
    EXPECT_NEAR(m.X(), 0.0f, 0.05f);
}

// Where a held second takes the character does not depend on the frame rate.
TEST(LeftRightMoveTest, HoldingTakesItAsFarAtEveryFrameRate)
{
    // One world at a time: the clock is the current engine's.
    const auto heldSecond = [](float frameTime) {
        Mover m(frameTime);
        m.world.Step();
        m.Hold(false, 1.0);
        return m.X();
    };
    const float slow = heldSecond(1.0f / 30.0f);
    EXPECT_LT(slow, -2.0f);
    EXPECT_NEAR(slow, heldSecond(1.0f / 120.0f), 0.15f);
}

TEST(LeftRightMoveTest, APressSoundsTheSlideAndDeathLeavesTheBurstAtTheColliderCentre)
{
    Mover m(1.0f / 50.0f, true, true, R"(, "Explosion": "tests/Burst")", R"({"name": "Burst"})");
    AudioSource* sound = m.world.Get<AudioSource>("Mover");
    ASSERT_FALSE(sound->IsPlaying());
    m.mover->RightStart();
    EXPECT_TRUE(sound->IsPlaying());

    m.mover->Die();
    m.world.Step();
    EXPECT_EQ(m.world.Find("Mover"), nullptr);
    GameObject* burst = m.world.Find("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(burst->transform().Position().y, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace nr
