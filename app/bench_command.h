#pragma once
// `ninerun bench`: a level run headless with the bot playing, timed frame by frame. It prints
// the frame-time percentiles of the game step (the bot's thinking is timed apart, since a player
// does not cost it), the cold start to the first frame, the fixed steps simulated per second of
// real time and the heap allocations per frame once the first second (loading, pools filling)
// is over.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/throw_away_prefs.h"

namespace nr {

struct BenchDef
{
    std::string scene;
    double seconds = 10;  // of game time, in fixed frames
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 0;
    std::string prefsPath;  // empty: a throw-away file
    std::string reportPath;
    std::string assetsDir;  // empty: the source tree's
};

struct BenchFigures
{
    uint64_t frames = 0;
    double p50Micros = 0, p99Micros = 0, maxMicros = 0;  // the game step
    double maxAfterFirstMicros = 0;                      // the same without the first frame
    double coldStartMillis = 0;  // from creating the runtime to the end of the first frame
    double botP50Micros = 0, botP99Micros = 0, botMaxMicros = 0;  // the bot, per frame
    double fixedStepsPerSecond = 0;
    double allocationsPerFrame = 0;  // after the first second
    uint64_t allocations = 0;
    uint64_t measuredFrames = 0;
    std::string status;
    double points = 0;
    float playSeconds = 0;
};

// Runs the bench and prints its figures; the exit code of the command.
int RunBench(const BenchDef& def);

nlohmann::json BenchFiguresJson(const BenchFigures& figures);

}  // namespace nr
