#pragma once
// A sound on a scene object: a clip by name, its volume, pitch and looping. Music is a looping
// source. A source stops when its object is disabled or destroyed.
//
//   {"type": "AudioSource", "clip": "music_menu", "loop": true, "volume": 0.6,
//    "playOnEnable": true}

#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class AudioSource : public Behaviour
{
    NR_COMPONENT(AudioSource, Behaviour)
public:
    AudioClipRef clip;
    float volume = 1;  // 0..1; changes reach a playing sound within the frame
    float pitch = 1;   // playback speed, from the next Play
    bool loop = false;
    bool playOnEnable = false;  // starts each time the source becomes enabled

    static void Describe(Fields<AudioSource>& f);

    // Starts the clip from its beginning, stopping what this source played before.
    void Play();
    void Stop();
    // The clip, or a one-shot, is still sounding.
    bool IsPlaying() const;
    // Plays a clip once over whatever the source plays; Stop ends it too.
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1);
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);

    // Length of the clip in seconds at pitch 1 (0 without a clip).
    float ClipLength();
    // How loud the main sound is heard now, master volume included (0 when silent).
    float OutputVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    static constexpr int kOneShots = 4;
    const AudioClip* Resolve();
    AudioBackend* Backend() const;
    void PushVolume();

    const AudioClip* resolved_ = nullptr;
    std::string resolvedName_;
    Voice voice_;
    Voice oneShots_[kOneShots];
    float oneShotScale_[kOneShots] = {1, 1, 1, 1};
    float appliedVolume_ = 1;
};

}  // namespace nr
