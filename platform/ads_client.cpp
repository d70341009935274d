/*
 * Carries reports of a video service to its listeners and supplies a desktop client that plays a
 * timed overlay in place of a real video. Reports from whatever thread go through Post into queue_
 * under a mutex; the module's UiEvents hands them out on the main thread and then ticks the
 * client. In the desktop client, Show builds the overlay and starts the clock, Tick advances it,
 * and End tears the overlay down and posts the result. Its timings come from the settings when the
 * module is installed.
 */
#include "platform/ads_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace nr {

// ============================================================================
// Listeners and the callback queue
// ============================================================================

AdsClient* AdsClient::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    AdsModule* module = engine ? engine->GetModule<AdsModule>() : nullptr;
    return module ? &module->Client() : nullptr;
}

void AdsClient::AddListener(AdsListener* listener)
{
    if (!listener) return;
    // A second registration is ignored, otherwise the listener would get the same callback twice.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void AdsClient::RemoveListener(AdsListener* listener)
{
    // Nulled rather than erased: a listener may leave while a callback is being delivered.
    std::replace(listeners_.begin(), listeners_.end(), listener,
                 static_cast<AdsListener*>(nullptr));
}

void AdsClient::Post(Callback callback)
{
    // The mutex guards queue_ alone. listeners_ and delivering_ are used without a lock and belong
    // to the main thread.
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(callback));
}

void AdsClient::PostReady(std::string placementId)
{
    Post({Kind::Ready, std::move(placementId), 0});
}

void AdsClient::PostError(std::string message)
{
    Post({Kind::Error, std::move(message), 0});
}

void AdsClient::PostStart(std::string placementId)
{
    Post({Kind::Start, std::move(placementId), 0});
}

void AdsClient::PostFinish(std::string placementId, int32_t result)
{
    Post({Kind::Finish, std::move(placementId), result});
}

void AdsClient::DeliverQueued()
{
    {
        // The lock covers just the swap. A listener may call Show, which posts again, and locking
        // this non-recursive mutex twice on one thread would hang. The swap also relies on
        // delivering_ being empty, which the clear at the end provides.
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) return;
        delivering_.swap(queue_);
    }
    // Callbacks posted while these are delivered wait for the next frame.
    for (const Callback& c : delivering_) {
        // Goes by index and asks for the size again at each step, because a listener may add
        // another during the call and make the vector reallocate. The newcomer is then also given
        // the callback in progress.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            AdsListener* l = listeners_[i];
            if (!l) continue;
            switch (c.kind) {
                case Kind::Ready:
                    l->OnAdsReady(c.text);
                    break;
                case Kind::Error:
                    l->OnAdsError(c.text);
                    break;
                case Kind::Start:
                    l->OnAdsStart(c.text);
                    break;
                case Kind::Finish:
                    // The enum has a fixed int32_t base, so a raw value such as 7 passes through
                    // the cast unchanged. Listeners have to cope with values outside the named
                    // ones.
                    l->OnAdsFinish(c.text, static_cast<ShowResult>(c.result));
                    break;
            }
        }
    }
    delivering_.clear();
    // Drops the slots RemoveListener nulled, now that no loop is walking the list. A call with an
    // empty queue returns earlier and leaves them for the next delivery.
    std::erase(listeners_, nullptr);
}

// ============================================================================
// Desktop client: a stand-in video on its own canvas
// ============================================================================

namespace {
constexpr Color kBackdrop{0.05f, 0.07f, 0.12f, 0.97f};
constexpr Color kAccent{0.23f, 0.51f, 0.96f, 1};
constexpr Color kLight{0.93f, 0.95f, 1, 1};
constexpr Color kMuted{0.62f, 0.67f, 0.78f, 1};

GameObject& AddRectObject(GameObject& parent, std::string name)
{
    GameObject& o = parent.GetScene().CreateObject(std::move(name), &parent.transform());
    o.AddComponent<RectTransform>();
    return o;
}

// Labels take no pointer hits, so a tap on the text goes to the graphic behind it.
Text& AddLabel(GameObject& o, std::string text, float size, Color color)
{
    Text& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}
}  // namespace

DesktopAdsClient::DesktopAdsClient(DesktopAdsDef def) : def_(def) {}

DesktopAdsClient::~DesktopAdsClient() = default;

void DesktopAdsClient::Initialize(std::string_view gameId, bool testMode)
{
    // Only the first call counts; a later one with another game id or test mode changes nothing.
    if (initialized_) return;
    initialized_ = true;
    testMode_ = testMode;
    log::Info("ads: desktop client for game '{}'{}", gameId, testMode ? " (test mode)" : "");
}

bool DesktopAdsClient::IsReady(std::string_view /*placementId*/) const
{
    // The placement plays no part, so all placements become ready together. With readyAfterSeconds
    // at 0.5, that is once the ticks since Initialize add up to half a second, and not while a
    // video is running.
    return initialized_ && def_.videosReady && !showing_ && sinceInit_ >= def_.readyAfterSeconds;
}

void DesktopAdsClient::Show(std::string_view placementId)
{
    // Copied, since the finish is posted long after the caller's view may have ended.
    placement_.assign(placementId);
    if (!IsReady(placementId)) {
        // A refused request still gets its verdict through the queue, so the listener sees
        // OnAdsFinish with Failed and no OnAdsStart before it.
        PostFinish(placement_, static_cast<int32_t>(ShowResult::Failed));
        return;
    }
    showing_ = true;
    shown_ = 0;
    // No countdown value equals -1, so the first tick is sure to write the label.
    shownSeconds_ = -1;
    BuildOverlay();
    PostStart(placement_);
}

void DesktopAdsClient::Skip()
{
    // Uses the same threshold that makes the control visible, so a call from elsewhere cannot end
    // the video sooner than a tap could.
    if (!showing_ || shown_ < def_.skippableAfterSeconds) return;
    End(ShowResult::Skipped);
}

void DesktopAdsClient::Tick(float unscaledDeltaTime)
{
    if (!initialized_) return;
    sinceInit_ += unscaledDeltaTime;
    // Announced a single time per client. After a video ends, IsReady is what tells that another
    // can be shown.
    if (!readyReported_ && IsReady(placement_)) {
        readyReported_ = true;
        PostReady("rewardedVideo");
    }
    if (!showing_) return;
    shown_ += unscaledDeltaTime;
    // With the default 5 seconds this strikes at 2.5. It is tested before the normal end, so one
    // long frame that passes the whole length still counts as a failure. The error is posted first
    // and reaches listeners ahead of the Failed result.
    if (def_.failWhileShowing && shown_ >= def_.videoSeconds * 0.5f) {
        PostError("the video stopped playing");
        End(ShowResult::Failed);
        return;
    }
    if (shown_ >= def_.videoSeconds) {
        End(ShowResult::Finished);
        return;
    }
    // Rounded up and reached only while time remains, so the label runs from 5 down to 1 and does
    // not show 0: at 4.2 of 5 seconds, 0.8 becomes 1.
    const int left = static_cast<int>(std::ceil(def_.videoSeconds - shown_));
    if (left != shownSeconds_) {
        shownSeconds_ = left;
        if (auto* label = countdown_ ? countdown_->As<Text>() : nullptr) {
            // Written into the label's own string: once a second, without a new allocation.
            char buffer[64];
            label->text.assign(buffer, Strings::Get().FormatTo(buffer, sizeof buffer,
                                                               "ads.video.countdown", left));
        }
    }
    // Switches the control on and then leaves it alone, so SetActive is not called again on later
    // frames.
    if (GameObject* skip = skip_.Get(); skip && !skip->ActiveSelf())
        skip->SetActive(shown_ >= def_.skippableAfterSeconds);
}

void DesktopAdsClient::End(ShowResult result)
{
    // The common end of a finished, failed or skipped video. From here IsReady can hold again, and
    // the posted result reaches listeners at the next delivery.
    showing_ = false;
    if (GameObject* overlay = overlay_.Get()) overlay->GetScene().Destroy(*overlay);
    overlay_ = nullptr;
    skip_ = nullptr;
    countdown_ = nullptr;
    PostFinish(placement_, static_cast<int32_t>(result));
}

void DesktopAdsClient::BuildOverlay()
{
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine no overlay is made, yet the video still runs to its end: Tick and End
    // check their references before using them.
    if (!engine) return;
    Scene& scene = engine->GetScene();
    GameObject& root = scene.CreateObject("RewardedVideo");
    // Keeps the overlay through a scene change during the video; End is what removes it.
    scene.DontDestroyOnLoad(root);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 1000;  // above every game canvas
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
    // The sizes and positions below are in units of this 1920 by 1080 reference, not in window
    // pixels.
    scaler.referenceResolution = {1920, 1080};
    overlay_ = &root;

    GameObject& backdrop = AddRectObject(root, "Backdrop");
    backdrop.GetComponent<RectTransform>()->Stretch();
    backdrop.AddComponent<UiImage>().color = kBackdrop;  // swallows taps meant for the game

    GameObject& screen = AddRectObject(root, "Screen");
    RectTransform& screenRect = *screen.GetComponent<RectTransform>();
    screenRect.sizeDelta = {1100, 620};
    screenRect.anchoredPosition = {0, 40};
    UiImage& screenImage = screen.AddComponent<UiImage>();
    screenImage.color = {0.11f, 0.14f, 0.22f, 1};
    screenImage.cornerRadius = 28;

    GameObject& title = AddRectObject(screen, "Title");
    title.GetComponent<RectTransform>()->anchoredPosition = {0, 120};
    title.GetComponent<RectTransform>()->sizeDelta = {1000, 120};
    AddLabel(title, Tr(testMode_ ? "ads.video.test" : "ads.video.rewarded"), 72, kLight).fontStyle =
        FontStyle::Bold;

    GameObject& sub = AddRectObject(screen, "Subtitle");
    sub.GetComponent<RectTransform>()->anchoredPosition = {0, 20};
    sub.GetComponent<RectTransform>()->sizeDelta = {1000, 60};
    AddLabel(sub, Tr("ads.video.subtitle"), 38, kMuted);

    GameObject& count = AddRectObject(screen, "Countdown");
    count.GetComponent<RectTransform>()->anchoredPosition = {0, -120};
    count.GetComponent<RectTransform>()->sizeDelta = {1000, 90};
    // Left empty here; the first Tick fills in the seconds.
    countdown_ = &AddLabel(count, "", 56, kAccent);

    GameObject& skip = AddRectObject(root, "Skip");
    RectTransform& skipRect = *skip.GetComponent<RectTransform>();
    // Anchors and pivot share the corner {1, 0}, so {-60, 60} is the gap between the control's own
    // corner and the canvas corner, whatever the canvas size.
    skipRect.anchorMin = skipRect.anchorMax = {1, 0};
    skipRect.pivot = {1, 0};
    skipRect.anchoredPosition = {-60, 60};
    skipRect.sizeDelta = {300, 100};
    UiImage& skipImage = skip.AddComponent<UiImage>();
    skipImage.color = {0.23f, 0.27f, 0.36f, 1};
    skipImage.cornerRadius = 20;
    AddLabel(skip, Tr("ads.video.skip"), 40, kLight).fontStyle = FontStyle::Bold;
    skip.AddComponent<Button>().onClick.AddListener([this] { Skip(); });
    // Visible at once only when the threshold is 0 or less; with the default of 1 second, Tick
    // reveals it later.
    skip.SetActive(def_.skippableAfterSeconds <= 0);
    skip_ = &skip;
}

// ============================================================================
// Module
// ============================================================================

AdsModule::AdsModule(std::unique_ptr<AdsClient> client) : client_(std::move(client)) {}

void AdsModule::UiEvents(Engine& engine)
{
    if (!client_) return;
    // Verdicts of the last frame first; what this frame's tick reports waits a frame.
    client_->DeliverQueued();
    // Unscaled time keeps the countdown running while the game's own time is slowed or stopped.
    client_->Tick(engine.Time().unscaledDeltaTime);
}

DesktopAdsDef DesktopAdsDefFromSettings(const nlohmann::json& ads)
{
    // The struct's initial values double as the fallbacks below, so a missing key keeps its
    // default and the defaults live in one place. Nothing here catches what the reader throws, so
    // an error goes on through InstallAds to its caller.
    DesktopAdsDef def;
    const SettingsReader section(&ads, "/ads", "settings.json");
    section.Text("gameId", "");  // read by the ads script; checked here, at start-up
    section.Flag("testMode", false);
    const SettingsReader desktop = section.Section("desktop");
    def.videosReady = desktop.Flag("videosReady", def.videosReady);
    def.readyAfterSeconds = desktop.Float("readyAfterSeconds", def.readyAfterSeconds, 0, 600);
    def.failWhileShowing = desktop.Flag("failWhileShowing", def.failWhileShowing);
    def.videoSeconds = desktop.Float("videoSeconds", def.videoSeconds, 0, 600);
    def.skippableAfterSeconds =
        desktop.Float("skippableAfterSeconds", def.skippableAfterSeconds, 0, 600);
    return def;
}

AdsModule& InstallAds(Engine& engine)
{
    DesktopAdsDef def;
    if (Assets* assets = engine.GetModule<Assets>()) {
        const nlohmann::json& settings = assets->Settings();
        // Both tests are needed: settings is const, and operator[] on a const JSON value must not
        // be used with a missing key. Without Assets or an "ads" section the client runs on the
        // defaults.
        if (settings.is_object() && settings.contains("ads"))
            def = DesktopAdsDefFromSettings(settings["ads"]);
    }
    return engine.AddModule(std::make_unique<AdsModule>(std::make_unique<DesktopAdsClient>(def)));
}

}  // namespace nr
