#pragma once
// Start-up of this folder: its component types and its engine modules.

namespace nr {

class ComponentRegistry;
class Engine;

void RegisterAudio(ComponentRegistry& registry);
void InstallAudio(Engine& engine);

}  // namespace nr
