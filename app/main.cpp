// ninerun: the game. Opens a window, or runs headless for tests, benchmarks and the bot.

#include <CLI/CLI.hpp>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/runtime.h"
#include "core/game_manager.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"

namespace {

struct Options
{
    bool headless = false;
    std::string scene = "Splash";
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<double> frameTime;
    uint64_t seed = 0;
    std::string prefs;
    std::string report;
    std::string screenshot;
    std::string window;
    bool fullscreen = false;
};

void WriteReport(const std::string& path, nr::Engine& engine, const Options& opt)
{
    nlohmann::json r;
    r["scene"] = engine.ActiveSceneName();
    r["frames"] = engine.Time().frameCount;
    r["gameSeconds"] = engine.Time().time;
    r["realSeconds"] = engine.Time().unscaledTime;
    r["seed"] = opt.seed;
    // A level's run, when the scene holds one; never creates a game manager just to report.
    if (const nr::GameManager* game = nr::GameManager::TryInstance()) {
        r["status"] = nr::ToString(game->Status);
        r["points"] = game->Points;
        r["lives"] = game->CurrentLives;
        r["deaths"] = game->LivesLost();
    }
    std::ofstream out(path);
    out << r.dump(2) << "\n";
    if (!out) nr::log::Error("could not write the report to {}", path);
}

double Now()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    CLI::App cli{"Nine Runs - an endless runner in nine levels"};
    cli.add_flag("--headless", opt.headless, "no window and no sound; frames run back to back");
    cli.add_option("--scene", opt.scene, "scene to start with (default: Splash)");
    cli.add_option("--frames", opt.frames, "stop after this many frames");
    cli.add_option("--seconds", opt.seconds, "stop after this many seconds of unscaled frame time");
    cli.add_option("--frame-time", opt.frameTime, "fixed frame time in seconds (headless default 1/60)");
    cli.add_option("--seed", opt.seed, "seed of the random numbers");
    cli.add_option("--prefs", opt.prefs, "stored-preferences database file");
    cli.add_option("--report", opt.report, "write a JSON summary here at exit");
    cli.add_option("--screenshot", opt.screenshot, "write the last frame here as PNG at exit");
    cli.add_option("--window", opt.window, "window size in pixels, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", opt.fullscreen, "fill the screen");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\n\n%s", e.what(), cli.help().c_str());
        return 2;
    }

    if (opt.headless) {
        // The offscreen driver still gives a GL context (software) for screenshots.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    nr::RuntimeDef def;
    def.headless = opt.headless;
    def.seed = opt.seed;
    def.prefsPath = opt.prefs;
    def.screenshotPath = opt.screenshot;
    def.fullscreen = opt.fullscreen;
    if (!opt.window.empty()) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(opt.window.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 16384 ||
            h > 16384) {
            std::fprintf(stderr, "ninerun: --window wants WIDTHxHEIGHT, e.g. 1280x720 (got '%s')\n",
                         opt.window.c_str());
            return 2;
        }
        def.windowWidth = w;
        def.windowHeight = h;
    }
    nr::Runtime runtime(def);
    nr::Engine& engine = runtime.GetEngine();

    std::string error;
    if (!engine.LoadSceneNow(opt.scene, error)) {
        std::fprintf(stderr, "ninerun: %s\n", error.c_str());
        return 2;
    }

    const float fixedFrame = static_cast<float>(opt.frameTime.value_or(1.0 / 60.0));
    const bool fixedTiming = opt.headless || opt.frameTime.has_value();
    double last = Now();
    while (!engine.QuitRequested()) {
        if (opt.frames && static_cast<long>(engine.Time().frameCount) >= *opt.frames) break;
        if (opt.seconds && engine.Time().unscaledTime + 1e-9 >= *opt.seconds) break;
        float dt = fixedFrame;
        if (!fixedTiming) {
            const double now = Now();
            dt = static_cast<float>(now - last);
            last = now;
        }
        runtime.Step(dt);
    }
    engine.NotifyApplicationQuit();
    if (!opt.report.empty()) WriteReport(opt.report, engine, opt);
    if (!opt.screenshot.empty()) {
        nr::Graphics* graphics = nr::Graphics::Get();
        if (!graphics || !graphics->SaveScreenshot(opt.screenshot)) {
            std::fprintf(stderr, "ninerun: could not write the screenshot %s\n", opt.screenshot.c_str());
            return 1;
        }
    }
    return 0;
}
