// The boards' file: ranks by each player's best with ties to the earlier run, the ranks around a
// player, a record booked once, and a file reopened keeps its runs and is not migrated twice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "server/board_store.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Each test starts on an empty store in a file named by process id. The tests of one process share
// that name one after another, so the file is removed both before opening and after the test.
class BoardStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path_ = fs::temp_directory_path() / ("ninerun-boards-" + std::to_string(getpid()) + ".db");
        Remove();
        std::string error;
        ASSERT_TRUE(store_.Open(path_.string(), error)) << error;
    }
    void TearDown() override { Remove(); }
    void Remove()
    {
        // The error code keeps a missing file from throwing; the other two suffixes are SQLite's
        // write-ahead log and its shared memory.
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path_.string() + suffix, ec);
    }
    std::optional<bool> Add(const std::string& player, double points, const std::string& key,
                            const std::string& level = "Meadow")
    {
        std::string error;
        return store_.Add({level, player, points, 600, "ninerun 0.1.0", key, "record"}, error);
    }
    // Rank and player run together with a space after each entry, the last one too, so expected
    // strings end in a space and an empty board gives "".
    static std::string Names(const std::vector<BoardEntry>& entries)
    {
        std::string names;
        for (const BoardEntry& e : entries)
            names += std::to_string(e.rank) + e.player + " ";
        return names;
    }

    fs::path path_;
    BoardStore store_;
};

TEST_F(BoardStoreTest, RanksGoByEachPlayersBestWithTiesToTheEarlierRun)
{
    Add("Ana", 500, "k1");
    Add("Bob", 700, "k2");
    Add("Cid", 500, "k3");  // ties with Ana, booked later
    Add("Ana", 300, "k4");  // a worse run keeps her best
    Add("Dee", 100, "k5");
    Add("Eve", 900, "k6", "Skyline");  // another level's board
    EXPECT_EQ(Names(store_.Top("Meadow", 10)), "1Bob 2Ana 3Cid 4Dee ");
    EXPECT_EQ(Names(store_.Top("Meadow", 2)), "1Bob 2Ana ");
    Add("Dee", 800, "k7");  // a better run raises it
    // Dee's 800 passes Bob's 700, and Bob, Ana and Cid each move down one.
    EXPECT_EQ(Names(store_.Top("Meadow", 10)), "1Dee 2Bob 3Ana 4Cid ");
    EXPECT_EQ(store_.RankOf("Meadow", "Cid"), 4);
    EXPECT_EQ(store_.RankOf("Meadow", "Eve"), std::nullopt);
}

TEST_F(BoardStoreTest, TheRanksAroundAPlayerStopAtTheEndsOfTheBoard)
{
    const char* players[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
    for (int i = 0; i < 6; ++i)
        Add(players[i], 600 - 100 * i, std::string("key") + players[i]);
    struct Case
    {
        const char* player;
        int count;
        const char* ranks;
    };
    // The count is taken on each side: 1 around P3 gives ranks 2 to 4, while 2 around P1 has
    // nothing above it and gives 1 to 3. A player with no run gives no entries.
    const Case cases[] = {
        {"P3", 1, "2P2 3P3 4P4 "}, {"P1", 2, "1P1 2P2 3P3 "}, {"P6", 2, "4P4 5P5 6P6 "},
        {"P4", 0, "4P4 "},         {"Nobody", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(store_.Around("Meadow", c.player, c.count)), c.ranks) << c.player;
}

TEST_F(BoardStoreTest, ARecordIsBookedOnceAndTheFileKeepsItsRuns)
{
    EXPECT_EQ(Add("Ana", 500, "same"), true);
    // The key alone decides: another player with more points changes nothing on the board.
    EXPECT_EQ(Add("Bob", 900, "same"), false);
    EXPECT_EQ(store_.PlayerOfRecord("same"), "Ana");
    EXPECT_EQ(Names(store_.Top("Meadow", 10)), "1Ana ");

    // Opened while store_ is still open on the same file.
    BoardStore reopened;
    std::string error;
    ASSERT_TRUE(reopened.Open(path_.string(), error)) << error;
    EXPECT_EQ(reopened.SchemaVersion(), 1);
    EXPECT_EQ(Names(reopened.Top("Meadow", 10)), "1Ana ");
    EXPECT_EQ(reopened.PlayerOfRecord("same"), "Ana");
}

}  // namespace
}  // namespace nr
