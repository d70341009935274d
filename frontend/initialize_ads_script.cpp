/*
 * Carries requests from the continue offer to the ad client and verdicts back. OnClickWatchAd asks
 * AdsClient to show the placement, and the answer comes later through OnAdsFinish, for which Start
 * must have registered this object. The verdict acts on the current GameManager or LevelManager,
 * looked up at that moment because this object outlives scenes. RunState's boolAddLife decides
 * whether a finished video pays out.
 */
#include "frontend/initialize_ads_script.h"

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/ui/canvas.h"

namespace nr {

namespace {
bool InMenu()
{
    return Engine::Current().ActiveSceneName() == InitializeAdsScript::kMenuScene;
}

void SetActive(const Ref<GameObject>& object, bool state)
{
    if (GameObject* o = object.Get()) o->SetActive(state);
}
}  // namespace

void InitializeAdsScript::Awake()
{
    // A later scene may bring its own "AdManager": the first one keeps serving, and the
    // newcomer leaves under another name so the level finds the first.
    if (InitializeAdsScript* live = _live.Get(); live && live != this && !live->IsDestroyed()) {
        gameObject().name = "AdManager (duplicate)";
        gameObject().SetActive(false);
        gameObject().GetScene().Destroy(gameObject());
        return;
    }
    _live = this;
}

void InitializeAdsScript::Start()
{
    AdsClient* ads = AdsClient::TryGet();
    if (ads) {
        // Registered before Initialize so that a callback made during initialisation is not
        // missed. _listening lets OnDestroy remove only a registration that took place.
        ads->AddListener(this);
        _listening = true;
        std::string id = gameId;
        // Either source can turn test mode on and neither can turn it off: true here with false in
        // the settings stays true. The settings' id counts only when the field is empty.
        bool test = testMode;
        if (Assets* assets = Engine::Current().GetModule<Assets>()) {
            // Checked at start-up with the rest of the ads section (InstallAds).
            const SettingsReader section = assets->ReadSettings().Section("ads");
            if (id.empty()) id = section.Text("gameId", "");
            test = test || section.Flag("testMode", false);
        }
        ads->Initialize(id, test);
    } else {
        log::Warning(
            "AdManager: this build has no ad service; the continue offer cannot play videos");
    }
    // Runs without an ad service too, since OnClickWatchAd still needs the checkYourInternet popup
    // then.
    Scene& scene = gameObject().GetScene();
    scene.DontDestroyOnLoad(gameObject());
    if (Canvas* c = canvas.Get()) scene.DontDestroyOnLoad(c->gameObject());
}

void InitializeAdsScript::OnDestroy()
{
    if (_listening)
        if (AdsClient* ads = AdsClient::TryGet()) ads->RemoveListener(this);
    _listening = false;
    // A duplicate being destroyed fails this test and leaves the serving instance in place.
    if (_live.Get() == this) _live = nullptr;
}

// ============================================================================
// Service callbacks
// ============================================================================

void InitializeAdsScript::OnAdsReady(const std::string& /*placementId*/) {}

void InitializeAdsScript::OnAdsError(const std::string& message)
{
    // The outcome of a show comes through the finish callback; this is for the log only.
    log::Info("ads: {}", message);
}

void InitializeAdsScript::OnAdsStart(const std::string& /*placementId*/) {}

void InitializeAdsScript::OnAdsFinish(const std::string& /*placementId*/, ShowResult result)
{
    // Failed and Skipped leave boolAddLife as it is, so a video watched from the returning offer
    // can still pay.
    switch (result) {
        case ShowResult::Failed:
            SetActive(popUpAdFailedToLoad, true);
            return;
        case ShowResult::Skipped:
            ShowContinueOffer();
            return;
        case ShowResult::Finished:
            if (RunState::Get().boolAddLife && !InMenu()) {
                if (GameManager* game = GameManager::TryInstance()) {
                    game->SetLives(kLivesAfterVideo);
                    game->UnPause();
                }
            }
            // Cleared even when nothing was paid, so a second Finished cannot use the same
            // request.
            RunState::Get().boolAddLife = false;
            return;
    }
    // Any other value from the service changes nothing.
}

void InitializeAdsScript::OnClickWatchAd()
{
    AdsClient* ads = AdsClient::TryGet();
    if (ads && ads->IsReady(myPlacementId)) {
        ads->Show(myPlacementId);
        return;
    }
    SetActive(checkYourInternet, true);
}

void InitializeAdsScript::OnClickOKPopUpAdFailed()
{
    SetActive(checkYourInternet, false);
    SetActive(popUpAdFailedToLoad, false);
    if (!InMenu()) ShowContinueOffer();
}

void InitializeAdsScript::ShowContinueOffer()
{
    if (LevelManager* level = LevelManager::TryInstance()) SetActive(level->watchAdScreen, true);
}

}  // namespace nr
