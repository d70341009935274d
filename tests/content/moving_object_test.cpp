// Moving objects: their step per frame, acceleration, reuse, direction, and recycling at the
// recycle bounds.

#include <gtest/gtest.h>

#include "content/moving_object.h"
#include "content/out_of_bounds_recycle.h"
#include "content/reactivate_on_spawn.h"
#include "core/level_manager.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// Every scene here runs at a fixed 0.02 s a frame, so 50 steps make one second and the expected
// positions can be worked out by hand. The component types are registered before a test loads its
// JSON, which names them as strings.
class MovingObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestComponents(); }
    TestWorld world{0.02f};
};

struct StepCase
{
    float speed;
    float levelSpeed;
    Vec3 direction;
    // Where the object stands after one frame. It starts at the origin, so this is also the step
    // itself.
    Vec3 expected;
};

TEST_F(MovingObjectTest, OneFrameStepIsOwnSpeedTimesLevelSpeed)
{
    // The step is Speed / 10 × level speed × frame time × Direction: 10 / 10 × 3 × 0.02 = 0.06 to
    // the left in the first case. A zero in either speed stops the object, and a negative speed
    // turns it round.
    const StepCase cases[] = {
        {10, 3, {-1, 0, 0}, {-0.06f, 0, 0}},
        {0, 3, {-1, 0, 0}, {0, 0, 0}},
        {10, 0, {-1, 0, 0}, {0, 0, 0}},
        {10, 3, {-2, 1, 0}, {-0.12f, 0.06f, 0}},  // not normalised
        {-10, 3, {-1, 0, 0}, {0.06f, 0, 0}},
    };
    for (const StepCase& c : cases) {
        TestWorld& w = world;
        // Each case loads its scene afresh, so the rock starts from the origin again. The z of the
        // direction is written as a fixed 0; a case with depth would need it added to the JSON.
        w.LoadJson(Scene(LevelManagers(c.levelSpeed) + R"(,
            {"name": "Rock", "components": [{"type": "MovingObject", "Speed": )" +
                         std::to_string(c.speed) + R"(, "Direction": [)" +
                         std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) +
                         ",0]}]}"));
        w.Step();
        const Vec3 p = PositionOf(w, "Rock");
        // Movement() reports the step of the last frame, which after a single frame must equal the
        // position.
        const Vec3 m = w.Get<MovingObject>("Rock")->Movement();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], c.expected[i], 1e-6f)
                << "speed " << c.speed << " level " << c.levelSpeed;
            EXPECT_NEAR(m[i], c.expected[i], 1e-6f);
        }
    }
}

TEST_F(MovingObjectTest, WithoutLevelManagerMovesAtOwnSpeedAlone)
{
    world.LoadJson(
        Scene(R"({"name": "Cloud", "components": [{"type": "MovingObject", "Speed": 10}]})"));
    // With no level the speed factor counts as 1: 10 / 10 × 50 × 0.02 = 1 unit, to the left
    // because that is the default Direction.
    world.Step(50);  // one second
    EXPECT_NEAR(PositionOf(world, "Cloud").x, -1.0f, 1e-4f);
}

TEST_F(MovingObjectTest, AccelerationCountsFromTheNextFrameAndCanReverse)
{
    world.LoadJson(Scene(LevelManagers(1) + R"(,
        {"name": "Rock", "components": [{"type": "MovingObject", "Speed": 1, "Acceleration": -100}]})"));
    auto* moving = world.Get<MovingObject>("Rock");
    // The frame moves first and accelerates afterwards: the step uses speed 1, then the speed
    // becomes 1 − 100 × 0.02 = −1.
    world.Step();
    EXPECT_NEAR(moving->Movement().x, -0.1f * 0.02f, 1e-7f);  // the initial speed
    EXPECT_NEAR(moving->Speed, -1.0f, 1e-5f);
    world.Step();
    EXPECT_GT(moving->Movement().x, 0.0f);  // negative speed: against Direction
}

TEST_F(MovingObjectTest, ReuseRestartsAtConfiguredSpeedButKeepsDirection)
{
    world.LoadJson(Scene(LevelManagers(1) + R"(,
        {"name": "Rock", "components": [{"type": "MovingObject", "Speed": 2, "Acceleration": 10}]})"));
    auto* moving = world.Get<MovingObject>("Rock");
    // Ten frames add 10 × 0.2 s = 2, so the speed is about 4 when the object is switched off.
    world.Step(10);
    moving->SetDirection({0, 1, 0});
    EXPECT_GT(moving->Speed, 2.0f);
    // Switching off and on is what a pool does to reuse an object. The speed must return to 2, or
    // each reuse would start faster than the last. The direction stays as last set, so whoever
    // wants another one has to set it again.
    world.Find("Rock")->SetActive(false);
    world.Find("Rock")->SetActive(true);
    EXPECT_FLOAT_EQ(moving->Speed, 2.0f);
    EXPECT_EQ(moving->Direction, Vec3(0, 1, 0));
}

TEST_F(MovingObjectTest, DirectionLockedAgainstSpawner)
{
    world.LoadJson(Scene(R"({"name": "Rock", "components": [
        {"type": "MovingObject", "DirectionCanBeChangedBySpawner": false}]})"));
    auto* moving = world.Get<MovingObject>("Rock");
    // The lock makes this call do nothing, so the default leftward direction remains.
    moving->SetDirection({1, 0, 0});
    EXPECT_EQ(moving->Direction, Vec3(-1, 0, 0));
}

TEST_F(MovingObjectTest, OwnAxesFollowTheObjectsRotation)
{
    world.LoadJson(Scene(LevelManagers(10) + R"(,
        {"name": "Turned", "transform": {"rotation": [0, 0, 90]},
         "components": [{"type": "MovingObject", "Speed": 10, "MovementSpace": "Self"}]})"));
    // The step is 10 / 10 × 10 × 0.02 = 0.2. A quarter turn about z carries the local (−1, 0) to
    // the world's (0, −1).
    world.Step();
    const Vec3 p = PositionOf(world, "Turned");
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, -0.2f, 1e-5f);  // its left is the world's down
}

// ---- Recycling

class RecycleTest : public MovingObjectTest
{
protected:
    // Recycle bounds reach x = 10; with the margin of 5 the test edge is x = 15. The box is
    // 2 wide, so its left edge touches 15 when its centre is at 16.
    void Load(float x)
    {
        // The level speed is 0 and the crate has no MovingObject, so it stays at x and only its
        // place decides whether it is recycled.
        world.LoadJson(Scene(
            LevelManagers(0, R"("RecycleBounds": {"center": [0, 0, 0], "extents": [10, 10, 10]})") +
            R"(,
            {"name": "Crate", "transform": {"position": [)" +
            std::to_string(x) + R"(, 0, 0]},
             "components": [{"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"},
                            {"type": "OutOfBoundsRecycle"}]})"));
    }
};

// Touching the enlarged bounds counts as inside; wholly beyond them is recycled in that frame.
TEST_F(RecycleTest, TheEnlargedBoundsEdgeCountsAsInside)
{
    struct Case
    {
        float x;
        bool kept;
    };
    // At 16 the left edge lies exactly on 15 and the crate stays; at 16.01 it lies at 15.01 and
    // the crate goes. The negative pair checks the same rule on the other side.
    for (const Case c :
         {Case{16.0f, true}, Case{16.01f, false}, Case{-16.0f, true}, Case{-16.01f, false}}) {
        Load(c.x);
        world.Step();
        EXPECT_EQ(world.Find("Crate")->ActiveSelf(), c.kept) << c.x << " after one frame";
        // Two more frames show that the verdict holds: a kept crate is not dropped late and a
        // recycled one does not come back.
        world.Step(2);
        EXPECT_EQ(world.Find("Crate")->ActiveSelf(), c.kept) << c.x << " after three frames";
    }
}

TEST_F(RecycleTest, MovingOutIsRecycledOnTheFirstFrameBeyond)
{
    world.LoadJson(Scene(
        LevelManagers(10, R"("RecycleBounds": {"center": [0, 0, 0], "extents": [10, 10, 10]})") +
        R"(,
        {"name": "Crate", "transform": {"position": [-14.45, 0, 0]},
         "components": [{"type": "TestBox", "Size": [1, 1, 1]}, {"type": "PooledObject"},
                        {"type": "MovingObject", "Speed": 10}, {"type": "OutOfBoundsRecycle"}]})"));
    // 0.2 units a frame: the right edge goes from -13.95 to -14.95 in five frames (still
    // inside the edge at -15) and beyond it in the sixth.
    world.Step(5);
    EXPECT_TRUE(world.Find("Crate")->ActiveSelf());
    // The bounds check has to see this frame's move: the right edge is now at −15.65 + 0.5 =
    // −15.15. A check made before the move would recycle the crate one frame later.
    world.Step();
    EXPECT_FALSE(world.Find("Crate")->ActiveSelf());
    // Six steps of 0.2 from −14.45. Recycling only switches the crate off and leaves it where it
    // was.
    EXPECT_NEAR(PositionOf(world, "Crate").x, -15.65f, 1e-4f);
}

TEST_F(RecycleTest, ReactivateSwitchesChildBackOnUnlessToldNotTo)
{
    world.LoadJson(Scene(R"({"name": "Platform", "children": [
        {"name": "Coin", "active": false, "components": [{"type": "ReactivateOnSpawn"}]},
        {"name": "Kept", "active": false, "components": [{"type": "ReactivateOnSpawn", "ShouldReactivate": false}]}]})"));
    // Called directly, without a frame, as both children start inactive. ShouldReactivate is on
    // unless the scene says otherwise, so only the second child stays off.
    ReactivateChildren(*world.Find("Platform"));
    EXPECT_TRUE(world.Find("Platform/Coin")->ActiveSelf());
    EXPECT_FALSE(world.Find("Platform/Kept")->ActiveSelf());
}

}  // namespace
}  // namespace nr::testing
