#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterRender(ComponentRegistry& registry);
void InstallRender(Engine& engine);

}  // namespace nr
