#pragma once
// Where sound goes: a real device through SDL_mixer, or nowhere (headless), which still keeps
// track of what plays and for how long so game logic and tests see the same thing.

#include <cstdint>

namespace nr {

struct AudioClip;

// One playing sound. 0 is no voice; a stale voice reads as not playing.
struct Voice
{
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const Voice&, const Voice&) = default;
};

struct VoiceDef
{
    float volume = 1;  // before the master volume
    float pitch = 1;   // playback speed; also changes the length
    bool loop = false;
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // An empty voice when the sound cannot be played (no free channel, no device).
    virtual Voice Play(const AudioClip& clip, const VoiceDef& def) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    // Scales every voice, those already playing included.
    virtual void SetMasterVolume(float volume) = 0;
    // How loud the voice is heard, master volume included; 0 when it is not playing.
    virtual float OutputVolume(Voice voice) const = 0;
    virtual void Update() {}  // once a frame
    // The app went to the background (true) or came back (false).
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace nr
