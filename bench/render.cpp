// Frame time at 1280x720 through the offscreen GL surface (on this machine, the software
// rasteriser): a frame that only clears and reads back, the demo scene, and every level played
// by the bot; each reports its ratio to the clear frame and the draw calls it takes.
// Run the clear frame first (the default order): the others report their ratio to it, in wall
// time and in the CPU time of the whole process (steadier on a busy machine).
// Only the frame is timed (game step, drawing, read-back); the bot's thinking is not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "engine/io/assets.h"
#include "engine/render/graphics.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int kFrames = 240;  // timed per benchmark

double g_clearSeconds = 0;
double g_clearCpuSeconds = 0;

// CPU time of every thread of the process (the rasteriser's workers too): on a busy machine
// the wall time of a frame waits for whichever worker was scheduled last, this does not.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct FrameCost
{
    double seconds = 0;     // wall time per frame
    double cpuSeconds = 0;  // process CPU time per frame
};

std::unique_ptr<nr::Runtime> MakeRuntime()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    nr::RuntimeDef def;
    def.headless = true;
    def.renderOffscreen = true;
    def.windowWidth = 1280;
    def.windowHeight = 720;
    def.seed = 3;
    def.prefsPath = ":memory:";
    return std::make_unique<nr::Runtime>(def);
}

bool Load(benchmark::State& state, nr::Runtime& runtime, const char* scene)
{
    if (!nr::Graphics::Get()->HasGpu()) {
        state.SkipWithError("no offscreen GL device");
        return false;
    }
    std::string error;
    if (runtime.GetEngine().LoadSceneNow(scene, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Steps frames and reads each back, as a screenshot of every frame would; a bot, when given,
// plays between the frames.
FrameCost RunFrames(benchmark::State& state, nr::Runtime& runtime, nr::AutoplayBot* bot = nullptr)
{
    nr::Graphics* g = nr::Graphics::Get();
    g->KeepFrames(true);
    nr::InputFeed feed(runtime.GetEngine());
    double cpu = 0;
    auto step = [&] {
        const double c0 = ProcessCpuSeconds();
        const auto t0 = clock_type::now();
        runtime.Step(1.0f / 60.0f);
        const double s = std::chrono::duration<double>(clock_type::now() - t0).count();
        cpu += ProcessCpuSeconds() - c0;
        if (bot) bot->Think(runtime.GetEngine(), feed);
        return s;
    };
    // Past the countdown (levels start a life after a few seconds), so the world scrolls.
    const int warmup = bot ? 240 : 10;
    for (int i = 0; i < warmup; ++i)
        step();
    cpu = 0;
    int64_t frames = 0;
    double drawCalls = 0, batches = 0, triangles = 0, seconds = 0;
    for (auto _ : state) {
        const double s = step();
        state.SetIterationTime(s);
        seconds += s;
        drawCalls += g->Stats().drawCalls;
        batches += g->Stats().worldBatches;
        triangles += g->Stats().triangles;
        ++frames;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["worldBatches"] = batches / n;
    state.counters["triangles"] = triangles / n;
    state.counters["renderers"] = g->Stats().renderers;
    state.counters["cpuMs"] = cpu / n * 1e3;
    return {seconds / n, cpu / n};
}

void ReportRatio(benchmark::State& state, const FrameCost& cost)
{
    if (g_clearSeconds > 0) state.counters["ratioToClear"] = cost.seconds / g_clearSeconds;
    if (g_clearCpuSeconds > 0)
        state.counters["cpuRatioToClear"] = cost.cpuSeconds / g_clearCpuSeconds;
}

void BM_ClearAndReadBack(benchmark::State& state)
{
    auto runtime = MakeRuntime();
    runtime->GetAssets().AddInlineScene("Clear",
                                        R"({"objects": [{"name": "Cam", "tag": "MainCamera",
        "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]}]})");
    if (!Load(state, *runtime, "Clear")) return;
    const FrameCost cost = RunFrames(state, *runtime);
    g_clearSeconds = cost.seconds;
    g_clearCpuSeconds = cost.cpuSeconds;
}

void BM_DemoFrame(benchmark::State& state)
{
    auto runtime = MakeRuntime();
    if (!Load(state, *runtime, "Demo")) return;
    ReportRatio(state, RunFrames(state, *runtime));
}

void BM_LevelFrame(benchmark::State& state, const char* scene)
{
    auto runtime = MakeRuntime();
    if (!Load(state, *runtime, scene)) return;
    nr::BotDef botDef;
    botDef.seed = 3;
    nr::AutoplayBot bot(botDef);
    ReportRatio(state, RunFrames(state, *runtime, &bot));
}

// Milliseconds of the frames themselves, over a fixed count of frames: each benchmark runs
// once (a level takes seconds to load and warm up) and every level is timed over the same
// stretch of play.
void Timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);
}

}  // namespace

BENCHMARK(BM_ClearAndReadBack)->Apply(Timed);
BENCHMARK(BM_DemoFrame)->Apply(Timed);
// The nine levels, in the order of the strip.
BENCHMARK_CAPTURE(BM_LevelFrame, Meadow, "Meadow")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Skyline, "Skyline")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Rozazo, "RozazoVuDirAdivezozo")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Lagoon, "Lagoon")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Cliffs, "Cliffs")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, RevOvirud, "RevOvirud")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Hills, "Hills")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Tower, "Tower")->Apply(Timed);
BENCHMARK_CAPTURE(BM_LevelFrame, Drift, "Drift")->Apply(Timed);
BENCHMARK_MAIN();
