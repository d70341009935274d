#include "engine/input/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterInput(ComponentRegistry& /*registry*/) {}

void InstallInput(Engine& /*engine*/) {}

}  // namespace nr
