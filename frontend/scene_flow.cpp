/*
 * Times the passage from the splash to the start screen and on to the next scene. Each screen
 * keeps one routine in _load, and starting another stops the one before it. Once _leaving is set,
 * Update ignores further skip presses, so a tap during the way out cannot start a second one.
 */
#include "frontend/scene_flow.h"

#include "core/gui_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "platform/scene_loader.h"

namespace nr {

namespace {

// Space, Return, pad A or a tap or click anywhere: the player wants to get on.
bool SkipPressed()
{
    const Input* input = Input::GetOrNull();
    if (!input) return false;
    if (input->GetButtonDown("MainAction") || input->GetButtonDown("Submit")) return true;
    // Only the frame in which a touch or click begins counts; a finger held down does not skip
    // again.
    for (const Pointer& p : input->Pointers())
        if (p.phase == PointerPhase::Began) return true;
    return false;
}

}  // namespace

// ============================================================================
// SplashScreen
// ============================================================================

void SplashScreen::Start()
{
    GUIManager::Instance().FaderOn(false, 1);
    // The fade-in lasts 1 second, so a delay above 1 lets it finish before the fade-out begins.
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
    // With the default delay of 2 the load comes about 3 seconds after the start: 2 of waiting and
    // 1 of fading.
    co_await Seconds(_delayAfterClick);
    co_await FadeOutAndLoad(1);
}

Routine SplashScreen::FadeOutAndLoad(float fade)
{
    _leaving = true;
    GUIManager::Instance().FaderOn(true, fade);
    // Waits as long as the fader runs, so the scene changes on a dark screen.
    co_await Seconds(fade);
    SceneLoader::LoadDirect(FirstLevel);
}

void SplashScreen::Update()
{
    if (_leaving || !SkipPressed()) return;
    // Ends the timed wait; left running, it would start its own fade and load later.
    if (_load) StopRoutine(_load);
    _load = StartRoutine(FadeOutAndLoad(kSkipFade));
}

// ============================================================================
// StartScreen
// ============================================================================

void StartScreen::Start()
{
    // The splash hands over on black: come out of it rather than cut from it.
    if (GUIManager* gui = GUIManager::TryInstance()) gui->FaderOn(false, kFadeIn);
    LoadMainMenu();
}

void StartScreen::Update()
{
    if (_leaving || !SkipPressed()) return;
    if (_load) StopRoutine(_load);
    // Set before the load is asked for, here and in the timed routine, so the next Update does not
    // ask again.
    _leaving = true;
    SceneLoader::Load(NextLevelName);
}

void StartScreen::LoadMainMenu()
{
    if (_load) StopRoutine(_load);
    _load = StartRoutine(LoadMainMenuRoutine());
}

Routine StartScreen::LoadMainMenuRoutine()
{
    co_await Seconds(kDelay);
    _leaving = true;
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
