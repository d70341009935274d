#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterUi(ComponentRegistry& registry);
void InstallUi(Engine& engine);

}  // namespace nr
