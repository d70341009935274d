#include "content/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterContent(ComponentRegistry& /*registry*/) {}

void InstallContent(Engine& /*engine*/) {}

}  // namespace nr
