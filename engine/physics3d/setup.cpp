#include "engine/physics3d/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterPhysics3D(ComponentRegistry& /*registry*/) {}

void InstallPhysics3D(Engine& /*engine*/) {}

}  // namespace nr
