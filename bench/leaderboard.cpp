// What proving a run costs the leaderboard: a minute of the bot's play, recorded as the game
// records it, then replayed in this process (the replay alone: its cost per minute of play) and
// through the server's replay pool, one child process per run as the service verifies it (what
// one verified run costs a core, start-up included).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/bot.h"
#include "app/record_build.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "app/throw_away_prefs.h"
#include "bench/bench_support.h"
#include "server/replay_pool.h"
#include "server/replay_run.h"

namespace nr {
namespace {

// A scripted player plays a scene once in a headless runtime, and its text record is kept for the
// life of the process. Both benchmarks parse that record before their timed loops, so recording
// costs nothing in the results. Each iteration then replays the whole run and compares its outcome
// with the recorded one, ending the benchmark with an error on a mismatch.
constexpr double kPlaySeconds = 60;
constexpr float kFrameTime = 1.0f / 60.0f;

// The record text of a bot run of the scene, made once per scene.
const std::string& BotRecord(const char* scene)
{
    // Map nodes don't move when other scenes are added, so callers may hold the returned
    // reference.
    static std::map<std::string, std::string> made;
    if (const auto it = made.find(scene); it != made.end()) return it->second;
    // Set before the runtime exists, because SDL reads its driver names when it initialises.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ninerun-bench-" + std::string(scene) + ".rec"))
            .string();
    {
        ThrowAwayPrefs prefs("");
        RuntimeDef def = HeadlessRuntimeDef();
        def.prefsPath = prefs.Path();
        def.seed = 1;
        Runtime runtime(def);
        Engine& engine = runtime.GetEngine();
        std::string error;
        RecordWriter writer;
        const RecordHeader header{.scene = scene,
                                  .seed = def.seed,
                                  .frameTime = kFrameTime,
                                  .windowWidth = def.windowWidth,
                                  .windowHeight = def.windowHeight,
                                  .build = std::string(GameBuild()),
                                  .assets = AssetsFingerprint(DefaultAssetsDir())};
        // A failure leaves an empty string stored for the scene, and later calls return it without
        // trying again.
        if (!engine.LoadSceneNow(scene, error) || !writer.Open(path, header, error))
            return made[scene];
        InputFeed feed(engine);
        feed.SetWriter(&writer);
        AutoplayBot bot(BotDef{.seed = def.seed});
        // 60 s at 1/60 s is about 3600 frames; a run that ends sooner gives a shorter record.
        while (engine.Time().frameCount < kPlaySeconds / kFrameTime && !bot.GameOver()) {
            runtime.Step(kFrameTime);
            bot.Think(engine, feed);
        }
        // The outcome is taken before the quit notification, so quit handlers can't alter what is
        // recorded.
        writer.Finish(CurrentOutcome(engine), error);
        engine.NotifyApplicationQuit();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return made[scene] = text.str();
}

// Uses the frames really played, not the target: 1800 frames at 1/60 s give 0.5.
double PlayMinutes(const Recording& r)
{
    return static_cast<double>(r.outcome.frames) * r.header.frameTime / 60.0;
}

void BM_ReplayInProcess(benchmark::State& state, const char* scene)
{
    Recording recording;
    std::string error;
    if (!ParseRecording(BotRecord(scene), recording, error))
        return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        RecordOutcome outcome;
        if (!ReplayRecord(recording, DefaultAssetsDir(), outcome, error))
            return state.SkipWithError(error.c_str());
        if (!CompareOutcome(recording.outcome, outcome).empty())
            return state.SkipWithError("the replay ended differently");
    }
    state.counters["play_minutes"] = PlayMinutes(recording);
}

void BM_VerifyInChild(benchmark::State& state, const char* scene)
{
    Recording recording;
    std::string error;
    const std::string& record = BotRecord(scene);
    if (!ParseRecording(record, recording, error)) return state.SkipWithError(error.c_str());
    // One worker and a queue of one are enough, since each iteration waits for its result before
    // submitting the next.
    ReplayPool pool({.program = NR_LEADERBOARD_PATH,
                     .assetsDir = DefaultAssetsDir(),
                     .workers = 1,
                     .queueLimit = 1});
    for (auto _ : state) {
        const ReplayResult result = pool.Submit(record, 60)->get();
        if (!result.ran || !CompareOutcome(recording.outcome, result.outcome).empty())
            return state.SkipWithError(("not verified: " + result.error).c_str());
    }
    state.counters["play_minutes"] = PlayMinutes(recording);
    // A rate divides by elapsed time: 4 runs in 2 s report 2.
    state.counters["verified_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Timed(benchmark::internal::Benchmark* b)
{
    // Wall time is needed because a child's work doesn't show in this process's CPU time.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_ReplayInProcess, Meadow, "Meadow")->Apply(Timed);
BENCHMARK_CAPTURE(BM_ReplayInProcess, Drift, "Drift")->Apply(Timed);
BENCHMARK_CAPTURE(BM_VerifyInChild, Meadow, "Meadow")->Apply(Timed);
BENCHMARK_CAPTURE(BM_VerifyInChild, Drift, "Drift")->Apply(Timed);

}  // namespace
}  // namespace nr

BENCHMARK_MAIN();
