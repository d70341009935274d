#pragma once
// The leaderboard's HTTP face. Every answer is JSON:
//
//   GET  /health                                  {"status":"ok", build, workers, queued}
//   POST /runs {level, player, points, record}    {"status":"verified", rank, points, duplicate}
//                                                 or {"status":"refused", reason} (422)
//                                                 or {"status":"busy", reason} (503)
//   GET  /levels/<level>/top?count=N              {level, entries:[{rank, player, points, score}]}
//                                                 (score: the points rounded, as boards show them)
//   GET  /levels/<level>/around?player=P&count=N  the same, around the player (404 without a run)
//
// It keeps no state of its own: the boards are in the store, so instances can share one.

#include <string>

#include <nlohmann/json.hpp>

#include "server/board_store.h"
#include "server/replay_pool.h"
#include "server/submission.h"

namespace httplib {
class Server;
}

namespace nr {

struct ServiceDef
{
    SubmissionRules rules;
    // How long a replay may take per minute of play, on top of a start-up allowance.
    double replaySecondsPerPlayMinute = 5;
};

struct Answer
{
    int httpStatus = 200;
    nlohmann::json body;
};

class LeaderboardService
{
public:
    LeaderboardService(ServiceDef def, BoardStore& store, ReplayPool& pool);

    void Mount(httplib::Server& server);

    Answer Submit(const Submission& submission);
    Answer Health() const;
    Answer Top(const std::string& level, int count);
    Answer Around(const std::string& level, const std::string& player, int count);

private:
    Answer Verified(const std::string& level, const std::string& player, double points,
                    bool duplicate);

    ServiceDef def_;
    BoardStore& store_;
    ReplayPool& pool_;
};

}  // namespace nr
