// ninerun-leaderboard: the online leaderboard. Every submitted run is replayed by this build of
// the game before it counts; only the points the replay reaches reach the board.

#include <fmt/format.h>
#include <httplib.h>
#include <signal.h>
#include <sodium.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/assets_lookup.h"
#include "app/record_build.h"
#include "frontend/level_table.h"
#include "server/replay_pool.h"
#include "server/replay_run.h"
#include "server/service.h"

namespace {

struct Options
{
    std::string listen = "127.0.0.1:8787";
    std::string database = "leaderboard.db";
    std::string assets;
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    size_t queue = 64;
    size_t maxRecordKiB = 1024;
    double replaySecondsPerPlayMinute = 5;
};

// `replay`: one record from standard input, replayed here; its end as one JSON line.
int ReplayCommand(const std::string& assetsDir)
{
    // A replay outlives no server: it ends with the one that started it.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return 1;
    std::string text;
    text.resize(nr::kMaxRecordBytes + 1);
    std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::cin.gcount()));
    nr::Recording recording;
    nr::RecordOutcome outcome;
    std::string error;
    const bool ran = nr::ParseRecording(text, recording, error) &&
                     nr::ReplayRecord(recording, assetsDir, outcome, error);
    std::printf("%s\n",
                ran ? nr::OutcomeJson(outcome).c_str() : nr::ReplayErrorJson(error).c_str());
    return ran ? 0 : 1;
}

bool SplitAddress(const std::string& address, std::string& host, int& port)
{
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = address.substr(0, colon);
    const std::string digits = address.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

// The boards' levels: the game's own level table.
bool ReadLevels(const std::string& assetsDir, std::vector<std::string>& levels, std::string& error)
{
    std::ifstream in(assetsDir + "/settings.json");
    const auto settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!settings.is_object()) return (error = "settings.json does not read"), false;
    try {
        for (const nr::LevelInfo& level : nr::ParseLevelTable(settings))
            levels.push_back(level.scene);
    } catch (const std::exception& e) {
        return (error = e.what()), false;
    }
    return true;
}

std::string ThisProgram()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

int Serve(const Options& opt, const std::string& assetsDir)
{
    std::string host;
    int port = 0;
    if (!SplitAddress(opt.listen, host, port)) {
        std::fprintf(stderr, "ninerun-leaderboard: --listen wants HOST:PORT (got '%s')\n",
                     opt.listen.c_str());
        return 2;
    }
    nr::ServiceDef def;
    def.rules.build = std::string(nr::GameBuild());
    def.rules.assets = nr::AssetsFingerprint(assetsDir);
    def.rules.maxRecordBytes = opt.maxRecordKiB * 1024;
    def.replaySecondsPerPlayMinute = opt.replaySecondsPerPlayMinute;
    std::string error;
    if (!ReadLevels(assetsDir, def.rules.levels, error)) {
        std::fprintf(stderr, "ninerun-leaderboard: %s\n", error.c_str());
        return 2;
    }
    nr::BoardStore store;
    if (!store.Open(opt.database, error)) {
        std::fprintf(stderr, "ninerun-leaderboard: %s\n", error.c_str());
        return 2;
    }
    // A replay that dies mid-record must not take the server with it.
    signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT stop taking connections; the runs being verified finish and are booked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    nr::ReplayPool pool({.program = ThisProgram(),
                         .assetsDir = assetsDir,
                         .workers = opt.workers,
                         .queueLimit = opt.queue});
    nr::LeaderboardService service(def, store, pool);
    httplib::Server server;
    // Room for the record escaped in JSON, which may double it, and the other fields.
    server.set_payload_max_length(def.rules.maxRecordBytes * 2 + 64 * 1024);
    service.Mount(server);
    // A submission holds its connection's thread until its replay is done: enough threads for
    // every replay and every waiting run, and a few for the boards and health besides.
    const size_t threads = std::min<size_t>(static_cast<size_t>(opt.workers) + opt.queue + 4, 512);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "ninerun-leaderboard: cannot listen on %s\n", opt.listen.c_str());
        return 2;
    }
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    std::printf("ninerun-leaderboard: listening on %s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    const bool served = server.listen_after_bind();
    pthread_kill(stopper.native_handle(), SIGTERM);  // it waits no longer: the server has ended
    stopper.join();
    std::printf("ninerun-leaderboard: stopped\n");
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    CLI::App cli{"Nine Runs leaderboard: replays every submitted run before it counts"};
    cli.add_option("--listen", opt.listen, "HOST:PORT to serve on (port 0: any free one)")
        ->capture_default_str();
    cli.add_option("--database", opt.database, "SQLite file of the boards")->capture_default_str();
    cli.add_option("--assets", opt.assets, "the game's assets folder (default: the installed one)");
    cli.add_option("--workers", opt.workers, "replays run at once")->check(CLI::Range(1, 256));
    cli.add_option("--queue", opt.queue, "runs that may wait for a replay")
        ->check(CLI::Range(0, 100000));
    cli.add_option("--max-record-kib", opt.maxRecordKiB, "largest record accepted, in KiB")
        ->check(CLI::Range(1, 65536));
    cli.add_option("--replay-seconds-per-minute", opt.replaySecondsPerPlayMinute,
                   "time a replay may take per minute of play")
        ->check(CLI::Range(0.1, 600.0));
    CLI::App* replay = cli.add_subcommand(
        "replay", "replay one record from standard input and print its end as JSON");
    replay->add_option("--assets", opt.assets, "the game's assets folder");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "ninerun-leaderboard: libsodium does not start\n");
        return 2;
    }
    const nr::AssetsLookup assets = nr::FindAssets(opt.assets, nr::ExecutableDir());
    if (assets.dir.empty()) {
        std::fprintf(stderr, "ninerun-leaderboard: %s\n", assets.error.c_str());
        return 2;
    }
    if (replay->parsed()) return ReplayCommand(assets.dir);
    return Serve(opt, assets.dir);
}
