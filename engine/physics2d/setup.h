#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterPhysics2D(ComponentRegistry& registry);
void InstallPhysics2D(Engine& engine);

}  // namespace nr
