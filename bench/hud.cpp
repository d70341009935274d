// Cost of one headless frame of a level with the full HUD and the ad object: the live score
// text, the hearts, the countdown label and the interface pass; and the same frame while the
// desktop stand-in video plays over the paused game, and the level frame with 40 and with 1000
// lives. Reports time per frame and heap
// allocations per frame in steady state (the goal is none).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/runtime.h"
#include "bench/bench_support.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "engine/core/log.h"
#include "frontend/initialize_ads_script.h"
#include "platform/ads_client.h"
#include "platform/prefs.h"

namespace nr {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

void RunFrames(benchmark::State& state, bool video, int lives = 0)
{
    log::SetLevel(LogLevel::Warning);
    Runtime runtime(HeadlessRuntimeDef());
    if (!LoadScene(state, runtime, "HudPreview")) return;
    if (lives > 0) {
        GameManager& game = GameManager::Instance();
        game.TotalLives = lives;
        game.SetLives(lives - 1);  // one heart empty, the rest full
    }
    // Past the countdown and the fade-in; buffers grown.
    for (int i = 0; i < 300; ++i)
        runtime.Step(kFrameTime);
    if (video) {
        // A long video, so that it is still playing when the timing ends.
        runtime.GetEngine().GetModule<AdsModule>()->SetClient(std::make_unique<DesktopAdsClient>(
            DesktopAdsDef{.readyAfterSeconds = 0, .videoSeconds = 1e6f}));
        AdsClient& ads = runtime.GetEngine().GetModule<AdsModule>()->Client();
        ads.Initialize("bench", true);
        runtime.Step(kFrameTime);
        GameManager::Instance().Pause();
        ads.Show("rewardedVideo");
        for (int i = 0; i < 120; ++i)
            runtime.Step(kFrameTime);
    }

    const AllocationCounter allocations;
    for (auto _ : state)
        runtime.Step(kFrameTime);
    allocations.Report(state);
    if (const GameManager* game = GameManager::TryInstance())
        state.counters["points"] = game->Points;
}

void BM_HudLevelFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_HudVideoFrame(benchmark::State& state)
{
    RunFrames(state, true);
}

// A level with many lives: what the hearts cost a frame in which none is lost.
void BM_HudHeartsFrame(benchmark::State& state)
{
    RunFrames(state, false, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_HudLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HudHeartsFrame)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HudVideoFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace nr

BENCHMARK_MAIN();
