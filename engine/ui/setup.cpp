#include "engine/ui/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterUi(ComponentRegistry& /*registry*/) {}

void InstallUi(Engine& /*engine*/) {}

}  // namespace nr
