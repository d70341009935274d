/*
 * Holds the racer's body kinematic at the start of each life, frees it in LevelStart, and ends the
 * last life with either the end of the run or a continue offer. Start and ResetLevel create the
 * characters first, because the body they freeze belongs to the first of them. LevelStart extends
 * its base version, while the other overrides replace theirs.
 */
#include "core/revovirud_level_manager.h"

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"

namespace nr {

namespace {
using GameStatus = GameManager::GameStatus;

// The body of the first character the level made, or null.
BodyAdapter* FirstCharacterBody(const LevelManager& level)
{
    // An empty list, a front entry that is gone and a character without a body all give null, so
    // callers test the result.
    if (level.CurrentPlayableCharacters.empty()) return nullptr;
    const LevelCharacter* first = level.CurrentPlayableCharacters.front().Get();
    return first ? first->GetComponent<BodyAdapter>() : nullptr;
}
}  // namespace

// The title screen stays up and the racer hangs in the air until its first tap calls
// LevelStart: there is no countdown here.
void RevOvirudLevelManager::Start()
{
    RandomizeBackground();
    Speed = InitialSpeed;
    DistanceTraveled = 0;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->FaderOn(false, IntroFadeDuration);
    InstantiateCharacters();
    StartGhost();
    ManageControlScheme();
    WaitForStart();
    if (BodyAdapter* body = FirstCharacterBody(*this)) body->SetKinematic(true);
    WarmEffect(LifeLostExplosion);
    RunState::Get().myCodes = CurrentScene().Find("AdManager", true);
}

void RevOvirudLevelManager::LevelStart()
{
    LevelManager::LevelStart();
    if (BodyAdapter* body = FirstCharacterBody(*this)) body->SetKinematic(false);
}

void RevOvirudLevelManager::ResetLevel()
{
    InstantiateCharacters();
    WaitForStart();
    if (BodyAdapter* body = FirstCharacterBody(*this)) body->SetKinematic(true);
}

void RevOvirudLevelManager::AllCharactersAreDead()
{
    const GameStatus status = GameManager::Instance().Status;
    // A repeated call in either status leaves here, before TakeLife could take a second life.
    if (status == GameStatus::GameOver || status == GameStatus::LifeLost) return;
    TakeLife();
    if (GameManager::Instance().CurrentLives > 0) return;
    if (RunState::Get().boolNoAd) {
        EndRun();
        return;
    }
    // Offered whatever the game mode.
    DeathBounds = shrinkBounds;
    OfferContinue();
}

void RevOvirudLevelManager::RandomizeBackground()
{
    // Keeps an empty list from being indexed below.
    if (Backgrounds.empty()) return;
    // Hides them all first, so that only the chosen one is left showing.
    for (const Ref<GameObject>& background : Backgrounds)
        if (GameObject* b = background.Get()) b->SetActive(false);
    const int count = static_cast<int>(Backgrounds.size());
    if (GameObject* chosen = Backgrounds[static_cast<size_t>(Rng().Range(0, count))].Get())
        chosen->SetActive(true);
}

}  // namespace nr
