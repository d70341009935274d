// Stored preferences: what survives a reopen, absent keys, awkward keys, one type per key, and
// damaged files that are moved aside so the game starts from defaults.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/prefs.h"
#include "platform/run_journal.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

class PrefsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("ninerun-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        path = (dir / "prefs.db").string();
        log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override
    {
        log::SetSink(nullptr);
        fs::remove_all(dir);
    }
    void WriteFile(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::vector<std::string> FilesNamed(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                out.push_back(e.path().string());
        return out;
    }

    fs::path dir;
    std::string path;
    std::vector<std::string> errors;
};

TEST_F(PrefsFile, ValuesSurviveAReopen)
{
    {
        Prefs p(path);
        ASSERT_TRUE(p.IsPersistent());
        p.SetInt("NormalMode", 1);
        p.SetInt("Meadow", std::numeric_limits<int32_t>::min());
        p.SetInt("Skyline", std::numeric_limits<int32_t>::max());
        p.SetFloat("TotalPoints", 1234.5f);
        p.SetFloat("GlobalVolume", 0.1f);
        p.SetString("Name", "Ada");
        p.SetInt("Gone", 7);
        p.DeleteKey("Gone");
    }
    Prefs again(path);
    EXPECT_EQ(again.GetInt("NormalMode"), 1);
    EXPECT_EQ(again.GetInt("Meadow"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(again.GetInt("Skyline"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(again.GetFloat("TotalPoints"), 1234.5f);
    EXPECT_EQ(again.GetFloat("GlobalVolume"), 0.1f);  // exactly the float that was written
    EXPECT_EQ(again.GetString("Name"), "Ada");
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFile, EveryWriteIsCommittedAtOnce)
{
    Prefs writer(path);
    writer.SetFloat("highscore", 99.5f);
    writer.SetInt("VibrationState", 0);
    // A second connection sees the writes while the first is still open: nothing is pending.
    Prefs reader(path);
    EXPECT_EQ(reader.GetFloat("highscore"), 99.5f);
    EXPECT_TRUE(reader.HasKey("VibrationState"));
    writer.DeleteAll();
    Prefs afterDelete(path);
    EXPECT_FALSE(afterDelete.HasKey("highscore"));
    EXPECT_FALSE(afterDelete.HasKey("VibrationState"));
}

TEST_F(PrefsFile, AbsentKeysReadAsZeroOrTheGivenDefault)
{
    Prefs p(path);
    EXPECT_FALSE(p.HasKey("TotalPoints"));
    EXPECT_EQ(p.GetInt("NormalMode"), 0);
    EXPECT_EQ(p.GetFloat("TotalPoints"), 0.0f);
    EXPECT_EQ(p.GetString("Name"), "");
    EXPECT_EQ(p.GetInt("VibrationState", 1), 1);
    EXPECT_EQ(p.GetFloat("GlobalVolume", 1.0f), 1.0f);
    EXPECT_EQ(p.GetString("Name", "Player"), "Player");
    p.DeleteKey("NeverThere");  // not an error
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFile, KeysAndTextAreStoredAsTheyAre)
{
    const std::vector<std::string> keys = {
        "it's", "a\"b",      "x'); DROP TABLE prefs; --",    "semi;colon",
        "",     "ünïcødé ✓", std::string("nul\0inside", 10),
    };
    {
        Prefs p(path);
        for (size_t i = 0; i < keys.size(); ++i)
            p.SetString(keys[i], keys[(i + 1) % keys.size()] + "; '\"");
    }
    Prefs again(path);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(again.HasKey(keys[i])) << keys[i];
        EXPECT_EQ(again.GetString(keys[i]), keys[(i + 1) % keys.size()] + "; '\"") << keys[i];
    }
    EXPECT_FALSE(again.HasKey("nul"));  // the key is not cut at the NUL
}

TEST_F(PrefsFile, OneTypePerKeyAndNumbersConvert)
{
    Prefs p(path);
    p.SetFloat("f", 2.6f);
    p.SetFloat("neg", -2.5f);
    p.SetFloat("huge", 1e20f);
    p.SetInt("i", 7);
    p.SetString("s", "12");
    EXPECT_EQ(p.GetInt("f"), 3);     // rounded to the nearest
    EXPECT_EQ(p.GetInt("neg"), -2);  // halves to even
    EXPECT_EQ(p.GetInt("huge"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.GetFloat("i"), 7.0f);
    EXPECT_EQ(p.GetInt("s", -1), -1);  // text is not read as a number
    EXPECT_EQ(p.GetFloat("s", -1), -1.0f);
    EXPECT_EQ(p.GetString("i", "none"), "none");
    // The last write decides the type, and it survives a reopen.
    p.SetInt("f", 4);
    p.SetString("i", "seven");
    Prefs again(path);
    EXPECT_EQ(again.GetFloat("f"), 4.0f);
    EXPECT_EQ(again.GetInt("f"), 4);
    EXPECT_EQ(again.GetString("i"), "seven");
    EXPECT_EQ(again.GetInt("i"), 0);
}

TEST_F(PrefsFile, AFileThatIsNoDatabaseIsMovedAsideAndDefaultsUsed)
{
    WriteFile(path, "this is not a database, just some text that was left here");
    WriteFile(path + "-wal", "stale journal");
    Prefs p(path);
    EXPECT_TRUE(p.IsPersistent());
    EXPECT_FALSE(p.HasKey("TotalPoints"));
    EXPECT_EQ(p.GetInt("NormalMode"), 0);
    ASSERT_FALSE(p.MovedAsidePath().empty());
    EXPECT_EQ(p.MovedAsidePath().rfind(path + ".corrupt-", 0), 0u);
    std::ifstream kept(p.MovedAsidePath());
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "this is not a database, just some text that was left here");
    // Its journal is not left beside the new file, where it would be replayed into it.
    if (fs::exists(path + "-wal")) {
        std::ifstream wal(path + "-wal", std::ios::binary);
        std::string head(13, '\0');
        wal.read(head.data(), 13);
        EXPECT_NE(head, "stale journal");
    }
    EXPECT_FALSE(errors.empty());
    // The fresh file works and keeps what is written from now on.
    p.SetInt("NormalMode", 1);
    Prefs again(path);
    EXPECT_EQ(again.GetInt("NormalMode"), 1);
    EXPECT_TRUE(again.MovedAsidePath().empty());
}

TEST_F(PrefsFile, ADatabaseWithDamagedPagesIsMovedAside)
{
    {
        Prefs p(path);
        // Enough rows for several pages, so there is a page to damage past the header.
        for (int i = 0; i < 400; ++i)
            p.SetString("key" + std::to_string(i), std::string(60, 'v'));
    }
    ASSERT_GT(fs::file_size(path), 4 * 4096u);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 16);
        const std::string junk(3000, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Prefs p(path);
    EXPECT_FALSE(p.MovedAsidePath().empty());
    EXPECT_FALSE(p.HasKey("key0"));
    EXPECT_EQ(FilesNamed("prefs.db.corrupt-").size(), 1u);
    p.SetFloat("TotalPoints", 5);
    EXPECT_EQ(Prefs(path).GetFloat("TotalPoints"), 5.0f);
}

TEST_F(PrefsFile, AnotherAppsTableIsTreatedAsDamage)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    Prefs p(path);
    EXPECT_TRUE(p.IsPersistent());
    EXPECT_FALSE(p.MovedAsidePath().empty());
    p.SetInt("NormalMode", 1);
    EXPECT_EQ(Prefs(path).GetInt("NormalMode"), 1);
}

// A save another connection holds locked is healthy, only busy: it is not moved aside, this
// session shows what the file holds without writing it, and the stored values are all there
// once the lock is gone.
TEST_F(PrefsFile, ALockedSaveIsLeftAlone)
{
    {
        Prefs p(path);
        p.SetFloat("TotalPoints", 1234.5f);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE prefs SET type = type;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);
    {
        Prefs busy(path);
        EXPECT_FALSE(busy.IsPersistent());
        EXPECT_TRUE(busy.MovedAsidePath().empty());
        EXPECT_EQ(busy.GetFloat("TotalPoints"), 1234.5f);
        EXPECT_FALSE(errors.empty());
    }
    EXPECT_TRUE(FilesNamed("prefs.db.corrupt-").empty());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    Prefs again(path);
    EXPECT_TRUE(again.IsPersistent());
    EXPECT_EQ(again.GetFloat("TotalPoints"), 1234.5f);
}

TEST_F(PrefsFile, NoUsableFolderKeepsTheValuesForTheSession)
{
    const std::string nowhere = (dir / "missing" / "folder" / "prefs.db").string();
    Prefs p(nowhere);
    EXPECT_FALSE(p.IsPersistent());
    EXPECT_FALSE(errors.empty());
    p.SetInt("NormalMode", 1);
    EXPECT_EQ(p.GetInt("NormalMode"), 1);
    p.Save();
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(PrefsFile, GoingToTheBackgroundMovesTheJournalIntoTheFile)
{
    auto copyWithoutJournal = [&] {
        const std::string copy = (dir / "copy.db").string();
        fs::remove(copy);
        fs::copy_file(path, copy);
        return Prefs(copy).GetFloat("TotalPoints", -1);
    };
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    // The installed store uses the configured file.
    EXPECT_EQ(Prefs::Get().Path(), world.PrefsPath());
    path = world.PrefsPath();
    Prefs::Get().SetFloat("TotalPoints", 1500);
    EXPECT_EQ(copyWithoutJournal(), -1);  // still only in the journal
    engine.NotifyApplicationPause(true);
    EXPECT_EQ(copyWithoutJournal(), 1500);
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// A run booked while the file refuses the level's best (a full disk, say) is stored by the
// next booking that succeeds, the total and the best together or not at all.
TEST_F(PrefsFile, ARunIsBookedWholeOrCarriedToTheNextBooking)
{
    Prefs p(path);
    ASSERT_TRUE(p.BookRun("TotalPoints", 100, "Meadow", 100));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        for (const char* when : {"INSERT", "UPDATE"})
            ASSERT_EQ(sqlite3_exec(db,
                                   (std::string("CREATE TRIGGER full_") + when + " BEFORE " + when +
                                    " ON prefs WHEN NEW.key = 'Meadow' BEGIN SELECT " +
                                    "RAISE(ABORT, 'database or disk is full'); END")
                                       .c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_FALSE(p.BookRun("TotalPoints", 250, "Meadow", 250));
    EXPECT_FLOAT_EQ(p.UnsavedPoints(), 250);
    EXPECT_FLOAT_EQ(Prefs(path).GetFloat("TotalPoints"), 100);  // not counted without its best
    EXPECT_EQ(Prefs(path).GetInt("Meadow"), 100);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "DROP TRIGGER full_INSERT; DROP TRIGGER full_UPDATE", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    EXPECT_TRUE(p.BookRun("TotalPoints", 10, "Meadow", 10));
    EXPECT_FLOAT_EQ(p.UnsavedPoints(), 0);
    Prefs again(path);
    EXPECT_FLOAT_EQ(again.GetFloat("TotalPoints"), 360);
    EXPECT_EQ(again.GetInt("Meadow"), 250);
}

// A run whose best the file refuses is stored by the next booking that succeeds, its ghost with
// it. A file that takes the run but not its larger ghost (a nearly full disk) keeps the points
// and the best at once; the ghost waits for the next save. Only a run that raises the best
// replaces the ghost; bytes of any value (NUL included) come back as they went in.
TEST_F(PrefsFile, ARunIsStoredFirstAndItsGhostWhenThereIsRoom)
{
    const std::string first("run one\0\xff", 9);
    const Prefs::RunGhost ghostOne{"Meadow.Ghost", first};
    const Prefs::RunGhost ghostTwo{"Meadow.Ghost", "run two"};
    const Prefs::RunGhost ghostWorse{"Meadow.Ghost", "worse run"};
    struct Case
    {
        const char* refused;
        bool runStored;  // at once, while the file refuses the key
    };
    for (const Case c : {Case{"Meadow", false}, Case{"Meadow.Ghost", true}}) {
        SCOPED_TRACE(c.refused);
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        Prefs p(path);
        ASSERT_TRUE(p.BookRun("TotalPoints", 100, "Meadow", 100, &ghostOne));
        ASSERT_TRUE(p.BookRun("TotalPoints", 50, "Meadow", 50, &ghostWorse));
        EXPECT_EQ(Prefs(path).GetBlob("Meadow.Ghost"), first);
        auto exec = [&](const std::string& sql) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        for (const char* when : {"INSERT", "UPDATE"})
            exec(std::string("CREATE TRIGGER full_") + when + " BEFORE " + when +
                 " ON prefs WHEN NEW.key = '" + c.refused +
                 "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        EXPECT_EQ(p.BookRun("TotalPoints", 300, "Meadow", 300, &ghostTwo), c.runStored);
        {
            Prefs file(path);
            EXPECT_EQ(file.GetInt("Meadow"), c.runStored ? 300 : 100);
            EXPECT_EQ(file.GetBlob("Meadow.Ghost"), first);  // the ghost never before its best
            EXPECT_FLOAT_EQ(file.GetFloat("TotalPoints"), c.runStored ? 450 : 150);
        }
        exec("DROP TRIGGER full_INSERT; DROP TRIGGER full_UPDATE");
        if (c.runStored)
            p.Save();
        else
            EXPECT_TRUE(p.BookRun("TotalPoints", 10, "Meadow", 10, &ghostWorse));
        Prefs again(path);
        EXPECT_EQ(again.GetInt("Meadow"), 300);
        EXPECT_EQ(again.GetBlob("Meadow.Ghost"), "run two");
        EXPECT_FLOAT_EQ(again.GetFloat("TotalPoints"), c.runStored ? 450 : 460);
    }
}

// A best kept as a float (one level keeps a single all-time high score) books its ghost the
// same way; a new best without a ghost takes the old one away, since it was a worse run's.
TEST_F(PrefsFile, AFloatBestBooksItsGhostAndANewBestWithoutOneRemovesIt)
{
    Prefs p(path);
    const Prefs::RunGhost ghost{"RevOvirud.Ghost", "path"};
    ASSERT_TRUE(p.BookBest("highscore", 12.5f, &ghost));
    EXPECT_FLOAT_EQ(Prefs(path).GetFloat("highscore"), 12.5f);
    EXPECT_EQ(Prefs(path).GetBlob("RevOvirud.Ghost"), "path");
    const Prefs::RunGhost none{"RevOvirud.Ghost", ""};
    ASSERT_TRUE(p.BookBest("highscore", 20, &none));
    EXPECT_FALSE(Prefs(path).HasKey("RevOvirud.Ghost"));
    EXPECT_FALSE(Prefs(path).HasKey("TotalPoints"));
}

// Two copies of the game on one file: each adds to the total as it is in the file, not as it
// was when that copy started.
TEST_F(PrefsFile, TwoInstancesOnOneFileKeepEachOthersRuns)
{
    Prefs first(path);
    Prefs second(path);
    ASSERT_TRUE(first.BookRun("TotalPoints", 100, "Meadow", 100));
    ASSERT_TRUE(second.BookRun("TotalPoints", 50, "Meadow", 50));
    ASSERT_TRUE(first.BookRun("TotalPoints", 7, "Skyline", 7));
    Prefs again(path);
    EXPECT_FLOAT_EQ(again.GetFloat("TotalPoints"), 157);
    EXPECT_EQ(again.GetInt("Meadow"), 100);
    EXPECT_EQ(again.GetInt("Skyline"), 7);
    EXPECT_FLOAT_EQ(second.GetFloat("TotalPoints"), 150);  // what it booked into
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// A run the save cannot take, even at exit after a longer wait, is kept in a journal beside the
// save, and the next start books it (and removes the journal): no finished run is lost to a
// full disk, a lock held by another copy of the game, or a save that cannot be written at all.
TEST_F(PrefsFile, ARunTheSaveRefusesAtExitIsBookedByTheNextStart)
{
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    struct Case
    {
        const char* what;
        const char* sql;  // run on another connection, held until the exit is over
    };
    const Case cases[] = {
        {"a full disk",
         "CREATE TRIGGER full_i BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'database or "
         "disk is full'); END; CREATE TRIGGER full_u BEFORE UPDATE ON prefs BEGIN SELECT "
         "RAISE(ABORT, 'database or disk is full'); END;"},
        {"a lock held past every wait", "BEGIN EXCLUSIVE; UPDATE prefs SET type = type;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm", ".unsaved.json"})
            fs::remove(path + suffix);
        {
            Prefs p(path);
            ASSERT_TRUE(p.BookRun("TotalPoints", 100, "Meadow", 100));
        }
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        sqlite3_busy_timeout(holder, 1000);
        {
            Prefs p(path);
            ASSERT_EQ(sqlite3_exec(holder, c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(holder);
            EXPECT_FALSE(p.BookRun("TotalPoints", 40, "Meadow", 140));
            EXPECT_FALSE(p.SaveOrKeepInJournal());
            EXPECT_TRUE(fs::exists(path + ".unsaved.json"));
        }
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);  // fails when none is open
        sqlite3_exec(holder, "DROP TRIGGER IF EXISTS full_i; DROP TRIGGER IF EXISTS full_u",
                     nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        {
            Prefs next(path);
            EXPECT_FLOAT_EQ(next.GetFloat("TotalPoints"), 140);
            EXPECT_EQ(next.GetInt("Meadow"), 140);
            EXPECT_TRUE(next.SaveOrKeepInJournal());
        }
        EXPECT_FALSE(fs::exists(path + ".unsaved.json"));
        EXPECT_FLOAT_EQ(Prefs(path).GetFloat("TotalPoints"), 140);  // booked once only
    }
}

// A journal kept where the save's folder takes no file lives in the cache folder, and a
// journal that is damaged is ignored without touching the save.
TEST_F(PrefsFile, AJournalInTheCacheFolderIsBookedAndADamagedOneIgnored)
{
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    {
        Prefs p(path);
        ASSERT_TRUE(p.BookRun("TotalPoints", 100, "Meadow", 100));
    }
    const std::vector<std::string> places = JournalPaths(path);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_NE(places[1].find((dir / "cache" / "ninerun").string()), std::string::npos);
    fs::create_directories(fs::path(places[1]).parent_path());
    WriteJournal(path, RunJournal{"TotalPoints", 25, {{"Meadow", 125, false}}});
    ASSERT_TRUE(fs::exists(places[0]));
    fs::rename(places[0], places[1]);
    {
        Prefs p(path);
        EXPECT_FLOAT_EQ(p.GetFloat("TotalPoints"), 125);
        EXPECT_EQ(p.GetInt("Meadow"), 125);
    }
    EXPECT_FALSE(fs::exists(places[1]));
    for (const char* damaged : {"{\"journal\": 1}", "not json",
                                "{\"journal\": \"ninerun unsaved "
                                "runs\", \"totalKey\": \"TotalPoints\", \"points\": 1e300, "
                                "\"best\": []}"}) {
        WriteFile(places[0], damaged);
        Prefs p(path);
        EXPECT_FLOAT_EQ(p.GetFloat("TotalPoints"), 125) << damaged;
    }
}

// Numbers in the file that their type cannot hold (written by hand or by another program) read
// as absent: 2^40 would wrap into a valid switch, and 1e300 would read as inf and be booked back.
TEST_F(PrefsFile, StoredNumbersOutOfTheirTypesRangeReadAsAbsent)
{
    {
        Prefs p(path);
        p.SetInt("Keep", 7);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('TotalPoints', 1, 1e300);"
                           "INSERT INTO prefs VALUES ('LargeHud', 0, 1099511627777);"
                           "INSERT INTO prefs VALUES ('Low', 0, -3000000000);"
                           "INSERT INTO prefs VALUES ('Fraction', 0, 0.5);"
                           "INSERT INTO prefs VALUES ('Huge', 1, -1e39);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs p(path);
    for (const char* key : {"TotalPoints", "LargeHud", "Low", "Fraction", "Huge"})
        EXPECT_FALSE(p.HasKey(key)) << key;
    EXPECT_EQ(p.GetInt("Keep"), 7);
    ASSERT_TRUE(p.BookRun("TotalPoints", 10, "Meadow", 10));
    EXPECT_FLOAT_EQ(Prefs(path).GetFloat("TotalPoints"), 10);
}

}  // namespace
}  // namespace nr
