// The free mover and the albatross: speed along the axis, the last pressed direction winning,
// the range inside the death bounds, inertia that does not depend on the frame rate, the bob
// and the tilt, and the keys reaching the bird through the level's input.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cmath>
#include <string>

#include "characters/albatross_controller.h"
#include "characters/free_left_to_right_movement.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A level at rest whose death box runs from −20 to 20 around the level manager, creating one
// character from "tests/Bird" at the origin.
std::string LevelScene(const std::string& levelPosition)
{
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "InputManager", "components": [{"type": "InputManager"}]},
        {"name": "Start", "components": [{"type": "StartingPosition"}]},
        {"name": "LevelManager", "transform": {"position": [)" +
           levelPosition + R"(]}, "components": [{"type": "LevelManager",
            "StartingPosition": {"ref": "Start"}, "PlayableCharacters": ["tests/Bird"],
            "InitialSpeed": 0, "SpeedAcceleration": 0, "IntroFadeDuration": 0,
            "ControlScheme": "LeftRight",
            "DeathBounds": {"center": [0, 0, 0], "extents": [20, 20, 20]}}]}]})";
}

class FreeMovementTest : public ::testing::Test
{
protected:
    void Load(const std::string& component, const std::string& levelPosition = "0, 0, 0")
    {
        world.AddTemplate("tests/Bird", R"({"name": "Bird", "tag": "Player", "components": [
            {"type": "BoxCollider2D", "size": [1, 1]}, )" +
                                            component + R"(],
            "children": [{"name": "Body"}]})");
        world.LoadJson(LevelScene(levelPosition));
        world.Step();
        ASSERT_EQ(Level().CurrentPlayableCharacters.size(), 1u);
        mover = Level().CurrentPlayableCharacters[0]->GetComponent<FreeLeftToRightMovement>();
        ASSERT_TRUE(mover);
    }
    LevelManager& Level() { return *LevelManager::TryInstance(); }
    float X()
    {
        if (!mover) {
            ADD_FAILURE() << "the bird is gone";
            return NAN;
        }
        return mover->transform().Position().x;
    }
    // x after one more frame, less x before it.
    float StepDx()
    {
        const float before = X();
        world.Step();
        return X() - before;
    }

    testing::TestWorld world{0.02f};
    // A handle, not a pointer: a step can destroy the bird, and a test that lets it fly out of
    // its range must fail with a message, not read freed memory.
    Ref<FreeLeftToRightMovement> mover;
};

TEST_F(FreeMovementTest, HeldRightMovesAtTheSpeedAndTheLastPressWins)
{
    Load(R"({"type": "FreeLeftToRightMovement"})");
    EXPECT_FLOAT_EQ(StepDx(), 0);
    mover->RightStart();
    EXPECT_NEAR(StepDx(), 0.1f, 1e-5f);  // 5 units a second
    mover->LeftStart();                  // right still held
    EXPECT_NEAR(StepDx(), -0.1f, 1e-5f);
    mover->LeftEnd();  // right still held, but left was pressed last
    EXPECT_FLOAT_EQ(StepDx(), 0);
    mover->RightStart();
    mover->RightEnd();
    EXPECT_FLOAT_EQ(StepDx(), 0);

    // Only the two binding operations can hold both; they cancel out.
    mover->LeftButtonPressed();
    mover->RightButtonPressed();
    EXPECT_FLOAT_EQ(StepDx(), 0);
}

TEST_F(FreeMovementTest, TheRangeIsTheDeathBoundsLessTheMarginAroundTheLevel)
{
    struct Case
    {
        const char* levelPosition;
        float min, max;
    };
    for (const Case& c : {Case{"0, 0, 0", -10, 10}, Case{"3, 0, 0", -7, 13}}) {
        SCOPED_TRACE(c.levelPosition);
        Load(R"({"type": "FreeLeftToRightMovement", "MoveSpeed": 20})", c.levelPosition);
        EXPECT_FLOAT_EQ(mover->MinBound(), c.min);
        EXPECT_FLOAT_EQ(mover->MaxBound(), c.max);
        mover->RightStart();
        world.StepSeconds(2);
        ASSERT_TRUE(mover) << "the bird stopped at the right end of its range";
        EXPECT_FLOAT_EQ(X(), c.max);
        mover->LeftStart();
        world.StepSeconds(3);
        ASSERT_TRUE(mover) << "the bird stopped at the left end of its range";
        EXPECT_FLOAT_EQ(X(), c.min);
    }
}

TEST_F(FreeMovementTest, UnconstrainedTheMoverLeavesTheDeathBoundsAndDies)
{
    Load(R"({"type": "FreeLeftToRightMovement", "MoveSpeed": 20,
             "ConstrainMovementToDeathBounds": false})");
    Ref<GameObject> bird = &mover->gameObject();
    mover->RightStart();
    world.StepSeconds(0.9);
    EXPECT_GT(X(), 10);  // past the margin, still inside the box
    EXPECT_TRUE(Level().CurrentPlayableCharacters.size() == 1);
    world.StepSeconds(0.3);
    EXPECT_TRUE(Level().CurrentPlayableCharacters.empty());
    world.Step();
    EXPECT_FALSE(bird.Get());
}

TEST_F(FreeMovementTest, InertiaEasesInAndOutTheSameAtEveryFrameRate)
{
    float afterHalfSecond[2] = {0, 0};
    int i = 0;
    for (float frame : {1.0f / 30.0f, 1.0f / 120.0f}) {
        world.frameTime = frame;
        Load(R"({"type": "FreeLeftToRightMovement", "MovementInertia": 0.5})");
        mover->RightStart();
        world.Step();
        EXPECT_GT(mover->CurrentMovement(), 0);
        EXPECT_LT(mover->CurrentMovement(), 0.25f);  // grows, does not jump to 1
        world.StepSeconds(0.5 - frame);
        afterHalfSecond[i++] = mover->CurrentMovement();
        mover->RightEnd();
        world.Step(3);
        EXPECT_GT(mover->CurrentMovement(), 0.3f);  // decays the same way
        world.StepSeconds(5);
        EXPECT_LT(mover->CurrentMovement(), 0.01f);
    }
    EXPECT_NEAR(afterHalfSecond[0], 1 - std::exp(-1.0f), 0.002f);
    EXPECT_NEAR(afterHalfSecond[0], afterHalfSecond[1], 0.002f);
}

TEST_F(FreeMovementTest, TheAlbatrossBobsAroundItsStartAndTiltsWithTheSmoothedInput)
{
    Load(R"({"type": "AlbatrossController", "AlbatrossBody": {"ref": "Body"},
             "MovementInertia": 0.2})");
    auto* bird = mover->GetComponent<AlbatrossController>();
    ASSERT_NE(bird, nullptr);
    GameObject* body = bird->gameObject().Find("Body");
    const float startY = bird->OriginalPosition().y;
    EXPECT_GE(bird->Phase(), 0);
    EXPECT_LE(bird->Phase(), 100);
    float low = startY, high = startY;
    bird->RightStart();
    for (int i = 0; i < 200; ++i) {
        world.Step();
        const double t = world.GetEngine().Time().time + bird->Phase();
        const float y = bird->transform().Position().y;
        EXPECT_NEAR(y, startY + std::sin(2 * t), 1e-4);
        low = std::min(low, y);
        high = std::max(high, y);
        const float tilt = QuatToEuler(body->transform().LocalRotation()).z;
        EXPECT_NEAR(std::fmod(tilt + 360.0f, 360.0f),
                    std::fmod(360.0f - bird->CurrentMovement() * 45, 360.0f), 0.01f);
    }
    EXPECT_LT(high - low, 2.0001f);
    EXPECT_GT(high - low, 1.9f);  // 4 s hold more than one full bob of π seconds
    EXPECT_NEAR(bird->CurrentMovement(), 1, 1e-3);
}

TEST_F(FreeMovementTest, AnAlbatrossWithoutABodyBobsButDoesNotTilt)
{
    Load(R"({"type": "AlbatrossController"})");
    GameObject* body = mover->gameObject().Find("Body");
    mover->LeftStart();
    world.StepSeconds(1);
    EXPECT_LT(X(), -4);
    EXPECT_EQ(body->transform().LocalRotation(), Quat(1, 0, 0, 0));
}

TEST_F(FreeMovementTest, KeysSteerTheAlbatrossWhileHeldAndStopItOnRelease)
{
    Load(R"({"type": "AlbatrossController"})");
    world.PressKey(SDLK_RIGHT);
    world.StepSeconds(1);
    EXPECT_NEAR(X(), 5, 0.15f);
    world.PressKey(SDLK_a);  // right still held: the left press wins
    world.StepSeconds(0.5);
    EXPECT_NEAR(X(), 2.5f, 0.15f);
    world.ReleaseKey(SDLK_a);
    world.Step();
    const float stopped = X();
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(), stopped);
    world.ReleaseKey(SDLK_RIGHT);
}

}  // namespace
}  // namespace nr
