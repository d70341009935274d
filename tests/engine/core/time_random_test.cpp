// Clocks, frame-time clamping and seeded random numbers.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(FrameClock, ScaledAndUnscaledTimeAdvanceAndLongFramesAreClamped)
{
    testing::TestWorld world(0.1f);
    // A reference to the engine's own clock: setting timeScale here acts on the next step, and
    // later reads see current values.
    FrameTime& t = world.GetEngine().Time();
    t.timeScale = 0.5f;
    world.Step(4);
    EXPECT_NEAR(t.unscaledTime, 0.4, 1e-6);
    // Four frames of 0.1 s at half speed give 0.2 s, and deltaTime carries the scaled 0.05 s.
    EXPECT_NEAR(t.time, 0.2, 1e-6);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.05f);
    EXPECT_EQ(t.frameCount, 4u);
    world.frameTime = 5.0f;  // a stall: counted as at most a third of a second
    world.Step();
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 3.0f);
}

TEST(SeededRandom, SameSeedSameSequenceAndRangesHoldTheirEnds)
{
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float va = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(va, b.Range(-2.0f, 3.0f));
        // Once a difference is found the short circuit stops drawing from c. Only a and b have to
        // stay in step, with one draw each per pass.
        differs = differs || va != c.Range(-2.0f, 3.0f);
        EXPECT_GE(va, -2.0f);
        EXPECT_LE(va, 3.0f);
    }
    EXPECT_TRUE(differs);

    std::set<int> seen;
    // A thousand draws over four values, so each of them is bound to turn up in practice.
    for (int i = 0; i < 1000; ++i)
        seen.insert(a.Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));  // the upper end is excluded for integers
    // Equal ends return that value, even for integers, where the excluded upper end would leave
    // nothing to pick.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

TEST(Rotation, EulerDegreesRoundTripAndApplyZThenXThenY)
{
    const Vec3 angles{30, 45, 60};
    const Vec3 back = QuatToEuler(EulerToQuat(angles));
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 60, 1e-3);
    // 90 degrees around z turns x into y; then 90 around y turns that y into... y stays.
    const Vec3 v = EulerToQuat({0, 90, 90}) * Vec3(1, 0, 0);
    // The order shows here: turning around y first would move x onto the z axis, where the z turn
    // leaves it, and y would be 0.
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // Angles come back as positive degrees, so -90 reads as 270.
    EXPECT_NEAR(QuatToEuler(EulerToQuat({0, 0, -90})).z, 270, 1e-3);
}

TEST(TransformTree, LocalAndWorldPointsConvertThroughParents)
{
    testing::TestWorld world;
    Scene& s = world.GetScene();
    GameObject& parent = s.CreateObject("P");
    GameObject& child = s.CreateObject("C", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 0, 90});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({1, 0, 0});
    // The local point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved to (10,
    // 2, 0).
    const Vec3 w = child.transform().Position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // The same steps backwards: minus the position gives (0, 4, 0), turned back (4, 0, 0), divided
    // by the scale (2, 0, 0).
    const Vec3 local = parent.transform().InverseTransformPoint({10, 4, 0});
    EXPECT_NEAR(local.x, 2, 1e-5);
    EXPECT_NEAR(local.y, 0, 1e-5);

    // Re-parenting keeps the world pose.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().Position().y, 2, 1e-5);
    EXPECT_NEAR(child.transform().LossyScale().x, 2, 1e-5);
}

// A box is a centre and half sizes, so a spans -1 to 1 and the box at x = 2 spans 1 to 3, sharing
// only the face at x = 1. A gap on one axis is enough to separate two boxes.
TEST(Boxes, TouchingCountsAsIntersecting)
{
    const Box a{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(a.Intersects({{2, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(a.Intersects({{2.001f, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(a.Intersects({{0, 0, 3}, {1, 1, 1}}));
}

}  // namespace
}  // namespace nr
