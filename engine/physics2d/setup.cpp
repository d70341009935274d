#include "engine/physics2d/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterPhysics2D(ComponentRegistry& /*registry*/) {}

void InstallPhysics2D(Engine& /*engine*/) {}

}  // namespace nr
