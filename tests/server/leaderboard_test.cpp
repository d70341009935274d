// The leaderboard server as a deployment runs it: started on a free port of 127.0.0.1, fed a
// run the game's bot played and the game recorded, and tampered copies of that record. Only the
// real run reaches the board; each copy is refused with its reason; a run sent twice counts
// once; and a restarted server on the same file still has it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; Spawn hands it on so that children inherit the
// test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that can't be opened reads as an empty string. The server's log is polled before it may
// exist, and SetUp takes an empty record as a failed recording.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program of the build, run without a shell, its output in a file.
pid_t Spawn(std::vector<std::string> args, const fs::path& output)
{
    // posix_spawn wants writable char pointers, so they point into the by-value args, which must
    // not change or go away before the call. The null pointer ends the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in order in the child: stdout is opened on the file first, then stderr is
    // made a copy of it, so error messages land in the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // argv[0] is used as a path, with no search through PATH. A failed start becomes -1, which
    // WaitExit and Server both check for.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    // A pid of -1 must not reach waitpid, which would take it as any child and collect the status
    // of another process. A child ended by a signal also gives -1, so only a real exit gives 0 or
    // more.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

fs::path TempDir()
{
    // The process id keeps test processes apart and the counter keeps apart the folders made
    // within one.
    static int serial = 0;
    const fs::path dir = fs::temp_directory_path() / ("ninerun-board-" + std::to_string(getpid()) +
                                                      "-" + std::to_string(++serial));
    fs::create_directories(dir);
    return dir;
}

// One server process on a free port; killed at the end.
class Server
{
public:
    // Port 0 lets the system choose a free port, so the real one is learned by polling the log for
    // the line that names it. When the server fails to start or says nothing for 20 seconds, the
    // port stays 0, and tests must check for that before sending requests.
    Server(const fs::path& database, const fs::path& log)
    {
        pid_ = Spawn({NR_LEADERBOARD_PATH, "--listen", "127.0.0.1:0", "--database",
                      database.string(), "--workers", "2"},
                     log);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::string said = "listening on 127.0.0.1:";
        while (pid_ > 0 && port_ == 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = ReadText(log);
            if (const size_t at = text.find(said); at != std::string::npos)
                port_ = std::atoi(text.c_str() + at + said.size());
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Server() { Kill(); }
    // SIGKILL as a crash would end it, with no chance to tidy up; SIGTERM as a service manager
    // stops it. The exit status when it exited by itself, else -1.
    int Kill(int signal = SIGKILL)
    {
        // After the first call pid_ is -1, so the destructor may follow an explicit Kill. Without
        // this check kill(-1) would signal every process the user may signal.
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        int status = 0;
        // Waiting until the process is gone, not just signalled, means that a server started next
        // on the same database doesn't overlap with it.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Port() const { return port_; }

    // The status and body of a request; status 0 when there was no answer.
    std::pair<int, Json> Get(const std::string& path) const
    {
        httplib::Client client("127.0.0.1", port_);
        return Answer(client.Get(path.c_str()));
    }
    std::pair<int, Json> Submit(const Json& body) const
    {
        httplib::Client client("127.0.0.1", port_);
        // The verdict comes in the answer itself, so the client must wait for as long as the
        // server takes to check the run.
        client.set_read_timeout(60, 0);
        return Answer(client.Post("/runs", body.dump(), "application/json"));
    }

private:
    static std::pair<int, Json> Answer(const httplib::Result& res)
    {
        if (!res) return {0, Json()};
        // With exceptions off, a body that isn't JSON gives a discarded value instead of throwing.
        // Tests that read fields from it should first check that it is an object.
        return {res->status, Json::parse(res->body, nullptr, false)};
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

class Leaderboard : public ::testing::Test
{
protected:
    // Bot runs of Meadow of these seeds, recorded by the game as a player's runs are, played
    // side by side.
    static std::vector<std::string> RecordBotRuns(int firstSeed, int count, const char* seconds)
    {
        // All games are started in this loop and waited for in the next, so the whole takes about
        // as long as the slowest game. The pairs keep the order of the seeds, and so do the
        // returned records.
        std::vector<std::pair<pid_t, fs::path>> games;
        for (int seed = firstSeed; seed < firstSeed + count; ++seed) {
            const fs::path record = recordDir_ / ("meadow" + std::to_string(seed) + ".rec");
            games.emplace_back(
                Spawn({NR_NINERUN_PATH, "--headless", "--scene", "Meadow", "--bot", "--seconds",
                       seconds, "--seed", std::to_string(seed), "--record", record.string()},
                      record.string() + ".log"),
                record);
        }
        std::vector<std::string> records;
        for (const auto& [game, record] : games) {
            // The record is read only after its game has exited, when it is fully written. A
            // failed game is reported with its log but still adds its text, so the result has one
            // entry for each seed.
            EXPECT_EQ(WaitExit(game), 0) << ReadText(record.string() + ".log");
            records.push_back(ReadText(record));
        }
        return records;
    }
    // One bot run is recorded for the whole suite, since playing it costs far more than starting a
    // server. The tests share it and must not change it.
    static void SetUpTestSuite()
    {
        recordDir_ = TempDir();
        record_ = RecordBotRuns(3, 1, "20").front();
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(recordDir_, ec);
    }
    // Every test has a folder, a database and a server of its own, so its board starts empty.
    void SetUp() override
    {
        ASSERT_FALSE(record_.empty());
        dir_ = TempDir();
        server_ = std::make_unique<Server>(dir_ / "board.db", dir_ / "server.log");
        ASSERT_NE(server_->Port(), 0) << ReadText(dir_ / "server.log");
    }
    void TearDown() override
    {
        // The server goes before its folder, so that it isn't still writing there while the files
        // are removed.
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The end line's points; the bot run's for a record that has none.
    static double RecordedPoints(const std::string& record)
    {
        // The search is from the back and needs "end" to be the line's first key.
        const size_t end = record.rfind("{\"end\"");
        if (end == std::string::npos) return RecordedPoints(record_);
        // Without a line end after it, find gives npos and the length becomes huge; substr then
        // stops at the end of the text, so a last line with no newline still parses.
        return Json::parse(record.substr(end, record.find('\n', end) - end))
            .at("points")
            .get<double>();
    }
    // The claimed points are read from the record given, so claim and record go together unless a
    // test changes "points" afterwards.
    static Json Submission(const std::string& record, const std::string& player = "Ana",
                           const std::string& level = "Meadow")
    {
        return {{"level", level},
                {"player", player},
                {"record", record},
                {"points", RecordedPoints(record)}};
    }
    Json Top() const { return server_->Get("/levels/Meadow/top").second.at("entries"); }

    // googletest makes a new fixture object for each test, so what SetUpTestSuite prepares has to
    // be static to last through the suite.
    static inline fs::path recordDir_;
    static constexpr int kManyRuns = 12;
    static inline std::string record_;
    fs::path dir_;
    std::unique_ptr<Server> server_;
};

// The record's lines as JSON objects, edited by `edit`, written back.
std::string EditRecord(const std::string& record,
                       const std::function<void(std::vector<Json>&)>& edit)
{
    // Edits rely on the order of the lines: front() is the header with build, assets and frame
    // time, back() is the end line, and the events lie between. Blank lines are dropped.
    std::vector<Json> lines;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    edit(lines);
    std::string out;
    for (const Json& j : lines)
        out += j.dump() + "\n";
    return out;
}

TEST_F(Leaderboard, ABotRunIsVerifiedAndRanked)
{
    const auto [health, state] = server_->Get("/health");
    EXPECT_EQ(health, 200);
    EXPECT_EQ(state.value("status", ""), "ok");

    const auto [status, verdict] = server_->Submit(Submission(record_));
    ASSERT_EQ(status, 200) << verdict.dump();
    EXPECT_EQ(verdict.value("status", ""), "verified");
    EXPECT_EQ(verdict.value("rank", 0), 1);
    // The default is the failing value: an answer without the field reads as true and fails here.
    // The tests that expect a duplicate use false in the same way.
    EXPECT_FALSE(verdict.value("duplicate", true));
    EXPECT_GT(RecordedPoints(record_), 0);

    const Json top = Top();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value("player", ""), "Ana");
    EXPECT_EQ(top[0].value("points", 0.0), RecordedPoints(record_));
    EXPECT_EQ(top[0].value("rank", 0), 1);
    EXPECT_EQ(top[0].value("score", 0), std::llround(RecordedPoints(record_)));

    // Three ranks on each side are asked for, but Ana is alone on the board, so one entry comes
    // back.
    const auto [found, around] = server_->Get("/levels/Meadow/around?player=Ana&count=3");
    ASSERT_EQ(found, 200) << around.dump();
    ASSERT_EQ(around.at("entries").size(), 1u);
    EXPECT_EQ(around.at("entries")[0].value("player", ""), "Ana");
    EXPECT_EQ(server_->Get("/levels/Meadow/around?player=Bob").first, 404);
    EXPECT_EQ(server_->Get("/levels/Splash/top").first, 404);
}

TEST_F(Leaderboard, TamperedRecordsAreRefusedEachWithItsReason)
{
    // The reason is a fragment looked for within the server's reason, so the rest of the wording
    // may vary. The status is 422 unless a case names another.
    struct Case
    {
        const char* what;
        Json submission;
        const char* reason;
        int status = 422;
    };
    const auto edited = [&](const std::function<void(std::vector<Json>&)>& edit) {
        return Submission(EditRecord(record_, edit));
    };
    // The record itself is untouched; only the claim sent beside it is 100 higher.
    Json claimsMore = Submission(record_);
    claimsMore["points"] = RecordedPoints(record_) + 100;
    // Two cases test size. One mebibyte of spaces makes the record too large but still gets an
    // ordinary refusal. Three mebibytes of newlines double in the request, since JSON writes each
    // as two characters: 3,145,728 become 6,291,456 bytes, and the request is turned away with
    // 413.
    const Case cases[] = {
        {"edited points", edited([](std::vector<Json>& l) {
             l.back()["points"] = l.back()["points"].get<double>() + 500;
         }),
         "ended differently from the record: points"},
        {"claimed points above the record's", claimsMore, "claimed points"},
        {"an edited end hash",
         edited([](std::vector<Json>& l) { l.back()["hash"] = "0123456789abcdef"; }),
         "ended differently from the record: scene state"},
        {"events moved", edited([](std::vector<Json>& l) {
             // Events move 7 frames earlier, stopping at frame 0: 100 becomes 93 and 5 becomes 0.
             // The maximum comes first because the frame is unsigned and 5 - 7 would wrap round to
             // a huge number. The header and the end line are skipped.
             for (size_t i = 1; i + 1 < l.size(); ++i)
                 l[i]["f"] = std::max<uint64_t>(l[i]["f"].get<uint64_t>(), 7) - 7;
         }),
         "ended differently from the record"},
        {"an impossible frame time",
         edited([](std::vector<Json>& l) { l.front()["frameTime"] = 0.25; }),
         "impossible frame time"},
        {"an unknown build",
         edited([](std::vector<Json>& l) { l.front()["build"] = "ninerun 9.9.9-hacked"; }),
         "unknown build"},
        {"no build named", edited([](std::vector<Json>& l) { l.front().erase("build"); }),
         "does not name the build"},
        {"other assets",
         edited([](std::vector<Json>& l) { l.front()["assets"] = "00000000deadbeef"; }),
         "other assets"},
        {"a foreign level", Submission(record_, "Ana", "Skyline"),
         "is a run of Meadow, not of Skyline"},
        {"a scene without a board", Submission(record_, "Ana", "Splash"),
         "not a level with a board"},
        {"a record cut short", Submission(record_.substr(0, record_.rfind("{\"end\""))),
         "no end line"},
        {"a record too large", Submission(record_ + std::string(1u << 20, ' ')), "larger than"},
        {"a request too large", Submission(record_ + std::string(3u << 20, '\n')), "too large",
         413},
        {"a blank player name", Submission(record_, "   "), "player name is blank"},
    };
    for (const Case& c : cases) {
        const auto [status, verdict] = server_->Submit(c.submission);
        EXPECT_EQ(status, c.status) << c.what << ": " << verdict.dump();
        // value() throws on anything but an object, so this has to stop the test before the fields
        // are read.
        ASSERT_TRUE(verdict.is_object()) << c.what;
        EXPECT_EQ(verdict.value("status", ""), "refused") << c.what;
        EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos)
            << c.what << ": " << verdict.dump();
    }
    // Checked once after all cases: no refusal may leave an entry behind.
    EXPECT_TRUE(Top().empty()) << Top().dump();
}

TEST_F(Leaderboard, ARunSentTwiceCountsOnce)
{
    ASSERT_EQ(server_->Submit(Submission(record_)).first, 200);
    // The same record again, once as sent and once re-spaced with other line ends, and under
    // another name: it stays the first sender's one run.
    std::string respaced;
    // getline takes off the line end, and each line gets spaces and a carriage return, which JSON
    // ignores. The bytes differ but the content doesn't, so this passes only if runs are told
    // apart by content.
    std::istringstream in(record_);
    for (std::string line; std::getline(in, line);)
        respaced += "  " + line + " \r\n";
    for (const Json& again : {Submission(record_), Submission(respaced, "Bob")}) {
        const auto [status, verdict] = server_->Submit(again);
        EXPECT_EQ(status, 200) << verdict.dump();
        EXPECT_TRUE(verdict.value("duplicate", false)) << verdict.dump();
        EXPECT_EQ(verdict.value("player", ""), "Ana");
    }
    const Json top = Top();
    ASSERT_EQ(top.size(), 1u) << top.dump();
    EXPECT_EQ(top[0].value("player", ""), "Ana");
}

TEST_F(Leaderboard, ARestartedServerStillHasTheAcceptedRun)
{
    ASSERT_EQ(server_->Submit(Submission(record_)).first, 200);
    int restarts = 0;
    // The second round starts from the file that was reopened after the crash, so it also shows
    // that such a file lasts through an orderly stop.
    for (const int signal : {SIGKILL, SIGTERM}) {
        // The old server must be stopped here: the assignment below builds the new Server before
        // it destroys the old one, and both would run on one database.
        const int status = server_->Kill(signal);
        if (signal == SIGTERM) {
            EXPECT_EQ(status, 0) << "a stopped server exits cleanly";
        }
        // A new log for each start, so that the constructor can't find the port in a line of the
        // server before.
        const fs::path log = dir_ / ("restart" + std::to_string(++restarts) + ".log");
        server_ = std::make_unique<Server>(dir_ / "board.db", log);
        ASSERT_NE(server_->Port(), 0) << ReadText(log);
        const Json top = Top();
        ASSERT_EQ(top.size(), 1u) << signal;
        EXPECT_EQ(top[0].value("player", ""), "Ana");
        EXPECT_EQ(top[0].value("points", 0.0), RecordedPoints(record_));
        // Still the one run it was: sent again, it is known.
        EXPECT_TRUE(server_->Submit(Submission(record_)).second.value("duplicate", false));
    }
}

std::string ManyPlayer(int i)
{
    std::string name = "P";
    name += std::to_string(i);
    return name;
}

TEST_F(Leaderboard, AServerKilledMidLoadLosesNoAcceptedRun)
{
    // Seeds 4 to 15 give each player a different run; seed 3 is the suite's shared one.
    const std::vector<std::string> manyRecords_ = RecordBotRuns(4, kManyRuns, "6");
    // Every client sends its runs one after another; the server dies once a few are verified.
    std::mutex mutex;
    // Only players whose 200 arrived are listed. A run may be booked although its answer was lost
    // in the kill, so the board can hold more than these.
    std::vector<std::string> verified;  // players told their run counts
    int finished = 0;                   // clients that sent all theirs
    std::vector<std::thread> clients;
    // Copied so that the client threads don't touch server_ while this thread kills it.
    const int port = server_->Port();
    for (int c = 0; c < 4; ++c) {
        // c is captured by value because the loop goes on changing it. All else is by reference
        // and must outlive the threads, which are joined below.
        clients.emplace_back([&, c] {
            // The 12 runs are dealt out in steps of 4: client 0 sends 0, 4 and 8, client 1 sends
            // 1, 5 and 9.
            for (int i = c; i < kManyRuns; i += 4) {
                httplib::Client client("127.0.0.1", port);
                const auto res = client.Post(
                    "/runs", Submission(manyRecords_[i], ManyPlayer(i)).dump(), "application/json");
                // Requests to the killed server fail and are skipped, so each client still reaches
                // its end and can be joined.
                if (!res || res->status != 200) continue;
                std::lock_guard lock(mutex);
                verified.push_back(ManyPlayer(i));
            }
            std::lock_guard lock(mutex);
            ++finished;
        });
    }
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard lock(mutex);
        // Three of 12 leaves runs under way when the server dies. The second condition ends the
        // wait when fewer than three are ever verified.
        if (verified.size() >= 3 || finished == 4) break;
    }
    server_->Kill();
    // After the join no thread writes to verified any more, so it is read below without the lock.
    for (std::thread& t : clients)
        t.join();

    server_ = std::make_unique<Server>(dir_ / "board.db", dir_ / "server2.log");
    ASSERT_NE(server_->Port(), 0) << ReadText(dir_ / "server2.log");
    // The count has to be at least kManyRuns, or a booked player could be missing just because the
    // list was cut.
    const Json board = server_->Get("/levels/Meadow/top?count=100").second.at("entries");
    std::set<std::string> onBoard;
    for (const Json& e : board)
        onBoard.insert(e.value("player", ""));
    for (const std::string& player : verified)
        EXPECT_TRUE(onBoard.count(player))
            << player << " was verified but is gone: " << board.dump();

    // Sent again, the booked runs are known and the rest count now: each run once.
    for (int i = 0; i < kManyRuns; ++i) {
        const auto [status, verdict] = server_->Submit(Submission(manyRecords_[i], ManyPlayer(i)));
        EXPECT_EQ(status, 200) << verdict.dump();
        // Being on the board decides, not having been told: a run booked just before the kill
        // counts as a duplicate even if its client never heard.
        EXPECT_EQ(verdict.value("duplicate", false), onBoard.count(ManyPlayer(i)) == 1)
            << verdict.dump();
    }
    // The board shows one entry per player, so each run needs a name of its own for the entries to
    // count the runs.
    EXPECT_EQ(server_->Get("/levels/Meadow/top?count=100").second.at("entries").size(),
              size_t{kManyRuns});
}

}  // namespace
