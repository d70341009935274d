/*
 * Keeps the master volume in step between the stored setting, the audio system, a slider and an
 * on/off toggle, and handles the vibration switch and music fades beside it. Awake restores the
 * stored level; later, slider changes enter through ChangeGlobalVolume and switching through
 * MuteUnmuteAudio, and both go through Apply before they touch the other control. RunState holds
 * the last level above zero, which is what unmuting returns to. Fades are routines that move one
 * source's volume frame by frame, and MenuMusic relies on ManageAudio having read that volume
 * first.
 */
#include "frontend/sound_settings.h"

#include <glm/glm.hpp>

#include "core/run_state.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/prefs.h"

namespace nr {

// ============================================================================
// AudioManager
// ============================================================================

void AudioManager::Awake()
{
    Prefs& prefs = Prefs::Get();
    // The default of -1 fails the range test, so an absent key takes the same branch as a bad
    // value, and so does NaN, which fails both comparisons.
    const float stored = prefs.GetFloat(kKey, -1);
    if (stored >= 0 && stored <= 1) {
        volume = stored;
    } else {
        // Absent, or a value no slider gives (1e38, -5): full volume, as on a first start.
        if (prefs.HasKey(kKey))
            log::Warning("stored {} {} is not from 0 to 1; using 1", kKey, stored);
        volume = 1;
        prefs.SetFloat(kKey, 1);
    }
    if (volume > 0) RunState::Get().audibleVolume = volume;
    if (Slider* slider = tmpSliderVolume.Get()) slider->SetValue(volume);
    SetMasterVolume(volume);
    // At volume 0 the toggle stays as the scene set it.
    if (Toggle* toggle = tmpToggleEnebleAudio.Get(); toggle && volume != 0) toggle->SetIsOn(true);
}

void AudioManager::Apply(float v)
{
    volume = v;
    // Zero is not recorded: muting at 0.7 stores 0 in the settings while audibleVolume stays 0.7
    // for the way back.
    if (v > 0) RunState::Get().audibleVolume = v;
    Prefs::Get().SetFloat(kKey, v);
    SetMasterVolume(v);
}

void AudioManager::ChangeGlobalVolume(float v)
{
    // Applied before the toggle moves, so audibleVolume already holds v; if the toggle's change
    // then led to MuteUnmuteAudio(true), it would come back to this same v.
    Apply(v);
    Toggle* toggle = tmpToggleEnebleAudio.Get();
    if (!toggle) return;
    if (v == 0)
        toggle->SetIsOn(false);
    else if (!toggle->IsOn())
        toggle->SetIsOn(true);
}

void AudioManager::MuteUnmuteAudio(bool on)
{
    const float before = RunState::Get().audibleVolume;
    const float v = !on ? 0.0f : before > 0 ? before : kUnmutedVolume;
    Apply(v);
    if (Slider* slider = tmpSliderVolume.Get()) slider->SetValue(v);
}

// ============================================================================
// ToggleSoundManager
// ============================================================================

void ToggleSoundManager::GamePadMuteUnMuteSound()
{
    if (AudioSource* click = clic.Get()) click->Play();
    AudioManager* manager = audioListener.Get();
    Toggle* t = toggle.Get();
    if (!manager || !t) return;
    // The flip comes first because MuteUnmuteAudio takes the new state: a toggle that was on is
    // now off and passes false.
    t->SetIsOn(!t->IsOn());
    manager->MuteUnmuteAudio(t->IsOn());
}

// ============================================================================
// VibrationToggle
// ============================================================================

void VibrationToggle::Start()
{
    Prefs& prefs = Prefs::Get();
    if (!prefs.HasKey(kKey)) prefs.SetInt(kKey, 1);
    if (Toggle* t = vibrationToggle.Get()) t->SetIsOn(prefs.GetInt(kKey) != 0);
}

void VibrationToggle::OnClickVibration()
{
    Toggle* t = vibrationToggle.Get();
    // Without a toggle the stored number decides: 1 counts as on and is written back as 0.
    const bool wasOn = t ? t->IsOn() : Prefs::Get().GetInt(kKey) != 0;
    if (t) t->SetIsOn(!wasOn);
    Prefs::Get().SetInt(kKey, wasOn ? 0 : 1);
}

// ============================================================================
// ManageAudio
// ============================================================================

void ManageAudio::Start()
{
    _audio = GetComponent<AudioSource>();
    // The source's own volume replaces what the scene file gave AudioRefVolume, and FadeIn ends on
    // it.
    if (AudioSource* source = _audio.Get()) AudioRefVolume = source->volume;
}

void ManageAudio::audioFadeIn()
{
    // Two fades running at once would both write the same volume and pull against each other.
    StopAllRoutines();
    StartRoutine(FadeIn());
}

void ManageAudio::audioFadeOut()
{
    StopAllRoutines();
    StartRoutine(FadeOut());
}

// Each frame covers the growing fraction t of what is left, so the change starts slowly and
// speeds up.
Routine ManageAudio::FadeIn()
{
    AudioSource* source = _audio.Get();
    if (!source) co_return;
    if (!source->IsPlaying()) source->Play();
    float t = 0;
    while ((source = _audio.Get())) {
        // mix closes in on its target without quite landing, so within 0.05 of the goal the volume
        // is set outright. From silence to a reference of 1 at 60 frames a second, that takes
        // about 60 frames.
        if (source->volume >= AudioRefVolume - 0.05f) {
            source->volume = AudioRefVolume;
            co_return;
        }
        t += Time().deltaTime * 0.1f;
        source->volume = glm::mix(source->volume, 1.0f, t);
        co_await NextFrame();
    }
}

Routine ManageAudio::FadeOut()
{
    float t = 0;
    while (AudioSource* source = _audio.Get()) {
        if (source->volume <= 0.05f) {
            source->volume = 0;
            // Once stopped, the source is started again by the next FadeIn; a fade turned round
            // before this point plays on from where it is.
            source->Stop();
            co_return;
        }
        // t grows a tenth as fast as in FadeIn: from volume 1 at 60 frames a second, silence comes
        // after about 190 frames.
        t += Time().deltaTime * 0.01f;
        source->volume = glm::mix(source->volume, 0.0f, t);
        co_await NextFrame();
    }
}

void ManageAudio::PlayASound(int32_t index)
{
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int32_t>(list_Sounds.size())) {
        log::Warning("{}: no sound at {} (the list holds {})", gameObject().Path(), index,
                     list_Sounds.size());
        return;
    }
    const AudioClipRef& clip = list_Sounds[static_cast<size_t>(index)];
    if (AudioSource* source = _audio.Get(); source && !clip.IsEmpty()) source->PlayOneShot(clip);
}

void ManageAudio::PlayASoundFromAudioSource(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(list_AudioSource.size())) {
        log::Warning("{}: no audio source at {} (the list holds {})", gameObject().Path(), index,
                     list_AudioSource.size());
        return;
    }
    if (AudioSource* source = list_AudioSource[static_cast<size_t>(index)].Get()) source->Play();
}

// ============================================================================
// MenuMusic
// ============================================================================

void MenuMusic::Start()
{
    ManageAudio* fader = GetComponent<ManageAudio>();
    AudioSource* source = GetComponent<AudioSource>();
    if (!fader || !source) return;
    // ManageAudio::Start must have run by now. Had it read the volume after this line,
    // AudioRefVolume would be 0 and FadeIn would end at once in silence.
    source->volume = 0;
    fader->audioFadeIn();
}

}  // namespace nr
