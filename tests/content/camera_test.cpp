// The level camera: zoom with the level speed, following on chosen axes, the level bounds and
// the shake.

#include <gtest/gtest.h>

#include <cmath>

#include "characters/playable_character.h"
#include "content/camera_behavior.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/render/camera.h"
#include "platform/accessibility.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

class StillRunner : public PlayableCharacter
{
    NR_COMPONENT(StillRunner, PlayableCharacter)
public:
    void Awake() override {}
    void Start() override {}
    void Update() override {}
};

class CameraBehaviorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        ComponentRegistry::Global().Add<StillRunner>();
    }

    void Load(float levelSpeed, const std::string& behaviour)
    {
        world.LoadJson(Scene(LevelManagers(levelSpeed, R"("StartingPosition": {"ref": "Start"})") +
                             R"(,
            {"name": "Start", "transform": {"position": [0, 4, 0]}},
            {"name": "Target", "transform": {"position": [7, 3, 2]}},
            {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [1, 1, -10]},
             "components": [{"type": "Camera"}, {"type": "CameraBehavior", )" +
                             behaviour + "}]}"));
    }
    Camera& Cam() { return *world.Get<Camera>("Main Camera"); }
    CameraBehavior& Follow() { return *world.Get<CameraBehavior>("Main Camera"); }
    Vec3 At() { return PositionOf(world, "Main Camera"); }

    TestWorld world{0.02f};
};

TEST_F(CameraBehaviorTest, ZoomFollowsTheLevelSpeed)
{
    const std::pair<float, float> cases[] = {{0, 3}, {25, 4}, {50, 5}, {100, 7}};
    for (const auto& [speed, size] : cases) {
        Load(speed, R"("CameraCanOnlyMoveWithinBounds": false)");
        world.Step();
        EXPECT_NEAR(Cam().OrthographicSize, size, 1e-5f) << "speed " << speed;
    }
}

TEST_F(CameraBehaviorTest, FollowsOnlyTheChosenAxesOfTheTarget)
{
    Load(0, R"("CameraCanOnlyMoveWithinBounds": false, "CameraSpeed": 1000,
               "MinimumZoom": [0, 0, -10], "MaximumZoom": [0, 0, -10], "TargetOverride": {"ref": "Target"})");
    world.Step();
    EXPECT_EQ(At(), Vec3(0, 3, -10));
}

TEST_F(CameraBehaviorTest, FollowsTheStartUntilACharacterLivesThenTheFirstCharacter)
{
    Load(0, R"("CameraCanOnlyMoveWithinBounds": false, "CameraSpeed": 1000)");
    world.Step();
    EXPECT_NEAR(At().y, 4.0f, 1e-5f);
    GameObject& runner = world.GetScene().CreateObject("Runner");
    runner.transform().SetPosition({0, -2, 0});
    LevelManager::TryInstance()->CurrentPlayableCharacters.push_back(
        &runner.AddComponent<StillRunner>());
    world.Step();
    EXPECT_NEAR(At().y, -2.0f, 1e-5f);
}

TEST_F(CameraBehaviorTest, BlendsAtCameraSpeedTimesFrameTime)
{
    Load(
        0,
        R"("CameraCanOnlyMoveWithinBounds": false, "CameraSpeed": 25, "TargetOverride": {"ref": "Target"})");
    world.Step();  // starts at MinimumZoom (0, 0, 0); half way to y 3
    EXPECT_NEAR(At().y, 1.5f, 1e-5f);
    world.Step();
    EXPECT_NEAR(At().y, 2.25f, 1e-5f);
}

TEST_F(CameraBehaviorTest, NarrowBoundsPickTheLowerLimitBelowItAndTheUpperOtherwise)
{
    for (const float targetX : {-5.0f, 100.0f}) {
        Load(0, R"("FollowsPlayerX": true, "CameraSpeed": 1000, "TopRightBounds": [1, 1],
                   "TargetOverride": {"ref": "Target"})");
        world.Find("Target")->transform().SetPosition({targetX, 0, 0});
        world.Step();
        const float w = 2 * 3 * Cam().Aspect();
        const float xMin = w / 2, xMax = 1 - w / 2;
        ASSERT_GT(xMin, xMax);
        EXPECT_NEAR(At().x, targetX < xMin ? xMin : xMax, 1e-4f) << targetX;
        EXPECT_NEAR(At().y, 3.0f, 1e-4f);  // y band [3, -2]: its lower limit
    }
}

TEST_F(CameraBehaviorTest, ShakeStaysWithinItsAmplitudeAndEndsWhereItBegan)
{
    Load(0, R"("CameraCanOnlyMoveWithinBounds": false)");
    world.Step();
    const Vec3 start = At();
    Follow().Shake({2, 2, 2});
    float largest = 0;
    for (int i = 0; i < 49; ++i) {
        world.Step();
        largest = std::max(largest, glm::length(At() - start));
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, 4.0f + 1e-4f);
    world.Step(3);  // one second of decay at 2 per second has run out
    EXPECT_LE(Follow().ShakeDuration(), 0.0f);
    EXPECT_EQ(At(), start);  // camera speed 0: back where it was
}

// Shake off: the camera stands still through a shake, and the shake draws the same random
// numbers as with shake on, so the rest of the run plays out the same either way.
TEST_F(CameraBehaviorTest, WithScreenShakeOffTheCameraStandsStillAndTheRunStaysTheSame)
{
    Load(0, R"("CameraCanOnlyMoveWithinBounds": false)");
    world.Step();
    const Vec3 start = At();
    float nextRandom[2] = {0, 0};
    for (const bool shake : {true, false}) {
        SCOPED_TRACE(shake ? "shake on" : "shake off");
        Accessibility::Get().SetScreenShake(shake);
        world.GetEngine().Rng().SetSeed(7);
        Follow().Shake({2, 2, 2});
        float largest = 0;
        for (int i = 0; i < 20; ++i) {
            world.Step();
            largest = std::max(largest, glm::length(At() - start));
        }
        nextRandom[shake ? 0 : 1] = world.GetEngine().Rng().Value();
        EXPECT_EQ(largest > 0, shake);
        world.Step(40);  // the shake has run out
        ASSERT_EQ(At(), start);
    }
    EXPECT_EQ(nextRandom[0], nextRandom[1]);
}

TEST_F(CameraBehaviorTest, PausedCameraStandsStill)
{
    Load(
        0,
        R"("CameraCanOnlyMoveWithinBounds": false, "CameraSpeed": 1, "TargetOverride": {"ref": "Target"})");
    world.Step();
    GameManager::TryInstance()->Status = GameManager::GameStatus::Paused;
    Follow().Shake({2, 2, 2});
    const Vec3 at = At();
    world.Step(5);
    EXPECT_EQ(At(), at);
}

TEST_F(CameraBehaviorTest, ResetPutsBackTheStartPositionAndSize)
{
    Load(
        50,
        R"("CameraCanOnlyMoveWithinBounds": false, "CameraSpeed": 5, "TargetOverride": {"ref": "Target"})");
    world.Step(10);
    Follow().ResetCamera();
    EXPECT_EQ(At(), Vec3(1, 1, -10));
    EXPECT_FLOAT_EQ(Cam().OrthographicSize, 3.0f);
}

// A 3D level's camera: a perspective view behind the runner follows its lane (z) and keeps its
// own height; its bounds are measured where the runner stands, not by the orthographic size.
class PerspectiveCameraTest : public CameraBehaviorTest
{
protected:
    void LoadBehind(const std::string& behaviour)
    {
        world.LoadJson(Scene(LevelManagers(0, R"("StartingPosition": {"ref": "Start"})") + R"(,
            {"name": "Start", "transform": {"position": [0, 0, 0]}},
            {"name": "Target", "transform": {"position": [0, 0.5, 3]}},
            {"name": "Main Camera", "tag": "MainCamera",
             "transform": {"position": [-8, 4, 0], "rotation": [0, 90, 0]},
             "components": [{"type": "Camera", "Orthographic": false, "FieldOfView": 60},
                            {"type": "CameraBehavior", "MinimumZoom": [-8, 4, 0],
                             "MaximumZoom": [-8, 4, 0], "TargetOverride": {"ref": "Target"}, )" +
                             behaviour + "}]}"));
    }
};

TEST_F(PerspectiveCameraTest, FollowsTheLaneFromBehind)
{
    LoadBehind(R"("FollowsPlayerY": false, "FollowsPlayerZ": true, "CameraSpeed": 1000,
                  "CameraCanOnlyMoveWithinBounds": false)");
    world.Step();
    EXPECT_NEAR(At().x, -8, 1e-4f);
    EXPECT_NEAR(At().y, 4, 1e-4f);
    EXPECT_NEAR(At().z, 3, 1e-4f);
}

TEST_F(PerspectiveCameraTest, BoundsAreMeasuredAtTheDepthOfTheFollowedPoint)
{
    // The camera at x = -8 looks along +x: the followed point is 8 in front of it, where the
    // view is 2 × 8 × tan(30°) high whatever the orthographic size says.
    LoadBehind(R"("FollowsPlayerY": false, "CameraSpeed": 1000, "MinimumZoomOrthographic": 50,
                  "MaximumZoomOrthographic": 50, "BottomLeftBounds": [-100, 10],
                  "TopRightBounds": [100, 100])");
    world.Step();
    const float h = 2 * 8 * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(At().y, 10 + h / 2, 1e-3f);
}

}  // namespace
}  // namespace nr::testing
