// ninerun: the game. Opens a window, or runs headless for tests, benchmarks and the bot.

#include <SDL.h>
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "app/command_line.h"
#include "app/frame_schedule.h"
#include "app/record_build.h"
#include "app/replay.h"
#include "app/runtime.h"
#include "app/schema_command.h"
#include "app/throw_away_prefs.h"
#include "app/uneven_frames.h"
#include "core/game_manager.h"
#include "engine/core/log.h"
#include "engine/io/file_read.h"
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
    double frameJitter = 0;
    uint64_t seed = 0;
    std::string prefs;
    std::string report;
    std::string screenshot;
    std::string window;
    bool fullscreen = false;
    bool bot = false;
    int32_t botVideos = 0;
    std::string botSkill = "expert";
    std::string record;
    std::string replay;
    std::string assets;
    bool watch = false;
    bool verbose = false;
    bool quiet = false;
};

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
            {"videosWatched", s.videosWatched},
            {"gameOver", s.gameOver}};
}

// " 12 jumps, 3 flaps" for the log line.
std::string ActionsText(const nr::BotSummary& s)
{
    // Each entry brings its own leading space, and a comma goes before all but the first. The log
    // format can therefore end in "brain:{}" with no space, and no actions give an empty string.
    std::string text;
    for (const nr::BotAction& a : s.actions)
        text += fmt::format("{} {} {}", text.empty() ? "" : ",", a.count, a.name);
    return text;
}

// False, with the reason printed, when the report could not be written whole.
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
    std::string error;
    std::FILE* out = nr::OpenRegularFileForWriting(path, error);
    if (out) {
        const std::string text = r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        const bool written = std::fputs((text + "\n").c_str(), out) >= 0;
        // A full device shows only when the last bytes go out.
        if (std::fclose(out) == 0 && written) return true;
        error = path;
    }
    std::fprintf(stderr, "ninerun: could not write the report to %s\n", error.c_str());
    return false;
}

// ============================================================================
// Options checking
// ============================================================================
// CLI11 reads each option's type; these say which values make sense, so a typo is an error
// with exit 2 instead of a run that never ends (nan, inf), runs nothing (negative frames) or
// quietly wraps (a negative seed).

constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;
// Stays below 2147483647, so it also fits where long has 32 bits.
constexpr long kMaxRunFrames = 1'000'000'000;

// For unsigned options: CLI11 would wrap "-1" to the largest value.
const CLI::Validator kNotNegative(
    [](std::string& text) {
        // Runs on the raw text before it is converted. An empty string means accepted; a minus
        // sign anywhere is refused, so "1-2" gets this message too.
        return text.find('-') == std::string::npos ? std::string()
                                                   : std::string("must not be negative");
    },
    "NOT NEGATIVE");

// An empty value would read as no value at all, and silently lift a limit ("--seconds ''").
const CLI::Validator kNotEmpty(
    [](std::string& text) {
        return text.find_first_not_of(" \t") == std::string::npos ? std::string("must not be empty")
                                                                  : std::string();
    },
    "NOT EMPTY");

// CLI11 clamps a seed past 2^64-1 to the largest value; a different seed must not pass unseen.
const CLI::Validator kSeed(
    [](std::string& text) {
        uint64_t seed = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, seed);
        if (ec == std::errc::result_out_of_range) return std::string("must be at most 2^64-1");
        if (ec != std::errc() || at != end) return std::string("must be a whole number from 0");
        return std::string();
    },
    "SEED");

// Each side from 16 pixels; at most an 8K screen in all (a frame is kept in memory as RGBA for
// the screenshot).
constexpr int kMinWindowSide = 16;
constexpr int kMaxWindowSide = 7680;
constexpr int64_t kMaxWindowPixels = 7680LL * 4320;

// "" and the size in w and h when text is WIDTHxHEIGHT in range, else what is wrong.
std::string ParseWindowSize(const std::string& text, int& w, int& h)
{
    const std::string wrong = fmt::format(
        "--window wants WIDTHxHEIGHT, each side from {} to {} and at most {}x{} in all, e.g. "
        "1280x720 (got '{}')",
        kMinWindowSide, kMaxWindowSide, kMaxWindowSide, kMaxWindowPixels / kMaxWindowSide, text);
    const char* end = text.data() + text.size();
    int64_t width = 0, height = 0;
    const auto first = std::from_chars(text.data(), end, width);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != 'x') return wrong;
    const auto second = std::from_chars(first.ptr + 1, end, height);
    if (second.ec != std::errc() || second.ptr != end) return wrong;
    const auto inRange = [](int64_t side) {
        return side >= kMinWindowSide && side <= kMaxWindowSide;
    };
    if (!inRange(width) || !inRange(height) || width * height > kMaxWindowPixels) return wrong;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return {};
}

// A stored-preferences file the game can keep runs in: a regular file (or none yet) in a folder
// that exists. Anything else would quietly keep this session in memory only.
std::string CheckPrefsPath(const std::string& path)
{
    if (path.empty() || path == ":memory:") return {};
    std::error_code ec;
    const std::filesystem::file_status link = std::filesystem::symlink_status(path, ec);
    const std::filesystem::file_status target = std::filesystem::status(path, ec);
    if (std::filesystem::is_symlink(link) && !std::filesystem::exists(target))
        return fmt::format("--prefs {}: a link to nothing", path);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target))
        return fmt::format("--prefs {}: not a regular file", path);
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec))
        return fmt::format("--prefs {}: no folder {}", path, folder.string());
    return {};
}

// "" when the run's options can be used, else what is wrong with them.
std::string CheckRunOptions(const Options& opt)
{
    if (const std::string wrong = CheckPrefsPath(opt.prefs); !wrong.empty()) return wrong;
    if (opt.frames && (*opt.frames < 1 || *opt.frames > kMaxRunFrames))
        return fmt::format("--frames must be a whole number from 1 to {}", kMaxRunFrames);
    if (opt.seconds &&
        !(std::isfinite(*opt.seconds) && *opt.seconds > 0 && *opt.seconds <= kMaxRunSeconds))
        return fmt::format("--seconds must be above 0 and at most {:.0f} (a week)", kMaxRunSeconds);
    if (opt.frameTime && !(*opt.frameTime >= 1e-4 && *opt.frameTime <= 1.0 / 3.0))
        return "--frame-time must be from 0.0001 to 1/3 s";
    if (!(opt.frameJitter >= 0 && opt.frameJitter <= nr::UnevenFrames::kMaxJitter))
        return fmt::format("--frame-jitter must be from 0 to {}", nr::UnevenFrames::kMaxJitter);
    if (opt.frameJitter > 0 && !opt.headless && !opt.frameTime)
        return "--frame-jitter needs a fixed frame time (--headless or --frame-time)";
    if (!nr::BotSkillDef::Named(opt.botSkill)) return "--bot-skill must be expert or novice";
    int w = 0, h = 0;
    if (!opt.window.empty()) return ParseWindowSize(opt.window, w, h);
    return {};
}

// ============================================================================
// Running
// ============================================================================

double Now()
{
    using clock = std::chrono::steady_clock;
    // A steady clock never jumps when the system time is set, so differences cannot be negative.
    // The value itself has no meaning, only the gap between two calls.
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
    CLI::App cli{"Nine Runs - an endless runner in nine levels", "ninerun"};
    cli.add_flag("--headless", opt.headless, "no window and no sound; frames run back to back");
    cli.add_option("--scene", opt.scene, "scene to start with (default: Splash)");
    cli.add_option("--frames", opt.frames, "stop after this many frames")->check(kNotEmpty);
    cli.add_option("--seconds", opt.seconds, "stop after this many seconds of unscaled frame time")
        ->check(kNotEmpty);
    cli.add_option("--frame-time", opt.frameTime,
                   "fixed frame time in seconds (headless default 1/60)")
        ->check(kNotEmpty);
    cli.add_option("--frame-jitter", opt.frameJitter,
                   "vary each fixed frame's time by up to this fraction of it, with a hitch now "
                   "and then, drawn from --seed (0 to 0.9; default 0)")
        ->check(kNotEmpty);
    cli.add_option("--seed", opt.seed, "seed of the random numbers")
        ->check(kNotNegative)
        ->check(kSeed);
    cli.add_option("--prefs", opt.prefs, "stored-preferences database file");
    cli.add_option("--report", opt.report, "write a JSON summary here at exit");
    cli.add_option("--screenshot", opt.screenshot, "write the last frame here as PNG at exit");
    cli.add_option("--window", opt.window,
                   "window size in pixels, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", opt.fullscreen, "fill the screen");
    cli.add_flag("--bot", opt.bot, "let the autoplay bot play; the run ends at game over");
    cli.add_option("--bot-videos", opt.botVideos,
                   "continue offers the bot takes by watching the video (default 0: it declines)")
        ->check(kNotNegative);
    cli.add_option("--bot-skill", opt.botSkill,
                   "how the bot's hands play: expert (at once, the default) or novice (a "
                   "person's reaction time and spread, a missed press now and then)");
    cli.add_option("--record", opt.record, "write the seed and every input event to this file");
    cli.add_option("--replay", opt.replay, "play a recorded run back headless and check its end");
    cli.add_option("--assets", opt.assets,
                   "assets folder to play from (default: the installed one, else the source tree)");
#ifdef NR_LIVE_RELOAD
    cli.add_flag("--watch", opt.watch,
                 "reload the running scene when its file or a template it uses changes; a file "
                 "that does not load is shown on screen over the last good scene");
#endif
    cli.add_flag("--verbose", opt.verbose, "log debug lines too");
    cli.add_flag("--quiet", opt.quiet, "log only warnings and errors");
    cli.set_version_flag("--version", std::string("ninerun ") + NR_VERSION);
#ifdef NR_BENCH
    cli.footer("ninerun bench --help lists the options of the bench.\n\n" + nr::ExitCodesHelp());
    CLI::App* benchCommand =
        cli.add_subcommand("bench", "time a level headless with the bot playing");
    benchCommand->add_option("--scene", bench.scene, "the level")->required();
    benchCommand->add_option("--seconds", bench.seconds, "seconds of play in fixed frames");
    benchCommand->add_option("--frame-time", bench.frameTime, "fixed frame time (default 1/60)");
    benchCommand->add_option("--seed", bench.seed, "seed of the random numbers")
        ->check(kNotNegative)
        ->check(kSeed);
    benchCommand->add_option("--prefs", bench.prefsPath, "stored-preferences database file");
    benchCommand->add_option("--report", bench.reportPath, "write the figures here as JSON");
    std::string benchWindow;
    benchCommand->add_flag("--render", bench.render,
                           "draw every frame offscreen and time a clear of the same size");
    benchCommand->add_option("--window", benchWindow,
                             "size drawn with --render (default 1280x720)");
#else
    cli.footer(nr::ExitCodesHelp());
#endif
    nr::SchemaDef schema;
    CLI::App* schemaCommand = cli.add_subcommand(
        "schema", "write the JSON Schema of scene and template files (default: to the output)");
    schemaCommand->add_option("--out", schema.out, "write the schema to this file");
    schemaCommand->add_option("--reference", schema.reference,
                              "write the component reference (Markdown) to this file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help and --version
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return nr::UsageError(e.what());
    }
    nr::log::SetLevel(nr::LogLevelFor(opt.verbose, opt.quiet));

    const nr::AssetsLookup assets = nr::FindAssets(opt.assets, nr::ExecutableDir());
    if (assets.dir.empty()) {
        std::fprintf(stderr, "ninerun: %s\n", assets.error.c_str());
        return 2;
    }

#ifdef NR_BENCH
    if (benchCommand->parsed()) {
        if (const std::string wrong = CheckPrefsPath(bench.prefsPath); !wrong.empty())
            return nr::UsageError(wrong);
        bench.assetsDir = assets.dir;
        if (const std::string wrong =
                benchWindow.empty() ? "" : ParseWindowSize(benchWindow, bench.width, bench.height);
            !wrong.empty())
            return nr::UsageError(wrong);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return nr::RunBench(bench);
    }
#endif
    if (schemaCommand->parsed()) {
        schema.assetsDir = assets.dir;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return nr::RunSchemaCommand(schema);
    }

    // A replay runs what the record says, headless, with the frame time it was made with.
    static nr::Recording recording;
    if (!opt.replay.empty()) {
        if (!opt.record.empty()) {
            return nr::UsageError("--replay and --record cannot be used together");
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
        opt.frameJitter = recording.header.frameJitter;
        opt.window = std::to_string(recording.header.windowWidth) + "x" +
                     std::to_string(recording.header.windowHeight);
    }
    // A record replays only with a fixed frame time.
    if (!opt.record.empty() && !opt.frameTime) opt.frameTime = 1.0 / 60.0;
    if (const std::string wrong = CheckRunOptions(opt); !wrong.empty())
        return nr::UsageError(wrong);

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
    if (!opt.window.empty()) ParseWindowSize(opt.window, def.windowWidth, def.windowHeight);
    nr::log::Info("assets: {}", assets.dir);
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
        const nr::RecordHeader header{.scene = opt.scene,
                                      .seed = opt.seed,
                                      .frameTime = *opt.frameTime,
                                      .frameJitter = opt.frameJitter,
                                      .windowWidth = def.windowWidth,
                                      .windowHeight = def.windowHeight,
                                      .build = std::string(nr::GameBuild()),
                                      .assets = nr::AssetsFingerprint(assets.dir)};
        if (!writer.Open(opt.record, header, why)) {
            std::fprintf(stderr, "ninerun: %s\n", why.c_str());
            endGame();
            return 2;
        }
        feed.SetWriter(&writer);
        if (!opt.headless) deviceRecorder.emplace(engine, writer);
    }
    static std::optional<nr::AutoplayBot> bot;
    if (opt.bot)
        bot.emplace(nr::BotDef{.seed = opt.seed,
                               .skill = *nr::BotSkillDef::Named(opt.botSkill),
                               .videosToWatch = opt.botVideos});
    static std::optional<nr::Replayer> replayer;
    if (!opt.replay.empty()) replayer.emplace(recording);
    // A game left alone on the menu shows itself off; not in runs that the bot, a record or a
    // replay drive, whose input must stay their own.
    static std::optional<nr::AttractMode> attract;
    if (!opt.bot && opt.replay.empty() && opt.record.empty())
        attract.emplace(nr::AttractDef{.seed = opt.seed});

    static nr::UnevenFrames fixedFrames(opt.frameTime.value_or(1.0 / 60.0), opt.frameJitter,
                                        opt.seed);
    static const bool fixedTiming = opt.headless || opt.frameTime.has_value();
    static double last = Now();
    // A window sleeps between frames at the stored frame rate; headless runs go back to back,
    // and a host that owns the loop (the browser) paces it itself.
    static std::optional<nr::WindowPacing> pacing;
    if (!opt.headless && !nr::HostPacesFrames()) pacing.emplace();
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
        if (pacing) pacing->SleepUntilNextFrame();
        float dt = fixedTiming ? fixedFrames.Next() : 0;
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
        const nr::RecordOutcome outcome = nr::CurrentOutcome(engine);
        deviceRecorder.reset();
        engine.NotifyApplicationQuit();

        int exitCode = 0;
        // A finished run the save could not take is kept in a journal for the next start; the
        // exit code says so, so that a script (or the player's launcher) sees progress is not
        // in the save.
        if (nr::Prefs* store = nr::Prefs::TryGet(); store && !store->SaveOrKeepInJournal()) {
            std::fprintf(stderr,
                         "ninerun: a finished run could not be stored in %s; it waits for the "
                         "next start (see the log)\n",
                         store->Path().c_str());
            exitCode = nr::kExitRunNotSaved;
        }
        nlohmann::json extra = nlohmann::json::object();
        if (bot) {
            bot->UpdateSummary(engine);
            const nr::BotSummary& s = bot->Summary();
            nr::log::Info(
                "bot summary: scene {}, status {}, {:.0f} points, {:.1f} s of play (first life "
                "{:.1f} s), x{} multiplier, {} lives lost, {} frames, {} brain:{}",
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
        pacing.reset();
        endGame();
        return status;
    });
}
