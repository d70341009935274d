#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterGameCore(ComponentRegistry& registry);
void InstallGameCore(Engine& engine);

}  // namespace nr
