/*
 * Reads sound descriptions from JSON and renders them to 16-bit samples. ParseSound fills either
 * the effect or the music parameters and checks ranges and totals, and the renderers rely on those
 * checks when they divide and index. An effect is one oversampled oscillator run through sweeps,
 * filters and an envelope. Music adds notes and drum hits into a floating-point loop whose tails
 * wrap to its start. Noise comes from a seeded generator, so the order in which values are drawn
 * is part of the result.
 */
#include "engine/audio/synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace nr {

namespace {

constexpr float kPi = 3.14159265358979f;
// Effects compute this many points per output sample and average them, which softens the aliasing
// of steep wave edges.
constexpr int kOversample = 8;
constexpr float kMaxSeconds = 30;  // nothing we make is longer; bounds a bad file's memory

// Small, fast and the same everywhere: noise must not change between runs or machines.
struct Noise
{
    uint32_t state;
    // A zero state would stay zero through every shift and xor, so seed 0 gets a fixed non-zero
    // start.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next()  // [-1, 1]
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2, and the subtraction centres it on 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

int16_t ToPcm(float v)
{
    // Soft clipping keeps loud layers from cracking.
    const float s = std::tanh(v);
    // An input of 0.5 becomes about 0.46 and is stored as 15142, while 2 becomes about 0.96 rather
    // than overflowing.
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

// Takes a phase from 0 to 1 within one cycle. Square swings between -0.5 and 0.5, half the range
// of the other waves. Duty affects square alone.
float Oscillator(Wave wave, float phase, float duty, const float* noiseTable)
{
    switch (wave) {
        case Wave::Square:
            return phase < duty ? 0.5f : -0.5f;
        case Wave::Saw:
            return 1.0f - 2.0f * phase;
        case Wave::Sine:
            return std::sin(2 * kPi * phase);
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
            return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Noise:
            // Each cycle steps through 32 held values, which the callers redraw when the phase
            // wraps, so a higher frequency gives finer noise. The min keeps a phase of exactly 1
            // inside the table.
            return noiseTable[std::min(31, static_cast<int>(phase * 32))];
    }
    return 0;
}

// Chamberlin state-variable low-pass; stable at the oversampled rate for any audible cut-off.
struct LowPass
{
    // The filter's memory between samples; each sound needs its own instance, run in sample order.
    float low = 0, band = 0;
    float Run(float x, float cutoff, float resonance, float rate)
    {
        // Limiting the cutoff to a sixth of the rate keeps f at or below 2 * sin(pi / 6) = 1,
        // where the filter stays stable.
        const float f = 2 * std::sin(kPi * std::min(cutoff, rate / 6) / rate);
        // Damping falls from 1 without resonance to 0.1 at full resonance. It does not reach 0, so
        // ringing dies out.
        const float q = 1.0f - 0.9f * std::clamp(resonance, 0.0f, 1.0f);
        low += f * band;
        const float high = x - low - q * band;
        band += f * high;
        return low;
    }
};

struct HighPass
{
    float prevIn = 0, prevOut = 0;
    float Run(float x, float cutoff, float rate)
    {
        // Cutoff must be above 0 because it is a divisor here; RenderSfx skips the filter when its
        // cutoff is 0.
        const float rc = 1.0f / (2 * kPi * cutoff);
        const float a = rc / (rc + 1.0f / rate);
        // The output follows changes in the input and decays while the input holds still, which
        // removes slow drift and low tones.
        prevOut = a * (prevOut + x - prevIn);
        prevIn = x;
        return prevOut;
    }
};

// ============================================================================
// Reading
// ============================================================================

struct Reader
{
    // Refers to the caller's string, so nested readers for tracks and drums report into the same
    // place.
    std::string& error;
    std::string at;

    bool Fail(const std::string& key, const std::string& expected)
    {
        // The first failure is kept. With at set to "tracks/0/" and key "volume", the message
        // starts with "/tracks/0/volume".
        if (error.empty()) error = fmt::format("/{}{}: expected {}", at, key, expected);
        return false;
    }
    bool Number(const nlohmann::json& j, const std::string& key, float& v, float lo, float hi)
    {
        if (!j.is_number()) return Fail(key, "a number");
        const float n = j.get<float>();
        // Written as a negated test so that NaN fails too. The target is assigned only after the
        // check, so a rejected number leaves the default in place.
        if (!(n >= lo && n <= hi)) return Fail(key, fmt::format("a number from {} to {}", lo, hi));
        v = n;
        return true;
    }
    bool WaveName(const nlohmann::json& j, const std::string& key, Wave& w)
    {
        static const std::pair<const char*, Wave> names[] = {{"square", Wave::Square},
                                                             {"saw", Wave::Saw},
                                                             {"sine", Wave::Sine},
                                                             {"triangle", Wave::Triangle},
                                                             {"noise", Wave::Noise}};
        if (j.is_string())
            for (const auto& [name, wave] : names)
                if (j.get<std::string>() == name) {
                    w = wave;
                    return true;
                }
        return Fail(key, "one of square, saw, sine, triangle, noise");
    }
    bool Steps(const nlohmann::json& j, const std::string& key, std::vector<std::string>& out,
               bool drums)
    {
        if (!j.is_string()) return Fail(key, "a string of steps");
        std::istringstream in(j.get<std::string>());
        std::string token;
        out.clear();
        // Steps are separated by whitespace: "C4 - . E4" gives four. A bad token stops the reading
        // with the earlier ones already stored.
        while (in >> token) {
            const bool ok =
                token == "." || token == "-" ||
                (drums ? (token == "k" || token == "s" || token == "h") : NoteFrequency(token) > 0);
            if (!ok)
                return Fail(key,
                            fmt::format("steps of {} (got '{}')",
                                        drums ? "k, s, h or ." : "notes like C4, - or .", token));
            out.push_back(token);
        }
        if (out.empty()) return Fail(key, "at least one step");
        return true;
    }
};

bool ParseSfx(const nlohmann::json& j, SfxParams& p, Reader& r)
{
    // One row per numeric parameter ties its JSON name to the field and its allowed range, so the
    // loop below handles them all alike. Keys absent from the JSON keep the field's default.
    struct Key
    {
        const char* name;
        float SfxParams::*member;
        float lo, hi;
    };
    static const Key keys[] = {
        {"frequency", &SfxParams::frequency, 10, 20000},
        {"minFrequency", &SfxParams::minFrequency, 0, 20000},
        {"slide", &SfxParams::slide, -40, 40},
        {"deltaSlide", &SfxParams::deltaSlide, -200, 200},
        {"vibratoDepth", &SfxParams::vibratoDepth, 0, 24},
        {"vibratoSpeed", &SfxParams::vibratoSpeed, 0, 100},
        {"arpeggio", &SfxParams::arpeggio, 0.1f, 10},
        {"arpeggioTime", &SfxParams::arpeggioTime, 0, kMaxSeconds},
        {"duty", &SfxParams::duty, 0, 1},
        {"dutySweep", &SfxParams::dutySweep, -10, 10},
        {"attack", &SfxParams::attack, 0, kMaxSeconds},
        {"sustain", &SfxParams::sustain, 0, kMaxSeconds},
        {"punch", &SfxParams::punch, 0, 1},
        {"decay", &SfxParams::decay, 0, kMaxSeconds},
        {"lowpass", &SfxParams::lowpass, 0, 22000},
        {"lowpassSweep", &SfxParams::lowpassSweep, -40, 40},
        {"resonance", &SfxParams::resonance, 0, 1},
        {"highpass", &SfxParams::highpass, 0, 22000},
        {"repeatTime", &SfxParams::repeatTime, 0, kMaxSeconds},
        {"phaserOffset", &SfxParams::phaserOffset, 0, 0.05f},
        {"phaserSweep", &SfxParams::phaserSweep, -1, 1},
        {"volume", &SfxParams::volume, 0, 1},
    };
    for (const auto& [key, value] : j.items()) {
        // ParseSound has already used this key; without the skip it would be rejected as unknown.
        if (key == "kind") continue;
        if (key == "wave") {
            if (!r.WaveName(value, key, p.wave)) return false;
            continue;
        }
        if (key == "seed") {
            if (!value.is_number_unsigned()) return r.Fail(key, "a whole number from 0");
            p.seed = value.get<uint32_t>();
            continue;
        }
        const std::string& name = key;  // clang 14 lambdas cannot capture a structured binding
        const Key* k = std::find_if(std::begin(keys), std::end(keys),
                                    [&](const Key& x) { return name == x.name; });
        if (k == std::end(keys)) return r.Fail(key, "a sound-effect parameter");
        if (!r.Number(value, key, p.*(k->member), k->lo, k->hi)) return false;
    }
    // The three lengths are checked together after the loop, because each may be valid alone: 15 +
    // 10 + 10 seconds passes every single range but exceeds the limit. Zero in total would render
    // nothing.
    if (p.attack + p.sustain + p.decay <= 0) return r.Fail("sustain", "a sound longer than 0 s");
    if (p.attack + p.sustain + p.decay > kMaxSeconds)
        return r.Fail("decay", fmt::format("a sound of at most {} s", kMaxSeconds));
    return true;
}

bool ParseTrack(const nlohmann::json& j, MusicTrack& t, Reader& r)
{
    if (!j.is_object()) return r.Fail("", "a track {\"wave\", \"notes\", ...}");
    bool hasNotes = false;
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "wave")
            ok = r.WaveName(value, key, t.wave);
        else if (key == "notes")
            ok = hasNotes = r.Steps(value, key, t.steps, false);
        else if (key == "volume")
            ok = r.Number(value, key, t.volume, 0, 1);
        else if (key == "duty")
            ok = r.Number(value, key, t.duty, 0, 1);
        else if (key == "attack")
            ok = r.Number(value, key, t.attack, 0, 2);
        else if (key == "release")
            ok = r.Number(value, key, t.release, 0, 4);
        else if (key == "octave")
            ok = r.Number(value, key, t.octave, -4, 4);
        else if (key == "vibrato")
            ok = r.Number(value, key, t.vibrato, 0, 2);
        else if (key == "lowpass")
            ok = r.Number(value, key, t.lowpass, 0, 22000);
        else
            ok = r.Fail(key,
                        "wave, notes, volume, duty, attack, release, octave, vibrato or lowpass");
        if (!ok) return false;
    }
    // Steps rejects an empty list, so a track that passes has at least one step. RenderMusic takes
    // a remainder by that count.
    if (!hasNotes) return r.Fail("notes", "the track's notes");
    return true;
}

bool ParseMusic(const nlohmann::json& j, MusicParams& p, Reader& r)
{
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "kind") continue;
        if (key == "tempo") {
            ok = r.Number(value, key, p.tempo, 30, 300);
        } else if (key == "stepsPerBeat") {
            if (!value.is_number_integer() || value.get<int>() < 1 || value.get<int>() > 16)
                return r.Fail(key, "a whole number from 1 to 16");
            p.stepsPerBeat = value.get<int>();
        } else if (key == "volume") {
            ok = r.Number(value, key, p.volume, 0, 1);
        } else if (key == "seed") {
            if (!value.is_number_unsigned()) return r.Fail(key, "a whole number from 0");
            p.seed = value.get<uint32_t>();
        } else if (key == "tracks") {
            if (!value.is_array()) return r.Fail(key, "a list of tracks");
            p.tracks.resize(value.size());
            for (size_t i = 0; i < value.size() && ok; ++i) {
                // The inner reader extends the path, so errors name the track by its index.
                Reader inner{r.error, fmt::format("{}tracks/{}/", r.at, i)};
                ok = ParseTrack(value[i], p.tracks[i], inner);
            }
        } else if (key == "drums") {
            if (!value.is_object()) return r.Fail(key, "{\"pattern\", \"volume\"}");
            Reader inner{r.error, r.at + "drums/"};
            for (const auto& [dk, dv] : value.items()) {
                if (dk == "pattern")
                    ok = inner.Steps(dv, dk, p.drums, true);
                else if (dk == "volume")
                    ok = inner.Number(dv, dk, p.drumVolume, 0, 1);
                else
                    ok = inner.Fail(dk, "pattern or volume");
                // This leaves only the drum loop; the failure is returned by the check after the
                // branches.
                if (!ok) break;
            }
        } else {
            ok = r.Fail(key, "tempo, stepsPerBeat, volume, seed, tracks or drums");
        }
        if (!ok) return false;
    }
    // Together with the non-empty step lists, this guarantees a loop of at least one step.
    if (p.tracks.empty() && p.drums.empty()) return r.Fail("tracks", "at least one track or drums");
    if (p.StepCount() * p.StepSeconds() > kMaxSeconds)
        return r.Fail("tempo", fmt::format("a loop of at most {} s", kMaxSeconds));
    return true;
}

// ============================================================================
// Music voices
// ============================================================================

// Adds samples at a position of a loop, wrapping round its end.
void AddWrapped(std::vector<float>& loop, size_t at, float v)
{
    // In a loop of 1000 samples, position 1003 lands on index 3, so the tail of the last note
    // sounds under the start of the next pass and the seam is not heard.
    loop[at % loop.size()] += v;
}

// Adds one note to what the loop already holds. The release comes after the given seconds, so the
// note may run into later steps or past the loop's end.
void RenderNote(std::vector<float>& loop, const MusicTrack& t, float freq, size_t start,
                float seconds, Noise& noise)
{
    const float rate = kSynthSampleRate;
    // The minimum attack and release avoid clicks and keep the envelope from dividing by zero.
    const float attack = std::max(t.attack, 0.002f);
    const float release = std::max(t.release, 0.005f);
    const size_t count = static_cast<size_t>((seconds + release) * rate);
    float noiseTable[32];
    // Drawn for every wave, not just noise, so each added note shifts the random values that later
    // notes and drums receive.
    for (float& n : noiseTable)
        n = noise.Next();
    float phase = 0;
    LowPass lp;
    for (size_t i = 0; i < count; ++i) {
        const float time = static_cast<float>(i) / rate;
        // The level climbs to 1 during the attack, then sinks towards 0.65; half a second after
        // the attack it is about 0.67. The release starts from the level reached at the end of the
        // hold, so there is no jump when the attack is shorter than the note.
        float env;
        if (time < attack)
            env = time / attack;
        else if (time < seconds)  // a gentle fall to a sustained level
            env = 0.65f + 0.35f * std::exp(-(time - attack) * 6.0f);
        else
            env = (0.65f + 0.35f * std::exp(-(seconds - attack) * 6.0f)) *
                  (1 - (time - seconds) / release);
        float f = freq;
        // Depth is in semitones, at 5.5 swings per second. Depth 1 moves 440 Hz up to about 466 Hz
        // at the peak. The first 0.12 s stay steady, so short notes keep their pitch.
        if (t.vibrato > 0 && time > 0.12f)
            f *= std::pow(2.0f, t.vibrato * std::sin(2 * kPi * 5.5f * time) / 12.0f);
        phase += f / rate;
        if (phase >= 1) {
            // Removes all whole cycles, since a frequency above the sample rate advances more than
            // one per sample.
            phase -= std::floor(phase);
            if (t.wave == Wave::Noise)
                for (float& n : noiseTable)
                    n = noise.Next();
        }
        float s = Oscillator(t.wave, phase, t.duty, noiseTable);
        if (t.lowpass > 0) s = lp.Run(s, t.lowpass, 0.1f, rate);
        AddWrapped(loop, start + i, s * env * t.volume);
    }
}

// Adds one hit of fixed length, faded by exponential decay. A kind other than k or s is played as
// a hat. Snare and hat draw one noise value per sample and the kick draws none, so the pattern
// affects later noise.
void RenderDrum(std::vector<float>& loop, char kind, size_t start, float volume, Noise& noise)
{
    const float rate = kSynthSampleRate;
    const size_t count = static_cast<size_t>(0.35f * rate);
    float phase = 0;
    HighPass hp;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        float s = 0;
        if (kind == 'k') {
            // The kick drops from 155 Hz towards 45 Hz, which gives its thump.
            const float f = 45 + 110 * std::exp(-t * 28);
            phase += f / rate;
            s = std::sin(2 * kPi * phase) * std::exp(-t * 9) * 1.2f;
        } else if (kind == 's') {
            phase += 185 / rate;
            // The snare's 185 Hz tone fades faster than its noise, leaving a rattle at the end.
            const float tone = std::sin(2 * kPi * phase) * std::exp(-t * 30) * 0.5f;
            s = tone + hp.Run(noise.Next(), 1200, rate) * std::exp(-t * 22) * 0.7f;
        } else {  // hat
            s = hp.Run(noise.Next(), 7000, rate) * std::exp(-t * 90) * 0.45f;
        }
        AddWrapped(loop, start + i, s * volume);
    }
}

}  // namespace

// ============================================================================
// Public
// ============================================================================

int MusicParams::StepCount() const
{
    // The longest part sets the loop's length; shorter ones repeat inside it.
    size_t n = drums.size();
    for (const MusicTrack& t : tracks)
        n = std::max(n, t.steps.size());
    return static_cast<int>(n);
}

float NoteFrequency(const std::string& note)
{
    // Semitones above C, because octave numbers change at C while the letters are indexed from A.
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Zero marks an invalid name, and Steps depends on that to reject tokens.
    if (note.size() < 2 || note.size() > 3) return 0;
    const char letter = note[0];
    if (letter < 'A' || letter > 'G') return 0;
    int s = semitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++s;
        ++i;
    } else if (note[i] == 'b') {
        --s;
        ++i;
    }
    // Exactly one octave digit must remain, so "C#" fails on length before a character past its
    // end is read.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return 0;
    const int octave = note[i] - '0';
    // A4 gives 5 * 12 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz. Cb4 gives 59, the same
    // pitch as B3.
    const int midi = (octave + 1) * 12 + s;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

bool ParseSound(const nlohmann::json& j, SoundDef& out, std::string& error)
{
    error.clear();
    Reader r{error, ""};
    if (!j.is_object()) return r.Fail("", "a sound {\"kind\": \"sfx\" or \"music\", ...}");
    const auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string() ||
        (kind->get<std::string>() != "sfx" && kind->get<std::string>() != "music"))
        return r.Fail("kind", "\"sfx\" or \"music\"");
    // Reset only once the kind is valid, so an earlier failure leaves out untouched. A later one
    // leaves it partly filled, so use it only when the result is true.
    out = SoundDef{};
    out.isMusic = kind->get<std::string>() == "music";
    return out.isMusic ? ParseMusic(j, out.music, r) : ParseSfx(j, out.sfx, r);
}

std::vector<int16_t> RenderSfx(const SfxParams& p)
{
    const float rate = kSynthSampleRate;
    const float subRate = rate * kOversample;
    const float subDt = 1.0f / subRate;
    const size_t total = static_cast<size_t>((p.attack + p.sustain + p.decay) * rate);
    std::vector<int16_t> out;
    out.reserve(total);

    Noise noise(p.seed);
    float noiseTable[32];
    for (float& n : noiseTable)
        n = noise.Next();
    LowPass lp;
    HighPass hp;
    // A ring of past output samples. It must hold more than the longest delay allowed below, so
    // the two limits change together.
    std::vector<float> phaser(4096, 0.0f);
    size_t phaserPos = 0;

    float freq = p.frequency, slide = p.slide, duty = p.duty;
    bool arpeggioDone = false;
    float sinceRepeat = 0, phase = 0, cutoff = p.lowpass;
    bool ended = false;
    for (size_t i = 0; i < total && !ended; ++i) {
        const float time = static_cast<float>(i) / rate;
        float sum = 0;
        for (int k = 0; k < kOversample; ++k) {
            // Restarts the pitch, slide, duty and arpeggio. Phase, filters and envelope carry on,
            // so the repeat retriggers the sweep without restarting the sound.
            if (p.repeatTime > 0 && sinceRepeat >= p.repeatTime) {
                freq = p.frequency;
                slide = p.slide;
                duty = p.duty;
                arpeggioDone = false;
                sinceRepeat = 0;
            }
            sinceRepeat += subDt;
            // The jump happens once per repeat: with arpeggio 1.5, 400 Hz becomes 600 Hz and
            // slides on from there.
            if (!arpeggioDone && p.arpeggioTime > 0 && sinceRepeat >= p.arpeggioTime) {
                freq *= p.arpeggio;
                arpeggioDone = true;
            }
            slide += p.deltaSlide * subDt;
            // Slide is in octaves per second: at -1, 440 Hz reaches 220 Hz after one second.
            // deltaSlide bends that rate as time passes.
            freq *= std::exp2(slide * subDt);
            // A falling sound ends at its lowest pitch, so the result can be shorter than total.
            // The sample in progress is still finished and written from the points gathered so
            // far.
            if (freq < p.minFrequency && slide < 0) {
                ended = true;
                break;
            }
            freq = std::min(freq, 20000.0f);
            // Kept away from 0 and 1, where a square wave would turn into a constant level.
            duty = std::clamp(duty + p.dutySweep * subDt, 0.02f, 0.98f);
            float f = freq;
            // Applied to a copy, so the wobble does not build up in freq.
            if (p.vibratoDepth > 0)
                f *= std::exp2(p.vibratoDepth * std::sin(2 * kPi * p.vibratoSpeed * time) / 12.0f);
            phase += f / subRate;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if (p.wave == Wave::Noise)
                    for (float& n : noiseTable)
                        n = noise.Next();
            }
            float s = Oscillator(p.wave, phase, duty, noiseTable);
            if (p.lowpass > 0) {
                // The sweep is in octaves per second and accumulates over the whole sound. A
                // lowpass of 0 turns off both the filter and its sweep.
                cutoff = std::clamp(cutoff * std::exp2(p.lowpassSweep * subDt), 20.0f, 22000.0f);
                s = lp.Run(s, cutoff, p.resonance, subRate);
            }
            if (p.highpass > 0) s = hp.Run(s, p.highpass, subRate);
            sum += s;
        }
        float s = sum / kOversample;

        if (p.phaserOffset > 0 || p.phaserSweep != 0) {
            const float delay = std::clamp(p.phaserOffset + p.phaserSweep * time, 0.0f, 0.09f);
            const size_t d = static_cast<size_t>(delay * rate);
            // The dry sample is stored before the echo is added, so the delayed copy does not feed
            // back. A delay of 0 reads this same sample and doubles it.
            phaser[phaserPos] = s;
            s += phaser[(phaserPos + phaser.size() - d) % phaser.size()];
            phaserPos = (phaserPos + 1) % phaser.size();
        }

        // Punch lifts the start of the sustain and fades out across it: 0.5 starts at 2, passes
        // 1.5 halfway and ends at 1. The small minimums guard against dividing by a zero sustain
        // or decay; a zero attack is skipped by its own test.
        float env;
        if (time < p.attack)
            env = time / p.attack;
        else if (time < p.attack + p.sustain)
            env = 1 + 2 * p.punch * (1 - (time - p.attack) / std::max(p.sustain, 1e-6f));
        else
            env = 1 - (time - p.attack - p.sustain) / std::max(p.decay, 1e-6f);
        // The doubling makes up for the square wave's half range: at full volume and envelope 1 it
        // reaches 1, which ToPcm softens to about 0.76.
        out.push_back(ToPcm(s * std::max(env, 0.0f) * p.volume * 2.0f));
    }
    return out;
}

std::vector<int16_t> RenderMusic(const MusicParams& p)
{
    const float stepSeconds = p.StepSeconds();
    const int steps = p.StepCount();
    const size_t length = static_cast<size_t>(std::lround(steps * stepSeconds * kSynthSampleRate));
    // At least one sample, since AddWrapped takes a remainder by the size.
    std::vector<float> loop(std::max<size_t>(length, 1), 0.0f);
    Noise noise(p.seed);
    // Each start is computed from the step number rather than added up, so rounding errors do not
    // build up along the loop.
    auto stepStart = [&](size_t step) {
        return static_cast<size_t>(std::lround(step * stepSeconds * kSynthSampleRate));
    };

    for (const MusicTrack& t : p.tracks) {
        // A track shorter than the loop repeats until the loop is full.
        const size_t n = t.steps.size();
        for (size_t s = 0; s < static_cast<size_t>(steps); ++s) {
            const std::string& token = t.steps[s % n];
            // A hold is rendered as part of the note before it, so it is skipped here like a rest.
            if (token == "." || token == "-") continue;
            // Counts the steps a note covers: C4 in "C4 - - E4" gets 3. The count wraps from the
            // track's end to its start on repeats, but stops at the end of the loop and at one
            // full track length.
            size_t held = 1;
            while (held < n && s + held < static_cast<size_t>(steps) &&
                   t.steps[(s + held) % n] == "-")
                ++held;
            const float freq = NoteFrequency(token) * std::exp2(t.octave);
            // Holding for 92 percent of the time leaves a gap, so repeated notes are heard apart:
            // three steps of 0.25 s hold for 0.69 s before the release.
            RenderNote(loop, t, freq, stepStart(s), held * stepSeconds * 0.92f, noise);
        }
    }
    if (!p.drums.empty())
        for (size_t s = 0; s < static_cast<size_t>(steps); ++s) {
            const std::string& token = p.drums[s % p.drums.size()];
            if (token == "k" || token == "s" || token == "h")
                RenderDrum(loop, token[0], stepStart(s), p.drumVolume, noise);
        }

    std::vector<int16_t> out(loop.size());
    // Parts are summed without limit and squeezed once here, so several loud ones together
    // saturate softly instead of wrapping.
    for (size_t i = 0; i < loop.size(); ++i)
        out[i] = ToPcm(loop[i] * p.volume);
    return out;
}

std::vector<int16_t> RenderSound(const SoundDef& def)
{
    return def.isMusic ? RenderMusic(def.music) : RenderSfx(def.sfx);
}

}  // namespace nr
