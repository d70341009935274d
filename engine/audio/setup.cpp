#include "engine/audio/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/render/animator.h"

namespace nr {

void RegisterAudio(ComponentRegistry& registry)
{
    // The animator lives with rendering; registered here until the renderer's start-up does it.
    RegisterAnimator(registry);
}

void InstallAudio(Engine& /*engine*/) {}

}  // namespace nr
