// Colliders switched off and on again, as pooled content is: each one keeps to its own
// fixtures on a body it shares, and once every kind has been built before, building again
// allocates nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "engine/physics2d/physics2d.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A kinematic cart with a box and a wheel on one body, a concave cup, a hill line and a coin.
constexpr const char* kYard = R"({"objects": [
    {"name": "Cart", "transform": {"position": [0, 5]},
     "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}],
     "children": [
        {"name": "Box", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
        {"name": "Wheel", "transform": {"position": [3, 0]},
         "components": [{"type": "CircleCollider2D", "radius": 0.5}]}]},
    {"name": "Cup", "transform": {"position": [10, 0]},
     "components": [{"type": "PolygonCollider2D",
                     "points": [[-3, 0], [3, 0], [3, 3], [1, 3], [1, 1], [-1, 1], [-1, 3], [-3, 3]]}]},
    {"name": "Hill", "transform": {"position": [20, 0]},
     "components": [{"type": "EdgeCollider2D", "points": [[-2, 0], [0, 1], [2, 0], [4, 1]]}]},
    {"name": "Coin", "transform": {"position": [30, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]}]})";

class ColliderRebuild : public ::testing::Test
{
protected:
    void SetUp() override { world.LoadJson(kYard); }

    GameObject& Object(std::string_view path) { return *world.Find(path); }
    std::string At(Vec2 point)
    {
        Collider2D* c = Physics2D::OverlapPoint(point);
        return c ? c->gameObject().name : "";
    }

    // Every collider off and on again, then asked something that needs its fixtures now.
    void Cycle()
    {
        for (const char* path : {"Cart/Box", "Cart/Wheel", "Cup", "Hill", "Coin"}) {
            Object(path).SetActive(false);
            Object(path).SetActive(true);
        }
        EXPECT_EQ(At({0, 5}), "Box");
        EXPECT_EQ(At({3, 5}), "Wheel");
        EXPECT_EQ(At({12, 2}), "Cup");
        EXPECT_EQ(At({30, 0}), "Coin");
        EXPECT_TRUE(Physics2D::Raycast({20, 5}, {0, -1}, 10).has_value());  // the hill's top
        Physics2D::Instance()->Simulate(0.02f);
    }

    testing::TestWorld world{0.02f};
};

TEST_F(ColliderRebuild, AColliderOffLeavesTheOtherOnItsBodyAlone)
{
    Object("Cart/Wheel").SetActive(false);
    EXPECT_EQ(At({0, 5}), "Box");
    EXPECT_EQ(At({3, 5}), "");
    const Box box = world.Get<BoxCollider2D>("Cart/Box")->bounds();
    EXPECT_NEAR(box.extents.x, 0.5f, 1e-4f);

    Object("Cart/Wheel").SetActive(true);
    Object("Cart/Box").SetActive(false);
    EXPECT_EQ(At({0, 5}), "");
    EXPECT_EQ(At({3, 5}), "Wheel");
    EXPECT_NEAR(world.Get<CircleCollider2D>("Cart/Wheel")->bounds().extents.x, 0.5f, 1e-4f);

    // Moving the cart carries only what is on it.
    Object("Cart").transform().SetPosition({0, 8, 0});
    world.Step();
    EXPECT_EQ(At({3, 8}), "Wheel");
    EXPECT_EQ(At({3, 5}), "");
    EXPECT_EQ(At({0, 8}), "");
}

TEST_F(ColliderRebuild, RebuildingAfterWarmUpAllocatesNothing)
{
    Cycle();
    Cycle();
    const uint64_t before = nr::heap::Allocations();
    for (int i = 0; i < 10; ++i)
        Cycle();
    EXPECT_EQ(nr::heap::Allocations() - before, 0u);
}

}  // namespace
}  // namespace nr
