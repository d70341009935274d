// The LaneRunner: the starting lane of each lane count, refused presses at the outer lanes and
// during a slide, the exact timing and end of one slide, the sound of every press, and the
// explosion at the centre of its collider when it dies.

#include "characters/lane_runner.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

constexpr float kStep = 1.0f / 50.0f;

std::string Scene(const std::string& runnerFields)
{
    return R"({"objects": [
        {"name": "Runner", "tag": "Player", "layer": "Player",
         "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                        {"type": "BoxCollider", "center": [0, 0.5, 0]},
                        {"type": "BodyAdapter"},
                        {"type": "AudioSource", "clip": "lane_change"},
                        {"type": "LaneRunner")" +
           (runnerFields.empty() ? "" : ", " + runnerFields) + "}]}]}";
}

class LaneRunnerTest : public ::testing::Test
{
protected:
    void Load(const std::string& fields = "")
    {
        world.LoadJson(Scene(fields));
        world.Step();
        runner = world.Get<LaneRunner>("Runner");
        ASSERT_NE(runner, nullptr);
    }
    float Z() { return runner->transform().Position().z; }
    // Steps until the slide in progress has ended.
    void FinishSlide()
    {
        for (int i = 0; i < 1000 && runner->IsChangingLane(); ++i)
            world.Step();
    }

    testing::TestWorld world{kStep};
    LaneRunner* runner = nullptr;
};

TEST(LaneRunnerStart, StartsInTheMiddleOrTheLeftOfTheTwoMiddleLanes)
{
    struct Case
    {
        int lanes, lane;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}})
        EXPECT_EQ(StartingLane(c.lanes), c.lane) << c.lanes << " lanes";
}

// Presses in sequence, each after the previous slide has ended: the lane and z after each.
TEST_F(LaneRunnerTest, PressesMoveOneLaneUntilTheOuterLane)
{
    struct Press
    {
        bool left;
        int lane;
        float z;
    };
    struct Case
    {
        std::string fields;
        int startLane;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"", 2, {{true, 1, 3}, {true, 1, 3}, {false, 2, 0}, {false, 3, -3}, {false, 3, -3}}},
        {R"("NumberOfLanes": 1)", 1, {{true, 1, 0}, {false, 1, 0}}},
        {R"("NumberOfLanes": 4, "LaneWidth": 2)",
         2,
         {{true, 1, 2},
          {true, 1, 2},
          {false, 2, 0},
          {false, 3, -2},
          {false, 4, -4},
          {false, 4, -4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Load(c.fields);
        EXPECT_EQ(runner->CurrentLane(), c.startLane);
        for (const Press& p : c.presses) {
            if (p.left)
                runner->LeftStart();
            else
                runner->RightStart();
            EXPECT_EQ(runner->CurrentLane(), p.lane);
            FinishSlide();
            EXPECT_FLOAT_EQ(Z(), p.z);
        }
    }
}

TEST_F(LaneRunnerTest, OneSlideTakesItsDurationAndEndsExactlyAtTheLane)
{
    Load();
    runner->LeftStart();
    // The first step is taken at the press: one frame of the second.
    EXPECT_TRUE(runner->IsChangingLane());
    EXPECT_NEAR(Z(), 3 * kStep, 1e-4f);
    world.Step(24);  // 0.5 s in
    EXPECT_NEAR(Z(), 1.5f, 1e-3f);
    EXPECT_NEAR(runner->transform().Position().x, 0, 1e-6f);
    EXPECT_NEAR(runner->transform().Position().y, 0.5f, 1e-6f);
    world.Step(25);  // 1 s (up to the rounding of the summed frame times)
    EXPECT_NEAR(Z(), 3.0f, 1e-4f);
    // At the lane exactly, and the slide ends the frame after arriving.
    world.Step();
    EXPECT_EQ(Z(), 3.0f);
    world.Step();
    EXPECT_FALSE(runner->IsChangingLane());
    EXPECT_EQ(Z(), 3.0f);
}

TEST_F(LaneRunnerTest, PressesDuringASlideAreRefusedThenAcceptedAfterIt)
{
    Load();
    runner->LeftStart();
    runner->RightStart();  // the same frame
    EXPECT_EQ(runner->CurrentLane(), 1);
    world.StepSeconds(0.5);
    runner->RightStart();
    EXPECT_EQ(runner->CurrentLane(), 1);
    FinishSlide();
    EXPECT_EQ(Z(), 3.0f);
    runner->RightStart();
    EXPECT_EQ(runner->CurrentLane(), 2);
    FinishSlide();
    EXPECT_EQ(Z(), 0.0f);
}

TEST_F(LaneRunnerTest, APauseHoldsTheSlide)
{
    Load();
    runner->LeftStart();
    world.Step(10);
    const float z = Z();
    world.GetEngine().Time().timeScale = 0;
    world.Step(30);
    EXPECT_EQ(Z(), z);
    EXPECT_TRUE(runner->IsChangingLane());
}

TEST_F(LaneRunnerTest, EveryPressSoundsARefusedOneToo)
{
    Load(R"("NumberOfLanes": 1)");
    AudioSource* sound = world.Get<AudioSource>("Runner");
    ASSERT_FALSE(sound->IsPlaying());
    runner->LeftStart();
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(LaneRunnerTest, DiesIntoAnExplosionAtItsColliderCentre)
{
    world.AddTemplate("tests/Boom", R"({"name": "Boom"})");
    for (const bool withExplosion : {true, false}) {
        Load(withExplosion ? R"("Explosion": "tests/Boom")" : "");
        runner->Die();
        world.Step();
        EXPECT_EQ(world.Find("Runner"), nullptr);
        GameObject* boom = world.Find("Boom");
        ASSERT_EQ(boom != nullptr, withExplosion);
        if (boom) {
            EXPECT_EQ(boom->transform().Position(), Vec3(0, 1, 0));
        }
    }
}

}  // namespace
}  // namespace nr
