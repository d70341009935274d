// Audio sources on the null backend: playing state follows the clip's length in unscaled time,
// loops keep playing, sources follow their object's enabling, and the master volume scales all.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_backend.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Each test loads a scene with a single source through Load, moves time forward by stepping the
// world by hand, and reads the result from the source or from the null backend. Time passes only
// in those steps, so the checks can sit a few frames either side of a clip's end. Load must come
// first, because it creates the source that the test then holds by reference. The master volume is
// shared by all sources and set through free functions, so the test that changes it also puts it
// back to 1.
class AudioSourceTest : public ::testing::Test
{
protected:
    // One source on object "S"; extra fields are added to its component.
    AudioSource& Load(const std::string& fields)
    {
        // The fields are pasted in after a trailing comma, so they must be at least one key and
        // value pair, with no comma at the end.
        world.LoadJson(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", )" +
                       fields + "}]}]}");
        AudioSource* s = world.Get<AudioSource>("S");
        // An ASSERT cannot be used here: it returns without a value, and Load has to return a
        // reference.
        EXPECT_NE(s, nullptr);
        return *s;
    }

    // With frames of 0.01 s, the margins of 0.03 and 0.05 s used below are three and five frames
    // wide.
    testing::TestWorld world{0.01f};
};

TEST_F(AudioSourceTest, HeadlessRunsOnTheNullBackend)
{
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_STREQ(AudioSystem::Current()->Backend().Name(), "null");
}

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops)
{
    AudioSource& s = Load(R"("clip": "coin")");
    const float length = s.ClipLength();
    // Keeps length - 0.03 well above zero, so the clip is really heard for several frames before
    // the first check.
    ASSERT_GT(length, 0.1f);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // Stops about three frames before the end. The next 0.05 s lands about two frames past it: a
    // clip of 0.40 s is checked at 0.37 and at 0.42.
    world.StepSeconds(length - 0.03);
    EXPECT_TRUE(s.IsPlaying());
    world.StepSeconds(0.05);
    EXPECT_FALSE(s.IsPlaying());

    s.Play();  // plays again from the start
    world.Step(2);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, LengthCountsUnscaledTimeAndPitch)
{
    AudioSource& s = Load(R"("clip": "coin", "pitch": 2)");
    const float length = s.ClipLength();
    world.GetEngine().Time().timeScale = 0;  // a paused game still hears its sounds end
    s.Play();
    // Pitch 2 halves the playing time: a clip of 0.40 s ends after 0.20 s, so it is checked at
    // 0.17 and 0.22. If the source counted scaled time, it would never end here.
    world.StepSeconds(length / 2 - 0.03);
    EXPECT_TRUE(s.IsPlaying());
    world.StepSeconds(0.05);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped)
{
    AudioSource& s = Load(R"("clip": "click", "loop": true)");
    s.Play();
    world.StepSeconds(s.ClipLength() * 5);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnEnableFollowsTheObject)
{
    AudioSource& s = Load(R"("clip": "music_menu", "loop": true, "playOnEnable": true)");
    // No frame has been stepped yet, so the sound starts during the load itself.
    EXPECT_TRUE(s.IsPlaying());
    GameObject* o = world.Find("S");
    o->SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();  // a disabled source stays silent
    EXPECT_FALSE(s.IsPlaying());
    // It is playOnEnable that starts the sound again.
    o->SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, WithoutPlayOnEnableNothingStarts)
{
    AudioSource& s = Load(R"("clip": "jump")");
    // Gives a start that waits for the first frame the chance to show.
    world.Step();
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilent)
{
    AudioSource& s = Load(R"("clip": "music_level", "loop": true, "playOnEnable": true)");
    s.PlayOneShot("coin");
    // PlayingCount belongs to the null backend, not to the general interface, hence the cast; it
    // gives null if another backend is running.
    auto* backend = dynamic_cast<NullAudioBackend*>(&AudioSystem::Current()->Backend());
    ASSERT_NE(backend, nullptr);
    // The looping clip and the one-shot count as separate sounds.
    EXPECT_EQ(backend->PlayingCount(), 2);
    world.GetScene().Destroy(*world.Find("S"));
    // Destroy only marks the object; the step carries it out. One frame is too short for the coin
    // to end by itself, and the loop never would, so a count of 0 comes from the destruction.
    world.Step();
    EXPECT_EQ(backend->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, MasterVolumeScalesEverySource)
{
    AudioSource& s =
        Load(R"("clip": "music_menu", "loop": true, "volume": 0.5, "playOnEnable": true)");
    EXPECT_FLOAT_EQ(MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(s.OutputVolume(), 0.5f);
    SetMasterVolume(0.4f);
    // Output is the source's volume times the master: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(s.OutputVolume(), 0.2f);
    SetMasterVolume(0);
    EXPECT_FLOAT_EQ(s.OutputVolume(), 0.0f);
    EXPECT_TRUE(s.IsPlaying());  // silent, not stopped
    // Values outside 0 to 1 are clamped, not refused: 3 becomes 1 and -1 becomes 0.
    SetMasterVolume(3);
    EXPECT_FLOAT_EQ(MasterVolume(), 1.0f);
    SetMasterVolume(-1);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
    SetMasterVolume(1);

    // A fade writes the field; the playing sound follows within the frame.
    s.volume = 0.25f;
    world.Step();
    EXPECT_FLOAT_EQ(s.OutputVolume(), 0.25f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopWithIt)
{
    AudioSource& s = Load(R"("clip": "music_menu", "loop": true, "playOnEnable": true)");
    s.PlayOneShot("explosion");
    s.Stop();
    // One-shots count as playing too, as the next check shows, so this proves that Stop ended the
    // explosion along with the loop.
    EXPECT_FALSE(s.IsPlaying());

    s.PlayOneShot("coin");
    EXPECT_TRUE(s.IsPlaying());
    world.StepSeconds(ClipLibrary::Global().Get("coin")->Length() + 0.05);
    EXPECT_FALSE(s.IsPlaying());
    // Many at once: the oldest give way, none is refused.
    for (int i = 0; i < 10; ++i)
        s.PlayOneShot("click");
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioSourceTest, UnknownClipFailsTheLoad)
{
    // Each clip is raw JSON, so strings bring their own quotes and 3 stays a number. The cases are
    // a well-formed name without a file, a path in place of a name, and a value of the wrong type.
    const struct
    {
        const char* clip;
        const char* expected;
    } cases[] = {
        {R"("no_such_sound")", "no sound file"},
        {R"("../settings")", "a sound name"},
        {"3", "a sound name"},
    };
    for (const auto& c : cases) {
        const std::string error = world.TryLoadJson(
            std::string(
                R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": )") +
            c.clip + "}]}]}");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.clip << " -> " << error;
    }
}

}  // namespace
}  // namespace nr
