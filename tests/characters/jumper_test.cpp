// The Jumper on real 2D physics: single and double jumps, no third, landing refills, the
// velocity rule of a jump, cooldown and ground-only jumps, the early-release brake, the "Jump"
// event, and the character template's look through a whole double jump.

#include "characters/jumper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"
#include "platform/game_event.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A hero on a flat floor is carried through its jumps by real physics steps, while the tests read
// its velocity, its count of jumps left and the events it sends. Load builds the scene, waits for
// the hero to stand and zeroes the event count; MainActionStart and MainActionEnd then play the
// press and the release. Their effect on the velocity can be read at once, whereas gravity,
// landing and the refill need frames. Tests that need another world, the character template or a
// whole level build their own scene instead.
constexpr float kStep = 1.0f / 50.0f;

// The floor's top and the hero's bottom both lie at y 0, so the hero starts at rest on the ground.
// Extra Jumper fields get their comma just when there are any, since a trailing comma would spoil
// the text. ShouldResetPosition is off so that no pull back to a home position mixes into the
// velocities.
std::string Scene(const std::string& jumperFields)
{
    return R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
        {"name": "Hero", "layer": "Player", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                        {"type": "BoxCollider2D", "size": [1, 1]},
                        {"type": "BodyAdapter"},
                        {"type": "Jumper", "ShouldResetPosition": false)" +
           (jumperFields.empty() ? "" : ", " + jumperFields) + "}]}]}";
}

class JumperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The comparison adds 1 for a "Jump" event and 0 for any other, so jumps counts accepted
        // jumps and not presses.
        events.Listen([this](const GameEvent& e) { jumps += e.EventName == "Jump"; });
    }
    // Loads the scene and lets the hero settle on the floor.
    void Load(const std::string& jumperFields = "")
    {
        world.LoadJson(Scene(jumperFields));
        world.StepSeconds(0.5);
        hero = world.Get<Jumper>("Hero");
        body = world.Get<BodyAdapter>("Hero");
        // A fatal assertion leaves just this function, not the test that called it, and needs a
        // function that returns void.
        ASSERT_TRUE(hero->IsGrounded());
        // Zeroed last, so nothing sent while settling is counted.
        jumps = 0;
    }
    // Being grounded is not enough, because the floor is still within reach in the first steps of
    // a jump; the hero must also have stopped rising. The limit of 500 frames, 10 seconds, keeps a
    // hero that does not land from hanging the test. The two extra frames let the landing take
    // effect before the count is read.
    void StepUntilLanded()
    {
        for (int i = 0; i < 500 && !(hero->IsGrounded() && body->Velocity().y <= 0); ++i)
            world.Step();
        world.Step(2);
    }

    // One frame of this world is 0.02 seconds, and the expected velocities below are worked out
    // from that length.
    testing::TestWorld world{kStep};
    Jumper* hero = nullptr;
    BodyAdapter* body = nullptr;
    GameEventSubscription events;
    int jumps = 0;
};

TEST_F(JumperTest, TwoJumpsThenNoneUntilLanding)
{
    Load();
    EXPECT_EQ(hero->_numberOfJumpsLeft, 2);
    hero->MainActionStart();
    EXPECT_EQ(hero->_numberOfJumpsLeft, 1);
    EXPECT_TRUE(hero->IsJumping());
    world.Step(10);
    ASSERT_FALSE(hero->IsGrounded());
    EXPECT_EQ(hero->_numberOfJumpsLeft, 1);  // the air does not refill

    hero->MainActionStart();
    EXPECT_EQ(hero->_numberOfJumpsLeft, 0);
    world.Step(5);
    // No step runs between this reading and the next, so gravity plays no part and a refused press
    // must leave the velocity exactly equal.
    const Vec3 before = body->Velocity();
    hero->MainActionStart();  // a third press in the air
    EXPECT_EQ(hero->_numberOfJumpsLeft, 0);
    EXPECT_EQ(body->Velocity(), before);
    EXPECT_EQ(jumps, 2);

    StepUntilLanded();
    EXPECT_EQ(hero->_numberOfJumpsLeft, 2);
    EXPECT_FALSE(hero->IsJumping());
}

TEST_F(JumperTest, AJumpWhileFallingStartsFromRestWhileRisingAddsToTheClimb)
{
    // The velocity just before the second jump and just after it. The push itself is 20 upward, so
    // a climb of 5 becomes 25, while a fall of 5 is wiped out first and gives 20, at the cost of
    // the sideways 3.
    struct Case
    {
        Vec3 before, after;
    };
    const Case cases[] = {
        {{3, -5, 0}, {0, 20, 0}},  // falling: all components zeroed, then the push
        {{3, 5, 0}, {3, 25, 0}},   // rising: the push adds
        {{3, 0, 0}, {3, 20, 0}},   // at rest vertically: kept
    };
    for (const Case& c : cases) {
        Load();
        hero->MainActionStart();
        world.Step(10);  // in the air, one jump left
        // The velocity is set by hand and read back before any step, so the result shows the
        // jump's rule alone, without gravity.
        body->SetVelocity(c.before);
        hero->MainActionStart();
        const Vec3 v = body->Velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-3f) << c.before.y;
        EXPECT_NEAR(v.y, c.after.y, 1e-3f) << c.before.y;
    }
}

TEST_F(JumperTest, JumpRestrictions)
{
    struct Case
    {
        const char* fields;
        double secondPressAfter;
        bool secondJumps;
    };
    // The cooldown's end is included: at 0.48 seconds the second press is refused, at 0.5 it
    // jumps. The last row has no restriction and shows that a press after 0.2 seconds would
    // otherwise succeed.
    const Case cases[] = {
        {R"("CooldownBetweenJumps": 0.5)", 0.2, false},
        {R"("CooldownBetweenJumps": 0.5)", 0.5 - kStep, false},  // one step short
        {R"("CooldownBetweenJumps": 0.5)", 0.5, true},
        {R"("JumpsAllowedWhenGroundedOnly": true)", 0.2, false},
        {R"("NumberOfJumpsAllowed": 1)", 0.2, false},
        {"", 0.2, true},
    };
    for (const Case& c : cases) {
        Load(c.fields);
        hero->MainActionStart();
        ASSERT_EQ(jumps, 1) << c.fields;
        world.StepSeconds(c.secondPressAfter);
        // The second press must come in the air; on the floor it would test a fresh first jump
        // instead.
        ASSERT_FALSE(hero->IsGrounded()) << c.fields;
        hero->MainActionStart();
        EXPECT_EQ(jumps, c.secondJumps ? 2 : 1) << c.fields << " after " << c.secondPressAfter;
    }
}

TEST_F(JumperTest, AnEarlyReleaseBrakesTheClimbUntilTheApex)
{
    struct Case
    {
        const char* fields;
        bool brakes;
    };
    for (const Case& c : {Case{"", true}, Case{R"("JumpProportionalToPress": false)", false}}) {
        Load(c.fields);
        hero->MainActionStart();
        world.Step(2);
        const float rising = body->Velocity().y;
        ASSERT_GT(rising, 0);
        hero->MainActionEnd();
        // The brake acts in the release itself, before any step: 50 × 0.02 = 1 comes off the
        // climb.
        EXPECT_NEAR(body->Velocity().y, c.brakes ? rising - 50 * kStep : rising, 1e-3f) << c.fields;
    }
    // Past the apex the brake ends at once.
    Load();
    hero->MainActionStart();
    // Gravity ends this loop; it stops at the first frame in which the hero no longer rises.
    while (body->Velocity().y > 0)
        world.Step();
    const Vec3 falling = body->Velocity();
    hero->MainActionEnd();
    EXPECT_EQ(body->Velocity(), falling);
}

TEST_F(JumperTest, EachReleaseBrakesOnItsOwnEveryFrameUntilTheApex)
{
    // 9.81 × 0.02 = 0.1962 comes off the velocity in a frame, with or without a brake.
    const float gravityPerFrame = 9.81f * kStep;
    for (int releases : {0, 1, 2}) {
        Load();
        hero->MainActionStart();
        world.Step(2);
        const float rising = body->Velocity().y;
        for (int i = 0; i < releases; ++i)
            hero->MainActionEnd();
        // Brakes add up, one for each release. With two, 2 comes off at once, 4 in total after the
        // next frame and 6 after the one following, besides gravity. With none, the same formulas
        // leave gravity alone.
        const float brake = 50 * kStep * static_cast<float>(releases);
        EXPECT_NEAR(body->Velocity().y, rising - brake, 1e-3f) << releases;
        world.Step();
        EXPECT_NEAR(body->Velocity().y, rising - 2 * brake - gravityPerFrame, 1e-3f) << releases;
        world.Step();
        EXPECT_NEAR(body->Velocity().y, rising - 3 * brake - 2 * gravityPerFrame, 1e-3f)
            << releases;
    }
}

TEST_F(JumperTest, ABrakedJumpIsLowerThanAHeldOne)
{
    // Gives the highest point of a jump released after that many frames. It loads afresh for each
    // call and watches 200 frames, 4 seconds, which is long enough to take in the top.
    const auto apex = [this](int releaseAfterFrames) {
        Load();
        hero->MainActionStart();
        world.Step(releaseAfterFrames);
        hero->MainActionEnd();
        float top = hero->transform().Position().y;
        for (int i = 0; i < 200; ++i) {
            world.Step();
            top = std::max(top, hero->transform().Position().y);
        }
        return top;
    };
    const float tap = apex(2);
    // After 60 frames, 1.2 seconds, a climb begun at 20 still has about 8.2 left, so this release
    // brakes too, but late. The bound of 0.6 compares an early brake with a late one.
    const float held = apex(60);
    EXPECT_LT(tap, held * 0.6f);
}

// The floor stays within grounded reach for the first physics steps of a jump; at no frame rate
// may those steps hand the jump back.
TEST(JumperFrameRates, TheFirstStepsOfAJumpNeverRefillIt)
{
    // With short frames several can pass without a physics step, and with long ones a single frame
    // can hold more than one, so the grounded check meets the take-off at different moments.
    for (float frame : {1.0f / 30, 1.0f / 50, 1.0f / 60, 1.0f / 90, 1.0f / 120, 1.0f / 240}) {
        testing::TestWorld world{frame};
        world.LoadJson(Scene(""));
        world.StepSeconds(0.5);
        auto* hero = world.Get<Jumper>("Hero");
        ASSERT_TRUE(hero->IsGrounded());
        hero->MainActionStart();
        // The loop covers about 0.3 seconds at any rate, roughly 9 frames at 30 a second and 72 at
        // 240, and ends long before the hero lands.
        for (int i = 0; i < static_cast<int>(0.3f / frame); ++i) {
            world.Step();
            ASSERT_EQ(hero->_numberOfJumpsLeft, 1) << "frame time " << frame << ", frame " << i;
        }
    }
}

// The jump is an impulse in either world: JumpForce over the mass is the take-off speed.
TEST(JumperWorlds, TheJumpIsTheSameImpulseIn2DAnd3D)
{
    const std::string scene3D = R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Hero", "layer": "Player", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "Rigidbody", "freezeRotation": true, "mass": 2},
                        {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BodyAdapter"},
                        {"type": "Jumper", "ShouldResetPosition": false}]}]})";
    std::string scene2D = Scene("");
    // 22 is the length of the text searched for, so both must change together. The mass goes in
    // here to match the 3D scene.
    scene2D.replace(scene2D.find(R"("freezeRotation": true)"), 22,
                    R"("freezeRotation": true, "mass": 2)");
    for (const std::string& scene : {scene2D, scene3D}) {
        testing::TestWorld world{kStep};
        world.LoadJson(scene);
        world.StepSeconds(0.5);
        auto* hero = world.Get<Jumper>("Hero");
        ASSERT_TRUE(hero->IsGrounded());
        hero->MainActionStart();
        // A mass of 2 is what tells an impulse from a speed that is simply set: the first gives
        // half of JumpForce, the second would give all of it.
        EXPECT_NEAR(world.Get<BodyAdapter>("Hero")->Velocity().y, hero->JumpForce / 2, 0.05f);
    }
}

// ============================================================================
// The character template
// ============================================================================

TEST_F(JumperTest, TheTemplatesLookFollowsARunAJumpADoubleJumpAndALanding)
{
    world.LoadJson(R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider2D", "size": [40, 1]}]}]})");
    // Placed slightly above its resting height, so it drops onto the floor in the half second that
    // follows.
    GameObject* copy =
        Instantiate(TemplateRef{"characters/Jumper"}, Vec3(0, 0.6f, 0), kIdentityRotation);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "Player");
    hero = copy->GetComponent<Jumper>();
    body = copy->GetComponent<BodyAdapter>();
    auto* animator = copy->GetComponent<Animator>();
    ASSERT_TRUE(hero && body && animator);
    ASSERT_NE(copy->Find("Body"), nullptr);

    world.StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentState(), "Run");
    hero->MainActionStart();
    world.Step(3);
    EXPECT_EQ(animator->CurrentState(), "Rise");
    world.Step(5);
    hero->MainActionStart();
    world.Step(2);
    EXPECT_EQ(animator->CurrentState(), "DoubleJump");
    // The second climb is followed to its top and three frames more, which gives the animator time
    // to leave DoubleJump for Fall.
    while (body->Velocity().y > 0)
        world.Step();
    world.Step(3);
    EXPECT_EQ(animator->CurrentState(), "Fall");
    while (!hero->IsGrounded())
        world.Step();
    // Land is short: it is looked for one frame after touching down, and half a second later the
    // hero must be running again.
    world.Step();
    EXPECT_EQ(animator->CurrentState(), "Land");
    world.StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_EQ(hero->_numberOfJumpsLeft, 2);
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// Follows a key through the input manager and the level to a character the level made itself. The
// hero is not in the scene text, so it can be looked up just after the level has placed it.
TEST_F(JumperTest, APressOnTheKeyboardReachesTheLevelsJumperWhichJumpsAndSounds)
{
    world.LoadJson(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "InputManager", "components": [{"type": "InputManager"}]},
        {"name": "Start", "transform": {"position": [-4, 0.6, 0]}},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "StartingPosition": {"ref": "Start"},
            "PlayableCharacters": ["characters/Jumper"],
            "DeathBounds": {"center": [0, 0, 0], "extents": [50, 50, 50]}}]},
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider2D", "size": [40, 1]}]}]})");
    world.StepSeconds(0.5);
    hero = world.Get<Jumper>("Jumper");
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->IsGrounded());
    // The fixture's listener has been running since SetUp, so the count is zeroed before the
    // press.
    jumps = 0;
    world.PressButton("MainAction");
    world.Step();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(hero->_numberOfJumpsLeft, 1);
    EXPECT_TRUE(world.Get<AudioSource>("Jumper")->IsPlaying());
    // The key stays down for these 30 frames, so no release brakes the climb and the height
    // reached is that of a held jump.
    float top = 0;
    for (int i = 0; i < 30; ++i) {
        world.Step();
        top = std::max(top, hero->transform().Position().y);
    }
    EXPECT_GT(top, 2.0f);
}

}  // namespace
}  // namespace nr
