#pragma once
// Scene loading by name through the loading screen.
//
//   SceneLoader::Load("Meadow");         // loading screen first, then the level
//   SceneLoader::LoadDirect("LevelSelection");
//
// A name with no scene behind it is refused before anything changes: the player stays where
// they are and the log says why. A scene that exists but fails to build while the loading
// screen shows sends the player back to FallbackScene, or to the scene the load started from,
// so nobody is left on the loading screen. The loading scene itself (LoadingScreen.json) holds
// a LoadingScreen component that shows the progress and moves on when its time is up; when that
// scene is missing or broken the target is loaded directly.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"

namespace nr {

class SceneLoader : public EngineModule
{
public:
    static constexpr std::string_view kLoadingSceneName = "LoadingScreen";

    explicit SceneLoader(Engine& engine);
    ~SceneLoader() override;

    // ---- The current engine's loader
    static SceneLoader* TryGet();
    // Through the loading screen. False, with the reason logged, when the scene does not exist.
    static bool Load(std::string_view sceneName);
    // At the end of this frame, without the loading screen; false when the scene does not exist.
    static bool LoadDirect(std::string_view sceneName);
    static const std::string& ActiveSceneName();
    // Called with the scene's name after each successful load (also of the loading screen).
    static Subscription OnSceneLoaded(std::function<void(const std::string&)> fn);

    // ---- This loader
    bool Request(std::string_view sceneName);
    // The scene the loading screen is heading for; "" when no load is under way.
    const std::string& Target() const { return target_; }
    // The message of the last load that was refused or failed; "" when none failed yet.
    const std::string& LastError() const { return lastError_; }
    // Where the player goes when the target fails to build; "" for the scene they came from.
    std::string FallbackScene;
    // The loading screen is done showing: load the target now (at the end of this frame).
    void Proceed();

private:
    bool Exists(std::string_view sceneName) const;
    void Refuse(std::string message);
    void TargetLoaded(const std::string& name);
    void SceneFailed(const std::string& name, const std::string& error);

    Engine& engine_;
    std::string target_;
    std::string origin_;
    std::string lastError_;
    bool proceeding_ = false;
    Subscription loadedSubscription_ = 0;
    Subscription failedSubscription_ = 0;
};

// The behaviour of the loading scene: fills a progress display over at least
// MinimumDisplayTime seconds of real time (the game may be paused when a load starts), then
// hands over to the loader. The bar is any object whose width grows with the progress: its
// local scale x goes from 0 to its scale in the scene (on the interface, give it a pivot at its
// left edge); the label, when set, reads "Loading… NN%".
class LoadingScreen : public Behaviour
{
    NR_COMPONENT(LoadingScreen, Behaviour)
public:
    float MinimumDisplayTime = 0.75f;
    Ref<GameObject> ProgressBar;
    Ref<Text> ProgressLabel;

    static void Describe(Fields<LoadingScreen>& f)
    {
        f.Add("MinimumDisplayTime", &LoadingScreen::MinimumDisplayTime);
        f.Add("ProgressBar", &LoadingScreen::ProgressBar);
        f.Add("ProgressLabel", &LoadingScreen::ProgressLabel);
    }

    // From 0 when the screen appears to 1 when the target is loaded.
    float Progress() const { return progress_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Show();

    float elapsed_ = 0;
    float progress_ = 0;
    float barScaleX_ = 1;
    int shownPercent_ = -1;
    bool handedOver_ = false;
};

SceneLoader& InstallSceneLoader(Engine& engine);

}  // namespace nr
