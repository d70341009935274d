// Cost of one headless frame of a jumping level: three Jumpers from the character template on
// real 2D physics, the input manager polling the keys, a touch zone on a canvas, and the level
// manager. The keyboard presses and releases the main action in a rhythm, so the frames
// measured hold jumps, double jumps, early releases and landings. Reports time and heap
// allocations per frame in steady state (the goal is none) and the jumps made per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/runtime.h"
#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "engine/ui/ui_module.h"
#include "platform/game_event.h"

namespace nr {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

const char* kScene = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "InputManager", "components": [{"type": "InputManager"}]},
    {"name": "Start", "transform": {"position": [-4, 0.6, 0]}},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "StartingPosition": {"ref": "Start"},
        "PlayableCharacters": ["characters/Jumper", "characters/Jumper", "characters/Jumper"],
        "DistanceBetweenCharacters": 1.5, "IntroFadeDuration": 0,
        "DeathBounds": {"center": [0, 0, 0], "extents": [50, 50, 50]}}]},
    {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Zone", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
            {"type": "Image"}, {"type": "TouchZone"}]}]}]})";

// The keys of frame n of the rhythm: a long press, a short double tap, rest.
void Play(Input& input, uint64_t n)
{
    switch (n % 90) {
        case 0:
            input.ScriptButton("MainAction", true);
            break;
        case 24:
            input.ScriptButton("MainAction", false);
            break;
        case 40:
            input.ScriptButton("MainAction", true);
            break;
        case 43:
            input.ScriptButton("MainAction", false);
            break;
        case 50:
            input.ScriptButton("MainAction", true);
            break;
        case 52:
            input.ScriptButton("MainAction", false);
            break;
        default:
            break;
    }
}

void BM_JumpingLevelFrame(benchmark::State& state)
{
    log::SetLevel(LogLevel::Error);
    Runtime runtime(HeadlessRuntimeDef());
    runtime.GetAssets().AddInlineScene("JumpingLevel", kScene);
    if (!LoadScene(state, runtime, "JumpingLevel")) return;
    UiModule::Get().SetScreenSize({1280, 720});
    Input& input = Input::Get();
    uint64_t frame = 0;
    for (; frame < 900; ++frame) {  // steady state: every buffer has grown to its size
        Play(input, frame);
        runtime.Step(kFrameTime);
    }
    uint64_t jumps = 0;
    GameEventSubscription listening;
    listening.Listen([&jumps](const GameEvent& e) { jumps += e.EventName == "Jump"; });
    const AllocationCounter allocations;
    for (auto _ : state) {
        Play(input, frame++);
        runtime.Step(kFrameTime);
    }
    allocations.Report(state);
    state.counters["jumps_per_s"] = benchmark::Counter(static_cast<double>(jumps) / kFrameTime,
                                                       benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_JumpingLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace nr

BENCHMARK_MAIN();
