#include "engine/render/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterRender(ComponentRegistry& /*registry*/) {}

void InstallRender(Engine& /*engine*/) {}

}  // namespace nr
