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

#include <time.h>
#include <unistd.h>

#include "app/bot.h"
#include "app/command_line.h"
#include "app/frame_times.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/render/graphics.h"

namespace nr {

// ============================================================================
// The bench
// ============================================================================

namespace {

double Percentile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty()) return 0;
    const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

// CPU time of every thread of the process: the software rasteriser draws on worker threads.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

RuntimeDef RenderRuntimeDef(const BenchDef& def, const std::string& prefsPath)
{
    RuntimeDef rdef;
    rdef.headless = true;
    rdef.seed = def.seed;
    rdef.prefsPath = prefsPath;
    rdef.assetsDir = def.assetsDir;
    rdef.renderOffscreen = def.render;
    rdef.windowWidth = def.width;
    rdef.windowHeight = def.height;
    return rdef;
}

// Every frame is read back, as a screenshot of each frame would be: the read-back waits for the
// rasteriser, so the frame's time is the time it took to draw. False without a GL device.
bool DrawEveryFrame()
{
    Graphics* g = Graphics::Get();
    if (!g || !g->HasGpu()) {
        std::fprintf(stderr, "ninerun bench: --render needs an offscreen GL device\n");
        return false;
    }
    g->KeepFrames(true);
    return true;
}

// A frame that only clears and reads back at the bench's size: the floor a level's frame is
// measured against.
bool TimeClearFrames(const BenchDef& def, const std::string& prefsPath, uint64_t frames,
                     RenderFigures& out)
{
    std::unique_ptr<Runtime> made = MakeRuntime(RenderRuntimeDef(def, prefsPath), "ninerun bench");
    if (!made) return false;
    made->GetAssets().AddInlineScene("BenchClear", R"({"objects": [{"name": "Camera",
        "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera"}]}]})");
    std::string error;
    if (!made->GetEngine().LoadSceneNow("BenchClear", error)) {
        std::fprintf(stderr, "ninerun bench: %s\n", error.c_str());
        return false;
    }
    if (!DrawEveryFrame()) return false;
    const float dt = static_cast<float>(def.frameTime);
    for (int i = 0; i < 10; ++i)
        made->Step(dt);
    std::vector<double> micros;
    micros.reserve(frames);
    const double cpu0 = ProcessCpuSeconds();
    for (uint64_t n = 0; n < frames; ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        made->Step(dt);
        micros.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e6);
    }
    out.clearCpuMicros = (ProcessCpuSeconds() - cpu0) / static_cast<double>(frames) * 1e6;
    std::sort(micros.begin(), micros.end());
    out.clearP50Micros = Percentile(micros, 0.50);
    out.clearP99Micros = Percentile(micros, 0.99);
    return true;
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
    if (f.render) {
        const RenderFigures& r = *f.render;
        j["render"] = {
            {"frameMicros", {{"p50", r.frameP50Micros}, {"p99", r.frameP99Micros}}},
            {"clearMicros", {{"p50", r.clearP50Micros}, {"p99", r.clearP99Micros}}},
            {"ratioP50", r.clearP50Micros > 0 ? r.frameP50Micros / r.clearP50Micros : 0},
            {"cpuMicrosPerFrame", {{"frame", r.frameCpuMicros}, {"clear", r.clearCpuMicros}}},
            {"drawCalls", r.drawCalls},
            {"triangles", r.triangles},
            {"renderers", r.renderers}};
    }
    return j;
}

int RunBench(const BenchDef& def)
{
    if (!(def.seconds > 0) || def.seconds > 24 * 3600) {
        return UsageError("bench: --seconds must be above 0 and at most a day");
    }
    if (!(def.frameTime >= 1e-4 && def.frameTime <= 1.0 / 3.0)) {
        return UsageError("bench: --frame-time must be from 0.0001 to 1/3 s");
    }
    log::Info("assets: {}", def.assetsDir);
    using clock = std::chrono::steady_clock;
    ThrowAwayPrefs prefs(def.prefsPath);
    const uint64_t frames = static_cast<uint64_t>(std::ceil(def.seconds / def.frameTime - 1e-9));
    const uint64_t warmup = static_cast<uint64_t>(std::ceil(1.0 / def.frameTime - 1e-9));
    RenderFigures render;
    if (def.render && !TimeClearFrames(def, prefs.Path(), std::min<uint64_t>(frames, 600), render))
        return 1;
    const auto started = clock::now();
    std::unique_ptr<Runtime> made =
        MakeRuntime(RenderRuntimeDef(def, prefs.Path()), "ninerun bench");
    if (!made) return 2;
    Runtime& runtime = *made;
    Engine& engine = runtime.GetEngine();
    std::string error;
    if (!engine.LoadSceneNow(def.scene, error)) {
        std::fprintf(stderr, "ninerun bench: %s\n", error.c_str());
        return 2;
    }
    if (def.render && !DrawEveryFrame()) return 1;

    BotDef botDef;
    botDef.seed = def.seed;
    AutoplayBot bot(botDef);
    InputFeed feed(engine);
    const float dt = static_cast<float>(def.frameTime);
    FrameTimes times, botTimes;
    if (!times.Reserve(frames) || !botTimes.Reserve(frames)) {
        std::fprintf(stderr, "ninerun bench: not enough memory for the frame times\n");
        return 1;
    }

    double busySeconds = 0;
    double coldStartSeconds = 0;
    uint64_t allocationsBefore = 0;
    double cpuBefore = 0;
    const double fixedBefore = engine.Time().fixedTime;
    for (uint64_t n = 0; n < frames && !engine.QuitRequested(); ++n) {
        if (n == warmup) {
            allocationsBefore = heap::Allocations();
            cpuBefore = ProcessCpuSeconds();
        }
        const auto t0 = clock::now();
        runtime.Step(dt);
        const auto t1 = clock::now();
        if (def.render && n >= warmup) {
            const RenderStats& drawn = Graphics::Get()->Stats();
            render.drawCalls += drawn.drawCalls;
            render.triangles += drawn.triangles;
            render.renderers += drawn.renderers;
            // The bot's thinking is not the frame's.
            cpuBefore -= ProcessCpuSeconds();
        }
        bot.Think(engine, feed);
        const auto t2 = clock::now();
        if (def.render && n >= warmup) cpuBefore += ProcessCpuSeconds();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        if (n == 0) coldStartSeconds = std::chrono::duration<double>(t1 - started).count();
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
    bot.UpdateSummary(engine);

    BenchFigures f;
    f.frames = micros.size();
    f.measuredFrames = f.frames > warmup ? f.frames - warmup : 0;
    f.allocations = f.measuredFrames ? heap::Allocations() - allocationsBefore : 0;
    f.allocationsPerFrame = f.measuredFrames ? static_cast<double>(f.allocations) /
                                                   static_cast<double>(f.measuredFrames)
                                             : 0;
    const double steps =
        std::round((engine.Time().fixedTime - fixedBefore) / engine.Time().fixedDeltaTime);
    f.fixedStepsPerSecond = busySeconds > 0 ? steps / busySeconds : 0;
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    f.p50Micros = Percentile(sorted, 0.50);
    f.p99Micros = Percentile(sorted, 0.99);
    f.maxMicros = sorted.empty() ? 0 : sorted.back();
    f.maxAfterFirstMicros =
        micros.size() > 1 ? *std::max_element(micros.begin() + 1, micros.end()) : 0;
    f.coldStartMillis = coldStartSeconds * 1e3;
    std::vector<double> botMicros = botTimes.Micros();
    std::sort(botMicros.begin(), botMicros.end());
    f.botP50Micros = Percentile(botMicros, 0.50);
    f.botP99Micros = Percentile(botMicros, 0.99);
    f.botMaxMicros = botMicros.empty() ? 0 : botMicros.back();
    if (def.render && f.measuredFrames > 0) {
        const double n = static_cast<double>(f.measuredFrames);
        render.frameP50Micros = f.p50Micros;
        render.frameP99Micros = f.p99Micros;
        render.frameCpuMicros = (ProcessCpuSeconds() - cpuBefore) / n * 1e6;
        render.drawCalls /= n;
        render.triangles /= n;
        render.renderers /= n;
        f.render = render;
    }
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
    if (f.render) {
        const RenderFigures& r = *f.render;
        std::printf("drawn at %dx%d (us, frame with read-back): p50 %.1f  p99 %.1f\n", def.width,
                    def.height, r.frameP50Micros, r.frameP99Micros);
        std::printf("clear and read-back (us): p50 %.1f  p99 %.1f  ratio p50 %.2f\n",
                    r.clearP50Micros, r.clearP99Micros,
                    r.clearP50Micros > 0 ? r.frameP50Micros / r.clearP50Micros : 0);
        std::printf("CPU per frame (us, whole process): frame %.1f  clear %.1f\n", r.frameCpuMicros,
                    r.clearCpuMicros);
        std::printf("per frame: %.0f draw calls, %.0f triangles, %.0f renderers\n", r.drawCalls,
                    r.triangles, r.renderers);
    }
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
