#include "characters/setup.h"

#include "characters/playable_character.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterCharacters(ComponentRegistry& registry)
{
    registry.Add<PlayableCharacter>();
}

void InstallCharacters(Engine& /*engine*/) {}

}  // namespace nr
