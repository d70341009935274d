#include "frontend/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_event.h"
#include "frontend/game_back_button.h"
#include "frontend/initialize_ads_script.h"
#include "frontend/level_selector.h"
#include "platform/ads_client.h"

namespace nr {

void RegisterFrontend(ComponentRegistry& registry)
{
    registry.Add<InitializeAdsScript>();
    registry.Add<LevelSelector>();
    registry.Add<Map>();
    registry.Add<MapButton>();
    registry.Add<GameBackButton>();

    UiActions& actions = UiActions::Global();
    actions.Add("OnClickOKPopUpAdFailed", &InitializeAdsScript::OnClickOKPopUpAdFailed);
    actions.Add("GoToLevel", &LevelSelector::GoToLevel);
    actions.Add("RestartLevelGameOver", &LevelSelector::RestartLevelGameOver);
    actions.Add("RestartLevel", &LevelSelector::RestartLevel);
    actions.Add("Resume", &LevelSelector::Resume);
    actions.Add("ResetScore", &LevelSelector::ResetScore);
    actions.Add("PressMapButton", &MapButton::PressMapButton);
    actions.Add("RestartLevel", &Map::RestartLevel);
}

void InstallFrontend(Engine& engine)
{
    InstallAds(engine);
}

}  // namespace nr
