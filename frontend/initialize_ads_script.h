#pragma once
// The bridge to the rewarded-video service, on the "AdManager" object: it initialises the
// service once, shows a video when the continue offer asks for one, and turns the verdict into
// game actions (three lives and the run resumed, the offer again, or a popup). The object and
// the canvas of its popups outlive scene loads, so one serves every level.

#include <string>

#include "core/rewarded_offer.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/canvas.h"
#include "platform/ads_client.h"

namespace nr {

class GameObject;

class InitializeAdsScript : public RewardedVideoOffer, public AdsListener
{
    NR_COMPONENT(InitializeAdsScript, RewardedVideoOffer)
public:
    std::string gameId;  // empty: the identifier from the settings ("ads" → "gameId")
    std::string myPlacementId = "rewardedVideo";
    bool testMode = false;  // also on when the settings ask for test mode
    Ref<GameObject> popUpAdFailedToLoad;
    Ref<GameObject> checkYourInternet;
    Ref<Canvas> canvas;

    static constexpr const char* kMenuScene = "LevelSelection";
    static constexpr int32_t kLivesAfterVideo = 3;

    static void Describe(Fields<InitializeAdsScript>& f)
    {
        f.Add("gameId", &InitializeAdsScript::gameId);
        f.Add("myPlacementId", &InitializeAdsScript::myPlacementId);
        f.Add("testMode", &InitializeAdsScript::testMode);
        f.Add("popUpAdFailedToLoad", &InitializeAdsScript::popUpAdFailedToLoad);
        f.Add("checkYourInternet", &InitializeAdsScript::checkYourInternet);
        f.Add("canvas", &InitializeAdsScript::canvas);
    }

    // ---- Service callbacks, in order
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ShowResult result) override;
    void OnClickWatchAd() override;

    void OnClickOKPopUpAdFailed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void ShowContinueOffer();
    bool _listening = false;
    static inline Ref<InitializeAdsScript> _live;  // the one that serves the application
};

}  // namespace nr
