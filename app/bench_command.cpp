/*
 * Plays one scene headless for a set number of frames and turns the clock readings into figures, a
 * printed summary and, if asked for, a JSON report. Each pass steps the runtime and then lets the
 * bot think, so a press made in one pass can first act in the next step. Samples are gathered in
 * frame order and sorted only in copies afterwards. The exit code is 2 for a bad setting or a
 * runtime or scene that cannot start, 1 when memory or the report file fails, and 0 otherwise.
 */
#include "app/bench_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include <unistd.h>

#include "app/bot.h"
#include "app/frame_times.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "engine/core/log.h"

namespace nr {

// ============================================================================
// The bench
// ============================================================================

namespace {

// Nearest rank on a list that must already be sorted: with 5 samples and q 0.50, ceil(2.5) is 3,
// so index 2, the middle one, is returned. The result is a measured sample, not a blend of two; an
// empty list gives 0.
double Percentile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty()) return 0;
    const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

nlohmann::json BenchFiguresJson(const BenchFigures& f)
{
    nlohmann::json j;
    j["frames"] = f.frames;
    j["frameMicros"] = {{"p50", f.p50Micros},
                        {"p99", f.p99Micros},
                        {"max", f.maxMicros},
                        {"maxAfterFirst", f.maxAfterFirstMicros}};
    j["botMicros"] = {{"p50", f.botP50Micros}, {"p99", f.botP99Micros}, {"max", f.botMaxMicros}};
    j["coldStartMillis"] = f.coldStartMillis;
    j["fixedStepsPerSecond"] = f.fixedStepsPerSecond;
    j["allocationsPerFrame"] = f.allocationsPerFrame;
    j["allocations"] = f.allocations;
    j["measuredFrames"] = f.measuredFrames;
    j["status"] = f.status;
    j["points"] = f.points;
    j["playSeconds"] = f.playSeconds;
    return j;
}

int RunBench(const BenchDef& def)
{
    // This test and the next are written as negations so that NaN, which fails every comparison,
    // is refused too.
    if (!(def.seconds > 0) || def.seconds > 24 * 3600) {
        std::fprintf(stderr, "ninerun bench: --seconds must be above 0 and at most a day\n");
        return 2;
    }
    if (!(def.frameTime >= 1e-4 && def.frameTime <= 1.0 / 3.0)) {
        std::fprintf(stderr, "ninerun bench: --frame-time must be from 0.0001 to 1/3 s\n");
        return 2;
    }
    using clock = std::chrono::steady_clock;
    // The clock starts before the prefs and the runtime are made, so the cold start covers setup,
    // the scene load and the first step.
    const auto started = clock::now();
    // Declared before the runtime and so destroyed after it: the prefs object outlives the runtime
    // that was given its path.
    ThrowAwayPrefs prefs(def.prefsPath);
    RuntimeDef rdef;
    rdef.headless = true;
    rdef.seed = def.seed;
    rdef.prefsPath = prefs.Path();
    rdef.assetsDir = def.assetsDir;
    std::unique_ptr<Runtime> made = MakeRuntime(rdef, "ninerun bench");
    if (!made) return 2;
    Runtime& runtime = *made;
    Engine& engine = runtime.GetEngine();
    std::string error;
    if (!engine.LoadSceneNow(def.scene, error)) {
        std::fprintf(stderr, "ninerun bench: %s\n", error.c_str());
        return 2;
    }

    BotDef botDef;
    botDef.seed = def.seed;
    AutoplayBot bot(botDef);
    InputFeed feed(engine);
    const float dt = static_cast<float>(def.frameTime);
    // 10 s at 1/60 s is 600 frames. The division can land a hair above a whole number, where ceil
    // would add a frame; taking off 1e-9 prevents that. A real part of a frame still rounds up: 1
    // s at 0.3 s is 4 frames.
    const uint64_t frames = static_cast<uint64_t>(std::ceil(def.seconds / def.frameTime - 1e-9));
    const uint64_t warmup = static_cast<uint64_t>(std::ceil(1.0 / def.frameTime - 1e-9));
    FrameTimes times, botTimes;
    // Room is asked for before the timed loop. The longest run at the shortest frame time needs
    // about 864 million samples in each list, so a refusal has to be handled.
    if (!times.Reserve(frames) || !botTimes.Reserve(frames)) {
        std::fprintf(stderr, "ninerun bench: not enough memory for the frame times\n");
        return 1;
    }

    double busySeconds = 0;
    double coldStartSeconds = 0;
    uint64_t allocationsBefore = 0;
    // Read after the scene has loaded, so fixed time already on the clock is not counted as steps
    // of the loop.
    const double fixedBefore = engine.Time().fixedTime;
    for (uint64_t n = 0; n < frames && !engine.QuitRequested(); ++n) {
        if (n == warmup) {
            // Read before the first measured step: at 1/60 s the warm-up is 60 frames, so this
            // happens at n = 60 and a run of 600 frames leaves 540 measured.
            allocationsBefore = heap::Allocations();
        }
        const auto t0 = clock::now();
        runtime.Step(dt);
        const auto t1 = clock::now();
        bot.Think(engine, feed);
        const auto t2 = clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        if (n == 0) coldStartSeconds = std::chrono::duration<double>(t1 - started).count();
        // Only the game step adds to busySeconds; with the bot's time in it, a slower brain would
        // lower the fixed-step rate.
        busySeconds += s;
        if (!times.Add(s * 1e6) ||
            !botTimes.Add(std::chrono::duration<double>(t2 - t1).count() * 1e6)) {
            std::fprintf(stderr,
                         "ninerun bench: out of memory for the frame times after %zu frames\n",
                         times.Micros().size());
            return 1;
        }
    }
    const std::vector<double>& micros = times.Micros();
    // Think refreshes the summary before the brain acts, so this last call picks up what the final
    // Think counted.
    bot.UpdateSummary(engine);

    BenchFigures f;
    f.frames = micros.size();
    // A run no longer than the warm-up never takes the allocation baseline, so its allocation
    // figures are 0. The count comes from the samples, as a quit request can end the loop early.
    f.measuredFrames = f.frames > warmup ? f.frames - warmup : 0;
    f.allocations = f.measuredFrames ? heap::Allocations() - allocationsBefore : 0;
    f.allocationsPerFrame = f.measuredFrames ? static_cast<double>(f.allocations) /
                                                   static_cast<double>(f.measuredFrames)
                                             : 0;
    // Rounded because the quotient can miss a whole number by a rounding error. For example, 10 s
    // of 0.02 s steps are 500 steps; done in 0.25 s of busy time, they make 2000 a second.
    const double steps =
        std::round((engine.Time().fixedTime - fixedBefore) / engine.Time().fixedDeltaTime);
    f.fixedStepsPerSecond = busySeconds > 0 ? steps / busySeconds : 0;
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    f.p50Micros = Percentile(sorted, 0.50);
    f.p99Micros = Percentile(sorted, 0.99);
    f.maxMicros = sorted.empty() ? 0 : sorted.back();
    // This needs frame order, so it reads micros: in the sorted copy the first frame could be
    // anywhere.
    f.maxAfterFirstMicros =
        micros.size() > 1 ? *std::max_element(micros.begin() + 1, micros.end()) : 0;
    f.coldStartMillis = coldStartSeconds * 1e3;
    std::vector<double> botMicros = botTimes.Micros();
    std::sort(botMicros.begin(), botMicros.end());
    f.botP50Micros = Percentile(botMicros, 0.50);
    f.botP99Micros = Percentile(botMicros, 0.99);
    f.botMaxMicros = botMicros.empty() ? 0 : botMicros.back();
    const BotSummary& s = bot.Summary();
    f.status = s.status;
    f.points = s.points;
    f.playSeconds = s.playSeconds;

    std::printf("bench %s: %llu frames of %.4f s (%.1f s), bot playing\n", def.scene.c_str(),
                static_cast<unsigned long long>(f.frames), def.frameTime,
                static_cast<double>(f.frames) * def.frameTime);
    std::printf(
        "frame time (us, game step): p50 %.1f  p99 %.1f  max %.1f  max after the first %.1f\n",
        f.p50Micros, f.p99Micros, f.maxMicros, f.maxAfterFirstMicros);
    std::printf("bot (us, apart): p50 %.1f  p99 %.1f  max %.1f\n", f.botP50Micros, f.botP99Micros,
                f.botMaxMicros);
    std::printf("cold start to the first frame: %.1f ms\n", f.coldStartMillis);
    std::printf("fixed steps per second: %.0f\n", f.fixedStepsPerSecond);
    std::printf("heap allocations per frame after the first second: %.3f (%llu in %llu frames)\n",
                f.allocationsPerFrame, static_cast<unsigned long long>(f.allocations),
                static_cast<unsigned long long>(f.measuredFrames));
    std::printf("run: status %s, points %.0f, %.1f s of play, %d lives lost\n",
                f.status.empty() ? "-" : f.status.c_str(), f.points,
                static_cast<double>(f.playSeconds), s.livesLost);

    if (!def.reportPath.empty()) {
        nlohmann::json r;
        r["scene"] = def.scene;
        r["seed"] = def.seed;
        r["frameTime"] = def.frameTime;
        r["bench"] = BenchFiguresJson(f);
        std::ofstream out(def.reportPath);
        out << r.dump(2) << "\n";
        // Closing flushes what is still buffered, so the test below catches a failed write as well
        // as a file that did not open.
        out.close();
        if (!out) {
            std::fprintf(stderr, "ninerun bench: could not write the report to %s\n",
                         def.reportPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace nr
