#pragma once
// Replays in a bounded pool: a fixed number of workers, each running one replay at a time in a
// child process of its own (the engine is one per process), killed when it outruns its time
// limit. Jobs beyond the queue limit are turned away at once rather than waiting without end.

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/replay.h"

namespace nr {

struct ReplayPoolDef
{
    std::string program;  // this executable: its `replay` command replays one record
    std::string assetsDir;
    int workers = 2;
    size_t queueLimit = 64;  // waiting jobs, besides the ones being replayed
};

struct ReplayResult
{
    bool ran = false;  // false: `error` says why there is no outcome
    RecordOutcome outcome;
    std::string error;
};

class ReplayPool
{
public:
    explicit ReplayPool(ReplayPoolDef def);
    ~ReplayPool();
    ReplayPool(const ReplayPool&) = delete;
    ReplayPool& operator=(const ReplayPool&) = delete;

    // The replay's result to come, or nothing when the queue is full.
    std::optional<std::future<ReplayResult>> Submit(std::string record, double timeLimitSeconds);
    size_t Queued() const;
    int Workers() const { return def_.workers; }

private:
    struct Job
    {
        std::string record;
        double timeLimit = 0;
        std::promise<ReplayResult> result;
    };
    void Work();
    ReplayResult Run(const Job& job) const;

    ReplayPoolDef def_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// The replay command's answer on its output: the outcome as JSON, or the error.
std::string OutcomeJson(const RecordOutcome& outcome);
std::string ReplayErrorJson(const std::string& error);
ReplayResult ParseReplayAnswer(const std::string& text);

}  // namespace nr
