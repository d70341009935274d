// Cost of one headless frame of the engine core: 500 behaviours, each with a per-frame hook
// and a routine that waits a tenth of a second in a loop; and the same with a level's game
// manager, level manager and HUD running a live score. Reports time per frame and heap
// allocations per frame in steady state (the goal is none).

#include <benchmark/benchmark.h>

#include "engine/core/heap_counter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runtime.h"
#include "bench/bench_support.h"
#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"

namespace nr {
namespace {

uint64_t g_wakes = 0;  // routine resumptions, all tickers together

// A behaviour that does a little every frame and runs a routine on its own clock.
class Ticker : public Behaviour
{
    NR_COMPONENT(Ticker, Behaviour)
public:
    uint64_t frames = 0;
    uint64_t wakes = 0;

    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++frames; }

private:
    Routine Tick()
    {
        for (;;) {
            ++wakes;
            ++g_wakes;
            co_await Seconds(0.1);
        }
    }
};

constexpr int kBehaviours = 500;
constexpr float kFrameTime = 1.0f / 60.0f;

std::string SceneJson(bool withLevel)
{
    std::string json = R"({"objects": [)";
    if (withLevel) {
        json += R"(
        {"name": "GameManager", "components": [{"type": "GameManager",
            "multiplier": {"ref": "HUD/Multiplier"}}]},
        {"name": "HUD", "components": [{"type": "Canvas"},
            {"type": "GUIManager", "PointsText": {"ref": "HUD/Points"}}],
         "children": [
            {"name": "Points", "components": [{"type": "RectTransform", "sizeDelta": [300, 40]},
                {"type": "Text", "fontSize": 28}]},
            {"name": "Multiplier", "components": [{"type": "RectTransform", "sizeDelta": [80, 40]},
                {"type": "Text", "fontSize": 28}]}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "PointsPerSecond": 20,
            "RecycleBounds": {"center": [0, 0, 0], "extents": [30, 15, 10]}}]},)";
    }
    for (int i = 0; i < kBehaviours; ++i) {
        if (i) json += ",";
        json += R"({"name": "T)" + std::to_string(i) + R"(", "components": [{"type": "Ticker"}]})";
    }
    return json + "]}";
}

void RunFrames(benchmark::State& state, bool withLevel)
{
    log::SetLevel(LogLevel::Warning);
    ComponentRegistry::Global().Add<Ticker>();
    Runtime runtime(HeadlessRuntimeDef());
    runtime.GetAssets().AddInlineScene("CoreFrame", SceneJson(withLevel));
    if (!LoadScene(state, runtime, "CoreFrame")) return;
    // Steady state: starts done, every routine through a few waits, buffers grown.
    for (int i = 0; i < 120; ++i)
        runtime.Step(kFrameTime);

    const uint64_t wakesBefore = g_wakes;
    const AllocationCounter allocations;
    for (auto _ : state)
        runtime.Step(kFrameTime);
    allocations.Report(state);
    state.counters["wakes_per_frame"] = benchmark::Counter(
        static_cast<double>(g_wakes - wakesBefore), benchmark::Counter::kAvgIterations);
    state.counters["behaviours"] = kBehaviours;
    if (withLevel) {
        if (const GameManager* game = GameManager::TryInstance())
            state.counters["points"] = game->Points;  // proof that the score ran
    }
}

void BM_CoreFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_LevelFrame(benchmark::State& state)
{
    RunFrames(state, true);
}

BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace nr

BENCHMARK_MAIN();
