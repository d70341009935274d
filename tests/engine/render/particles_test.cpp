// Particle emitters: rate, bursts, limits, start size changes while running, paused time.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/particle_system.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Steps a single emitter through frames of fixed length and compares the live particles with
// counts worked out from rate, bursts and lifetimes. Each test passes its settings as JSON fields
// to Load and then advances the world; nothing is emitted or aged between steps. Ranges with equal
// ends take the chance out of lifetimes and speeds, so counts can be exact.
class Particles : public ::testing::Test
{
protected:
    // 0.05 s frames: rates come out in whole particles.
    testing::TestWorld world{0.05f};

    // The fields are pasted after a comma inside the component's braces, so they must be at least
    // one JSON member, without braces or a trailing comma.
    ParticleSystem& Load(const std::string& fields)
    {
        world.LoadJson(R"({"objects": [{"name": "P", "components": [{"type": "ParticleSystem", )" +
                       fields + "}]}]}");
        return *world.Get<ParticleSystem>("P");
    }
};

TEST_F(Particles, SteadyRateEmitsThatManyPerSecond)
{
    // 20 a second at 0.05 s is one particle a frame, and a life of 5 s means none dies before the
    // count.
    ParticleSystem& p = Load(R"("RateOverTime": 20, "StartLifetime": [5, 5])");
    EXPECT_TRUE(p.IsPlaying());
    world.Step(20);  // one second
    EXPECT_EQ(p.ParticleCount(), 20);
}

TEST_F(Particles, BurstsFireOncePerCycleAndLoop)
{
    // Each burst is a pair of time and count. With a life of 0.3 s each burst is gone before the
    // next is counted.
    ParticleSystem& p = Load(
        R"("RateOverTime": 0, "Duration": 1, "Bursts": [[0, 30], [0.5, 5]], "StartLifetime": [0.3, 0.3])");
    world.Step(1);
    EXPECT_EQ(p.ParticleCount(), 30);
    world.Step(10);  // 0.55 s: the first burst died, the second is alive
    EXPECT_EQ(p.ParticleCount(), 5);
    world.Step(10);  // 1.05 s: the next cycle bursts again
    EXPECT_EQ(p.ParticleCount(), 30);
}

TEST_F(Particles, NeverMoreThanMaxParticles)
{
    // A burst of 500 is cut to the 64 that fit.
    ParticleSystem& p = Load(R"("RateOverTime": 0, "Bursts": [[0, 500]], "MaxParticles": 64)");
    world.Step(1);
    EXPECT_EQ(p.ParticleCount(), 64);
}

TEST_F(Particles, StartSizeChangedWhileRunningAppliesToNewParticles)
{
    // With a life of 10 s no particle dies, so the old ones keep the first places and the index
    // tells old from new.
    ParticleSystem& p = Load(R"("RateOverTime": 20, "StartLifetime": [10, 10], "StartSize": 1)");
    world.Step(5);
    const int before = p.ParticleCount();
    p.SetStartSize(2);
    world.Step(5);
    ASSERT_GT(p.ParticleCount(), before);
    for (int i = 0; i < p.ParticleCount(); ++i) {
        const float expected = i < before ? 1.0f : 2.0f;
        EXPECT_FLOAT_EQ(p.Particles()[i].size, expected) << "particle " << i;
    }
}

TEST_F(Particles, SizesFollowTheEmitterScaleOnlyWhenAskedTo)
{
    for (const bool follows : {false, true}) {
        ParticleSystem& p =
            Load(std::string(R"("RateOverTime": 20, "StartSize": 2, "SizeFollowsScale": )") +
                 (follows ? "true" : "false"));
        // Set before the first step, so every particle is born under this scale. 2 * 0.25 = 0.5,
        // where 0.25 is both the x scale and the largest of the three.
        world.Find("P")->transform().SetLocalScale({0.25f, 0.1f, 0.2f});
        world.Step(3);
        ASSERT_GT(p.ParticleCount(), 0);
        EXPECT_FLOAT_EQ(p.Particles()[0].size, follows ? 0.5f : 2.0f);
    }
}

TEST_F(Particles, PausedTimeFreezesParticles)
{
    // The particles move and live only 0.5 s, so if time went on, the 40 frames (2 s) below would
    // change both position and count.
    ParticleSystem& p =
        Load(R"("RateOverTime": 20, "StartLifetime": [0.5, 0.5], "StartSpeed": [1, 1])");
    world.Step(4);
    const int count = p.ParticleCount();
    const Vec3 where = p.Particles()[0].position;
    world.GetEngine().Time().timeScale = 0;
    world.Step(40);
    EXPECT_EQ(p.ParticleCount(), count);
    EXPECT_EQ(p.Particles()[0].position, where);
}

TEST_F(Particles, StopLetsLiveParticlesFinishAndClearRemovesThem)
{
    ParticleSystem& p = Load(R"("RateOverTime": 20, "StartLifetime": [0.5, 0.5])");
    world.Step(5);
    // Stop only ends emission; IsAlive stays true while particles are left.
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsAlive());
    const int count = p.ParticleCount();
    world.Step(1);
    EXPECT_EQ(p.ParticleCount(), count);  // none new, none old enough to die
    world.Step(20);
    EXPECT_FALSE(p.IsAlive());
    p.Play();
    world.Step(5);
    EXPECT_GT(p.ParticleCount(), 0);
    // With true the particles go at once, without another step.
    p.Stop(true);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(Particles, OneShotSystemStopsAfterItsDuration)
{
    ParticleSystem& p = Load(
        R"("Looping": false, "Duration": 0.5, "RateOverTime": 10, "StartLifetime": [0.1, 0.1])");
    // 11 frames are 0.55 s, just past the duration; the 5 after them outlast the life of 0.1 s.
    world.Step(11);
    EXPECT_FALSE(p.IsPlaying());
    world.Step(5);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(Particles, GravityPullsWorldSpaceParticlesDown)
{
    // No start speed and a point shape leave gravity as the only thing that moves the particle.
    ParticleSystem& p =
        Load(R"("RateOverTime": 0, "Bursts": [[0, 1]], "StartSpeed": [0, 0], "GravityModifier": 1,
                                "StartLifetime": [5, 5], "Shape": "Point")");
    // One frame for the birth and 20 to fall. The sum is 9.81 * 0.05 * 0.05 * 210, about 5.15,
    // against 4.905 by the formula, which the tolerance of 0.3 covers.
    world.Step(21);
    ASSERT_EQ(p.ParticleCount(), 1);
    // Semi-implicit Euler over 20 steps of 0.05 s after the birth frame: close to g t^2 / 2.
    EXPECT_NEAR(p.Particles()[0].position.y, -9.81f * 0.5f, 0.3f);
}

}  // namespace
}  // namespace nr
