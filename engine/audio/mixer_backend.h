#pragma once
// Audio through SDL_mixer: each clip becomes a chunk in the device's format once (per pitch),
// each voice plays on a mixer channel, and the master volume scales every channel.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace nr {

class MixerAudioBackend : public AudioBackend
{
public:
    static constexpr int kChannels = 32;

    // Opens the audio device; null (with the reason logged) when there is none.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    const char* Name() const override { return "sdl_mixer"; }
    Voice Play(const AudioClip& clip, const VoiceDef& def) override;
    void Stop(Voice voice) override;
    void StopAll() override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override;
    float OutputVolume(Voice voice) const override;
    void SetPaused(bool paused) override;

private:
    MixerAudioBackend(int frequency, uint16_t format, int channels);

    struct Chunk
    {
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel
    {
        uint32_t serial = 0;  // bumped by each play on this channel
        float volume = 1;
    };
    int ChannelOf(Voice voice) const;
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    void ApplyVolume(int channel);

    int frequency_;
    uint16_t format_;
    int deviceChannels_;
    float master_ = 1;
    Channel channels_[kChannels];
    std::map<std::pair<const AudioClip*, int>, Chunk> chunks_;  // by clip and pitch in percent
};

}  // namespace nr
