/*
 * Owns the playback backend and the master volume, and publishes the latest constructed system
 * through a file-level pointer that the free functions read. The volume is kept here too, so a
 * replacement backend can be given the same level.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/audio/mixer_backend.h"
#include "engine/audio/null_backend.h"
#include "engine/core/log.h"

namespace nr {

namespace {
AudioSystem* g_system = nullptr;
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend))
{
    g_system = this;
    backend_->SetMasterVolume(master_);
    // The callback reads backend_ when it runs, so it follows SetBackend. It captures this, which
    // is why the destructor must unsubscribe.
    pauseSubscription_ =
        engine_.OnApplicationPause([this](bool paused) { backend_->SetPaused(paused); });
}

AudioSystem::~AudioSystem()
{
    engine_.Unsubscribe(pauseSubscription_);
    // An older system destroyed after a newer one was built must not clear the newer one's
    // pointer.
    if (g_system == this) g_system = nullptr;
}

AudioSystem* AudioSystem::Current()
{
    return g_system;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend)
{
    backend_->StopAll();
    backend_ = std::move(backend);
    backend_->SetMasterVolume(master_);
}

void AudioSystem::SetMasterVolume(float volume)
{
    // NaN is caught first because clamp would let it through.
    master_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(master_);
}

void AudioSystem::EndFrame(Engine&)
{
    backend_->Update();
}

std::unique_ptr<AudioBackend> MakeAudioBackend(Engine& engine)
{
    const char* env = std::getenv("NR_AUDIO");
    const std::string_view choice = env ? env : "";
    // A value of NR_AUDIO other than the two below keeps this default.
    bool wantMixer = !engine.config.headless;
    if (choice == "mixer") wantMixer = true;
    if (choice == "null") wantMixer = false;
    if (wantMixer) {
        if (auto mixer = MixerAudioBackend::Open()) return mixer;
        log::Warning("audio: playing silently");
    }
    return std::make_unique<NullAudioBackend>(engine.Time());
}

float MasterVolume()
{
    return g_system ? g_system->MasterVolume() : 1.0f;
}

void SetMasterVolume(float volume)
{
    if (g_system) g_system->SetMasterVolume(volume);
}

}  // namespace nr
