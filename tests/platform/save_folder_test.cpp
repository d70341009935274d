// The saves' folder has one name, and the saves of the old "NineRuns/NineRuns" folder move
// into it the first time: a player who updates keeps every score, setting and journal, and a
// folder already in use keeps its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs.h"
#include "platform/save_folder.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Runs the save-folder code against a throwaway data directory, so no test touches the real saves.
// SetUp points XDG_DATA_HOME at that directory before a test body runs, and TearDown restores the
// variable and deletes the directory. The tests lay out old and new folders under it with Write,
// call SaveFolder or MoveSaves, then check with Read where each file ended up.
class SaveFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders; a leftover folder under the same id is cleared first.
        home = fs::temp_directory_path() / ("ninerun-saves-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        if (const char* d = std::getenv("XDG_DATA_HOME")) hadDataHome = d;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", hadDataHome.c_str(), 1);
        fs::remove_all(home);
    }
    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the caller goes on.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path home;
    // Empty stands for "was not set", in which case TearDown unsets the variable instead of
    // restoring it.
    std::string hadDataHome;
};

TEST_F(SaveFolderTest, AStoredScoreInTheOldFolderIsReadFromTheNewOne)
{
    const fs::path old = home / "NineRuns" / "NineRuns";
    fs::create_directories(old);
    {
        // The inner block destroys this Prefs before SaveFolder() runs, so the test no longer
        // holds the old database when it is moved.
        Prefs prefs((old / "prefs.db").string());
        prefs.SetFloat("TotalPoints", 4321);
        prefs.SetInt("Meadow", 987);
    }
    Write(old / "runs.journal", "unsaved run");

    const std::string folder = SaveFolder();
    // The empty last part makes the expected path end in a separator, and path comparison counts
    // it: "ninerun" without the slash would fail.
    EXPECT_EQ(fs::path(folder), home / "ninerun" / "");
    EXPECT_FALSE(fs::exists(home / "NineRuns")) << "the emptied old folders stay behind";
    EXPECT_EQ(Read(home / "ninerun" / "runs.journal"), "unsaved run");
    Prefs moved(Prefs::DefaultPath());
    EXPECT_EQ(moved.GetFloat("TotalPoints"), 4321);
    EXPECT_EQ(moved.GetInt("Meadow"), 987);
}

TEST_F(SaveFolderTest, WhatTheNewFolderHoldsAlreadyIsNeverOverwritten)
{
    const fs::path old = home / "NineRuns" / "NineRuns", now = home / "ninerun";
    Write(old / "prefs.db", "old saves");
    Write(old / "prefs.db-wal", "old journal");
    Write(old / "ghost.bin", "old ghost");
    Write(now / "prefs.db", "new saves");

    // One clash, prefs.db, makes the result false, yet ghost.bin, which has no namesake in the new
    // folder, still moves.
    EXPECT_FALSE(MoveSaves(old.string(), now.string()));
    EXPECT_EQ(Read(now / "prefs.db"), "new saves");
    EXPECT_EQ(Read(old / "prefs.db"), "old saves") << "the old file was lost";
    // The old database's journal stays with it, never beside the other database.
    EXPECT_EQ(Read(old / "prefs.db-wal"), "old journal");
    EXPECT_FALSE(fs::exists(now / "prefs.db-wal"));
    EXPECT_EQ(Read(now / "ghost.bin"), "old ghost");
}

TEST_F(SaveFolderTest, NoOldFolderMovesNothing)
{
    // A missing source folder counts as success, since there is nothing to move.
    EXPECT_TRUE(MoveSaves((home / "absent").string(), (home / "ninerun").string()));
    EXPECT_EQ(fs::path(SaveFolder()), home / "ninerun" / "");
    EXPECT_TRUE(fs::is_directory(home / "ninerun"));
}

}  // namespace
}  // namespace nr
