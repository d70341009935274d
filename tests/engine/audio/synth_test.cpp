// Every sound file parses and makes a sound worth hearing; bad files say what is wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/runtime.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace nr {
namespace {

// Turns sound descriptions into 16-bit samples and judges the result by level, length and
// repeatability. Shipped files go through ClipLibrary::Load, while the small cases parse JSON text
// with ParseSound and hand the SoundDef to RenderSound. Measure boils samples down to these
// levels, which all stay 0 when there are no samples. Rejected descriptions are checked by the key
// path in the error text.
struct Levels
{
    double rms = 0;
    int peak = 0;
    double clipped = 0;  // share of samples at full scale
};

// One pass gathers everything. Until the loop ends, rms holds the sum of squares, and only then
// becomes the root of their mean: samples 3 and -4 give 25, then 12.5, then about 3.54.
Levels Measure(const std::vector<int16_t>& s)
{
    Levels l;
    size_t full = 0;
    for (int16_t v : s) {
        // Summed as double because a full-scale square is about 1.07e9, so three of them would
        // overflow a 32-bit int.
        l.rms += static_cast<double>(v) * v;
        l.peak = std::max(l.peak, std::abs(static_cast<int>(v)));
        // The limit sits a little under 32767, so samples pressed almost flat against full scale
        // count as clipped too.
        if (std::abs(static_cast<int>(v)) >= 32700) ++full;
    }
    // Guards the two divisions against an empty clip.
    if (!s.empty()) {
        l.rms = std::sqrt(l.rms / static_cast<double>(s.size()));
        l.clipped = static_cast<double>(full) / static_cast<double>(s.size());
    }
    return l;
}

TEST(Synth, EverySoundFileMakesAnAudibleClipOfSensibleLength)
{
    const std::string dir = DefaultAssetsDir() + "/sounds";
    int files = 0, music = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // Adds the file name to every failure below, which would otherwise not say which sound was
        // at fault.
        SCOPED_TRACE(entry.path().filename().string());
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(ClipLibrary::Load(entry.path().string(), clip, error)) << error;
        const Levels l = Measure(clip.samples);
        EXPECT_GT(l.rms, 1500) << "too quiet";
        EXPECT_GT(l.peak, 8000) << "too quiet";
        EXPECT_LT(l.clipped, 0.01) << "distorts";
        if (clip.isMusic) {
            ++music;
            EXPECT_GE(clip.Length(), 4.0f);
            EXPECT_LE(clip.Length(), 30.0f);
        } else {
            EXPECT_GE(clip.Length(), 0.02f);
            EXPECT_LE(clip.Length(), 2.0f);
            // Effects fade out instead of ending on a click.
            const auto tail = std::vector<int16_t>(clip.samples.end() - 64, clip.samples.end());
            // 3000 is less than a tenth of full scale, quiet enough for the cut at the end not to
            // be heard as a click.
            EXPECT_LT(Measure(tail).peak, 3000);
        }
    }
    // Without these minimums the test would pass on an empty folder, having checked nothing.
    EXPECT_GE(files, 10);
    EXPECT_GE(music, 2);
}

TEST(Synth, TheGameSoundsExist)
{
    for (const char* name : {"jump", "flap", "coin", "powerup", "explosion", "click", "lane_change",
                             "death", "music_menu", "music_level"})
        EXPECT_TRUE(std::filesystem::exists(DefaultAssetsDir() + "/sounds/" + name + ".json"))
            << name;
}

TEST(Synth, SameParametersGiveTheSameSamples)
{
    SoundDef def;
    std::string error;
    // Noise is the wave most likely to differ between runs; with a fixed seed, any random state
    // carried from one render to the next would show.
    ASSERT_TRUE(ParseSound(nlohmann::json::parse(R"({"kind": "sfx", "wave": "noise", "seed": 4})"),
                           def, error));
    EXPECT_EQ(RenderSound(def), RenderSound(def));
}

TEST(Synth, MusicLoopLastsItsSteps)
{
    SoundDef def;
    std::string error;
    ASSERT_TRUE(
        ParseSound(nlohmann::json::parse(R"({"kind": "music", "tempo": 120, "stepsPerBeat": 4,
        "tracks": [{"notes": "C4 - - - E4 - G4 -", "release": 0.5}], "drums": {"pattern": "k . h . s . h ."}})"),
                   def, error))
        << error;
    const auto samples = RenderSound(def);
    // At 120 beats a minute a beat lasts 0.5 s, and a quarter of it 0.125 s, so eight steps make
    // exactly 1 s. The size must match to the sample: a release tail added after the last step
    // would leave a gap in the loop.
    EXPECT_EQ(samples.size(), static_cast<size_t>(8 * 0.125 * kSynthSampleRate));
    // The last note's release wraps round: the loop's start is already sounding.
    EXPECT_GT(Measure(std::vector<int16_t>(samples.begin(), samples.begin() + 256)).peak, 500);
}

TEST(Synth, SlideBelowTheFloorEndsTheSoundEarly)
{
    SoundDef def;
    std::string error;
    // Sustain and decay alone would allow 2 s, so a short result can only come from the pitch
    // reaching minFrequency.
    ASSERT_TRUE(ParseSound(nlohmann::json::parse(R"({"kind": "sfx", "frequency": 400, "slide": -8,
        "minFrequency": 100, "sustain": 1, "decay": 1})"),
                           def, error));
    // Two octaves down at 8 octaves a second: a quarter of a second.
    EXPECT_NEAR(static_cast<double>(RenderSound(def).size()) / kSynthSampleRate, 0.25, 0.01);
}

TEST(Synth, BadSoundFilesNameTheFaultyKey)
{
    // Expected holds just a piece of the message, mostly the path of the faulty key. Faults inside
    // a list carry the index, as in /tracks/0/notes, which is reported both for a bad note and for
    // missing notes.
    const struct
    {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"wave": "sine"})", "/kind"},
        {R"({"kind": "sfx", "wave": "pulse"})", "/wave: expected one of"},
        {R"({"kind": "sfx", "frequency": -5})", "/frequency: expected a number from"},
        {R"({"kind": "sfx", "volume": "loud"})", "/volume: expected a number"},
        {R"({"kind": "sfx", "colour": 1})", "/colour"},
        {R"({"kind": "sfx", "sustain": 0, "decay": 0})", "longer than 0"},
        {R"({"kind": "music"})", "at least one track"},
        {R"({"kind": "music", "tracks": [{"notes": "C4 H9"}]})", "/tracks/0/notes"},
        {R"({"kind": "music", "tracks": [{"wave": "saw"}]})", "/tracks/0/notes"},
        {R"({"kind": "music", "drums": {"pattern": "k x"}})", "/drums/pattern"},
        {R"({"kind": "music", "tempo": 30, "drums": {"pattern": ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . ."}})",
         "at most"},
    };
    for (const auto& c : cases) {
        SoundDef def;
        std::string error;
        // Every text here is well-formed JSON, since the parser would throw otherwise; the refusal
        // comes from ParseSound.
        EXPECT_FALSE(ParseSound(nlohmann::json::parse(c.json), def, error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(Synth, NoteNames)
{
    EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.0f);
    // Nine semitones below A4: 440 * 2^(-9/12) is about 261.63. F#3 lies fifteen below, which
    // gives about 185.
    EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(NoteFrequency("F#3"), 185.0f, 0.01f);
    EXPECT_FLOAT_EQ(NoteFrequency("Bb2"), NoteFrequency("A#2"));
    // A frequency of 0 marks a name that cannot be read. Each name breaks one rule: empty, a
    // letter beyond G, no octave (with and without a sharp), an octave of two digits, a small
    // letter, and two accidentals.
    for (const char* bad : {"", "H4", "A", "A#", "A10", "a4", "C#b4"})
        EXPECT_EQ(NoteFrequency(bad), 0.0f) << bad;
}

}  // namespace
}  // namespace nr
