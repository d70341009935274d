/*
 * Converts clips to the device's sample format, caches the result, and plays it on mixer channels.
 * A voice id packs a channel number with that channel's serial; calls that take a voice decode it
 * through ChannelOf, which rejects ids from an earlier play. The requested volume is kept per
 * channel and multiplied by the master whenever either changes.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace nr {

namespace {
// The low 8 bits hold the channel plus one and the rest the serial: channel 3 at serial 5 gives 5
// * 256 + 4 = 1284. The plus one keeps a valid id from being 0.
constexpr uint32_t kChannelBits = 8;
constexpr uint32_t kChannelMask = (1u << kChannelBits) - 1;

// Linear resampling for a pitch other than 1.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, float pitch)
{
    if (in.empty()) return {};
    // 100 samples at pitch 2 become 50, at pitch 0.5 they become 200. At least one sample is kept
    // so that a tiny clip does not turn empty.
    const size_t count =
        std::max<size_t>(1, static_cast<size_t>(static_cast<double>(in.size()) / pitch));
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * pitch;
        // Both neighbours are held inside the input, so the last positions repeat the final
        // sample. At pitch 1.5, output 1 reads position 1.5, halfway between samples 1 and 2.
        const size_t a = std::min(static_cast<size_t>(at), in.size() - 1);
        const size_t b = std::min(a + 1, in.size() - 1);
        const double f = at - static_cast<double>(a);
        out[i] = static_cast<int16_t>(std::lround(in[a] * (1 - f) + in[b] * f));
    }
    return out;
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warning("no audio: {}", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warning("no audio device: {}", Mix_GetError());
        // No object exists yet whose destructor would undo the SDL initialisation.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device's actual values are needed because raw chunks are played without further
    // conversion.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    log::Info("audio: {} Hz, {} channels, driver {}", frequency, channels,
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(frequency, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), deviceChannels_(channels)
{}

MixerAudioBackend::~MixerAudioBackend()
{
    // Channels stop before their chunks are freed, and the buffers the chunks point into go last.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        Mix_FreeChunk(c.chunk);  // the data is ours, freed after
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip, float pitch)
{
    // Rounding to whole percent lets close pitches share a chunk: 1.004 and 1 both give 100.
    // Pitches outside 0.1 to 4 play at the nearest limit.
    const int percent = std::clamp(static_cast<int>(std::lround(pitch * 100)), 10, 400);
    // The key uses the clip's address, so a clip must keep its address and samples for as long as
    // its chunk is cached.
    const auto key = std::make_pair(&clip, percent);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;

    const std::vector<int16_t> resampled =
        percent == 100 ? std::vector<int16_t>() : Resample(clip.samples, percent / 100.0f);
    const std::vector<int16_t>& src = percent == 100 ? clip.samples : resampled;
    if (src.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_,
                          static_cast<Uint8>(deviceChannels_), frequency_) < 0) {
        log::Error("audio: cannot convert '{}': {}", clip.name, SDL_GetError());
        return nullptr;
    }
    Chunk c;
    cvt.len = static_cast<int>(src.size() * sizeof(int16_t));
    // SDL converts in place and may need len_mult times the input size while it works.
    c.data.resize(static_cast<size_t>(cvt.len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.data.data(), src.data(), static_cast<size_t>(cvt.len));
    cvt.buf = c.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        log::Error("audio: cannot convert '{}': {}", clip.name, SDL_GetError());
        return nullptr;
    }
    c.data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) {
        log::Error("audio: cannot load '{}': {}", clip.name, Mix_GetError());
        return nullptr;
    }
    // Mix_QuickLoad_RAW does not copy the bytes. Moving the vector keeps its heap buffer, so the
    // chunk's pointer stays valid inside the map.
    return chunks_.emplace(key, std::move(c)).first->second.chunk;
}

int MixerAudioBackend::ChannelOf(Voice voice) const
{
    if (!voice) return -1;
    const int channel = static_cast<int>(voice.id & kChannelMask) - 1;
    if (channel < 0 || channel >= kChannels) return -1;
    if (channels_[channel].serial != (voice.id >> kChannelBits)) return -1;
    return channel;
}

Voice MixerAudioBackend::Play(const AudioClip& clip, const VoiceDef& def)
{
    Mix_Chunk* chunk = ChunkFor(clip, def.pitch);
    if (!chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, def.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        log::Debug("audio: no free channel for '{}'", clip.name);
        return {};
    }
    Channel& c = channels_[channel];
    // A new serial makes ids from earlier plays on this channel stale, so their owners cannot stop
    // or change the new sound.
    ++c.serial;
    c.volume = def.volume;
    // The mixer channel still has the previous sound's volume until this call.
    ApplyVolume(channel);
    return {(c.serial << kChannelBits) | static_cast<uint32_t>(channel + 1)};
}

void MixerAudioBackend::Stop(Voice voice)
{
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // The stopped id goes stale at once, even if the channel is not used again.
    ++channels_[channel].serial;
}

void MixerAudioBackend::StopAll()
{
    Mix_HaltChannel(-1);
    for (Channel& c : channels_)
        ++c.serial;
}

bool MixerAudioBackend::IsPlaying(Voice voice) const
{
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetVolume(Voice voice, float volume)
{
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    channels_[channel].volume = volume;
    ApplyVolume(channel);
}

void MixerAudioBackend::SetMasterVolume(float volume)
{
    master_ = volume;
    for (int ch = 0; ch < kChannels; ++ch)
        ApplyVolume(ch);
}

float MixerAudioBackend::OutputVolume(Voice voice) const
{
    // Passing -1 reads the volume without setting it. The value already includes the master and is
    // rounded to mixer steps.
    return IsPlaying(voice) ? static_cast<float>(Mix_Volume(ChannelOf(voice), -1)) / MIX_MAX_VOLUME
                            : 0.0f;
}

void MixerAudioBackend::SetPaused(bool paused)
{
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudioBackend::ApplyVolume(int channel)
{
    const float v = std::clamp(channels_[channel].volume * master_, 0.0f, 1.0f);
    // Volume 0.5 under master 0.5 gives 0.25, which is 32 of the mixer's 128 steps.
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

}  // namespace nr
