#pragma once
// Rewarded videos. The game talks to an AdsClient: it adds a listener, initialises the service
// once, asks whether a placement is ready and shows it. The service's verdicts (ready, error,
// start, finish) may come from any thread; they are queued and handed to the listeners on the
// main thread at one fixed point of the frame (the interface-event step), never inside the
// call that caused them.
//
//   AdsClient* ads = AdsClient::TryGet();
//   ads->AddListener(this);
//   ads->Initialize(gameId, testMode);
//   if (ads->IsReady("rewardedVideo")) ads->Show("rewardedVideo");   // OnAdsFinish comes later
//
// The desktop client plays a short in-game "video" (a countdown with a skip control); its
// fill and failure behaviour come from the "ads" section of the settings.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace nr {

// Numbered as the ad service numbers them.
enum class ShowResult : int32_t
{
    Failed = 0,
    Skipped = 1,
    Finished = 2
};

class AdsListener
{
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdsClient
{
public:
    virtual ~AdsClient() = default;

    // The current engine's client, or null when the engine has no ads module.
    static AdsClient* TryGet();

    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    // Asynchronous: returns at once; the verdict arrives through OnAdsFinish.
    virtual void Show(std::string_view placementId) = 0;
    // Once a frame on the main thread, for clients that run something in the game.
    virtual void Tick(float /*unscaledDeltaTime*/) {}

    // A listener must be removed before it goes away.
    void AddListener(AdsListener* listener);
    void RemoveListener(AdsListener* listener);

    // ---- Reporting, from any thread
    void PostReady(std::string placementId);
    void PostError(std::string message);
    void PostStart(std::string placementId);
    // Takes a raw service value so that numbers outside the three known ones reach the game.
    void PostFinish(std::string placementId, int32_t result);

    // Hands everything queued so far to the listeners (main thread).
    void DeliverQueued();

private:
    enum class Kind : uint8_t
    {
        Ready,
        Error,
        Start,
        Finish
    };
    struct Callback
    {
        Kind kind = Kind::Ready;
        std::string text;
        int32_t result = 0;
    };
    void Post(Callback callback);

    std::mutex queueMutex_;
    std::vector<Callback> queue_;
    std::vector<Callback> delivering_;  // reused so delivery does not allocate
    std::vector<AdsListener*> listeners_;
};

// Settings of the desktop client ("ads" → "desktop" in settings.json).
struct DesktopAdsDef
{
    bool videosReady = true;          // false: every placement reports not ready
    float readyAfterSeconds = 0.5f;   // after initialising, before the first video is ready
    bool failWhileShowing = false;    // true: each video fails part way through
    float videoSeconds = 5;           // length of a video
    float skippableAfterSeconds = 1;  // the skip control appears after this long
};

// Plays a full-screen stand-in video on a canvas of its own above everything else.
class DesktopAdsClient : public AdsClient
{
public:
    explicit DesktopAdsClient(DesktopAdsDef def = {});
    ~DesktopAdsClient() override;

    void Initialize(std::string_view gameId, bool testMode) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId) override;
    void Tick(float unscaledDeltaTime) override;

    // The skip control (also what a tap on it does).
    void Skip();
    bool IsShowing() const { return showing_; }
    const DesktopAdsDef& Def() const { return def_; }

private:
    void BuildOverlay();
    void End(ShowResult result);

    DesktopAdsDef def_;
    bool initialized_ = false;
    bool testMode_ = false;
    bool readyReported_ = false;
    bool showing_ = false;
    float sinceInit_ = 0;
    float shown_ = 0;
    int shownSeconds_ = -1;
    std::string placement_;
    Ref<GameObject> overlay_;
    Ref<GameObject> skip_;
    Ref<Component> countdown_;  // the countdown label
};

// Owns the engine's client and delivers its callbacks once a frame.
class AdsModule : public EngineModule
{
public:
    explicit AdsModule(std::unique_ptr<AdsClient> client);
    AdsClient& Client() { return *client_; }
    // Swaps in another client (tests use scripted ones).
    void SetClient(std::unique_ptr<AdsClient> client) { client_ = std::move(client); }

    void UiEvents(Engine& engine) override;

private:
    std::unique_ptr<AdsClient> client_;
};

DesktopAdsDef DesktopAdsDefFromSettings(const nlohmann::json& ads);
// Adds the module with the desktop client configured from the settings.
AdsModule& InstallAds(Engine& engine);

}  // namespace nr
