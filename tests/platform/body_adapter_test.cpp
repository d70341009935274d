// The body adapter: one face over a 2D or a 3D body, as the characters use it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "platform/body_adapter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

constexpr const char* k2D = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5]},
     "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
    {"name": "Hero", "layer": "Player", "transform": {"position": [0, 3]},
     "components": [{"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D", "size": [1, 2]},
                    {"type": "BodyAdapter"}]}]})";

constexpr const char* k3D = R"({"objects": [
    {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Hero", "layer": "Player", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "Rigidbody", "freezeRotation": true}, {"type": "BoxCollider", "size": [1, 2, 1]},
                    {"type": "BodyAdapter"}]}]})";

class BodyAdapterTest : public ::testing::TestWithParam<bool>
{
protected:
    bool Is2DScene() const { return GetParam(); }
    void SetUp() override
    {
        world.LoadJson(Is2DScene() ? k2D : k3D);
        body = world.Get<BodyAdapter>("Hero");
        ASSERT_NE(body, nullptr);
    }
    bool GroundRayHitsHero()
    {
        const LayerMask player{1u << world.GetEngine().Layers().NameToLayer("Player")};
        if (Is2DScene()) return Physics2D::Raycast({0, 10}, {0, -1}, 20, player).has_value();
        return Physics3D::Raycast({0, 10, 0}, {0, -1, 0}, 20, player).has_value();
    }
    testing::TestWorld world{0.02f};
    BodyAdapter* body = nullptr;
};

TEST_P(BodyAdapterTest, ModeVelocityAndBounds)
{
    EXPECT_EQ(body->Is2D(), Is2DScene());
    EXPECT_EQ(body->Is3D(), !Is2DScene());
    body->SetVelocity({1, 2, 3});
    EXPECT_EQ(body->Velocity(), Vec3(1, 2, Is2DScene() ? 0 : 3));  // 2D has no depth
    const Box b = body->ColliderBounds();
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
}

TEST_P(BodyAdapterTest, ForceIsAnImpulseIn2DAndOneStepOfForceIn3D)
{
    world.Step();
    body->SetVelocity(Vec3(0));
    body->AddForce({0, 50, 0});
    if (Is2DScene()) {
        EXPECT_NEAR(body->Velocity().y, 50.0f, 1e-3f);  // mass 1: at once
        return;
    }
    EXPECT_EQ(body->Velocity().y, 0.0f);
    world.Step();
    EXPECT_NEAR(body->Velocity().y, (50 - 9.81f) * 0.02f, 1e-3f);  // spread over the step
    world.Step();
    EXPECT_NEAR(body->Velocity().y, (50 - 2 * 9.81f) * 0.02f, 1e-3f);  // and only that step
}

TEST_P(BodyAdapterTest, RelativeForceTurnsWithTheObject)
{
    body->SetKinematic(true);
    world.Find("Hero")->transform().SetEulerAngles({0, 0, 90});
    body->SetKinematic(false);
    world.Step();
    body->SetVelocity(Vec3(0));
    body->AddRelativeForce({0, 10, 0});  // the object's up is the world's -x
    if (!Is2DScene()) world.Step();
    EXPECT_LT(body->Velocity().x, -0.1f);
    body->ResetRotation();
    world.Step();
    EXPECT_NEAR(world.Find("Hero")->transform().EulerAngles().z, 0.0f, 1e-3f);
}

TEST_P(BodyAdapterTest, KinematicSwitchHoldsTheBodyInPlace)
{
    body->SetKinematic(true);
    EXPECT_TRUE(body->IsKinematic());
    world.StepSeconds(1);
    EXPECT_NEAR(world.Find("Hero")->transform().Position().y, 3.0f, 1e-4f);
    body->SetKinematic(false);
    world.StepSeconds(2);
    EXPECT_NEAR(world.Find("Hero")->transform().Position().y, 1.0f, 0.03f);  // landed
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
    EXPECT_FALSE(GroundRayHitsHero());
    world.StepSeconds(1);
    EXPECT_LT(world.Find("Hero")->transform().Position().y, 0.0f);  // fell through the ground
    body->SetColliderEnabled(true);
    EXPECT_TRUE(body->IsColliderEnabled());
    world.Step();
    body->ResetAngularVelocity();
    EXPECT_GT(body->ColliderBounds().extents.y, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Modes, BodyAdapterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TwoD" : "ThreeD";
                         });

TEST(BodyAdapterWithoutBody, IsNeitherAndDoesNothing)
{
    testing::TestWorld world{0.02f};
    world.LoadJson(R"({"objects": [{"name": "Ghost", "transform": {"position": [2, 3, 4]},
        "components": [{"type": "BodyAdapter"}]}]})");
    BodyAdapter& body = *world.Get<BodyAdapter>("Ghost");
    EXPECT_FALSE(body.Is2D());
    EXPECT_FALSE(body.Is3D());
    body.AddForce({1, 1, 1});
    body.SetVelocity({1, 1, 1});
    EXPECT_EQ(body.Velocity(), Vec3(0));
    EXPECT_EQ(body.ColliderBounds(), (Box{Vec3(2, 3, 4), Vec3(0)}));
}

}  // namespace
}  // namespace nr
