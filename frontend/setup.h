#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterFrontend(ComponentRegistry& registry);
void InstallFrontend(Engine& engine);

}  // namespace nr
