// The replay pool's bounds, with stand-in replays: one that outruns its limit is killed and
// refused, one that quits without reading is refused without taking the process down, and a
// full queue turns the next run away at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/replay_pool.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// A stand-in for the replay command: a shell script.
class FakeReplay
{
public:
    explicit FakeReplay(const char* script)
    {
        static int serial = 0;
        path_ = fs::temp_directory_path() / ("ninerun-fake-replay-" + std::to_string(getpid()) +
                                             "-" + std::to_string(++serial));
        std::ofstream(path_) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(path_, fs::perms::owner_all);
    }
    ~FakeReplay()
    {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// Takes the record and then hangs, as a replay stuck in a loop would.
constexpr const char* kHang = "cat >/dev/null\nexec sleep 30";

TEST(ReplayPool, AReplayPastItsTimeLimitIsKilledAndRefused)
{
    const FakeReplay hang(kHang);
    ReplayPool pool({.program = hang.Path(), .assetsDir = "", .workers = 1, .queueLimit = 4});
    auto pending = pool.Submit(std::string(200'000, 'x'), 0.3);
    ASSERT_TRUE(pending);
    const ReplayResult result = pending->get();
    EXPECT_FALSE(result.ran);
    EXPECT_NE(result.error.find("longer than its limit"), std::string::npos) << result.error;
}

TEST(ReplayPool, AReplayThatStopsReadingIsRefusedAndTheServerLivesOn)
{
    const FakeReplay quits("exit 0");
    ReplayPool pool({.program = quits.Path(), .assetsDir = "", .workers = 1, .queueLimit = 4});
    auto pending = pool.Submit(std::string(4u << 20, 'x'), 5);
    ASSERT_TRUE(pending);
    const ReplayResult result = pending->get();
    EXPECT_FALSE(result.ran);
    EXPECT_NE(result.error.find("no answer"), std::string::npos) << result.error;
}

TEST(ReplayPool, AFullQueueTurnsTheNextRunAway)
{
    const FakeReplay hang(kHang);
    ReplayPool pool({.program = hang.Path(), .assetsDir = "", .workers = 1, .queueLimit = 1});
    auto running = pool.Submit("a", 0.5);
    ASSERT_TRUE(running);
    while (pool.Queued() > 0)  // the worker has taken it
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto waiting = pool.Submit("b", 0.5);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(pool.Submit("c", 0.5));
    EXPECT_FALSE(running->get().ran);
}

TEST(ReplayPool, TheReplayAnswerReadsBackAsItsOutcome)
{
    RecordOutcome o;
    o.present = true;
    o.frames = 1800;
    o.points = 959.8024291992188;
    o.status = "GameOver";
    o.lives = 0;
    o.stateHash = "e03f6742da07e9a8";
    const ReplayResult back = ParseReplayAnswer(OutcomeJson(o));
    ASSERT_TRUE(back.ran) << back.error;
    EXPECT_EQ(CompareOutcome(o, back.outcome), "");
    EXPECT_EQ(back.outcome.points, o.points);  // every bit of the double survives
    for (const char* broken : {"", "{\"frames\":1}", "[1,2]", "{\"error\":\"scene missing\"}"})
        EXPECT_FALSE(ParseReplayAnswer(broken).ran) << broken;
    EXPECT_EQ(ParseReplayAnswer("{\"error\":\"scene missing\"}").error, "scene missing");
}

}  // namespace
}  // namespace nr
