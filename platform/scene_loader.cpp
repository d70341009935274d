/*
 * Takes the player from one scene to another by way of a loading screen. Request stores the
 * destination in target_ and loads the loading scene; its LoadingScreen component fills the bar,
 * then calls Proceed, which loads the target. The engine's loaded and failed events end the trip
 * or send the player back. proceeding_ tells whether the target's own load has already been asked
 * for.
 */
#include "platform/scene_loader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/strings.h"

namespace nr {

// ============================================================================
// SceneLoader
// ============================================================================

SceneLoader::SceneLoader(Engine& engine) : engine_(engine)
{
    // Both callbacks capture this, so the destructor has to unsubscribe them before the loader is
    // gone.
    loadedSubscription_ =
        engine_.OnSceneLoaded([this](const std::string& name) { TargetLoaded(name); });
    failedSubscription_ = engine_.OnSceneLoadFailed(
        [this](const std::string& name, const std::string& error) { SceneFailed(name, error); });
}

SceneLoader::~SceneLoader()
{
    engine_.Unsubscribe(loadedSubscription_);
    engine_.Unsubscribe(failedSubscription_);
}

SceneLoader* SceneLoader::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<SceneLoader>() : nullptr;
}

bool SceneLoader::Load(std::string_view sceneName)
{
    if (SceneLoader* loader = TryGet()) return loader->Request(sceneName);
    log::Error("cannot load scene '{}': no scene loader", sceneName);
    return false;
}

bool SceneLoader::LoadDirect(std::string_view sceneName)
{
    SceneLoader* loader = TryGet();
    if (!loader) {
        log::Error("cannot load scene '{}': no scene loader", sceneName);
        return false;
    }
    if (!loader->Exists(sceneName)) {
        loader->Refuse(fmt::format("there is no scene named '{}'", sceneName));
        return false;
    }
    // Drops any trip under way; with no target, SceneFailed ignores a failure of this direct load.
    loader->target_.clear();
    loader->engine_.LoadScene(std::string(sceneName));
    return true;
}

const std::string& SceneLoader::ActiveSceneName()
{
    return Engine::Current().ActiveSceneName();
}

Subscription SceneLoader::OnSceneLoaded(std::function<void(const std::string&)> fn)
{
    return Engine::Current().OnSceneLoaded(std::move(fn));
}

bool SceneLoader::Exists(std::string_view sceneName) const
{
    // Without an Assets module no scene counts as existing, so every request is refused.
    const Assets* assets = engine_.GetModule<Assets>();
    return assets && !sceneName.empty() && assets->SceneExists(sceneName);
}

void SceneLoader::Refuse(std::string message)
{
    log::Error("scene loader: {}; staying in '{}'", message, engine_.ActiveSceneName());
    lastError_ = std::move(message);
}

bool SceneLoader::Request(std::string_view sceneName)
{
    // Checked here, before the loading screen: once it shows there is no way back but a load.
    if (!Exists(sceneName)) {
        Refuse(fmt::format("there is no scene named '{}'", sceneName));
        return false;
    }
    if (sceneName == kLoadingSceneName) {
        Refuse("the loading screen is not a destination");
        return false;
    }
    const bool onLoadingScreen = engine_.ActiveSceneName() == kLoadingSceneName;
    // A request made from the loading screen keeps the earlier origin_, so going back never means
    // going back to the loading screen.
    if (!onLoadingScreen) origin_ = engine_.ActiveSceneName();
    target_ = std::string(sceneName);

    if (!Exists(kLoadingSceneName)) {
        log::Warning("scene loader: no loading screen scene; loading '{}' directly", target_);
        proceeding_ = true;
        engine_.LoadScene(target_);
        return true;
    }
    // Before the hand-over, Proceed will pick up the new target_ by itself. After it,
    // LoadingScreen does not call Proceed again, so the load has to be asked for here.
    if (onLoadingScreen) {
        // Already showing: a new destination replaces the old one.
        if (proceeding_) engine_.LoadScene(target_);
        return true;
    }
    // Must be false before the loading screen runs, since Proceed does nothing while it is true.
    proceeding_ = false;
    engine_.LoadScene(std::string(kLoadingSceneName));
    return true;
}

void SceneLoader::Proceed()
{
    if (proceeding_) return;
    // Happens when the loading scene was opened without a request.
    if (target_.empty()) {
        if (!FallbackScene.empty() && Exists(FallbackScene)) {
            log::Warning("scene loader: the loading screen has no destination; going to '{}'",
                         FallbackScene);
            engine_.LoadScene(FallbackScene);
        } else {
            log::Error("scene loader: the loading screen has no destination");
        }
        return;
    }
    proceeding_ = true;
    engine_.LoadScene(target_);
}

void SceneLoader::TargetLoaded(const std::string& name)
{
    // The loading screen's own arrival is only the halfway point, so target_ has to survive it.
    if (name == kLoadingSceneName) return;
    // The destination, or a direct load that overtook it: either way the trip is over.
    target_.clear();
    proceeding_ = false;
}

void SceneLoader::SceneFailed(const std::string& name, const std::string& error)
{
    if (target_.empty()) return;
    if (name == kLoadingSceneName) {
        log::Error("scene loader: the loading screen cannot be shown; loading '{}' directly",
                   target_);
        // No loading screen will call Proceed for this trip, so it counts as handed over already.
        proceeding_ = true;
        engine_.LoadScene(target_);
        return;
    }
    // A late failure of a destination that has since been replaced must not end the current trip.
    if (name != target_) return;
    lastError_ = fmt::format("scene '{}' could not be loaded: {}", name, error);
    target_.clear();
    proceeding_ = false;
    if (engine_.ActiveSceneName() != kLoadingSceneName) return;  // the engine kept a working scene

    std::string back;
    // The scene that just failed is never chosen as the way back. target_ is already empty by now,
    // so if the way back fails too, SceneFailed returns early instead of trying again and again.
    if (!FallbackScene.empty() && FallbackScene != name && Exists(FallbackScene))
        back = FallbackScene;
    else if (!origin_.empty() && origin_ != name && Exists(origin_))
        back = origin_;
    if (back.empty()) {
        log::Error("scene loader: '{}' failed and there is no scene to go back to", name);
        return;
    }
    log::Error("scene loader: '{}' failed; going back to '{}'", name, back);
    engine_.LoadScene(back);
}

// The engine owns the loader from here on, and TryGet finds it through the engine's modules.
SceneLoader& InstallSceneLoader(Engine& engine)
{
    return engine.AddModule(std::make_unique<SceneLoader>(engine));
}

// ============================================================================
// LoadingScreen
// ============================================================================

void LoadingScreen::Awake()
{
    // The bar's full width has to be read before Show, which scales it to 0 at the start.
    if (GameObject* bar = ProgressBar.Get()) barScaleX_ = bar->transform().LocalScale().x;
    Show();
}

void LoadingScreen::Start()
{
    elapsed_ = 0;
}

void LoadingScreen::Update()
{
    if (handedOver_) return;
    elapsed_ += Time().unscaledDeltaTime;
    // With 0.75 seconds to fill, 0.3 elapsed gives 0.4. A minimum of zero or less counts as full
    // at the first update and avoids the division.
    progress_ = MinimumDisplayTime > 0 ? std::min(elapsed_ / MinimumDisplayTime, 1.0f) : 1.0f;
    Show();
    if (progress_ < 1) return;
    // Drawn full this frame; the destination is built at its end.
    handedOver_ = true;
    if (SceneLoader* loader = SceneLoader::TryGet())
        loader->Proceed();
    else
        log::Error("loading screen: no scene loader to hand over to");
}

void LoadingScreen::Show()
{
    if (GameObject* bar = ProgressBar.Get()) {
        Vec3 scale = bar->transform().LocalScale();
        scale.x = barScaleX_ * progress_;
        bar->transform().SetLocalScale(scale);
    }
    // Rounds to the nearest whole number: 0.994 shows 99, 0.996 already shows 100.
    const int percent = static_cast<int>(progress_ * 100.0f + 0.5f);
    // The label is formatted only when the number changes; starting at -1 lets the first 0
    // through.
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    if (Text* label = ProgressLabel.Get())
        label->text = Strings::Get().Format("loading.progress", percent);
}

}  // namespace nr
