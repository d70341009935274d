#pragma once
// Sound and vibration settings of the menu's and the levels' sound panels: the master volume
// ("GlobalVolume", 0 to 1) with its slider and on/off toggle, the vibration switch
// ("VibrationState", 1 on, 0 off), and ManageAudio, which fades one audio source in or out and
// plays short sounds by index.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace nr {

class AudioManager : public Behaviour
{
    NR_COMPONENT(AudioManager, Behaviour)
public:
    static constexpr const char* kKey = "GlobalVolume";
    static constexpr float kUnmutedVolume = 0.5f;

    float volume = 1;
    Ref<Slider> tmpSliderVolume;
    Ref<Toggle> tmpToggleEnebleAudio;

    static void Describe(Fields<AudioManager>& f)
    {
        f.Add("volume", &AudioManager::volume);
        f.Add("tmpSliderVolume", &AudioManager::tmpSliderVolume);
        f.Add("tmpToggleEnebleAudio", &AudioManager::tmpToggleEnebleAudio);
    }

    // The stored volume applied before anything in the scene starts.
    void Awake() override;
    void ChangeGlobalVolume(float v);
    // Sound on comes back at the volume it had before it was switched off (half volume when
    // this program never heard one).
    void MuteUnmuteAudio(bool on);

private:
    void Apply(float v);
};

class ToggleSoundManager : public Behaviour
{
    NR_COMPONENT(ToggleSoundManager, Behaviour)
public:
    Ref<AudioSource> clic;
    Ref<AudioManager> audioListener;
    Ref<Toggle> toggle;

    static void Describe(Fields<ToggleSoundManager>& f)
    {
        f.Add("clic", &ToggleSoundManager::clic);
        f.Add("audioListener", &ToggleSoundManager::audioListener);
        f.Add("toggle", &ToggleSoundManager::toggle);
    }

    // Bound to a tap that does not itself change the toggle (a button over a display toggle).
    void GamePadMuteUnMuteSound();
};

class VibrationToggle : public Behaviour
{
    NR_COMPONENT(VibrationToggle, Behaviour)
public:
    static constexpr const char* kKey = "VibrationState";

    Ref<Toggle> vibrationToggle;

    static void Describe(Fields<VibrationToggle>& f)
    {
        f.Add("vibrationToggle", &VibrationToggle::vibrationToggle);
    }

    void Start() override;
    // Flips the toggle itself: bind it to a tap that does not also flip it, never to the
    // toggle's own change event (each flip would fire it again).
    void OnClickVibration();
};

class ManageAudio : public Behaviour
{
    NR_COMPONENT(ManageAudio, Behaviour)
public:
    Ref<AudioSource> _audio;
    float AudioRefVolume = 1;
    std::vector<AudioClipRef> list_Sounds;
    std::vector<Ref<AudioSource>> list_AudioSource;

    static void Describe(Fields<ManageAudio>& f)
    {
        f.Add("AudioRefVolume", &ManageAudio::AudioRefVolume);
        f.Add("list_Sounds", &ManageAudio::list_Sounds);
        f.Add("list_AudioSource", &ManageAudio::list_AudioSource);
    }

    void Start() override;
    void audioFadeIn();
    void audioFadeOut();
    void PlayASound(int32_t index);
    void PlayASoundFromAudioSource(int32_t index);

private:
    Routine FadeIn();
    Routine FadeOut();
};

// Fades the menu music in when its scene starts and out when the player leaves for a level.
// It sits after ManageAudio on the music's object and starts the source from silence.
class MenuMusic : public Behaviour
{
    NR_COMPONENT(MenuMusic, Behaviour)
public:
    void Start() override;
};

}  // namespace nr
