#pragma once
// Audio without a device: a sound plays for its clip's length (divided by its pitch) in
// unscaled time, and a loop plays until it is stopped.

#include <vector>

#include "engine/audio/audio_backend.h"

namespace nr {

struct FrameTime;

class NullAudioBackend : public AudioBackend
{
public:
    explicit NullAudioBackend(const FrameTime& time);

    const char* Name() const override { return "null"; }
    Voice Play(const AudioClip& clip, const VoiceDef& def) override;
    void Stop(Voice voice) override;
    void StopAll() override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    float OutputVolume(Voice voice) const override;
    void Update() override;
    // Voices still sounding.
    int PlayingCount() const;

private:
    struct Slot
    {
        uint32_t generation = 1;
        bool used = false;
        bool loop = false;
        double start = 0;
        double length = 0;  // seconds at its pitch
        float volume = 1;
    };
    const Slot* Find(Voice voice) const;
    Slot* Find(Voice voice)
    {
        return const_cast<Slot*>(static_cast<const NullAudioBackend*>(this)->Find(voice));
    }

    const FrameTime& time_;
    std::vector<Slot> slots_;
    float master_ = 1;
};

}  // namespace nr
