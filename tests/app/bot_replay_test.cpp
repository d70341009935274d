// The executable's bot, record and replay, and bench, run as a player would run them: a bot run
// recorded and replayed ends the same, a record the game did not write is refused, and the bench
// prints its figures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "platform/prefs.h"
#include "tests/support/assets_copy.h"

// The tests start the built executable as a child process, wait for it to end, and judge it by its
// exit code, its captured output and the files it leaves behind. The fixture gives a test its own
// folder, through which one run's record, report or save reaches the next run or is edited as text
// in between. The exit codes expected are 0 for success, 1 for a screenshot that could not be
// written, 2 for refused input or a report that could not be written, 3 for a replay that ends
// differently and 4 for a finished run the save could not take. The environment declared here is
// handed to the children, so a variable set in a test reaches them too.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The result starts at -1, which no test expects, so a program that could not be started or was
// ended by a signal fails the exit code checks.
struct RunResult
{
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// Runs a program without a shell, its output captured in a file.
RunResult RunProgram(std::vector<std::string> all, const fs::path& outputFile)
{
    // The pointers lead into the strings of `all`, which is taken by value so that they are
    // writable and stay alive until the spawn. Changing `all` after this loop could leave them
    // dangling.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened as descriptor 1 in the child, not here. O_TRUNC lets a loop reuse one log
    // name: the file then holds the output of the latest run alone.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order they were added, so descriptor 1 is already the log when 2 is
    // made a copy of it. Sharing one open file means sharing one write position, so errors and
    // normal output follow each other instead of overwriting.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    RunResult run;
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first string must be a path to the program.
    // Arguments reach it as they are, spaces and quotes included.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting first means the child has finished writing before the log is read. An exit code
        // exists only after a normal exit; death by a signal leaves the -1.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    // The actions were initialised before the spawn, so they are released whether or not it
    // succeeded.
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    std::stringstream text;
    // An empty log inserts no characters and sets the stream's fail bit, but str() still gives the
    // empty string wanted here.
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

// Puts the executable's path in front of the arguments, where it serves both as the program to
// spawn and as the child's argv[0].
RunResult Ninerun(const std::vector<std::string>& args, const fs::path& outputFile)
{
    std::vector<std::string> all{NR_NINERUN_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(std::move(all), outputFile);
}

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw. It is not an object, so is_object() tells a usable report from an unusable one before its
// fields are read.
nlohmann::json ReadJson(const fs::path& path)
{
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Line ends are dropped, and a newline at the end of the file adds no empty last line. The last
// element of a complete record is therefore its end line. A missing file gives an empty vector.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Returns the bytes unchanged, so a file that is edited and written back differs in the edited
// part alone. A missing file reads as an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is flushed before a child process is started on it. The parent folder must already exist.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test an empty folder of its own for records, reports, saves and logs, and removes it
// afterwards.
class NinerunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps tests within one process apart, as in ninerun-bot-test-4321-BenchPrintsItsFigures.
        dir = fs::temp_directory_path() /
              ("ninerun-bot-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // This also runs after a failed ASSERT, so the logs are gone once a test ends; that is why the
    // checks print run.out on failure. A symbolic link in the folder is removed itself, not what
    // it points to.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Plays once with the bot while recording, replays the record in a second process, and compares
// the reports of the two runs.
TEST_F(NinerunTest, RecordedBotRunReplaysToTheSameEnd)
{
    const fs::path record = dir / "run.jsonl", played = dir / "played.json",
                   replayed = dir / "replayed.json";
    const RunResult bot =
        Ninerun({"--headless", "--scene", "BotTest", "--bot", "--seconds", "20", "--seed", "1",
                 "--record", record.string(), "--report", played.string()},
                dir / "bot.log");
    ASSERT_EQ(bot.exitCode, 0) << bot.out;
    EXPECT_NE(bot.out.find("bot summary"), std::string::npos) << bot.out;

    // The bot played: it pressed and let go of the main action.
    const std::vector<std::string> lines = ReadLines(record);
    // Each comparison adds 0 or 1. The search is on raw text, so it relies on the record being
    // written without spaces and with "down" directly after "button".
    size_t presses = 0;
    for (const auto& l : lines)
        presses += l.find(R"("button":"MainAction","down":true)") != std::string::npos;
    ASSERT_GE(presses, 3u);

    // No scene, seed or bot option is given: the replay has to take what it needs from the record.
    const RunResult replay =
        Ninerun({"--replay", record.string(), "--report", replayed.string()}, dir / "replay.log");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    const nlohmann::json a = ReadJson(played), b = ReadJson(replayed);
    // Must come before the fields are read, since a report that is missing or does not parse is no
    // object.
    ASSERT_TRUE(a.is_object() && b.is_object());
    // At 60 frames a second this is more than five seconds of play. Together with points above
    // zero it keeps the comparison below from passing on two runs that ended at once.
    EXPECT_GT(a["frames"].get<int>(), 300);
    EXPECT_GT(a["points"].get<double>(), 0);
    // The test level is one the bot clears: a life lost means it chose a jump that kills.
    EXPECT_EQ(a["deaths"], 0) << bot.out;
    EXPECT_EQ(a["lives"], 3);
    EXPECT_EQ(a["bot"]["livesLost"], 0);
    // The two reports are compared value by value, apart from the program's own verdict, so a
    // replay that wrongly claimed a match would still show up here.
    for (const char* key : {"frames", "points", "status", "lives", "deaths", "scene", "seed"})
        EXPECT_EQ(a[key], b[key]) << key;
    // The replay's own comparison with the record's end line has to agree with the exit code 0
    // above.
    EXPECT_EQ(b["replay"]["matches"], true);
}

// Records a run, takes one jump out of the record while leaving its end line alone, and expects
// the replay to notice.
TEST_F(NinerunTest, ReplayWithChangedInputReportsTheDifference)
{
    const fs::path record = dir / "run.jsonl";
    ASSERT_EQ(Ninerun({"--headless", "--scene", "BotTest", "--bot", "--seconds", "15", "--seed",
                       "5", "--record", record.string()},
                      dir / "bot.log")
                  .exitCode,
              0);
    // Without its highest jump (the longest press) the run cannot end the same way: the
    // character's path differs from there on even where the score might not.
    std::vector<std::string> lines = ReadLines(record);
    // Reads the number after the first colon, so "f" must be the first field of the line:
    // {"f":120,"button":... gives 120, as stol stops at the comma.
    const auto frameOf = [](const std::string& l) { return std::stol(l.substr(l.find(':') + 1)); };
    size_t longest = 0;
    // Starts below any possible hold, so it still being -1 after the loop means that no press was
    // found.
    long longestHold = -1;
    // A press counts only if the very next line is its release. Down at frame 100 and up at 118 is
    // a hold of 18; of equal holds the first is kept. Writing i + 1 < size() rather than i <
    // size() - 1 also copes with an empty record, where the subtraction would wrap.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find(R"("button":"MainAction","down":true)") != std::string::npos &&
            lines[i + 1].find(R"("button":"MainAction","down":false)") != std::string::npos &&
            frameOf(lines[i + 1]) - frameOf(lines[i]) > longestHold) {
            longest = i;
            longestHold = frameOf(lines[i + 1]) - frameOf(lines[i]);
        }
    // Press and release go together, so no release is left without its press. The end line is
    // copied as it was and still states the result of the unedited run.
    std::string edited;
    bool dropped = longestHold > 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!dropped || (i != longest && i != longest + 1)) edited += lines[i] + "\n";
    // Without a real press to remove, the record would be unchanged and the replay would rightly
    // match, so the test stops here.
    ASSERT_TRUE(dropped);
    WriteText(record, edited);
    const RunResult replay = Ninerun({"--replay", record.string()}, dir / "replay.log");
    // Code 3 rather than 2 shows that the edited record was still accepted as well formed and
    // played to its end.
    EXPECT_EQ(replay.exitCode, 3) << replay.out;
    EXPECT_NE(replay.out.find("ended differently"), std::string::npos) << replay.out;
}

// Every event a frame late, the end line as it was: the jumps start a frame later each, so the
// run's state at the end cannot be the same even where score and lives are.
TEST_F(NinerunTest, ReplayWithEveryEventOneFrameLateReportsTheDifference)
{
    const fs::path record = dir / "run.jsonl";
    ASSERT_EQ(Ninerun({"--headless", "--scene", "BotTest", "--bot", "--seconds", "10", "--seed",
                       "4", "--record", record.string()},
                      dir / "bot.log")
                  .exitCode,
              0);
    std::string edited;
    size_t moved = 0;
    for (const std::string& line : ReadLines(record)) {
        // Parsing throws here on a bad line, which fails the test, unlike ReadJson.
        nlohmann::json j = nlohmann::json::parse(line);
        // Events are the lines with an "f"; the header and the end line have none and keep their
        // values. Moving the events by the same one frame keeps them in order, as the reader
        // demands.
        if (j.contains("f")) {
            j["f"] = j["f"].get<long>() + 1;
            ++moved;
        }
        // dump() writes the keys in alphabetical order, so "f" no longer comes first. The replay
        // must find fields by name for this record to be accepted.
        edited += j.dump() + "\n";
    }
    // One press and its release make two events; fewer would leave too little to shift for the
    // outcome to change.
    ASSERT_GE(moved, 2u);
    WriteText(record, edited);
    const RunResult replay = Ninerun({"--replay", record.string()}, dir / "replay.log");
    EXPECT_EQ(replay.exitCode, 3) << replay.out;
    EXPECT_NE(replay.out.find("ended differently"), std::string::npos) << replay.out;
}

// A focus loss in a recorded run pauses the game at the same frame of the replay: the run then
// stands still at its score, paused, until the record ends.
TEST_F(NinerunTest, RecordedFocusLossPausesTheReplayAtItsFrame)
{
    const fs::path record = dir / "run.jsonl", played = dir / "played.json";
    // A limit in frames rather than seconds fixes exactly where the recorded run stops, so the
    // events added below can start at that frame.
    ASSERT_EQ(Ninerun({"--headless", "--scene", "BotTest", "--bot", "--frames", "300", "--seed",
                       "2", "--record", record.string(), "--report", played.string()},
                      dir / "bot.log")
                  .exitCode,
              0);
    const nlohmann::json end = ReadJson(played);
    // The game must still be running at frame 300, or the focus loss would have nothing to pause.
    ASSERT_EQ(end["status"], "GameInProgress");
    ASSERT_EQ(end["frames"], 300);

    std::vector<std::string> lines = ReadLines(record);
    // A header and an end line are the least a record holds; the end line is about to be taken
    // off.
    ASSERT_GE(lines.size(), 2u);
    lines.pop_back();  // the end line, written anew below
    std::string edited;
    for (const auto& l : lines)
        edited += l + "\n";
    // Focus goes at frame 300 and returns at 340, yet the end line below expects "Paused" at frame
    // 400: getting the focus back must not resume the game by itself.
    edited += R"({"f":300,"appPause":true})"
              "\n"
              R"({"f":340,"appPause":false})"
              "\n";
    // Points and lives are those reported at frame 300, while the record now runs to 400. If the
    // game moved on during the extra 100 frames and scored, the points would differ and the replay
    // would exit with 3.
    edited += nlohmann::json{{"end", true},
                             {"frames", 400},
                             {"points", end["points"]},
                             {"status", "Paused"},
                             {"lives", end["lives"]}}
                  .dump() +
              "\n";
    WriteText(record, edited);
    const RunResult replay = Ninerun({"--replay", record.string()}, dir / "replay.log");
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
}

// Feeds the replay a table of broken records and checks that each is turned down for the reason
// the case is about, not merely turned down.
TEST_F(NinerunTest, MalformedOrHostileRecordIsRefused)
{
    // A good header, shared by the cases whose fault lies further on, so that the header is not
    // what gets them refused.
    const std::string header =
        R"({"record":"ninerun","version":1,"scene":"BotTest","seed":1,"frameTime":0.0166})"
        "\n";
    // States 10 frames, which makes an event at frame 11 one past the end.
    const std::string end =
        R"({"end":true,"frames":10,"points":0,"status":"GameInProgress","lives":3})"
        "\n";
    struct Case
    {
        // Appears in the failure messages only.
        const char* name;
        std::string text;
        // A part of the message expected, which ties the refusal to the fault the case was built
        // for.
        const char* why;
    };
    // Neighbouring string literals are joined before any + is applied, so the "\n" below a raw
    // string belongs to that record line. In the last case the 5000 spaces are legal JSON padding;
    // the length is the reason expected.
    const std::vector<Case> cases = {
        {"empty", "", "no header"},
        {"not json", "{nope\n", "line 1: not valid JSON"},
        {"not an object", "[1,2]\n", "JSON object"},
        {"other file",
         R"({"record":"other","version":1,"scene":"BotTest","seed":1,"frameTime":0.02})"
         "\n" +
             end,
         "not a ninerun record"},
        {"future version",
         R"({"record":"ninerun","version":7,"scene":"BotTest","seed":1,"frameTime":0.02})"
         "\n" +
             end,
         "version 7"},
        {"scene path",
         R"({"record":"ninerun","version":1,"scene":"../../etc/passwd","seed":1,"frameTime":0.02})"
         "\n" +
             end,
         "'scene' must be a scene name"},
        {"frame time zero",
         R"({"record":"ninerun","version":1,"scene":"BotTest","seed":1,"frameTime":0})"
         "\n" +
             end,
         "'frameTime'"},
        {"window size",
         R"({"record":"ninerun","version":1,"scene":"BotTest","seed":1,"frameTime":0.02,"window":[1,99999]})"
         "\n" +
             end,
         "'window'"},
        {"negative frame",
         header +
             R"({"f":-1,"button":"MainAction","down":true})"
             "\n" +
             end,
         "line 2: 'f'"},
        {"out of order",
         header +
             R"({"f":5,"key":32,"down":true})"
             "\n"
             R"({"f":4,"key":32,"down":false})"
             "\n" +
             end,
         "line 3: events must come in frame order"},
        {"unknown button",
         header +
             R"({"f":1,"button":"Jetpack","down":true})"
             "\n" +
             end,
         "no virtual button"},
        {"huge pointer",
         header +
             R"({"f":1,"pointer":1,"phase":"down","x":1e300,"y":0})"
             "\n" +
             end,
         "'x'"},
        {"bad phase",
         header +
             R"({"f":1,"pointer":1,"phase":"drag","x":1,"y":0})"
             "\n" +
             end,
         "'phase'"},
        {"pad axis range",
         header +
             R"({"f":1,"padAxis":0,"value":3})"
             "\n" +
             end,
         "'value'"},
        {"extra field",
         header +
             R"({"f":1,"key":32,"down":true,"cmd":"rm"})"
             "\n" +
             end,
         "unexpected field 'cmd'"},
        {"no kind",
         header +
             R"({"f":1,"down":true})"
             "\n" +
             end,
         "an event needs one of"},
        {"cut short",
         header + R"({"f":1,"key":32,"down":true})"
                  "\n",
         "no end line"},
        {"after the end",
         header + end +
             R"({"f":11,"key":32,"down":true})"
             "\n",
         "nothing may follow"},
        {"event past the end",
         header +
             R"({"f":11,"key":32,"down":true})"
             "\n" +
             end,
         "after the last frame"},
        {"pause not a flag",
         header +
             R"({"f":1,"appPause":1})"
             "\n" +
             end,
         "'appPause'"},
        {"long line", header + std::string(5000, ' ') + "{}\n" + end, "line too long"},
    };
    // The same file is rewritten for each case. The checks are EXPECTs, so one failing case does
    // not hide those after it.
    for (const Case& c : cases) {
        const fs::path file = dir / "bad.jsonl";
        WriteText(file, c.text);
        const RunResult run = Ninerun({"--replay", file.string()}, dir / "out.log");
        EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find("refusing the record"), std::string::npos)
            << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.why), std::string::npos) << c.name << ": " << run.out;
    }
    // No file is written for this one. It ends with the same code but has to say that the file
    // cannot be read.
    const RunResult missing =
        Ninerun({"--replay", (dir / "absent.jsonl").string()}, dir / "out.log");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.out.find("cannot be read"), std::string::npos) << missing.out;
}

// A window on a loaded machine gives frames of uneven length; the bot plays through them as
// well as through even ones: the level goal holds over ten seeds, in a 2D and a 3D level.
TEST_F(NinerunTest, TheBotPlaysAsWellWhenFrameTimesVary)
{
    // Both scenes have to reach the goal by themselves; the figures start afresh for each.
    for (const char* scene : {"Meadow", "Drift"}) {
        std::vector<double> firstLives;
        int reachedX3 = 0;
        for (int seed = 1; seed <= 10; ++seed) {
            const fs::path report = dir / "uneven.json";
            const RunResult run = Ninerun(
                {"--headless", "--scene", scene, "--bot", "--seconds", "120", "--seed",
                 std::to_string(seed), "--frame-jitter", "0.5", "--report", report.string()},
                dir / "uneven.log");
            // Leaves the test on a failed run, so firstLives holds exactly ten values by the time
            // the median is taken.
            ASSERT_EQ(run.exitCode, 0) << run.out;
            const nlohmann::json r = ReadJson(report);
            ASSERT_TRUE(r.is_object());
            // The frames were uneven: 120 s went by in a count of frames 1/60 s would not give.
            EXPECT_NE(r["frames"].get<int>(), 7200) << scene << " seed " << seed;
            const nlohmann::json& bot = r["bot"];
            // A negative value stands for a first life that did not end, and the time played is
            // counted in its place. With -1 and 120 seconds of play, 120 goes into the list, so a
            // bot that survives is not marked down for it.
            const double first = bot["firstLifeSeconds"].get<double>();
            firstLives.push_back(first >= 0 ? first : bot["playSeconds"].get<double>());
            reachedX3 += bot["multiplier"].get<int>() >= 3;
        }
        std::sort(firstLives.begin(), firstLives.end());
        // Ten sorted values have no single middle one, so the fifth and sixth are averaged: 28 and
        // 36 give 32, which passes. The list must be sorted first.
        const double median = 0.5 * (firstLives[4] + firstLives[5]);
        EXPECT_GE(median, 30) << scene << ": median first life under uneven frames";
        // At least half of the ten seeds must reach a multiplier of 3.
        EXPECT_GE(reachedX3, 5) << scene;
    }
}

// A novice's run under uneven frames is recorded with what made it (the seed draws the frames
// again) and replays to the same end.
TEST_F(NinerunTest, ANoviceRunUnderUnevenFramesReplaysToTheSameEnd)
{
    const fs::path record = dir / "run.jsonl", played = dir / "played.json",
                   replayed = dir / "replayed.json";
    ASSERT_EQ(Ninerun({"--headless", "--scene", "Meadow", "--bot", "--bot-skill", "novice",
                       "--seconds", "40", "--seed", "3", "--frame-jitter", "0.6", "--record",
                       record.string(), "--report", played.string()},
                      dir / "bot.log")
                  .exitCode,
              0);
    // Neither the skill nor the jitter is passed again; the record alone has to bring both back.
    const RunResult replay =
        Ninerun({"--replay", record.string(), "--report", replayed.string()}, dir / "replay.log");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    const nlohmann::json a = ReadJson(played), b = ReadJson(replayed);
    // gameSeconds matters here: with uneven frames, two runs could have the same number of frames
    // and still have covered different lengths of time.
    for (const char* key : {"frames", "gameSeconds", "points", "status", "lives", "deaths"})
        EXPECT_EQ(a[key], b[key]) << key;
    EXPECT_EQ(b["replay"]["matches"], true);
}

// Passes one bad option value per case and expects exit code 2 with a message naming the option.
TEST_F(NinerunTest, OptionsOutOfTheirRangeAreErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* mentions;
    };
    // 1e400 is too large for a double, so it belongs with "inf". 18446744073709551616 is 2^64, the
    // first value above the limit that its message states.
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds must be above 0"},
        {{"--seconds", "inf"}, "--seconds must be above 0"},
        {{"--seconds", "1e400"}, "--seconds must be above 0"},
        {{"--seconds", "-1"}, "--seconds must be above 0"},
        {{"--frames", "-5"}, "--frames must be a whole number from 1"},
        {{"--seed", "-1"}, "--seed: must not be negative"},
        {{"--frame-time", "nan"}, "--frame-time must be from"},
        {{"--frame-jitter", "1"}, "--frame-jitter must be from 0 to 0.9"},
        {{"--frame-jitter", "-0.1"}, "--frame-jitter must be from 0 to 0.9"},
        {{"--bot", "--bot-skill", "clumsy"}, "--bot-skill must be expert or novice"},
        {{"bench", "--scene", "BotTest", "--seed", "-1"}, "--seed: must not be negative"},
        {{"bench", "--scene", "BotTest", "--seconds", "nan"}, "--seconds must be above 0"},
        // An empty value would lift the limit.
        {{"--seconds", ""}, "--seconds: must not be empty"},
        {{"--frames", ""}, "--frames: must not be empty"},
        {{"--frame-time", " "}, "--frame-time: must not be empty"},
        // 2^32 + 16 must not wrap to 16.
        {{"--window", "4294967312x100"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "100x4294967312"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "16384x16384"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "7680x7680"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "15x100"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "100x100x"}, "--window wants WIDTHxHEIGHT"},
        {{"--seed", "18446744073709551616"}, "--seed: must be at most 2^64-1"},
        {{"--seed", "99999999999999999999999"}, "--seed: must be at most 2^64-1"},
        {{"bench", "--scene", "BotTest", "--seed", "18446744073709551616"},
         "--seed: must be at most 2^64-1"},
        {{"bench", "--scene", "BotTest", "--render", "--window", "12x5"},
         "--window wants WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // In the bench cases the subcommand has to stay first and the scene is already given, so
        // the common options go in front of the other cases only.
        if (args.front() != "bench")
            args.insert(args.begin(), {"--headless", "--scene", "BotTest"});
        const RunResult run = Ninerun(args, dir / "options.log");
        EXPECT_EQ(run.exitCode, 2) << c.mentions << "\n" << run.out;
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
    }
}

// Files named on the command line that are no regular file: each is refused by name, the game
// never blocks on a FIFO, never plays on with its progress in memory only, and never exits 0
// having written nothing.
TEST_F(NinerunTest, FilesThatAreNoRegularFileAreRefusedByName)
{
    // Nothing holds the other end of this FIFO, so a plain open of it would wait forever.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = (dir / "folder").string();
    fs::create_directories(folder);
    // The link itself exists but its target does not, not even the target's folder. The same
    // target named directly, below, must give a different message.
    const std::string dangling = (dir / "dangling.db").string();
    fs::create_symlink(dir / "nowhere" / "prefs.db", dangling);
    const std::string missingFolder = (dir / "nowhere" / "prefs.db").string();
    struct Case
    {
        std::vector<std::string> args;
        // Varies by case: a screenshot that fails gives 1, the other files give 2.
        int exitCode;
        std::string mentions;
    };
    // /dev/full can be opened but refuses every write, so that case checks that the failed write
    // is noticed and not just a failed open. The --bot and bench cases check that these modes look
    // at --prefs as well.
    const std::vector<Case> cases = {
        {{"--replay", fifo}, 2, fifo + ": not a regular file"},
        {{"--replay", folder}, 2, folder + ": not a regular file"},
        {{"--replay", "/dev/zero"}, 2, "/dev/zero: not a regular file"},
        {{"--record", fifo}, 2, fifo + ": not a regular file"},
        {{"--report", fifo}, 2, fifo + ": not a regular file"},
        {{"--screenshot", "/dev/full"}, 1, "could not write the screenshot /dev/full"},
        {{"--screenshot", fifo}, 1, "could not write the screenshot " + fifo},
        {{"--prefs", folder}, 2, "--prefs " + folder + ": not a regular file"},
        {{"--prefs", fifo}, 2, "--prefs " + fifo + ": not a regular file"},
        {{"--prefs", dangling}, 2, "--prefs " + dangling + ": a link to nothing"},
        {{"--prefs", missingFolder}, 2, "--prefs " + missingFolder + ": no folder"},
        {{"--bot", "--prefs", folder}, 2, "--prefs " + folder + ": not a regular file"},
        {{"bench", "--scene", "BotTest", "--prefs", fifo}, 2, "--prefs " + fifo},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args.front() != "bench")
            args.insert(args.begin(), {"--headless", "--scene", "BotTest", "--frames", "3"});
        const RunResult run = Ninerun(args, dir / "odd.log");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.mentions << "\n" << run.out;
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.mentions << "\n" << run.out;
    }
    // Being refused must also mean that nothing was created inside the folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

// A finished run the save cannot take (a read-only filesystem, a lock another copy holds past
// every wait) is not lost: the game still shows the stored progress, tells the player it will
// not keep new progress, keeps the run in a journal, exits with 4, and the next start books it.
TEST_F(NinerunTest, AFinishedRunTheSaveCannotTakeIsKeptForTheNextStart)
{
    // Meadow with one life: a run that nobody plays ends within seconds.
    nr::testing::AssetsCopy assets;
    const fs::path meadow = assets.Path() / "scenes" / "Meadow.json";
    std::string scene = ReadText(meadow);
    const std::string threeLives = "\"TotalLives\": 3";
    const size_t lives = scene.find(threeLives);
    // replace() would throw on a position of npos; stopping here shows instead that the scene no
    // longer spells the setting this way.
    ASSERT_NE(lives, std::string::npos);
    scene.replace(lives, threeLives.size(), "\"TotalLives\": 1");
    WriteText(meadow, scene);
    // The save has a folder to itself so that it can be mounted read-only while the logs and the
    // cache beside it stay writable.
    const fs::path saves = dir / "saves";
    fs::create_directories(saves);
    const std::string save = (saves / "prefs.db").string();
    // Set in this process and inherited by the children started from here on. It places the cache
    // inside the test folder, where the journal is expected when the save's own folder cannot be
    // written.
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // The later runs repeat these arguments, which is what lets the end of the test count points
    // in multiples of one run.
    const std::vector<std::string> play = {"--headless", "--assets", assets.Dir(),
                                           "--scene",    "Meadow",   "--seconds",
                                           "30",         "--prefs",  save};
    ASSERT_EQ(Ninerun(play, dir / "first.log").exitCode, 0);
    // The Prefs object is a temporary that is gone after this statement, so the test has none on
    // the save while the children run.
    const float onePlay = nr::Prefs(save).GetFloat("TotalPoints");
    ASSERT_GT(onePlay, 0);

    // Read-only: the folder mounted so in a namespace of its own (where the machine allows it).
    std::vector<std::string> readOnly = {
        "/usr/bin/unshare",
        "-rm",
        "sh",
        "-c",
        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && shift && exec \"$@\"",
        "sh",
        saves.string(),
        NR_NINERUN_PATH};
    readOnly.insert(readOnly.end(), play.begin(), play.end());
    // Tries the same unshare options on a program that does nothing, so a machine that forbids
    // them skips this part rather than failing it.
    const bool namespaces =
        RunProgram({"/usr/bin/unshare", "-rm", "true"}, dir / "probe.log").exitCode == 0;
    const RunResult ro = namespaces ? RunProgram(readOnly, dir / "ro.log") : RunResult{};
    if (namespaces) {
        EXPECT_EQ(ro.exitCode, 4) << ro.out;
        EXPECT_NE(ro.out.find("your progress is shown but new progress will not be kept"),
                  std::string::npos)
            << ro.out;
        EXPECT_NE(ro.out.find("a finished run could not be stored in " + save), std::string::npos)
            << ro.out;
        // With the save's folder read-only the journal cannot go beside the save, so the message
        // has to name the cache folder.
        EXPECT_NE(ro.out.find((dir / "cache" / "ninerun").string()), std::string::npos) << ro.out;
    }

    // Locked by another copy for the whole run: the journal goes beside the save.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &holder), SQLITE_OK);
    // The transaction keeps its lock until the ROLLBACK below. The UPDATE sets a column to its own
    // value, so the stored data stays the same.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE prefs SET type = type;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const RunResult locked = Ninerun(play, dir / "locked.log");
    // Released before the checks and before the next start, which needs to write to the save.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(locked.exitCode, 4) << locked.out;
    EXPECT_TRUE(fs::exists(save + ".unsaved.json"));

    // The next start books both, once.
    const RunResult next = Ninerun(play, dir / "next.log");
    EXPECT_EQ(next.exitCode, 0) << next.out;
    // The journal has to go once it is booked, or a later start would add the same run again.
    EXPECT_FALSE(fs::exists(save + ".unsaved.json"));
    // Counts the first run, the locked one and the last one, and the read-only one where it could
    // be made. If one run earns 12 points, the save must hold 48, or 36 without namespaces. A lost
    // run or one booked twice would miss that.
    const int plays = namespaces ? 4 : 3;
    EXPECT_FLOAT_EQ(nr::Prefs(save).GetFloat("TotalPoints"), onePlay * static_cast<float>(plays));
}

// The two paths fail at different moments: the first cannot be opened, while /dev/full opens and
// fails on writing. Both must end in the same message and exit code.
TEST_F(NinerunTest, AReportThatCannotBeWrittenFailsTheRun)
{
    // A folder that is not there, and a device that is always full.
    for (const std::string& path :
         {(dir / "no" / "report.json").string(), std::string("/dev/full")}) {
        const RunResult run =
            Ninerun({"--headless", "--scene", "BotTest", "--frames", "3", "--report", path},
                    dir / "report.log");
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find("could not write the report to " + path), std::string::npos)
            << run.out;
    }
}

// Starts the same broken scene with and without --watch: it ends the game with 2 without, and with
// it the run goes through its five frames and exits with 0.
TEST_F(NinerunTest, ABrokenStartSceneEndsTheGameUnlessItIsWatched)
{
    // A small assets folder of its own, as --assets takes it.
    const fs::path assets = dir / "assets";
    for (const char* sub : {"scenes", "templates", "sprites", "sounds"})
        fs::create_directories(assets / sub);
    // The real settings are copied in so that the scene is the one broken thing in the folder.
    fs::copy_file(fs::path(nr::DefaultAssetsDir()) / "settings.json", assets / "settings.json");
    // The name is a number where text belongs. As it cannot be used, the message expected below
    // calls the object 'GameObject' and points at it by its path in the JSON.
    WriteText(assets / "scenes" / "Broken.json", R"({"objects": [{"name": 7}]})");
    const std::vector<std::string> args = {
        "--headless", "--assets", assets.string(), "--scene", "Broken", "--frames", "5"};
    for (const bool watch : {false, true}) {
        std::vector<std::string> run = args;
        if (watch) run.push_back("--watch");
        const RunResult r = Ninerun(run, dir / "broken.log");
        EXPECT_EQ(r.exitCode, watch ? 0 : 2) << r.out;
        const std::string message = "Broken.json: /objects/0/name (object 'GameObject'): expected";
        const size_t at = r.out.find(message);
        EXPECT_NE(at, std::string::npos) << r.out;
        // Looks for a second copy from just after the first. If there was none, at is npos and at
        // + 1 wraps to 0, so the search runs from the start, again finds nothing, and only the
        // check above fails.
        EXPECT_EQ(r.out.find(message, at + 1), std::string::npos) << "said twice:\n" << r.out;
    }
}

// Checks the printed lines by their fixed beginnings, then the report's figures by how they
// relate, as the times themselves differ between machines.
TEST_F(NinerunTest, BenchPrintsItsFigures)
{
    const fs::path report = dir / "bench.json";
    const RunResult run =
        Ninerun({"bench", "--scene", "BotTest", "--seconds", "3", "--report", report.string()},
                dir / "bench.log");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const char* line : {"frame time (us, game step): p50 ", "bot (us, apart): p50 ",
                             "cold start to the first frame: ", "fixed steps per second: ",
                             "heap allocations per frame after the first second: "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object()) << run.out;
    const nlohmann::json& b = r["bench"];
    // Three seconds at 60 frames a second make 180 frames; the first second is left out of the
    // measuring, which leaves 120.
    EXPECT_EQ(b["frames"], 180);
    EXPECT_EQ(b["measuredFrames"], 120);
    const double p50 = b["frameMicros"]["p50"], p99 = b["frameMicros"]["p99"],
                 max = b["frameMicros"]["max"];
    EXPECT_GT(p50, 0);
    EXPECT_LE(p50, p99);
    EXPECT_LE(p99, max);
    // The largest value of a part of the frames cannot exceed the largest of the whole.
    EXPECT_LE(b["frameMicros"]["maxAfterFirst"].get<double>(), max);
    // The bot is timed apart from the game step it follows.
    EXPECT_GT(b["botMicros"]["p50"].get<double>(), 0);
    EXPECT_LE(b["botMicros"]["p50"].get<double>(), b["botMicros"]["max"].get<double>());
    EXPECT_GT(b["coldStartMillis"].get<double>(), 0);
    EXPECT_GT(b["fixedStepsPerSecond"].get<double>(), 0);
    // The frame's work reuses its buffers: no allocation on most frames.
    EXPECT_DOUBLE_EQ(b["allocationsPerFrame"].get<double>(),
                     b["allocations"].get<double>() / b["measuredFrames"].get<double>());
    // With 30 allocations over the 120 measured frames the figure is 0.25; at 1.0 there would be
    // one per frame on average.
    EXPECT_LT(b["allocationsPerFrame"].get<double>(), 1.0);
    EXPECT_FALSE(b.contains("render")) << "nothing is drawn without --render";

    // A scene that does not exist must end the bench with an error rather than with figures.
    const RunResult unknown =
        Ninerun({"bench", "--scene", "NoSuchLevel", "--seconds", "1"}, dir / "bad.log");
    EXPECT_EQ(unknown.exitCode, 2) << unknown.out;
}

// Checks the whole output, so extra log lines or a full usage text after a wrong option would fail
// it.
TEST_F(NinerunTest, AWrongOptionIsOneErrorLineAndAHintToHelp)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "many"},
        {"--headless", "--scene", "BotTest", "--seconds", "nan"},
        {"--headless", "--window", "wide"},
        {"bench", "--scene", "BotTest", "--seconds", "nan"},
    };
    for (const std::vector<std::string>& args : cases) {
        const RunResult run = Ninerun(args, dir / "wrong.log");
        // Reads the log that the run has just written, this time split into lines so that they can
        // be counted.
        const std::vector<std::string> lines = ReadLines(dir / "wrong.log");
        EXPECT_EQ(run.exitCode, 2) << args.front() << "\n" << run.out;
        // An ASSERT, because the checks below index both lines.
        ASSERT_EQ(lines.size(), 2u) << args.front() << "\n" << run.out;
        // rfind with position 0 can match only at the very start, so this asks whether the line
        // begins with the prefix.
        EXPECT_EQ(lines[0].rfind("ninerun: error: ", 0), 0u) << run.out;
        EXPECT_EQ(lines[1], "Try 'ninerun --help' for more information.");
    }
}

TEST_F(NinerunTest, HelpShowsTheProgramsNameAndItsExitCodes)
{
    const RunResult run = Ninerun({"--help"}, dir / "help.log");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage: ninerun [OPTIONS]"), std::string::npos) << run.out;
    // The spaces on both sides pick out the code as a column of the help text, not a digit inside
    // some other number.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  "})
        EXPECT_NE(run.out.find(code), std::string::npos) << code << "\n" << run.out;
}

TEST_F(NinerunTest, VerboseAndQuietSetHowMuchIsLogged)
{
    struct Case
    {
        const char* flag;
        // Whether lines of each level are expected to appear in the output.
        bool debug, info;
    };
    for (const Case& c :
         {Case{"", false, true}, Case{"--verbose", true, true}, Case{"--quiet", false, false}}) {
        std::vector<std::string> args = {"--headless", "--scene", "BotTest", "--frames", "3"};
        // The empty flag stands for the default level and is left out, as an empty string would
        // reach the program as an argument of its own.
        if (*c.flag) args.push_back(c.flag);
        const RunResult run = Ninerun(args, dir / "level.log");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // Comparing the two truth values checks both directions: the lines must be there when
        // expected and absent when not.
        EXPECT_EQ(run.out.find("[debug]") != std::string::npos, c.debug) << c.flag << run.out;
        EXPECT_EQ(run.out.find("[info]") != std::string::npos, c.info) << c.flag << run.out;
    }
}

// With --render every frame is drawn offscreen at the --window size and set against a frame that
// only clears and reads back the same size.
TEST_F(NinerunTest, BenchWithRenderTimesTheDrawnFramesAgainstAClear)
{
    const fs::path report = dir / "render.json";
    const RunResult run = Ninerun({"bench", "--scene", "BotTest", "--seconds", "2", "--render",
                                   "--window", "320x180", "--report", report.string()},
                                  dir / "render.log");
    // Asked before the exit code, so a machine without offscreen GL skips the test instead of
    // failing it.
    if (run.out.find("needs an offscreen GL device") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const char* line : {"drawn at 320x180 (us, frame with read-back): p50 ",
                             "clear and read-back (us): p50 ", "draw calls, "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object()) << run.out;
    const nlohmann::json& drawn = r["bench"]["render"];
    for (const char* figure : {"frameMicros", "clearMicros"}) {
        const double p50 = drawn[figure]["p50"], p99 = drawn[figure]["p99"];
        EXPECT_GT(p50, 0) << figure;
        EXPECT_LE(p50, p99) << figure;
    }
    EXPECT_EQ(drawn["frameMicros"]["p50"], r["bench"]["frameMicros"]["p50"])
        << "the frames timed are the drawn ones";
    // A frame that was only cleared would have no triangles and no draw calls, so these show that
    // the scene itself was drawn.
    EXPECT_GT(drawn["triangles"].get<double>(), 0);
    EXPECT_GT(drawn["drawCalls"].get<double>(), 0);
}

}  // namespace
