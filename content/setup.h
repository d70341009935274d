#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterContent(ComponentRegistry& registry);
void InstallContent(Engine& engine);

}  // namespace nr
