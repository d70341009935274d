#include "frontend/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterFrontend(ComponentRegistry& /*registry*/) {}

void InstallFrontend(Engine& /*engine*/) {}

}  // namespace nr
