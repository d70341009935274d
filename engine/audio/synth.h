#pragma once
// The sound synthesiser: sound effects from small sfxr-style parameter sets and music as short
// procedural loops, both read from assets/sounds/*.json and rendered once into PCM.
//
// A sound effect:
//   {"kind": "sfx", "wave": "square", "frequency": 520, "slide": 1.5, "attack": 0,
//    "sustain": 0.05, "decay": 0.2, "duty": 0.35, "lowpass": 6000, "volume": 0.5}
// A music loop (one token per step: a note such as "C4" or "F#3", "-" holds, "." rests; drum
// tracks use "k" kick, "s" snare, "h" hat):
//   {"kind": "music", "tempo": 110, "stepsPerBeat": 4,
//    "tracks": [{"wave": "triangle", "notes": "C3 - . . G2 - . .", "volume": 0.4}],
//    "drums": {"pattern": "k . h . s . h .", "volume": 0.5}}

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nr {

inline constexpr int kSynthSampleRate = 44100;

enum class Wave
{
    Square,
    Saw,
    Sine,
    Triangle,
    Noise
};

// Times in seconds, frequencies in hertz, slides in octaves per second.
struct SfxParams
{
    Wave wave = Wave::Square;
    float frequency = 440;
    float minFrequency = 20;  // the sound ends when a downward slide falls below this
    float slide = 0;
    float deltaSlide = 0;    // change of the slide, octaves per second squared
    float vibratoDepth = 0;  // semitones
    float vibratoSpeed = 0;  // hertz
    float arpeggio = 1;      // frequency factor applied once arpeggioTime has passed
    float arpeggioTime = 0;  // 0: never
    float duty = 0.5f;       // square waves only, 0..1
    float dutySweep = 0;     // per second
    float attack = 0;
    float sustain = 0.1f;
    float punch = 0;  // extra loudness at the start of the sustain, 0..1
    float decay = 0.2f;
    float lowpass = 0;       // cut-off; 0: off
    float lowpassSweep = 0;  // octaves per second
    float resonance = 0;     // 0..1
    float highpass = 0;      // cut-off; 0: off
    float repeatTime = 0;    // restarts pitch and duty this often; 0: never
    float phaserOffset = 0;  // seconds of delay
    float phaserSweep = 0;   // seconds of delay gained per second
    float volume = 0.5f;
    uint32_t seed = 1;  // noise stays the same from run to run
};

struct MusicTrack
{
    Wave wave = Wave::Square;
    std::vector<std::string> steps;  // notes, "-" or "."
    float volume = 0.3f;
    float duty = 0.5f;
    float attack = 0.01f;
    float release = 0.08f;
    float octave = 0;   // shift, in octaves
    float vibrato = 0;  // semitones
    float lowpass = 0;  // 0: off
};

struct MusicParams
{
    float tempo = 120;  // beats per minute
    int stepsPerBeat = 4;
    std::vector<MusicTrack> tracks;
    std::vector<std::string> drums;  // "k", "s", "h", "." per step
    float drumVolume = 0.5f;
    float volume = 0.8f;
    uint32_t seed = 1;

    int StepCount() const;
    float StepSeconds() const { return 60.0f / tempo / static_cast<float>(stepsPerBeat); }
};

struct SoundDef
{
    bool isMusic = false;
    SfxParams sfx;
    MusicParams music;
};

// Reads a sound file's JSON; false with the reason (and the key) in error.
bool ParseSound(const nlohmann::json& j, SoundDef& out, std::string& error);

// Mono 16-bit PCM at kSynthSampleRate.
std::vector<int16_t> RenderSfx(const SfxParams& p);
// One seamless loop: notes that ring past the end come back at the start.
std::vector<int16_t> RenderMusic(const MusicParams& p);
std::vector<int16_t> RenderSound(const SoundDef& def);

// Frequency of a note name ("A4" = 440, "C#3", "Bb2"); 0 when it is not a note.
float NoteFrequency(const std::string& note);

}  // namespace nr
