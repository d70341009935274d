#pragma once
// The engine's audio: the backend that plays voices and the master (listener) volume that
// scales everything, from 0 (silent) to 1.
//
// The backend is SDL_mixer with a window and the null backend headless; NR_AUDIO=mixer or
// NR_AUDIO=null in the environment overrides that choice. Without a device the game runs
// silent on the null backend rather than failing.

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine.h"

namespace nr {

class AudioSystem : public EngineModule
{
public:
    // Pauses the device while the app is in the background.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The one of the current engine, or null when audio is not installed.
    static AudioSystem* Current();

    AudioBackend& Backend() { return *backend_; }
    // Swaps the backend (tests); voices of the old one stop.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    float MasterVolume() const { return master_; }
    void SetMasterVolume(float volume);  // clamped to 0..1

    void EndFrame(Engine&) override;

private:
    Engine& engine_;
    Subscription pauseSubscription_ = 0;
    std::unique_ptr<AudioBackend> backend_;
    float master_ = 1;
};

// Makes the backend that suits the engine's configuration.
std::unique_ptr<AudioBackend> MakeAudioBackend(Engine& engine);

// The master volume of the current engine (1 when audio is not installed).
float MasterVolume();
void SetMasterVolume(float volume);

}  // namespace nr
