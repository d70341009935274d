#pragma once
// The boards in one SQLite file: every verified run, keyed by its record, and each player's best
// per level. One schema, brought up to date by numbered migrations in one table; every write is
// one transaction, so a restart finds every run that was answered as verified.
//
// Several service instances may share the file: SQLite's write-ahead log and a busy timeout let
// them take turns.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace nr {

struct VerifiedRun
{
    std::string level;
    std::string player;
    double points = 0;
    uint64_t frames = 0;
    std::string build;
    std::string recordKey;
    std::string record;
};

struct BoardEntry
{
    int64_t rank = 0;  // 1 for the best; ties go to the earlier run
    std::string player;
    double points = 0;
};

class BoardStore
{
public:
    BoardStore() = default;
    ~BoardStore();
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;

    // Opens (creating) the file and migrates it; false with the reason.
    bool Open(const std::string& path, std::string& error);
    int SchemaVersion();

    // Books the run and the player's best; false when this record was booked before (nothing
    // changes then). Nothing when the disk refused.
    std::optional<bool> Add(const VerifiedRun& run, std::string& error);
    // The player who booked this record, when it was.
    std::optional<std::string> PlayerOfRecord(const std::string& recordKey);

    std::vector<BoardEntry> Top(const std::string& level, int count);
    // The player's entry with up to `count` on each side; empty when the player has no run.
    std::vector<BoardEntry> Around(const std::string& level, const std::string& player, int count);
    std::optional<int64_t> RankOf(const std::string& level, const std::string& player);

private:
    bool Exec(const char* sql, std::string& error);
    bool Migrate(std::string& error);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace nr
