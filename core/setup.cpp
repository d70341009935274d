#include "core/setup.h"

#include <string>

#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/gui_manager.h"
#include "core/instructions.h"
#include "core/large_hud.h"
#include "core/level_manager.h"
#include "core/point_earned.h"
#include "core/revovirud_gui_manager.h"
#include "core/revovirud_level_manager.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_event.h"

namespace nr {

namespace {
// A button bound to one of these reaches the scene's single instance whatever object the call
// names, so the shared HUD template can reach the managers of any level it is placed in.
template <class T, class R>
void AddInstanceAction(UiActions& actions, std::string name, R (T::*fn)())
{
    UiActions::Action action;
    action.accepts = [](GameObject&) { return true; };
    action.call = [fn](GameObject&, const UiArgument&) {
        if (T* instance = T::TryInstance()) (instance->*fn)();
    };
    actions.AddCustom(std::move(name), std::move(action));
}
}  // namespace

void RegisterGameCore(ComponentRegistry& registry)
{
    registry.Add<GameManager>();
    registry.Add<LevelManager>();
    registry.Add<GUIManager>();
    registry.Add<Instructions>();
    registry.Add<LargeHud>();
    registry.Add<RevOvirudLevelManager>();
    registry.Add<RevOvirudGUIManager>();
    registry.Add<PointEarned>();
    registry.Add<GhostRun>();

    // Operations that the HUD's buttons call.
    UiActions& actions = UiActions::Global();
    AddInstanceAction(actions, "GameManager.Pause", &GameManager::Pause);
    AddInstanceAction(actions, "GameManager.UnPause", &GameManager::UnPause);
    AddInstanceAction(actions, "GameManager.Reset", &GameManager::Reset);
    AddInstanceAction(actions, "LevelManager.OnClickWatchAd", &LevelManager::OnClickWatchAd);
    AddInstanceAction(actions, "LevelManager.OnClickContinueNoAd",
                      &LevelManager::OnClickContinueNoAd);
    actions.Add("OnClickPause", &GUIManager::OnClickPause);
    actions.Add("OnClickSound", &GUIManager::OnClickSound);
    actions.Add("OnClickCloseSound", &GUIManager::OnClickCloseSound);
}

void InstallGameCore(Engine& /*engine*/) {}

}  // namespace nr
