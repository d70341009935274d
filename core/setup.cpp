#include "core/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterGameCore(ComponentRegistry& /*registry*/) {}

void InstallGameCore(Engine& /*engine*/) {}

}  // namespace nr
