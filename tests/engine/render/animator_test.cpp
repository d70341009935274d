// Animator parameters as characters write them, and states that ease a child into a pose.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Checks how an animator stores typed parameters, picks a state from them and turns that state
// into a pose on a child object. Tests load a character from JSON, write parameters, step the
// world by 0.02 s at a time, and read back the current state and the child's local transform.
// Parameter writes take effect on state and pose in the next step, not at once. The state lists
// put conditional states first and end with one that has no conditions, which is where the
// animator falls back to. Drives, which tie a property straight to a parameter, and the easing
// curves are tested at the end.
class AnimatorTest : public ::testing::Test
{
protected:
    testing::TestWorld world{0.02f};
};

TEST_F(AnimatorTest, ParametersAreDeclaredWithDefaultsAndWrittenOnlyByNameAndType)
{
    world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator",
        "parameters": [{"name": "Grounded", "type": "Bool", "default": true},
                       {"name": "VerticalSpeed", "type": "Float", "default": 1.5},
                       {"name": "Lane", "type": "Int", "default": 1},
                       {"name": "Explode", "type": "Trigger"}]}]}]})");
    Animator* a = world.Get<Animator>("Hero");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), 1.5f);
    EXPECT_EQ(a->GetInteger("Lane"), 1);
    // A trigger is read through GetBool and starts unset.
    EXPECT_FALSE(a->GetBool("Explode"));

    EXPECT_TRUE(a->HasParameter("Grounded"));
    EXPECT_TRUE(a->HasParameter("Grounded", AnimatorParameterType::Bool));
    // With a type given, the name alone is not enough.
    EXPECT_FALSE(a->HasParameter("Grounded", AnimatorParameterType::Float));
    EXPECT_FALSE(a->HasParameter("Jumping"));

    // Setters return whether the write was made.
    EXPECT_TRUE(a->SetBool("Grounded", false));
    EXPECT_FALSE(a->GetBool("Grounded"));
    // The wrong type or an unknown name leaves every parameter as it was.
    EXPECT_FALSE(a->SetFloat("Grounded", 1));
    EXPECT_FALSE(a->SetBool("VerticalSpeed", true));
    EXPECT_FALSE(a->SetBool("Jumping", true));
    // The refused write must not have declared the parameter either.
    EXPECT_FALSE(a->HasParameter("Jumping"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), 1.5f);
    // The world is not stepped here, so no state can use up the trigger; it stays set until it is
    // reset by hand.
    EXPECT_TRUE(a->SetTrigger("Explode"));
    EXPECT_TRUE(a->GetBool("Explode"));
    EXPECT_TRUE(a->ResetTrigger("Explode"));
    EXPECT_FALSE(a->GetBool("Explode"));
}

TEST_F(AnimatorTest, IfExistsHelpersSkipMissingAnimatorsAndParameters)
{
    // Runs before any scene is loaded: a null animator is an accepted argument and gives false.
    EXPECT_FALSE(SetBoolIfExists(nullptr, "Grounded", true));
    world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator",
        "parameters": [{"name": "VerticalSpeed", "type": "Float"}]}]}]})");
    Animator* a = world.Get<Animator>("Hero");
    EXPECT_FALSE(SetBoolIfExists(a, "Grounded", true));
    EXPECT_TRUE(SetFloatIfExists(a, "VerticalSpeed", -3));
    // An integer is not converted for a Float parameter; the write is refused, and the value
    // checked below is still -3.
    EXPECT_FALSE(SetIntegerIfExists(a, "VerticalSpeed", 2));
    EXPECT_FALSE(SetTriggerIfExists(a, "VerticalSpeed"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalSpeed"), -3);
    EXPECT_FALSE(a->HasParameter("Grounded"));
}

TEST_F(AnimatorTest, BadDeclarationsFailTheLoad)
{
    // Each row holds a parameter list and a piece of text the load error must contain, so that the
    // message points at the mistake. The row with "A" declared twice uses different types, which
    // shows that the name alone has to be unique.
    const struct
    {
        const char* components;
        const char* expected;
    } cases[] = {
        {R"([{"name": "A", "type": "Colour"}])", "Colour"},
        {R"([{"name": "A", "type": "Bool", "default": 3}])", "true or false"},
        {R"([{"type": "Bool"}])", "name"},
        {R"([{"name": "A", "type": "Bool"}, {"name": "A", "type": "Float"}])", "twice"},
        {R"([{"name": "A", "kind": "Bool"}])", "kind"},
    };
    for (const auto& c : cases) {
        // The row's list is spliced into an otherwise valid scene, so its declaration is the only
        // thing the load can reject.
        const std::string error = world.TryLoadJson(
            std::string(
                R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "parameters": )") +
            c.components + "}]}]}");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.components << " -> " << error;
    }
}

// ---- States and poses

class AnimatorStates : public ::testing::Test
{
protected:
    // A character root with a posed child "Body" resting at (1, 2, 0), scale 2.
    Animator& Load(const std::string& parameters, const std::string& states)
    {
        // Both arguments are pasted in as raw JSON, so each has to be a complete array.
        world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator",
            "target": "Body", "parameters": )" +
                       parameters + R"(, "states": )" + states + R"(}],
            "children": [{"name": "Body", "transform": {"position": [1, 2, 0], "scale": [2, 2, 2]}}]}]})");
        Animator* a = world.Get<Animator>("Hero");
        // ASSERT_NE cannot be used here: it returns without a value, and this method has to return
        // a reference.
        EXPECT_NE(a, nullptr);
        return *a;
    }
    // Looks the child up by its path on each call, so it works after Load and must not be called
    // before it.
    Transform& Body() { return world.Find("Hero/Body")->transform(); }

    testing::TestWorld world{0.02f};
};

TEST_F(AnimatorStates, StateChangeEasesTheChildIntoThePose)
{
    Animator& a = Load(R"([{"name": "Jumping", "type": "Bool"}])",
                       R"([{"name": "Up", "when": [{"parameter": "Jumping", "op": "If"}],
                            "pose": {"position": [0, 1], "scale": [1, 1.5], "rotation": 90},
                            "duration": 0.2, "easing": "Linear"},
                           {"name": "Idle", "pose": {}, "duration": 0.1, "easing": "Linear"}])");
    // Jumping is false, so the first step passes over Up and takes Idle, whose empty pose means
    // the resting transform.
    world.Step();
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(Body().LocalPosition().y, 2.0f);

    a.SetBool("Jumping", true);
    world.Step();  // entered: still at the old pose
    EXPECT_EQ(a.CurrentState(), "Up");
    // The step that entered the state did not advance the pose, so five more make 0.1 s of 0.2 s.
    world.Step(5);  // half way
    // A pose is relative to rest: its position is added and its scale multiplied. Half way to 2 +
    // 1 = 3 is 2.5, and half way from 2 to 2 * 1.5 = 3 is 2.5 as well.
    EXPECT_NEAR(Body().LocalPosition().y, 2.5f, 1e-4f);
    EXPECT_NEAR(Body().LocalScale().y, 2.5f, 1e-4f);
    EXPECT_NEAR(Body().LocalEulerAngles().z, 45.0f, 1e-2f);
    // Brings the total to 0.3 s, past the end of the ease, so the values below are the full pose
    // and must not run beyond it.
    world.Step(10);
    EXPECT_NEAR(Body().LocalPosition().y, 3.0f, 1e-4f);
    // An offset of 0 and a scale factor of 1 leave x at its resting values.
    EXPECT_NEAR(Body().LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Body().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Body().LocalScale().y, 3.0f, 1e-4f);
    EXPECT_NEAR(Body().LocalEulerAngles().z, 90.0f, 1e-2f);
    // The root, where the body of physics lives, never moves.
    EXPECT_EQ(world.Find("Hero")->transform().LocalPosition(), Vec3(0));

    a.SetBool("Jumping", false);
    // One step to enter and six more, 0.12 s, to outlast Idle's duration of 0.1 s.
    world.Step(7);
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_NEAR(Body().LocalPosition().y, 2.0f, 1e-4f);
}

TEST_F(AnimatorStates, GameCodeMayStillFlipAndMoveTheTarget)
{
    Animator& a = Load(R"([{"name": "Grounded", "type": "Bool"}])",
                       R"([{"name": "Air", "when": [{"parameter": "Grounded", "op": "IfNot"}],
                            "pose": {"position": [0, 1], "scale": [1, 1.5]}, "duration": 0},
                           {"name": "Ground", "pose": {}, "duration": 0}])");
    // With a duration of 0 the pose is complete in the very step that enters the state.
    world.Step();
    EXPECT_NEAR(Body().LocalScale().y, 3.0f, 1e-5f);
    // The walker turns round by mirroring its body, and is nudged sideways.
    Body().SetLocalScale({-2, 3, 2});
    // The y values, here and in the scale above, are the ones the pose already gave; only x is
    // changed by the game.
    Body().SetLocalPosition({4, 3, 0});
    world.Step();
    // Writing rest and pose afresh would put x back to a scale of 2 and a position of 1. The
    // animator has to leave in place what others changed.
    EXPECT_NEAR(Body().LocalScale().x, -2.0f, 1e-5f);
    EXPECT_NEAR(Body().LocalScale().y, 3.0f, 1e-5f);
    EXPECT_NEAR(Body().LocalPosition().x, 4.0f, 1e-5f);
    a.SetBool("Grounded", true);  // back at rest, still mirrored and nudged
    world.Step();
    EXPECT_NEAR(Body().LocalScale().x, -2.0f, 1e-5f);
    // Leaving the pose takes back just its own share: 3 / 1.5 = 2 for the scale, and 3 - 1 = 2 for
    // the position.
    EXPECT_NEAR(Body().LocalScale().y, 2.0f, 1e-5f);
    EXPECT_NEAR(Body().LocalPosition().x, 4.0f, 1e-5f);
    EXPECT_NEAR(Body().LocalPosition().y, 2.0f, 1e-5f);
}

TEST_F(AnimatorStates, HoldKeepsAOneFrameFlapVisible)
{
    Animator& a =
        Load(R"([{"name": "Jumping", "type": "Bool"}])",
             R"([{"name": "Flap", "when": [{"parameter": "Jumping", "op": "If"}], "hold": 0.1,
                            "pose": {"rotation": 20}},
                           {"name": "Glide", "pose": {}}])");
    a.SetBool("Jumping", true);
    // Jumping is true for this one step only, which is enough to enter Flap.
    world.Step();
    a.SetBool("Jumping", false);
    // 0.06 s in, the condition is already false, but the hold of 0.1 s keeps the state.
    world.Step(3);
    EXPECT_EQ(a.CurrentState(), "Flap");
    // Now 0.12 s, past the hold, so the fallback takes over.
    world.Step(3);
    EXPECT_EQ(a.CurrentState(), "Glide");
}

TEST_F(AnimatorStates, OnceStatePlaysOnTheEdgeAndFromTheListedStatesOnly)
{
    // Land comes first in the list and its condition holds whenever the character is grounded.
    // Only "from" and "once" keep it from winning over Run all the time.
    Animator& a = Load(R"([{"name": "Grounded", "type": "Bool", "default": true}])",
                       R"([{"name": "Land", "from": ["Air"], "once": true, "hold": 0.1,
                            "when": [{"parameter": "Grounded", "op": "If"}], "pose": {"scale": [1.2, 0.8]}},
                           {"name": "Air", "when": [{"parameter": "Grounded", "op": "IfNot"}],
                            "pose": {"scale": [0.9, 1.1]}},
                           {"name": "Run", "pose": {}}])");
    world.Step();
    EXPECT_EQ(a.CurrentState(), "Run");  // grounded from the start: no landing
    a.SetBool("Grounded", false);
    world.Step();
    EXPECT_EQ(a.CurrentState(), "Air");
    // The state is Air at this moment, the one state that Land may follow.
    a.SetBool("Grounded", true);
    world.Step();
    EXPECT_EQ(a.CurrentState(), "Land");
    // 0.12 s outlasts the hold of 0.1 s.
    world.Step(6);
    EXPECT_EQ(a.CurrentState(), "Run");
    world.Step(20);
    EXPECT_EQ(a.CurrentState(), "Run");  // still grounded, but landed only once
}

TEST_F(AnimatorStates, EnteringAStateConsumesItsTrigger)
{
    Animator& a =
        Load(R"([{"name": "Explode", "type": "Trigger"}])",
             R"([{"name": "Boom", "when": [{"parameter": "Explode", "op": "If"}], "hold": 0.04,
                            "pose": {"scale": 3}},
                           {"name": "Calm", "pose": {}}])");
    a.SetTrigger("Explode");
    world.Step();
    EXPECT_EQ(a.CurrentState(), "Boom");
    // Cleared by entering the state, with no call to ResetTrigger.
    EXPECT_FALSE(a.GetBool("Explode"));
    // 0.06 s is more than the hold of 0.04 s. A trigger still set would have kept Boom's condition
    // true.
    world.Step(3);
    EXPECT_EQ(a.CurrentState(), "Calm");
}

TEST_F(AnimatorStates, ThresholdsOnFloatsTiltTheBody)
{
    Animator& a = Load(
        R"([{"name": "VerticalSpeed", "type": "Float"}])",
        R"([{"name": "Rise", "when": [{"parameter": "VerticalSpeed", "op": "Greater", "value": 0.5}],
                            "pose": {"rotation": 15}, "duration": 0},
                           {"name": "Dive", "when": [{"parameter": "VerticalSpeed", "op": "Less", "value": -0.5}],
                            "pose": {"rotation": -30}, "duration": 0},
                           {"name": "Level", "pose": {}, "duration": 0}])");
    // The last row sits exactly on the threshold: Greater is strict, so 0.5 does not rise. The
    // rows run on one animator, each starting from the state the row before it left.
    const struct
    {
        float speed;
        const char* state;
    } cases[] = {{3, "Rise"}, {0.2f, "Level"}, {-4, "Dive"}, {0.5f, "Level"}};
    for (const auto& c : cases) {
        a.SetFloat("VerticalSpeed", c.speed);
        world.Step();
        EXPECT_EQ(a.CurrentState(), c.state) << c.speed;
    }
}

TEST_F(AnimatorStates, PausedGameFreezesThePose)
{
    Animator& a = Load(R"([{"name": "Jumping", "type": "Bool"}])",
                       R"([{"name": "Up", "when": [{"parameter": "Jumping", "op": "If"}],
                            "pose": {"position": [0, 1]}, "duration": 0.2, "easing": "Linear"},
                           {"name": "Idle", "pose": {}}])");
    a.SetBool("Jumping", true);
    // 0.06 s of a 0.2 s ease; the ten steps below would carry it past its end if time went on.
    world.Step(3);
    const float y = Body().LocalPosition().y;
    // Steps still run, but game time no longer advances, so the pose must not either.
    world.GetEngine().Time().timeScale = 0;
    world.Step(10);
    EXPECT_FLOAT_EQ(Body().LocalPosition().y, y);
}

TEST_F(AnimatorStates, StateSpritesReachTheTargetsSpriteRenderer)
{
    world.LoadJson(
        R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "target": "Body",
        "parameters": [{"name": "Grounded", "type": "Bool", "default": true}],
        "states": [{"name": "Air", "when": [{"parameter": "Grounded", "op": "IfNot"}],
                    "pose": {"sprite": "Coin"}},
                   {"name": "Run", "pose": {"sprite": "Character"}}]}],
        "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "Sprite": "Heart"}]}]}]})");
    auto* a = world.Get<Animator>("Hero");
    auto* sprite = world.Get<SpriteRenderer>("Hero/Body");
    ASSERT_NE(sprite, nullptr);
    world.Step();
    // The fallback state's sprite has replaced the "Heart" that the renderer was loaded with.
    EXPECT_EQ(sprite->Sprite, "Character");
    a->SetBool("Grounded", false);
    world.Step();
    EXPECT_EQ(sprite->Sprite, "Coin");
}

TEST_F(AnimatorStates, DrivesFollowAParameterWithinTheirLimits)
{
    // No states are declared: drives work without them.
    world.LoadJson(
        R"({"objects": [{"name": "Bird", "components": [{"type": "Animator", "target": "Body",
        "parameters": [{"name": "VerticalSpeed", "type": "Float"}],
        "drives": [{"parameter": "VerticalSpeed", "property": "RotationZ", "factor": 5, "min": -30,
                    "max": 20, "smoothing": 0}]}],
        "children": [{"name": "Body"}]}]})");
    auto* a = world.Get<Animator>("Bird");
    Transform& body = world.Find("Bird/Body")->transform();
    // Value times factor, then limited: 10 * 5 = 50 is cut to 20, and -100 * 5 = -500 to -30. With
    // a smoothing of 0 the target is reached in the same step.
    const struct
    {
        float speed, degrees;
    } cases[] = {{2, 10}, {10, 20}, {-3, -15}, {-100, -30}};
    for (const auto& c : cases) {
        a->SetFloat("VerticalSpeed", c.speed);
        world.Step();
        const float z = body.LocalEulerAngles().z;
        // Angles may be read back as 0 to 360, so -15 can arrive as 345; taking off 360 makes it
        // comparable.
        EXPECT_NEAR(z > 180 ? z - 360 : z, c.degrees, 1e-2f) << c.speed;
    }
}

TEST_F(AnimatorStates, SmoothedDriveLagsBehind)
{
    world.LoadJson(
        R"({"objects": [{"name": "Bird", "components": [{"type": "Animator", "target": "Body",
        "parameters": [{"name": "Height", "type": "Float"}],
        "drives": [{"parameter": "Height", "property": "PositionY", "smoothing": 0.1}]}],
        "children": [{"name": "Body"}]}]})");
    // The drive gives no factor and no limits, so the position settles at the parameter's own
    // value.
    world.Get<Animator>("Bird")->SetFloat("Height", 1);
    Transform& body = world.Find("Bird/Body")->transform();
    world.Step(5);  // 0.1 s: one time constant
    // The gap to the target shrinks by a factor of e per time constant, which leaves y at about
    // 0.632.
    EXPECT_NEAR(body.LocalPosition().y, 1 - std::exp(-1.0f), 0.01f);
    // 55 steps in all are 1.1 s, or 11 time constants; the gap left is far below the tolerance.
    world.Step(50);
    EXPECT_NEAR(body.LocalPosition().y, 1.0f, 1e-3f);
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad,
                     Easing::OutCubic, Easing::InOutSine, Easing::OutBack, Easing::OutElastic}) {
        // The ends are compared with a tolerance because some curves go through sine or power
        // functions, which round.
        EXPECT_NEAR(Ease(e, 0), 0.0f, 1e-5f);
        EXPECT_NEAR(Ease(e, 1), 1.0f, 1e-5f);
        EXPECT_NEAR(Ease(e, 2), 1.0f, 1e-5f);  // clamped
    }
    EXPECT_GT(Ease(Easing::OutBack, 0.7f), 1.0f);  // overshoots, then settles
}

}  // namespace
}  // namespace nr
