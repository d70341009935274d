// Flappy on real 2D physics: hanging still until "GameStart", the flap that replaces the
// velocity, its cooldown and status gate, the one-frame "Jumping" flag, the flap sound and the
// upright turn after every five-second wait.

#include "characters/flappy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"
#include "platform/game_event.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// Each test loads a single bird with no ground and no level manager, so nothing but the test
// changes the game status and nothing stops a fall. StartGame releases the bird, the test presses
// through MainActionStart, and the result is read from the body's velocity, the animator flag, the
// sound or the rotation. Load must come before anything else; tests that loop over cases call it
// again, so each case begins with a new bird and no flap behind it.
constexpr float kStep = 1.0f / 60.0f;
// Must stay equal to FlapForce in the scene text, since the tests compare velocities with it
// exactly.
const Vec3 kFlap{0, 7, 0};

// Extra fields are given without a leading comma, which is added only when there are some. Fields
// left out keep the component's defaults.
std::string Scene(const std::string& flappyFields)
{
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Bird", "layer": "Player", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "Rigidbody2D", "gravityScale": 2},
                        {"type": "BoxCollider2D", "size": [0.8, 0.8]},
                        {"type": "BodyAdapter"},
                        {"type": "AudioSource", "clip": "flap"},
                        {"type": "Flappy", "FlapForce": [0, 7, 0], "ShouldResetPosition": false)" +
           (flappyFields.empty() ? "" : ", " + flappyFields) + R"(},
                        {"type": "Animator", "parameters": [{"name": "Jumping", "type": "Bool"}]}]}]})";
}

class FlappyTest : public ::testing::Test
{
protected:
    void Load(const std::string& flappyFields = "")
    {
        world.LoadJson(Scene(flappyFields));
        world.Step();
        game = world.Get<GameManager>("GameManager");
        bird = world.Get<Flappy>("Bird");
        body = world.Get<BodyAdapter>("Bird");
        animator = world.Get<Animator>("Bird");
        sound = world.Get<AudioSource>("Bird");
        ASSERT_NE(bird, nullptr);
    }
    // Play begins as the level start begins it: the status, then the event.
    void StartGame()
    {
        game->SetStatus(GameStatus::GameInProgress);
        GameEventBus::Instance().Publish("GameStart");
    }
    float Height() const { return bird->transform().Position().y; }
    bool JumpingInAnimator() const { return animator->GetBool("Jumping"); }

    testing::TestWorld world{kStep};
    GameManager* game = nullptr;
    Flappy* bird = nullptr;
    BodyAdapter* body = nullptr;
    Animator* animator = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(FlappyTest, HangsStillUntilGameStartThenFalls)
{
    Load();
    // The status alone must not release the bird, so it is set a full second before the event.
    game->SetStatus(GameStatus::GameInProgress);
    GameEventBus::Instance().Publish("PauseOff");  // any other event leaves it hanging
    world.StepSeconds(1);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FLOAT_EQ(Height(), 0);

    GameEventBus::Instance().Publish("GameStart");
    // No step lies between the event and this check, so the body is released while the event is
    // being published.
    EXPECT_FALSE(body->IsKinematic());
    world.StepSeconds(0.5);
    EXPECT_LT(Height(), -1) << "gravity takes it from the start on";
    EXPECT_LT(body->Velocity().y, 0);
}

// A flyer with nothing to rest on waits in the air for a newcomer: until the first flap, or
// until its hover time of play has gone, whichever comes first.
TEST_F(FlappyTest, StartHoverHoldsItUntilTheFirstFlapOrTheHoverTimeOfPlay)
{
    struct Case
    {
        const char* name;
        double flapAfter;   // seconds of play before the first press; < 0: never
        double fallsAfter;  // seconds of play before gravity takes it
    };
    const Case cases[] = {{"left alone", -1, 2}, {"an early flap", 0.5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(R"("StartHoverSeconds": 2)");
        StartGame();
        double t = 0;
        bool fell = false;
        // The 3 s limit lies beyond the 2 s hover, so a bird that is never released ends the loop
        // and fails the check after it.
        while (t < 3 && !fell) {
            // The time is a running sum of floating-point steps, so the press goes to the frame
            // within half a step of the wanted moment, not to an exact match. For 0.5 s that is
            // after 30 frames.
            if (c.flapAfter >= 0 && std::abs(t - c.flapAfter) < kStep / 2) bird->MainActionStart();
            world.Step();
            t += kStep;
            fell = !body->IsKinematic();
            if (!fell) {
                EXPECT_FLOAT_EQ(Height(), 0) << "hangs where it was made, at " << t;
            }
        }
        EXPECT_TRUE(fell);
        // The release is seen only after the step that follows it, so one step is added: a flap at
        // 0.5 s is noticed at about 0.517 s. The margin of one and a half steps covers the
        // rounding of the sum.
        EXPECT_NEAR(t, c.fallsAfter + kStep, 1.5 * kStep);
    }
}

TEST_F(FlappyTest, AFlapReplacesTheVelocityWhateverItWas)
{
    // A fast fall, a rise quicker than the flap itself, and a sideways drift. Were the flap added
    // to the first, the result would be -18 instead of 7; the last shows that x is cleared too.
    const Vec3 before[] = {{0, -25, 0}, {0, 12, 0}, {2, 0, 0}};
    for (const Vec3& v : before) {
        Load();
        StartGame();
        world.StepSeconds(0.2);
        body->SetVelocity(v);
        bird->MainActionStart();
        // Checked before any step, as gravity would already have changed the velocity by then.
        EXPECT_EQ(body->Velocity(), kFlap) << "from " << v.x << ", " << v.y;
    }
}

TEST_F(FlappyTest, NoFlapOutsidePlay)
{
    for (const GameStatus status : {GameStatus::BeforeGameStart, GameStatus::Paused,
                                    GameStatus::LifeLost, GameStatus::GameOver}) {
        Load();
        // The bird is released first, so it is the status alone that refuses the flap, not a body
        // still waiting for its start.
        StartGame();
        world.StepSeconds(0.2);
        game->SetStatus(status);
        const Vec3 v = body->Velocity();
        bird->MainActionStart();
        world.Step();
        EXPECT_FALSE(JumpingInAnimator()) << ToString(status);
        EXPECT_FALSE(sound->IsPlaying()) << ToString(status);
        EXPECT_NE(body->Velocity(), kFlap) << ToString(status);
        // Gravity may go on pulling in some of these statuses, so the vertical speed may fall or
        // stay but must not rise.
        EXPECT_LE(body->Velocity().y, v.y) << ToString(status);
    }
}

TEST_F(FlappyTest, CooldownBetweenFlaps)
{
    struct Case
    {
        float frameTime;
        int framesApart;
        int flaps;
    };
    // With a cooldown of 0.3 s, a press exactly 0.3 s later already counts. The last case guards
    // that edge: 15 frames of 0.02 s may add up to slightly less than 0.3, and a strict comparison
    // would refuse the second flap.
    const Case cases[] = {
        {1 / 60.0f, 6, 1},   // 0.1 s apart
        {1 / 60.0f, 18, 2},  // 0.3 s
        {1 / 60.0f, 24, 2},  // 0.4 s
        {1 / 50.0f, 15, 2},  // 0.3 s in frames whose sum rounds just below it
    };
    for (const Case& c : cases) {
        world.frameTime = c.frameTime;
        Load(R"("CooldownBetweenFlaps": 0.3)");
        StartGame();
        // Longer than the cooldown, so the first press is accepted in every case.
        world.StepSeconds(0.5);
        int flaps = 0;
        for (int press = 0; press < 2; ++press) {
            // A known falling speed before each press makes an accepted flap visible: the velocity
            // equals kFlap only if this press replaced it.
            body->SetVelocity({0, -3, 0});
            bird->MainActionStart();
            flaps += body->Velocity() == kFlap;
            world.Step(c.framesApart);
        }
        EXPECT_EQ(flaps, c.flaps) << c.framesApart << " frames of " << c.frameTime << " s apart";
    }
}

// The press sets the bird's own flag, the next step hands it to the animator and clears it, and
// the step after that clears the animator's. An animator read once a frame thus sees each flap
// exactly once.
TEST_F(FlappyTest, JumpingShowsForOneFrameRoutineWithTheFlapSound)
{
    Load();
    StartGame();
    world.Step();
    bird->MainActionStart();
    EXPECT_TRUE(bird->IsJumping());
    EXPECT_FALSE(JumpingInAnimator()) << "not before the frame routine";
    world.Step();
    EXPECT_TRUE(JumpingInAnimator());
    EXPECT_FALSE(bird->IsJumping());
    EXPECT_TRUE(sound->IsPlaying());
    world.Step();
    EXPECT_FALSE(JumpingInAnimator());
}

TEST_F(FlappyTest, TurnsUprightAboutOneSecondAfterEachFiveSecondWait)
{
    Load();  // kinematic: nothing but the routine turns it
    auto tilt = [&] {
        const Quat q = bird->transform().Rotation();
        // The rotation angle is twice the arc cosine of w: at 90 degrees w is about 0.707, whose
        // arc cosine is 45. The absolute value is taken because q and -q are the same rotation,
        // and the minimum keeps a w rounded above 1 from giving NaN.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
    };
    bird->transform().SetRotation(EulerToQuat({0, 0, 90}));
    // Counting the frame in Load, the samples fall at about 4.9, 5.5 and 6.1 s: before, halfway
    // through and after a turn that runs from 5 to 6 s.
    world.StepSeconds(4.9);
    EXPECT_NEAR(tilt(), 90, 0.01f) << "no turn during the wait";
    world.StepSeconds(0.6);  // half a second into the turn
    EXPECT_GT(tilt(), 30);
    EXPECT_LT(tilt(), 60);
    world.StepSeconds(0.55);
    EXPECT_NEAR(tilt(), 0, 0.01f) << "upright one second after the wait";

    bird->transform().SetRotation(EulerToQuat({0, 0, -45}));
    // The next turn runs from about 11 to 12 s, so the bird is still tilted at 10.6 s and upright
    // at 12.2 s. A new tilt set during the wait does not restart it.
    world.StepSeconds(4.5);
    EXPECT_NEAR(tilt(), 45, 0.01f) << "the next wait runs from the end of the turn";
    world.StepSeconds(1.6);
    EXPECT_NEAR(tilt(), 0, 0.01f);
}

}  // namespace
}  // namespace nr
