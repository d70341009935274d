#include "characters/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterCharacters(ComponentRegistry& /*registry*/) {}

void InstallCharacters(Engine& /*engine*/) {}

}  // namespace nr
