#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterCharacters(ComponentRegistry& registry);
void InstallCharacters(Engine& engine);

}  // namespace nr
