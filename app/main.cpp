// ninerun: the game. Opens a window, or runs headless for tests, benchmarks and the bot.

#include <SDL.h>
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/assets_lookup.h"
#include "app/attract_mode.h"
#ifdef NR_BENCH
#include "app/bench_command.h"
#endif
#include "app/bot.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "app/throw_away_prefs.h"
#include "core/game_manager.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "platform/host.h"
#include "platform/prefs.h"
#ifdef NR_INSPECTOR
#include "inspector/inspector.h"
#endif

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
    bool bot = false;
    std::string record;
    std::string replay;
    std::string assets;
    bool watch = false;
};

// The end of a run as a record keeps it.
nr::RecordOutcome CurrentOutcome(nr::Engine& engine)
{
    nr::RecordOutcome o;
    o.present = true;
    o.frames = engine.Time().frameCount;
    if (const nr::GameManager* game = nr::GameManager::TryInstance()) {
        o.points = game->Points;
        o.status = nr::ToString(game->Status);
        o.lives = game->CurrentLives;
    }
    o.stateHash = nr::RunStateHash(engine, o.points);
    return o;
}

nlohmann::json BotSummaryJson(const nr::BotSummary& s)
{
    nlohmann::json actions = nlohmann::json::object();
    for (const nr::BotAction& a : s.actions)
        actions[a.name] = a.count;
    return {{"scene", s.scene},
            {"brain", s.brain},
            {"frames", s.frames},
            {"gameSeconds", s.gameSeconds},
            {"playSeconds", s.playSeconds},
            {"firstLifeSeconds", s.firstLifeSeconds},
            {"points", s.points},
            {"livesLost", s.livesLost},
            {"multiplier", s.multiplier},
            {"actions", actions},
            {"status", s.status},
            {"gameOver", s.gameOver}};
}

// " 12 jumps, 3 flaps" for the log line.
std::string ActionsText(const nr::BotSummary& s)
{
    std::string text;
    for (const nr::BotAction& a : s.actions)
        text += fmt::format("{} {} {}", text.empty() ? "" : ",", a.count, a.name);
    return text;
}

// The summary of the run so far: what --report writes and what the host is handed.
nlohmann::json RunReport(nr::Engine& engine, const Options& opt, const nlohmann::json& extra)
{
    nlohmann::json r = extra.is_object() ? extra : nlohmann::json::object();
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
    if (const nr::Prefs* prefs = nr::Prefs::TryGet())
        r["totalPoints"] = prefs->GetFloat("TotalPoints");
    return r;
}

// False, with the reason printed, when the report could not be written whole.
bool WriteReport(const std::string& path, const nlohmann::json& r)
{
    std::ofstream out(path);
    out << r.dump(2) << "\n";
    out.close();  // a full device shows only when the last bytes go out
    if (out) return true;
    std::fprintf(stderr, "ninerun: could not write the report to %s\n", path.c_str());
    return false;
}

// ============================================================================
// Options checking
// ============================================================================
// CLI11 reads each option's type; these say which values make sense, so a typo is an error
// with exit 2 instead of a run that never ends (nan, inf), runs nothing (negative frames) or
// quietly wraps (a negative seed).

constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;
constexpr long kMaxRunFrames = 1'000'000'000;

// For unsigned options: CLI11 would wrap "-1" to the largest value.
const CLI::Validator kNotNegative(
    [](std::string& text) {
        return text.find('-') == std::string::npos ? std::string()
                                                   : std::string("must not be negative");
    },
    "NOT NEGATIVE");

// "" when the run's options can be used, else what is wrong with them.
std::string CheckRunOptions(const Options& opt)
{
    if (opt.frames && (*opt.frames < 1 || *opt.frames > kMaxRunFrames))
        return fmt::format("--frames must be a whole number from 1 to {}", kMaxRunFrames);
    if (opt.seconds &&
        !(std::isfinite(*opt.seconds) && *opt.seconds > 0 && *opt.seconds <= kMaxRunSeconds))
        return fmt::format("--seconds must be above 0 and at most {:.0f} (a week)", kMaxRunSeconds);
    if (opt.frameTime && !(*opt.frameTime >= 1e-4 && *opt.frameTime <= 1.0 / 3.0))
        return "--frame-time must be from 0.0001 to 1/3 s";
    return {};
}

// ============================================================================
// Running
// ============================================================================

double Now()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // What the frames use is static: a host that owns the frame loop (the browser) unwinds
    // main's stack before the first frame, and the frames still need it afterwards.
    static Options opt;
#ifdef NR_BENCH
    nr::BenchDef bench;
#endif
    CLI::App cli{"Nine Runs - an endless runner in nine levels"};
    cli.add_flag("--headless", opt.headless, "no window and no sound; frames run back to back");
    cli.add_option("--scene", opt.scene, "scene to start with (default: Splash)");
    cli.add_option("--frames", opt.frames, "stop after this many frames");
    cli.add_option("--seconds", opt.seconds, "stop after this many seconds of unscaled frame time");
    cli.add_option("--frame-time", opt.frameTime,
                   "fixed frame time in seconds (headless default 1/60)");
    cli.add_option("--seed", opt.seed, "seed of the random numbers")->check(kNotNegative);
    cli.add_option("--prefs", opt.prefs, "stored-preferences database file");
    cli.add_option("--report", opt.report, "write a JSON summary here at exit");
    cli.add_option("--screenshot", opt.screenshot, "write the last frame here as PNG at exit");
    cli.add_option("--window", opt.window,
                   "window size in pixels, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", opt.fullscreen, "fill the screen");
    cli.add_flag("--bot", opt.bot, "let the autoplay bot play; the run ends at game over");
    cli.add_option("--record", opt.record, "write the seed and every input event to this file");
    cli.add_option("--replay", opt.replay, "play a recorded run back headless and check its end");
    cli.add_option("--assets", opt.assets,
                   "assets folder to play from (default: the installed one, else the source tree)");
#ifdef NR_LIVE_RELOAD
    cli.add_flag("--watch", opt.watch,
                 "reload the running scene when its file or a template it uses changes; a file "
                 "that does not load is shown on screen over the last good scene");
#endif
    cli.set_version_flag("--version", std::string("ninerun ") + NR_VERSION);
#ifdef NR_BENCH
    cli.footer("ninerun bench --help lists the options of the bench.");
    CLI::App* benchCommand =
        cli.add_subcommand("bench", "time a level headless with the bot playing");
    benchCommand->add_option("--scene", bench.scene, "the level")->required();
    benchCommand->add_option("--seconds", bench.seconds, "seconds of play in fixed frames");
    benchCommand->add_option("--frame-time", bench.frameTime, "fixed frame time (default 1/60)");
    benchCommand->add_option("--seed", bench.seed, "seed of the random numbers")
        ->check(kNotNegative);
    benchCommand->add_option("--prefs", bench.prefsPath, "stored-preferences database file");
    benchCommand->add_option("--report", bench.reportPath, "write the figures here as JSON");
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help and --version
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\n\n%s", e.what(), cli.help().c_str());
        return 2;
    }

    const nr::AssetsLookup assets = nr::FindAssets(opt.assets, nr::ExecutableDir());
    if (assets.dir.empty()) {
        std::fprintf(stderr, "ninerun: %s\n", assets.error.c_str());
        return 2;
    }
    nr::log::Info("assets: {}", assets.dir);

#ifdef NR_BENCH
    if (benchCommand->parsed()) {
        bench.assetsDir = assets.dir;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return nr::RunBench(bench);
    }
#endif

    // A replay runs what the record says, headless, with the frame time it was made with.
    static nr::Recording recording;
    if (!opt.replay.empty()) {
        if (!opt.record.empty()) {
            std::fprintf(stderr, "ninerun: --replay and --record cannot be used together\n");
            return 2;
        }
        std::string why;
        if (!nr::ReadRecording(opt.replay, recording, why)) {
            std::fprintf(stderr, "ninerun: refusing the record %s\n", why.c_str());
            return 2;
        }
        opt.headless = true;
        opt.scene = recording.header.scene;
        opt.seed = recording.header.seed;
        opt.frameTime = recording.header.frameTime;
        opt.window = std::to_string(recording.header.windowWidth) + "x" +
                     std::to_string(recording.header.windowHeight);
    }
    // A record replays only with a fixed frame time.
    if (!opt.record.empty() && !opt.frameTime) opt.frameTime = 1.0 / 60.0;
    if (const std::string wrong = CheckRunOptions(opt); !wrong.empty()) {
        std::fprintf(stderr, "ninerun: %s\n", wrong.c_str());
        return 2;
    }

    if (opt.headless) {
        // The offscreen driver still gives a GL context (software) for screenshots.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Runs nobody played keep away from the player's stored scores.
    const bool unplayed = opt.bot || !opt.replay.empty();
    static nr::ThrowAwayPrefs prefs(unplayed ? opt.prefs : std::string("-"));
    static nr::RuntimeDef def;
    def.assetsDir = assets.dir;
    def.headless = opt.headless;
    def.seed = opt.seed;
    def.prefsPath = unplayed ? prefs.Path() : opt.prefs;
    def.screenshotPath = opt.screenshot;
    def.fullscreen = opt.fullscreen;
    def.watchFiles = opt.watch;
    if (!opt.window.empty()) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(opt.window.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 ||
            w > 16384 || h > 16384) {
            std::fprintf(stderr, "ninerun: --window wants WIDTHxHEIGHT, e.g. 1280x720 (got '%s')\n",
                         opt.window.c_str());
            return 2;
        }
        def.windowWidth = w;
        def.windowHeight = h;
    }
    // A damaged settings file stops the game here, naming the file and key.
    static std::unique_ptr<nr::Runtime> made = nr::MakeRuntime(def, "ninerun");
    if (!made) return 2;
    static nr::Runtime& runtime = *made;
    static nr::Engine& engine = runtime.GetEngine();

    std::string error;
    if (!engine.LoadSceneNow(opt.scene, error)) {
        std::fprintf(stderr, "ninerun: %s\n", error.c_str());
        // Watching, the message shows on screen and the scene loads once it is mended.
        if (!opt.watch) {
            made.reset();  // before the static objects at exit, which the game uses
            return 2;
        }
    }

#ifdef NR_INSPECTOR
    // F1 in a window opens the inspector; headless runs never make one.
    static std::optional<nr::Inspector> inspector;
    if (!opt.headless) {
        inspector.emplace(runtime);
        runtime.SetTool(&*inspector);
    }
#endif

    // The game ends before main returns, not among the static objects at exit, which it uses.
    auto endGame = [&] {
#ifdef NR_INSPECTOR
        inspector.reset();
#endif
        made.reset();
    };

    static nr::InputFeed feed(engine);
    static nr::RecordWriter writer;
    static std::optional<nr::DeviceRecorder> deviceRecorder;
    if (!opt.record.empty()) {
        std::string why;
        const nr::RecordHeader header{opt.scene, opt.seed, *opt.frameTime, def.windowWidth,
                                      def.windowHeight};
        if (!writer.Open(opt.record, header, why)) {
            std::fprintf(stderr, "ninerun: %s\n", why.c_str());
            endGame();
            return 2;
        }
        feed.SetWriter(&writer);
        if (!opt.headless) deviceRecorder.emplace(engine, writer);
    }
    static std::optional<nr::AutoplayBot> bot;
    if (opt.bot) bot.emplace(nr::BotDef{.seed = opt.seed});
    static std::optional<nr::Replayer> replayer;
    if (!opt.replay.empty()) replayer.emplace(recording);
    // A game left alone on the menu shows itself off; not in runs that the bot, a record or a
    // replay drive, whose input must stay their own.
    static std::optional<nr::AttractMode> attract;
    if (!opt.bot && opt.replay.empty() && opt.record.empty())
        attract.emplace(nr::AttractDef{.seed = opt.seed});

    static const float fixedFrame = static_cast<float>(opt.frameTime.value_or(1.0 / 60.0));
    static const bool fixedTiming = opt.headless || opt.frameTime.has_value();
    static double last = Now();
    static bool reportedGameOver = false;
    // One frame; false once the run is over. The host calls it back to back, or once per
    // display frame where it owns the loop.
    auto frame = [&]() -> bool {
        if (engine.QuitRequested()) return false;
        if (replayer) {
            if (engine.Time().frameCount >= recording.outcome.frames) return false;
        } else {
            if (opt.frames && static_cast<long>(engine.Time().frameCount) >= *opt.frames)
                return false;
            if (opt.seconds && engine.Time().unscaledTime + 1e-9 >= *opt.seconds) return false;
        }
        if (replayer) replayer->Feed(feed);
        float dt = fixedFrame;
        if (!fixedTiming) {
            const double now = Now();
            dt = static_cast<float>(now - last);
            last = now;
        }
        runtime.Step(dt);
        if (attract) attract->AfterFrame(engine, feed);
        // A run that ended is handed over as it stands, once per game over.
        const nr::GameManager* game = nr::GameManager::TryInstance();
        const bool gameOver = game && game->Status == nr::GameManager::GameStatus::GameOver;
        if (gameOver && !reportedGameOver) nr::PublishRunReport(RunReport(engine, opt, {}).dump());
        reportedGameOver = gameOver;
        if (bot) {
            bot->Think(engine, feed);
            if (bot->GameOver()) return false;
        }
        return true;
    };
    auto finish = [&]() -> int {
        // The outcome as of the last frame, before quitting lets behaviours save.
        const nr::RecordOutcome outcome = CurrentOutcome(engine);
        deviceRecorder.reset();
        engine.NotifyApplicationQuit();

        int exitCode = 0;
        nlohmann::json extra = nlohmann::json::object();
        if (bot) {
            bot->UpdateSummary(engine);
            const nr::BotSummary& s = bot->Summary();
            nr::log::Info(
                "bot summary: scene {}, status {}, {:.0f} points, {:.1f} s of play (first life "
                "{:.1f} "
                "s), "
                "x{} multiplier, {} lives lost, {} frames, {} brain:{}",
                s.scene, s.status, s.points, s.playSeconds, s.firstLifeSeconds, s.multiplier,
                s.livesLost, s.frames, s.brain.empty() ? "no" : s.brain, ActionsText(s));
            extra["bot"] = BotSummaryJson(s);
        }
        if (!opt.record.empty()) {
            std::string why;
            if (!writer.Finish(outcome, why)) {
                std::fprintf(stderr, "ninerun: %s: %s\n", opt.record.c_str(), why.c_str());
                exitCode = 1;
            }
        }
        if (replayer) {
            const std::string diff = nr::CompareOutcome(recording.outcome, outcome);
            extra["replay"] = {{"matches", diff.empty()}, {"differences", diff}};
            if (diff.empty()) {
                nr::log::Info("replay matches the record: {} frames, {} points, status {}",
                              outcome.frames, outcome.points, outcome.status);
            } else {
                std::fprintf(stderr, "ninerun: the replay ended differently from the record:%s\n",
                             diff.c_str());
                exitCode = 3;
            }
        }
        const nlohmann::json report = RunReport(engine, opt, extra);
        nr::PublishRunReport(report.dump());
        if (!opt.report.empty() && !WriteReport(opt.report, report) && exitCode == 0) exitCode = 2;
        if (!opt.screenshot.empty()) {
            nr::Graphics* graphics = nr::Graphics::Get();
            if (!graphics || !graphics->SaveScreenshot(opt.screenshot)) {
                std::fprintf(stderr, "ninerun: could not write the screenshot %s\n",
                             opt.screenshot.c_str());
                return 1;
            }
        }
        return exitCode;
    };
    return nr::RunFrameLoop(frame, [&]() -> int {
        const int status = finish();
        attract.reset();
        replayer.reset();
        bot.reset();
        deviceRecorder.reset();
        endGame();
        return status;
    });
}
