/*
 * Carries out the clicks that change scene, restart a level or end a pause. LevelSelector goes
 * through GotoThroughLevel, which hands the name to the LevelManager when there is one and
 * otherwise falls back on LoadSceneOrTell; Map calls LoadSceneOrTell directly. RunState holds what
 * the next scene has to know, so it is written before the load is asked for.
 */
#include "frontend/level_selector.h"

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "core/single_high_score_manager.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "frontend/scene_flow.h"
#include "platform/scene_loader.h"

namespace nr {

namespace {
const std::string& ActiveSceneName()
{
    return Engine::Current().ActiveSceneName();
}

// Through the level manager's fade when the scene has one; a scene without one loads at once.
void GotoThroughLevel(const std::string& levelName)
{
    // On this path the outcome of the load is not reported here; only the fallback below shows
    // LoadSceneOrTell's notice.
    if (LevelManager* level = LevelManager::TryInstance()) {
        level->GotoLevel(levelName);
        return;
    }
    LoadSceneOrTell(levelName.empty() ? std::string_view("StartScreen")
                                      : std::string_view(levelName));
}
}  // namespace

bool LoadSceneOrTell(std::string_view sceneName)
{
    if (SceneLoader::Load(sceneName)) return true;
    // In a scene without a HUD the false result is the only sign of the failure.
    if (GUIManager* hud = GUIManager::TryInstance())
        hud->ShowNotice(std::string(sceneName) + " is not available");
    return false;
}

// ============================================================================
// LevelSelector
// ============================================================================

void LevelSelector::GoToLevel()
{
    RunState::Get().boolNoAd = false;
    // Leaving a level for the menu is choosing another level.
    if (LevelName == ChangeScene::kMenuScene) {
        RunState::Get().openLevelStrip = true;
        // The scene being left, read while it is still the active one. MainMenuManager::OnEnable
        // consumes openLevelStrip set above.
        RunState::Get().levelStripAt = ActiveSceneName();
    }
    GotoThroughLevel(LevelName);
}

void LevelSelector::RestartLevelGameOver()
{
    RunState::Get().boolNoAd = false;
    GotoThroughLevel(ActiveSceneName());
}

void LevelSelector::RestartLevel()
{
    // Unlike RestartLevelGameOver, this leaves boolNoAd as it stands.
    GotoThroughLevel(ActiveSceneName());
}

void LevelSelector::Resume()
{
    GameManager* game = GameManager::TryInstance();
    // Only the offer's own buttons end the pause of a pending continue offer.
    if (!game || GUIManager::ContinueOfferPending()) return;
    game->UnPause();
}

void LevelSelector::ResetScore()
{
    SingleHighScoreManager::ResetHighScore();
}

// ============================================================================
// Map
// ============================================================================

void Map::Update()
{
    const Input* input = Input::GetOrNull();
    if (!input || !input->GetButtonDown("MainAction")) return;
    // The label's text is itself the scene name, so changing what it shows changes what gets
    // loaded.
    if (const Text* label = LevelNameText.Get()) GoToLevel(label->text);
}

void Map::GoToLevel(std::string_view levelName)
{
    LoadSceneOrTell(levelName);
}

void Map::RestartLevel()
{
    if (GameManager* game = GameManager::TryInstance()) game->UnPause();
    LoadSceneOrTell(ActiveSceneName());
}

void MapButton::PressMapButton()
{
    Map::Instance().GoToLevel(LevelName);
}

}  // namespace nr
