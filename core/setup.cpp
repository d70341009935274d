#include "core/setup.h"

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/instructions.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_event.h"

namespace nr {

void RegisterGameCore(ComponentRegistry& registry)
{
    registry.Add<GameManager>();
    registry.Add<LevelManager>();
    registry.Add<GUIManager>();
    registry.Add<Instructions>();

    // Operations that the HUD's buttons call.
    UiActions& actions = UiActions::Global();
    actions.Add("Pause", &GameManager::Pause);
    actions.Add("UnPause", &GameManager::UnPause);
    actions.Add("OnClickWatchAd", &LevelManager::OnClickWatchAd);
    actions.Add("OnClickContinueNoAd", &LevelManager::OnClickContinueNoAd);
    actions.Add("OnClickSound", &GUIManager::OnClickSound);
    actions.Add("OnClickCloseSound", &GUIManager::OnClickCloseSound);
}

void InstallGameCore(Engine& /*engine*/) {}

}  // namespace nr
