#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterPlatform(ComponentRegistry& registry);
void InstallPlatform(Engine& engine);

}  // namespace nr
