#include "core/setup.h"

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterGameCore(ComponentRegistry& registry)
{
    registry.Add<GameManager>();
    registry.Add<LevelManager>();
    registry.Add<GUIManager>();
}

void InstallGameCore(Engine& /*engine*/) {}

}  // namespace nr
