#pragma once
// The engine context: the scene, the clocks, the routines, random numbers, the modules
// (input, physics, rendering, audio, services) and the frame that runs them in order.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_config.h"
#include "engine/core/frame_time.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace nr {

class Engine;

// A subsystem that takes part in the frame. Every hook is optional.
class EngineModule
{
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame(Engine&) {}               // input state for this frame
    virtual void UiEvents(Engine&) {}                 // pointer and submit events
    virtual void FixedStep(Engine&, float /*dt*/) {}  // after the behaviours' fixed hooks
    virtual void InterfacePass(Engine&) {}
    virtual void Render(Engine&) {}
    virtual void EndFrame(Engine&) {}
    virtual void SceneUnloaded(Engine&) {}  // old scene gone, new one not built yet
    virtual void SceneLoaded(Engine&) {}    // new scene built, before its first frame
};

// Builds a scene by name into the engine's scene (inside a build batch). On failure returns
// false and explains in error.
using SceneSource = std::function<bool(Engine&, std::string_view name, std::string& error)>;

using Subscription = uint32_t;

class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; one at a time.
    static Engine& Current();
    static Engine* CurrentOrNull();

    Scene& GetScene() { return scene_; }
    FrameTime& Time() { return time_; }
    Scheduler& Routines() { return routines_; }
    Random& Rng() { return random_; }
    LayerTable& Layers() { return layers_; }

    // Folder that holds scenes/, templates/, sprites/, sounds/ and settings.json.
    std::string assetsDir = "assets";
    EngineConfig config;

    // ---- Modules
    template <class T>
    T& AddModule(std::unique_ptr<T> module)
    {
        T& ref = *module;
        modules_.push_back(std::move(module));
        return ref;
    }
    template <class T>
    T* GetModule() const
    {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // ---- The frame
    void Frame(float unscaledDeltaTime);
    // Draws the scene as it stands without running it: no time passes and no behaviour hook
    // runs, so a game held by a tool still shows, with whatever the tool changed.
    void Redraw();

    // ---- Scenes
    void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    // Loads at the end of this frame. If the new scene cannot be built the current one stays.
    void LoadScene(std::string name);
    bool IsLoadPending() const { return !pendingScene_.empty(); }
    // Loads right away (start-up, tests). False with the reason when it cannot be built; the
    // reason is the caller's to show (a load asked for by LoadScene is logged).
    bool LoadSceneNow(std::string_view name, std::string& error);
    const std::string& ActiveSceneName() const { return scene_.Name(); }
    Subscription OnSceneLoaded(std::function<void(const std::string&)> fn);
    Subscription OnSceneLoadFailed(std::function<void(const std::string&, const std::string&)> fn);
    void Unsubscribe(Subscription id);

    // ---- Application
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // The application is about to close: every behaviour hears it once.
    void NotifyApplicationQuit();
    // The window lost focus or the app went to the background (true), or came back (false).
    void NotifyApplicationPause(bool paused);
    Subscription OnApplicationPause(std::function<void(bool)> fn);

private:
    void RunFixedSteps();
    void EndOfFrame();

    Scene scene_;
    FrameTime time_;
    Scheduler routines_{time_};
    Random random_;
    LayerTable layers_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    SceneSource sceneSource_;
    std::string pendingScene_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;

    Subscription nextSubscription_ = 1;
    std::vector<std::pair<Subscription, std::function<void(const std::string&)>>> loadedListeners_;
    std::vector<
        std::pair<Subscription, std::function<void(const std::string&, const std::string&)>>>
        failedListeners_;
    std::vector<std::pair<Subscription, std::function<void(bool)>>> pauseListeners_;
};

// Short forms for game code.
inline FrameTime& Time()
{
    return Engine::Current().Time();
}
inline Random& Rng()
{
    return Engine::Current().Rng();
}
inline Scene& CurrentScene()
{
    return Engine::Current().GetScene();
}

}  // namespace nr
