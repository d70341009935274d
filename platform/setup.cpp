#include "platform/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterPlatform(ComponentRegistry& /*registry*/) {}

void InstallPlatform(Engine& /*engine*/) {}

}  // namespace nr
