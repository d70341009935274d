#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterPhysics3D(ComponentRegistry& registry);
void InstallPhysics3D(Engine& engine);

}  // namespace nr
