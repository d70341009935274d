// Frame time of the demo scene at 1280x720 through the offscreen GL surface, against a frame
// that only clears and reads back at the same size; and the draw calls a frame takes.
// Run the two in this order (the default): the demo reports its ratio to the clear frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/io/assets.h"
#include "engine/render/graphics.h"

namespace {

double g_clearSeconds = 0;

std::unique_ptr<nr::Runtime> MakeRuntime()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    nr::RuntimeDef def;
    def.headless = true;
    def.renderOffscreen = true;
    def.windowWidth = 1280;
    def.windowHeight = 720;
    def.prefsPath = "/tmp/ninerun-bench-render.db";
    return std::make_unique<nr::Runtime>(def);
}

// Steps frames and reads each back, as a screenshot run does; seconds per frame.
double RunFrames(benchmark::State& state, nr::Runtime& runtime)
{
    nr::Graphics* g = nr::Graphics::Get();
    g->KeepFrames(true);
    for (int i = 0; i < 10; ++i)
        runtime.Step(1.0f / 60.0f);  // warm caches and textures
    int64_t frames = 0;
    double drawCalls = 0, batches = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
        drawCalls += g->Stats().drawCalls;
        batches += g->Stats().worldBatches;
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["worldBatches"] = batches / n;
    state.counters["renderers"] = g->Stats().renderers;
    return seconds / n;
}

void BM_ClearAndReadBack(benchmark::State& state)
{
    auto runtime = MakeRuntime();
    if (!nr::Graphics::Get()->HasGpu()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    runtime->GetAssets().AddInlineScene("Clear",
                                        R"({"objects": [{"name": "Cam", "tag": "MainCamera",
        "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]}]})");
    std::string error;
    if (!runtime->GetEngine().LoadSceneNow("Clear", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_clearSeconds = RunFrames(state, *runtime);
}

void BM_DemoFrame(benchmark::State& state)
{
    auto runtime = MakeRuntime();
    if (!nr::Graphics::Get()->HasGpu()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    std::string error;
    if (!runtime->GetEngine().LoadSceneNow("Demo", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double seconds = RunFrames(state, *runtime);
    if (g_clearSeconds > 0) state.counters["ratioToClear"] = seconds / g_clearSeconds;
}

}  // namespace

BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
