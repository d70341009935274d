/*
 * Ties the front end to the engine in two steps. RegisterFrontend makes the component types known
 * and binds action names to their handlers, with RegisterMenus doing the larger share.
 * InstallFrontend sets up the ads and the game services, then checks the settings the menus depend
 * on. A new component with a clickable handler needs both a registry entry and an action entry.
 */
#include "frontend/setup.h"

#include "core/gui_manager.h"
#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_event.h"
#include "frontend/accessibility_panel.h"
#include "frontend/back_button.h"
#include "frontend/button_navigation.h"
#include "frontend/game_back_button.h"
#include "frontend/initialize_ads_script.h"
#include "frontend/language_setting.h"
#include "frontend/leaderboards.h"
#include "frontend/level_selection.h"
#include "frontend/level_selector.h"
#include "frontend/level_table.h"
#include "frontend/main_menu_manager.h"
#include "frontend/page_transition.h"
#include "frontend/run_progress.h"
#include "frontend/scene_flow.h"
#include "frontend/setting_toggle.h"
#include "frontend/sound_settings.h"
#include "platform/ads_client.h"
#include "platform/game_services.h"

namespace nr {

namespace {

// The menus, the scene flow, the sound settings and the leaderboards.
void RegisterMenus(ComponentRegistry& registry)
{
    // Types only; no object is created here. The handlers of these types are bound further down in
    // the same function.
    registry.Add<SplashScreen>();
    registry.Add<StartScreen>();
    registry.Add<ChangeScene>();
    registry.Add<BackButton>();
    registry.Add<MainMenuManager>();
    registry.Add<LevelSelection>();
    registry.Add<LevelStripSetup>();
    registry.Add<PageTransition>();
    registry.Add<GpgsScript>();
    registry.Add<Leaderboards>();
    registry.Add<LeaderboardPanel>();
    registry.Add<AudioManager>();
    registry.Add<ToggleSoundManager>();
    registry.Add<VibrationToggle>();
    registry.Add<SettingToggle>();
    registry.Add<LanguageSetting>();
    registry.Add<ManageAudio>();
    registry.Add<MenuMusic>();
    registry.Add<ButtonNavigation>();
    registry.Add<RunProgress>();
    registry.Add<AccessibilityPanel>();

    // The strings are the public names of the handlers. Renaming a method leaves its string valid,
    // while changing a string cuts off whatever refers to the action by that name.
    UiActions& a = UiActions::Global();
    a.Add("OnClickRebindKey", &AccessibilityPanel::OnClickRebindKey);
    a.Add("OnClickRebindPadButton", &AccessibilityPanel::OnClickRebindPadButton);
    a.Add("CancelRebind", &AccessibilityPanel::CancelRebind);
    a.Add("OnClickResetControls", &AccessibilityPanel::OnClickResetControls);
    // With an AutoSkipDelay of 1 or less the splash does not move on by itself, so this action is
    // one way to leave it.
    a.Add("LoadFirstLevel", &SplashScreen::LoadFirstLevel);
    a.Add("GoToMainMenu", &ChangeScene::GoToMainMenu);
    // The page handlers take no page number; the action name alone decides which page
    // MainMenuManager shows.
    a.Add("OnClickMainMenu", &MainMenuManager::OnClickMainMenu);
    a.Add("OnClickSettings", &MainMenuManager::OnClickSettings);
    a.Add("OnClickQuit", &MainMenuManager::OnClickQuit);
    a.Add("OnClickGameModeSelection", &MainMenuManager::OnClickGameModeSelection);
    a.Add("OnClickNormalMode", &MainMenuManager::OnClickNormalMode);
    a.Add("OnClickHighScoreMode", &MainMenuManager::OnClickHighScoreMode);
    a.Add("OnClickCredits", &MainMenuManager::OnClickCredits);
    a.Add("OnClickAboutNormal", &MainMenuManager::OnClickAboutNormal);
    a.Add("OnClickAboutHigh", &MainMenuManager::OnClickAboutHigh);
    a.Add("CloseAboutMessage", &MainMenuManager::CloseAboutMessage);
    a.Add("OnClickQuitYes", &MainMenuManager::OnClickQuitYes);
    a.Add("OnClickPrivacyPolicy", &MainMenuManager::OnClickPrivacyPolicy);
    a.Add("OnClickNext", &LevelSelection::OnClickNext);
    a.Add("OnClickPrev", &LevelSelection::OnClickPrev);
    // The number is part of the name rather than an argument, so each of the nine handlers needs
    // its own entry.
    a.Add("OnClick1", &LevelSelection::OnClick1);
    a.Add("OnClick2", &LevelSelection::OnClick2);
    a.Add("OnClick3", &LevelSelection::OnClick3);
    a.Add("OnClick4", &LevelSelection::OnClick4);
    a.Add("OnClick5", &LevelSelection::OnClick5);
    a.Add("OnClick6", &LevelSelection::OnClick6);
    a.Add("OnClick7", &LevelSelection::OnClick7);
    a.Add("OnClick8", &LevelSelection::OnClick8);
    a.Add("OnClick9", &LevelSelection::OnClick9);
    a.Add("OnClickOK", &LevelSelection::OnClickOK);
    a.Add("OnShowLeaderBoard", &GpgsScript::OnShowLeaderBoard);
    a.Add("addScoreLeaderBoard", &GpgsScript::addScoreLeaderBoard);
    a.Add("OnClickLeaderboards", &Leaderboards::OnClickLeaderboards);
    // The name is already bound to GpgsScript above; the two entries differ only in the component
    // type of the handler. Keep that in mind when searching for or renaming the action.
    a.Add("OnShowLeaderBoard", &Leaderboards::OnShowLeaderBoard);
    a.Add("Close", &LeaderboardPanel::Close);
    a.Add("ChangeGlobalVolume", &AudioManager::ChangeGlobalVolume);
    a.Add("MuteUnmuteAudio", &AudioManager::MuteUnmuteAudio);
    a.Add("GamePadMuteUnMuteSound", &ToggleSoundManager::GamePadMuteUnMuteSound);
    a.Add("OnClickVibration", &VibrationToggle::OnClickVibration);
    // One action serves any number of switches, since each SettingToggle carries the key of its
    // own setting.
    a.Add("OnClickSetting", &SettingToggle::OnClickSetting);
    a.Add("OnClickLanguage", &LanguageSetting::OnClickLanguage);
    a.Add("audioFadeIn", &ManageAudio::audioFadeIn);
    a.Add("audioFadeOut", &ManageAudio::audioFadeOut);
    a.Add("PlayASound", &ManageAudio::PlayASound);
    a.Add("PlayASoundFromAudioSource", &ManageAudio::PlayASoundFromAudioSource);
}

// The desktop client shows its leaderboards in the game's own panel.
void InstallMenus(Engine& engine)
{
    GameServices& services = InstallGameServices(engine);
    // Desktop() gives null for other kinds of services, which then get no presenter. The lambda
    // captures nothing, so it holds no pointer to a panel that could go away with its scene.
    if (DesktopGameServices* desktop = services.Desktop())
        desktop->SetPresenter([] { LeaderboardPanel::Open(); });
}

}  // namespace

namespace {
// The HUD names a level as the strip does.
std::string LevelTitle(std::string_view scene)
{
    // LevelTable returns a fresh vector that lives only as long as the loop, so the title is
    // returned as a copy and not as a reference into it. If two entries named the same scene, the
    // first would win.
    for (const LevelInfo& level : LevelTable())
        if (level.scene == scene) return level.title;
    // A scene outside the table, such as the menu, gets an empty title.
    return {};
}
}  // namespace

void RegisterFrontend(ComponentRegistry& registry)
{
    // GUIManager receives a plain function, so it can ask for titles without knowing the level
    // table itself.
    GUIManager::SetTitleLookup(&LevelTitle);
    registry.Add<InitializeAdsScript>();
    registry.Add<LevelSelector>();
    registry.Add<Map>();
    registry.Add<MapButton>();
    registry.Add<GameBackButton>();

    // Adds the remaining types together with their own actions; the actions below belong to the
    // types registered just above.
    RegisterMenus(registry);

    UiActions& actions = UiActions::Global();
    actions.Add("OnClickOKPopUpAdFailed", &InitializeAdsScript::OnClickOKPopUpAdFailed);
    actions.Add("GoToLevel", &LevelSelector::GoToLevel);
    // The two restarts are separate actions because only the game-over one clears RunState's
    // boolNoAd.
    actions.Add("RestartLevelGameOver", &LevelSelector::RestartLevelGameOver);
    actions.Add("RestartLevel", &LevelSelector::RestartLevel);
    actions.Add("Resume", &LevelSelector::Resume);
    actions.Add("ResetScore", &LevelSelector::ResetScore);
    actions.Add("PressMapButton", &MapButton::PressMapButton);
    // Shares its name with the LevelSelector entry above but acts differently: Map ends the pause
    // and loads the scene directly, while LevelSelector goes through the level manager's fade when
    // there is one.
    actions.Add("RestartLevel", &Map::RestartLevel);
}

void InstallFrontend(Engine& engine)
{
    InstallAds(engine);
    InstallMenus(engine);
    // The menus read these when they open; a broken entry stops the game here, with its key.
    if (Assets* assets = engine.GetModule<Assets>()) {
        // Called for its checks alone, and the parsed list is dropped: ParseLevelTable throws a
        // LoadError on a bad entry, and LevelTable hands out the levels later. An engine without
        // an Assets module skips both reads.
        ParseLevelTable(assets->Settings());
        // The value is dropped here too; OnClickPrivacyPolicy gets the address through
        // PrivacyPolicyAddress when it is needed.
        assets->ReadSettings().Text("privacyPolicyUrl", "");
    }
}

}  // namespace nr
