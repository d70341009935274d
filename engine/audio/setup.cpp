/*
 * Adds the audio source type to a component registry and gives the engine an audio system whose
 * backend is chosen from its configuration or the environment.
 */
#include "engine/audio/setup.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterAudio(ComponentRegistry& registry)
{
    registry.Add<AudioSource>();
}

void InstallAudio(Engine& engine)
{
    AudioSystem& audio =
        engine.AddModule(std::make_unique<AudioSystem>(engine, MakeAudioBackend(engine)));
    log::Debug("audio backend: {}", audio.Backend().Name());
}

}  // namespace nr
