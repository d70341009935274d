#include "engine/audio/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterAudio(ComponentRegistry& /*registry*/) {}

void InstallAudio(Engine& /*engine*/) {}

}  // namespace nr
