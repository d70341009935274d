// The body adapter: one face over a 2D or a 3D body, as the characters use it. Every case runs
// in both worlds and expects the same numbers from each.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/bounds.h"
#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "platform/body_adapter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A hero standing over a wide ground box, and a drifter far off it with no gravity and no
// angular drag.
constexpr const char* k2D = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5]},
     "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
    {"name": "Hero", "layer": "Player", "transform": {"position": [0, 3]},
     "components": [{"type": "Rigidbody2D", "freezeRotation": true, "mass": 2},
                    {"type": "BoxCollider2D", "size": [1, 2]}, {"type": "BodyAdapter"}]},
    {"name": "Drifter", "transform": {"position": [30, 10]},
     "components": [{"type": "Rigidbody2D", "gravityScale": 0, "angularDrag": 0, "mass": 2},
                    {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "BodyAdapter"}]}]})";

// The same scene with depth, kept number for number like the 2D one so that a case can expect one
// result from both. The ground's top is at y 0 (centre -0.5, height 1), and the hero is 2 tall, so
// it starts with its feet at y 2 and rests with its centre at y 1.
constexpr const char* k3D = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Hero", "layer": "Player", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "Rigidbody", "freezeRotation": true, "mass": 2},
                    {"type": "BoxCollider", "size": [1, 2, 1]}, {"type": "BodyAdapter"}]},
    {"name": "Drifter", "transform": {"position": [30, 10, 0]},
     "components": [{"type": "Rigidbody", "useGravity": false, "angularDrag": 0, "mass": 2},
                    {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BodyAdapter"}]}]})";

// The parameter is true for the 2D world and false for the 3D one. A fresh world is loaded for
// each case, so what one test does to the hero or the drifter does not reach the next.
class BodyAdapterTest : public ::testing::TestWithParam<bool>
{
protected:
    bool Is2DScene() const { return GetParam(); }
    void SetUp() override
    {
        world.LoadJson(Is2DScene() ? k2D : k3D);
        body = world.Get<BodyAdapter>("Hero");
        drifter = world.Get<BodyAdapter>("Drifter");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(body, nullptr);
        ASSERT_NE(drifter, nullptr);
    }
    bool GroundRayHitsHero()
    {
        // Only the Player bit is set, so the ground below the hero cannot answer the ray.
        const LayerMask player{1u << world.GetEngine().Layers().NameToLayer("Player")};
        if (Is2DScene()) return Physics2D::Raycast({0, 10}, {0, -1}, 20, player).has_value();
        return Physics3D::Raycast({0, 10, 0}, {0, -1, 0}, 20, player).has_value();
    }
    // Reads the physics body itself, not the transform. The two can differ between steps, and the
    // bounds test depends on seeing that.
    float BodyX(const BodyAdapter& b) const
    {
        return Is2DScene() ? b.Body2D()->position().x : b.Body3D()->position().x;
    }
    // Steps of 0.02 s, so 50 of them make a second.
    testing::TestWorld world{0.02f};
    BodyAdapter* body = nullptr;
    BodyAdapter* drifter = nullptr;
};

TEST_P(BodyAdapterTest, ModeVelocityAndBounds)
{
    EXPECT_EQ(body->Is2D(), Is2DScene());
    EXPECT_EQ(body->Is3D(), !Is2DScene());
    body->SetVelocity({1, 2, 3});
    EXPECT_EQ(body->Velocity(), Vec3(1, 2, Is2DScene() ? 0 : 3));  // 2D has no depth
    // Extents are half sizes: a box of 1 by 2 gives 0.5 and 1. No step has run yet, so neither
    // gravity nor the velocity just set has moved the centre from y 3.
    const Box b = body->ColliderBounds();
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
}

TEST_P(BodyAdapterTest, ImpulseOfMassTimesSpeedGivesThatSpeedAtOnce)
{
    world.Step();
    drifter->SetVelocity(Vec3(0));
    // An impulse of (6, 8) on mass 2 gives (3, 4). The velocity is read before the next step, so
    // an impulse merely queued for that step would fail here.
    drifter->AddImpulse({2 * 3.0f, 2 * 4.0f, 0});  // mass 2
    EXPECT_NEAR(drifter->Velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(drifter->Velocity().y, 4.0f, 1e-4f);
    world.Step();
    EXPECT_NEAR(drifter->Velocity().y, 4.0f, 1e-4f);  // once, not again in the step
}

TEST_P(BodyAdapterTest, RelativeImpulseTurnsWithTheObject)
{
    body->SetKinematic(true);
    // The turn goes in through the transform while the body is kinematic, and the step after the
    // switch back carries it to the body.
    world.Find("Hero")->transform().SetEulerAngles({0, 0, 90});
    body->SetKinematic(false);
    world.Step();
    // Clears what gravity added during the step, leaving the impulse as the only source of speed.
    body->SetVelocity(Vec3(0));
    body->AddRelativeImpulse({0, 2 * 5.0f, 0});  // the object's up is the world's -x
    EXPECT_NEAR(body->Velocity().x, -5.0f, 1e-3f);
    body->ResetRotation();
    world.Step();
    EXPECT_NEAR(world.Find("Hero")->transform().EulerAngles().z, 0.0f, 1e-3f);
}

// A spin reads back as it was set, and a second of it turns the body by as many degrees.
TEST_P(BodyAdapterTest, AnglesAreDegreesInBothWorlds)
{
    // The drifter has no angular drag, so the spin does not fade: 30 degrees, then 90 degrees a
    // second for one second, gives 120.
    drifter->MoveRotation({0, 0, 30});
    world.Step();
    EXPECT_NEAR(drifter->EulerAngles().z, 30.0f, 0.01f);
    drifter->SetAngularVelocity({0, 0, 90});
    EXPECT_NEAR(drifter->AngularVelocity().z, 90.0f, 1e-3f);
    world.Step(50);  // one second
    EXPECT_NEAR(drifter->EulerAngles().z, 120.0f, 0.05f);
    drifter->ResetAngularVelocity();
    EXPECT_EQ(drifter->AngularVelocity(), Vec3(0));
}

// Asking where the collider is reads the transform and moves no body: a body follows its
// moved transform when the world steps, not when someone looks.
TEST_P(BodyAdapterTest, BoundsQueryLeavesTheBodyWhereItWas)
{
    world.Step();
    GameObject& object = *world.Find("Drifter");
    object.transform().SetPosition({35, 10, 0});
    // Both ways of asking must show the new place at once, while the body still reads 30. If
    // either query moved the body along, the check after them would read 35.
    EXPECT_NEAR(drifter->ColliderBounds().center.x, 35.0f, 1e-4f);
    EXPECT_NEAR(object.GetComponent<BoundsSource>()->WorldBounds().center.x, 35.0f, 1e-4f);
    EXPECT_NEAR(BodyX(*drifter), 30.0f, 1e-4f);
    world.Step();
    EXPECT_NEAR(BodyX(*drifter), 35.0f, 1e-4f);
}

TEST_P(BodyAdapterTest, KinematicSwitchHoldsTheBodyInPlace)
{
    body->SetKinematic(true);
    EXPECT_TRUE(body->IsKinematic());
    // A second in which gravity would have pulled a dynamic hero down from y 3.
    world.StepSeconds(1);
    EXPECT_NEAR(world.Find("Hero")->transform().Position().y, 3.0f, 1e-4f);
    body->SetKinematic(false);
    world.StepSeconds(2);
    EXPECT_NEAR(world.Find("Hero")->transform().Position().y, 1.0f, 0.03f);  // landed
    // The target is half a unit above the resting height, clear of the ground. Only x is checked,
    // since gravity still acts on y.
    body->MovePosition({1, 1.5f, 0});
    world.Step();
    EXPECT_NEAR(world.Find("Hero")->transform().Position().x, 1.0f, 0.02f);
}

TEST_P(BodyAdapterTest, ColliderOffAndOn)
{
    EXPECT_TRUE(GroundRayHitsHero());
    body->SetColliderEnabled(false);
    EXPECT_FALSE(body->IsColliderEnabled());
    world.Step();
    // The ray is repeated only after a step, so the test does not ask that switching the collider
    // off reaches the physics world sooner.
    EXPECT_FALSE(GroundRayHitsHero());
    world.StepSeconds(1);
    EXPECT_LT(world.Find("Hero")->transform().Position().y, 0.0f);  // fell through the ground
    body->SetColliderEnabled(true);
    EXPECT_TRUE(body->IsColliderEnabled());
    world.Step();
    body->ResetAngularVelocity();
    // The full half height is 1, so an empty box left over from the disabled time would fail.
    EXPECT_GT(body->ColliderBounds().extents.y, 0.9f);
}

// The suffix replaces the default index, so a failure reads as TwoD or ThreeD.
INSTANTIATE_TEST_SUITE_P(Modes, BodyAdapterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TwoD" : "ThreeD";
                         });

// A steady push over one second gives the same speed in either world at any frame rate.
struct ForceCase
{
    bool twoD;
    float frameTime;
};

// Has no world of its own: the step length comes from the case, so the test builds the world
// itself.
class BodyAdapterForce : public ::testing::TestWithParam<ForceCase>
{};

TEST_P(BodyAdapterForce, OneSecondOfForceGivesTheSameSpeed)
{
    const ForceCase c = GetParam();
    testing::TestWorld world{c.frameTime};
    world.LoadJson(c.twoD ? k2D : k3D);
    BodyAdapter& drifter = *world.Get<BodyAdapter>("Drifter");
    world.Step();
    // Rounded, because 1 / frameTime in float may land just under a whole number, and truncation
    // would then lose a frame.
    const int frames = static_cast<int>(std::lround(1.0f / c.frameTime));
    for (int i = 0; i < frames; ++i) {
        // Pushed again before each step, as a force lasts for one frame. At 144 Hz a frame adds
        // about 0.014 m/s; taken as an impulse, it would add 2 m/s every frame.
        drifter.AddForce({4, 0, 0});  // mass 2: 2 m/s after a second
        world.Step();
    }
    EXPECT_NEAR(drifter.Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(drifter.Velocity().y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(WorldsAndFrameRates, BodyAdapterForce,
                         ::testing::Values(ForceCase{true, 1.0f / 30}, ForceCase{true, 1.0f / 60},
                                           ForceCase{true, 1.0f / 144}, ForceCase{false, 1.0f / 30},
                                           ForceCase{false, 1.0f / 60},
                                           ForceCase{false, 1.0f / 144}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) {
                             // The rate is rounded to an integer first: a float would print as
                             // "30.000000", and a dot is not allowed in a test name. The result
                             // reads like TwoDAt30Hz.
                             return std::string(info.param.twoD ? "TwoD" : "ThreeD") + "At" +
                                    std::to_string(std::lround(1 / info.param.frameTime)) + "Hz";
                         });

// The ground cast measures the same over the same box in either world.
struct CastCase
{
    // The ray's start height. The ground's top is at y 0, so this is also the distance a hit must
    // report.
    float fromY;
    float maxDistance;
    bool groundInMask;
    float distance;  // -1: no hit
};

class BodyAdapterCast : public ::testing::TestWithParam<std::tuple<bool, CastCase>>
{};

TEST_P(BodyAdapterCast, FindsTheSameDistanceOverABox)
{
    const auto [twoD, c] = GetParam();
    testing::TestWorld world{0.02f};
    world.LoadJson(twoD ? k2D : k3D);
    world.Step();
    const BodyAdapter& hero = *world.Get<BodyAdapter>("Hero");
    const int ground = world.GetEngine().Layers().NameToLayer("Ground");
    // Either the ground's layer alone or all layers but the ground's.
    const LayerMask mask{c.groundInMask ? 1u << ground : ~(1u << ground)};
    // Beside the hero, so only the ground box lies below.
    const GroundHit hit = hero.CastDown({5, c.fromY, 0}, c.maxDistance, mask);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // A miss must carry no object as well as the distance -1.
    EXPECT_EQ(hit.object, c.distance < 0 ? nullptr : world.Find("Ground"));
}

// Both worlds times four rays make eight cases. The third ray misses because its reach of 4 ends
// one unit above the ground; the fourth is long enough but its mask leaves the ground out.
INSTANTIATE_TEST_SUITE_P(
    WorldsAndRays, BodyAdapterCast,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(CastCase{5, 50, true, 5}, CastCase{0.25f, 50, true, 0.25f},
                                         CastCase{5, 4, true, -1}, CastCase{5, 50, false, -1})));

// With neither kind of body present, pushes are ignored, velocity stays zero even after being set,
// and the bounds shrink to a point at the transform's position.
TEST(BodyAdapterWithoutBody, IsNeitherAndDoesNothing)
{
    testing::TestWorld world{0.02f};
    world.LoadJson(R"({"objects": [{"name": "Ghost", "transform": {"position": [2, 3, 4]},
        "components": [{"type": "BodyAdapter"}]}]})");
    BodyAdapter& body = *world.Get<BodyAdapter>("Ghost");
    EXPECT_FALSE(body.Is2D());
    EXPECT_FALSE(body.Is3D());
    body.AddForce({1, 1, 1});
    body.AddImpulse({1, 1, 1});
    body.SetVelocity({1, 1, 1});
    EXPECT_EQ(body.Velocity(), Vec3(0));
    EXPECT_EQ(body.ColliderBounds(), (Box{Vec3(2, 3, 4), Vec3(0)}));
    EXPECT_FALSE(body.CastDown({2, 3, 4}, 50, LayerMask::All()).Hit());
}

}  // namespace
}  // namespace nr
