#include "frontend/scene_flow.h"

#include "core/gui_manager.h"
#include "engine/core/log.h"
#include "platform/scene_loader.h"

namespace nr {

// ============================================================================
// SplashScreen
// ============================================================================

void SplashScreen::Start()
{
    GUIManager::Instance().FaderOn(false, 1);
    if (AutoSkipDelay > 1) LoadFirstLevel();
}

void SplashScreen::LoadFirstLevel()
{
    _delayAfterClick = AutoSkipDelay;
    if (_load) StopRoutine(_load);
    _load = StartRoutine(LoadFirstLevelRoutine());
}

Routine SplashScreen::LoadFirstLevelRoutine()
{
    co_await Seconds(_delayAfterClick);
    GUIManager::Instance().FaderOn(true, 1);
    co_await Seconds(1);
    SceneLoader::LoadDirect(FirstLevel);
}

// ============================================================================
// StartScreen
// ============================================================================

void StartScreen::Start()
{
    LoadMainMenu();
}

void StartScreen::LoadMainMenu()
{
    if (_load) StopRoutine(_load);
    _load = StartRoutine(LoadMainMenuRoutine());
}

Routine StartScreen::LoadMainMenuRoutine()
{
    co_await Seconds(kDelay);
    SceneLoader::Load(NextLevelName);
}

// ============================================================================
// ChangeScene
// ============================================================================

void ChangeScene::GoToMainMenu()
{
    SceneLoader::LoadDirect(kMenuScene);
}

}  // namespace nr
