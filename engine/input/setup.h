#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterInput(ComponentRegistry& registry);
void InstallInput(Engine& engine);

}  // namespace nr
