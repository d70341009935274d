/*
 * Plays a clip chosen by name on one main voice and layers short clips over it on a fixed set of
 * one-shot voices. The backend is looked up again for each operation, so playback calls quietly do
 * nothing while no audio system exists. The clip lookup is cached by name, and a changed volume is
 * noticed once per frame by comparing it with the last value recorded.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace nr {

void AudioSource::Describe(Fields<AudioSource>& f)
{
    f.Add("clip", &AudioSource::clip);
    f.Add("volume", &AudioSource::volume);
    f.Add("pitch", &AudioSource::pitch);
    f.Add("loop", &AudioSource::loop);
    f.Add("playOnEnable", &AudioSource::playOnEnable);
}

AudioBackend* AudioSource::Backend() const
{
    AudioSystem* system = AudioSystem::Current();
    return system ? &system->Backend() : nullptr;
}

const AudioClip* AudioSource::Resolve()
{
    // A null result is cached as well: a name that gave no clip is not looked up again until the
    // name changes.
    if (clip.name != resolvedName_) {
        resolvedName_ = clip.name;
        resolved_ = clip.IsEmpty() ? nullptr : ClipLibrary::Global().Get(clip.name);
    }
    return resolved_;
}

float AudioSource::ClipLength()
{
    const AudioClip* c = Resolve();
    return c ? c->Length() : 0.0f;
}

void AudioSource::Play()
{
    AudioBackend* backend = Backend();
    if (!backend) return;
    if (!IsActiveAndEnabled()) {
        log::Debug("{}: a disabled audio source cannot play", gameObject().Path());
        return;
    }
    // Stopping comes before the lookup, so Play without a clip still silences the main voice.
    // One-shots keep sounding.
    backend->Stop(voice_);
    voice_ = {};
    const AudioClip* c = Resolve();
    if (!c) return;
    appliedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    voice_ = backend->Play(*c, {appliedVolume_, std::max(pitch, 0.01f), loop});
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale)
{
    PlayOneShot(std::string_view(shot.name), volumeScale);
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale)
{
    AudioBackend* backend = Backend();
    if (!backend || clipName.empty() || !IsActiveAndEnabled()) return;
    const AudioClip* c = ClipLibrary::Global().Get(clipName);
    if (!c) return;
    // A free slot; when all four sound, the first is cut short.
    int slot = 0;
    for (int i = 0; i < kOneShots; ++i)
        if (!backend->IsPlaying(oneShots_[i])) {
            slot = i;
            break;
        }
    // True only when the search found no free slot. Both arrays rotate together so that each scale
    // stays with its voice: a, b, c, d becomes b, c, d, new.
    if (backend->IsPlaying(oneShots_[slot])) {
        backend->Stop(oneShots_[0]);
        std::rotate(oneShots_, oneShots_ + 1, oneShots_ + kOneShots);
        std::rotate(oneShotScale_, oneShotScale_ + 1, oneShotScale_ + kOneShots);
        slot = kOneShots - 1;
    }
    oneShotScale_[slot] = std::max(volumeScale, 0.0f);
    // The scale is stored before this clamp so that PushVolume can recompute it: volume 0.5 with
    // scale 3 plays at 1, and a later volume of 0.2 gives 0.6.
    const float v = std::clamp(volume * oneShotScale_[slot], 0.0f, 1.0f);
    oneShots_[slot] = backend->Play(*c, {v, std::max(pitch, 0.01f), false});
}

void AudioSource::Stop()
{
    AudioBackend* backend = Backend();
    if (!backend) return;
    backend->Stop(voice_);
    voice_ = {};
    for (Voice& v : oneShots_) {
        backend->Stop(v);
        v = {};
    }
}

bool AudioSource::IsPlaying() const
{
    const AudioBackend* backend = Backend();
    if (!backend) return false;
    if (backend->IsPlaying(voice_)) return true;
    return std::any_of(std::begin(oneShots_), std::end(oneShots_),
                       [backend](Voice v) { return backend->IsPlaying(v); });
}

float AudioSource::OutputVolume() const
{
    const AudioBackend* backend = Backend();
    return backend ? backend->OutputVolume(voice_) : 0.0f;
}

void AudioSource::OnEnable()
{
    Resolve();  // makes the clip now rather than in the middle of play
    if (playOnEnable) Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::LateUpdate()
{
    if (volume != appliedVolume_) PushVolume();
}

void AudioSource::PushVolume()
{
    AudioBackend* backend = Backend();
    // Stored unclamped, so a volume of 1.5 compares equal in the next LateUpdate instead of being
    // pushed every frame.
    appliedVolume_ = volume;
    if (!backend) return;
    backend->SetVolume(voice_, std::clamp(volume, 0.0f, 1.0f));
    for (int i = 0; i < kOneShots; ++i)
        backend->SetVolume(oneShots_[i], std::clamp(volume * oneShotScale_[i], 0.0f, 1.0f));
}

}  // namespace nr
