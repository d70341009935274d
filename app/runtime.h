#pragma once
// Puts an engine together for the game: modules, registered component types, settings and
// services. The executable, the tests and the benchmarks all start the game through this one
// place, so they run the same engine.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/engine_config.h"

union SDL_Event;

namespace nr {

class Assets;

// A tool over the game in a window (the inspector): it sees the platform's events before the
// game and decides how far each frame runs.
class RuntimeTool
{
public:
    virtual ~RuntimeTool() = default;
    // True when the tool keeps the event from the game.
    virtual bool TakeEvent(const SDL_Event& event) = 0;
    // The frame time the game runs this frame with; below 0 the game is held: drawn, not run.
    virtual float FrameTime(float unscaledDeltaTime) = 0;
};

using RuntimeDef = EngineConfig;

class Runtime
{
public:
    explicit Runtime(const RuntimeDef& def);
    ~Runtime();

    Engine& GetEngine() { return *engine_; }
    Assets& GetAssets() { return *assets_; }
    const RuntimeDef& Def() const { return def_; }

    // One frame: platform events first, then the engine's frame.
    void Step(float unscaledDeltaTime);
    // The tool that sees events first and paces the frames; null for none.
    void SetTool(RuntimeTool* tool) { tool_ = tool; }

private:
    // Drains SDL's event queue into the input module; quit and pause/resume go to the engine.
    void PumpPlatformEvents();
    void SetApplicationPaused(bool paused);

    RuntimeDef def_;
    std::unique_ptr<Engine> engine_;
    Assets* assets_ = nullptr;
    bool applicationPaused_ = false;
    RuntimeTool* tool_ = nullptr;
};

// The runtime, or null with "<program>: <reason>" printed to stderr when the settings file is
// malformed or holds a value of the wrong type or out of its range (the constructor throws
// LoadError then).
std::unique_ptr<Runtime> MakeRuntime(const RuntimeDef& def, const char* program);

// Registers every component type of the engine and the game with the registry; idempotent.
void RegisterAllComponents();

// The assets folder of this source tree, for tests and tools run from the build.
std::string DefaultAssetsDir();

}  // namespace nr
