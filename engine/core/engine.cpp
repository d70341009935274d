/*
 * Drives a running game: one call to Frame advances the clocks, runs the fixed steps, behaviour
 * hooks and routines, draws, and then does the work that must wait until no hook is running.
 * Modules are called at set points between those passes, in the order they were added. A scene
 * asked for during play is only noted by name and loaded at the end of the frame, while
 * LoadSceneNow does the same work at once. A load builds the new objects beside the old and swaps
 * them only on success, then tells modules first and subscribers second.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace nr {

namespace {
Engine* g_current = nullptr;

// Ids come from one counter shared by the three listener lists, so an id matches in one list at
// most and an unknown id removes nothing.
template <class List>
void Erase(List& list, Subscription id)
{
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}
}  // namespace

Engine::Engine()
{
    assert(!g_current && "one engine at a time");
    g_current = this;
}

Engine::~Engine()
{
    // Objects go first, hooks included, while the modules they talk to still exist.
    scene_.Unload(/*includeSurvivors=*/true);
    for (auto& m : modules_)
        m->SceneUnloaded(*this);
    routines_.StopEverything();
    modules_.clear();
    g_current = nullptr;
}

Engine& Engine::Current()
{
    assert(g_current);
    return *g_current;
}

Engine* Engine::CurrentOrNull()
{
    return g_current;
}

// ============================================================================
// The frame
// ============================================================================

void Engine::Frame(float unscaledDeltaTime)
{
    FrameTime& t = time_;
    for (auto& m : modules_)
        m->BeginFrame(*this);

    // With the default maximum of 1/3 s, a 2 s stall counts as 0.333 s and a negative input as 0.
    // Even unscaledTime advances by the clamped value, so it falls behind the wall clock after a
    // stall.
    t.unscaledDeltaTime = std::clamp(unscaledDeltaTime, 0.0f, t.maximumDeltaTime);
    t.frameDeltaTime = t.unscaledDeltaTime * std::max(t.timeScale, 0.0f);
    t.deltaTime = t.frameDeltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.frameDeltaTime;
    ++t.frameCount;

    for (auto& m : modules_)
        m->UiEvents(*this);
    RunFixedSteps();
    // Needed even though the fixed steps run starts too: a short or paused frame may have no fixed
    // step at all.
    scene_.RunStarts();
    scene_.ForEachRunningBehaviour(kHookUpdate, [](Behaviour& b) { b.Update(); });
    // Routines resume between the two passes, so they see this frame's Update results and
    // LateUpdate sees theirs.
    routines_.ResumeDue();
    scene_.ForEachRunningBehaviour(kHookLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
    scene_.ForEachRunningBehaviour(kHookOnGUI, [](Behaviour& b) { b.OnGUI(); });
    for (auto& m : modules_)
        m->InterfacePass(*this);
    for (auto& m : modules_)
        m->Render(*this);
    EndOfFrame();
    for (auto& m : modules_)
        m->EndFrame(*this);
}

void Engine::Redraw()
{
    time_.unscaledDeltaTime = time_.frameDeltaTime = time_.deltaTime = 0;
    for (auto& m : modules_)
        m->Render(*this);
}

void Engine::RunFixedSteps()
{
    FrameTime& t = time_;
    if (t.timeScale <= 0 || t.fixedDeltaTime <= 0) return;
    // The remainder carries over: with 0.02 s steps, a 0.05 s frame runs two steps and leaves 0.01
    // s for the next frame.
    fixedAccumulator_ += t.frameDeltaTime;
    int steps = 0;
    // A hair of tolerance keeps float frame times from skipping a step now and then.
    while (fixedAccumulator_ + 1e-6 >= t.fixedDeltaTime) {
        // At the defaults a 1/3 s frame holds 16 steps; 8 run and the other 0.17 s or so is
        // dropped, so fixedTime then lags behind time.
        if (steps == t.maximumFixedStepsPerFrame) {
            fixedAccumulator_ = 0;  // too far behind: drop the rest rather than spiral
            break;
        }
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        // Code reading deltaTime in a fixed hook gets the step length; the frame's value is put
        // back after each step for Update and later passes.
        t.deltaTime = t.fixedDeltaTime;
        scene_.RunStarts();
        scene_.ForEachRunningBehaviour(kHookFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
        for (auto& m : modules_)
            m->FixedStep(*this, t.fixedDeltaTime);
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = false;
        t.deltaTime = t.frameDeltaTime;
    }
}

void Engine::EndOfFrame()
{
    scene_.FlushDestroyed();
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    // Emptied before the load, so a LoadScene call made by a listener during it stays pending for
    // the end of the next frame.
    pendingScene_.clear();
    std::string error;
    // A load asked for in play has no caller to tell: the log says why it failed.
    if (!LoadSceneNow(name, error)) log::Error("scene '{}' could not be loaded: {}", name, error);
}

// ============================================================================
// Scenes
// ============================================================================

void Engine::LoadScene(std::string name)
{
    // The last request in a frame wins, and an empty name cancels a pending one.
    pendingScene_ = std::move(name);
}

bool Engine::LoadSceneNow(std::string_view name, std::string& error)
{
    const std::string sceneName(name);
    if (!sceneSource_) {
        error = "no scene source is set";
    } else {
        // Build first: a scene that fails leaves the current one running.
        scene_.BeginBuild();
        bool built = false;
        try {
            built = sceneSource_(*this, sceneName, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (built) {
            // The new objects stay staged while the old ones go.
            scene_.Unload();
            for (auto& m : modules_)
                m->SceneUnloaded(*this);
            // Time left over from the old scene must not trigger a step in the new one.
            fixedAccumulator_ = 0;
            scene_.SetName(sceneName);
            scene_.EndBuild(true);
            log::Info("scene '{}' loaded", sceneName);
            for (auto& m : modules_)
                m->SceneLoaded(*this);
            // Iterates over a copy, so a callback may subscribe or unsubscribe; one removed midway
            // is still called this round.
            auto listeners = loadedListeners_;
            for (auto& [id, fn] : listeners)
                fn(sceneName);
            return true;
        }
        scene_.EndBuild(false);
    }
    auto listeners = failedListeners_;
    for (auto& [id, fn] : listeners)
        fn(sceneName, error);
    return false;
}

Subscription Engine::OnSceneLoaded(std::function<void(const std::string&)> fn)
{
    loadedListeners_.emplace_back(nextSubscription_, std::move(fn));
    return nextSubscription_++;
}

Subscription Engine::OnSceneLoadFailed(
    std::function<void(const std::string&, const std::string&)> fn)
{
    failedListeners_.emplace_back(nextSubscription_, std::move(fn));
    return nextSubscription_++;
}

Subscription Engine::OnApplicationPause(std::function<void(bool)> fn)
{
    pauseListeners_.emplace_back(nextSubscription_, std::move(fn));
    return nextSubscription_++;
}

void Engine::Unsubscribe(Subscription id)
{
    Erase(loadedListeners_, id);
    Erase(failedListeners_, id);
    Erase(pauseListeners_, id);
}

// ============================================================================
// Application
// ============================================================================

void Engine::NotifyApplicationQuit()
{
    scene_.ForEachRunningBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Engine::NotifyApplicationPause(bool paused)
{
    scene_.ForEachRunningBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
    auto listeners = pauseListeners_;
    for (auto& [id, fn] : listeners)
        fn(paused);
}

}  // namespace nr
