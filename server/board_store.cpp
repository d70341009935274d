#include "server/board_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <span>

namespace nr {

namespace {

// Each step runs once, in order, in one transaction with its number; never edit a step that
// shipped, add the next.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE runs (
           id INTEGER PRIMARY KEY,
           level TEXT NOT NULL,
           player TEXT NOT NULL,
           points REAL NOT NULL,
           frames INTEGER NOT NULL,
           build TEXT NOT NULL,
           record_key TEXT NOT NULL UNIQUE,
           record TEXT NOT NULL,
           verified_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
       CREATE TABLE bests (
           level TEXT NOT NULL,
           player TEXT NOT NULL,
           points REAL NOT NULL,
           run_id INTEGER NOT NULL REFERENCES runs(id),
           PRIMARY KEY (level, player));
       CREATE INDEX bests_by_rank ON bests (level, points DESC, run_id);)",
};

// A prepared statement that finalizes itself.
class Statement
{
public:
    // SQL that does not prepare leaves stmt_ null: Step then returns SQLITE_ERROR, and finalizing
    // null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& text)
    {
        // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the
        // text, so the string need not live until Step.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, double value)
    {
        sqlite3_bind_double(stmt_, i, value);
        return *this;
    }
    Statement& Bind(int i, int64_t value)
    {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) { return sqlite3_column_double(stmt_, col); }
    std::string Text(int col)
    {
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Expects the columns and order of kPageSql. Ranks are not stored but counted up from firstRank,
// so that must match the query's OFFSET: offset 6 goes with firstRank 7.
std::vector<BoardEntry> ReadEntries(Statement& s, int64_t firstRank)
{
    std::vector<BoardEntry> entries;
    while (s.Step() == SQLITE_ROW)
        entries.push_back({firstRank++, s.Text(0), s.Real(1)});
    return entries;
}

// Runs ahead of this best: higher points, or the same points booked earlier.
constexpr const char* kAheadSql =
    "SELECT COUNT(*) FROM bests AS o, bests AS me WHERE me.level = ?1 AND me.player = ?2 "
    "AND o.level = me.level AND (o.points > me.points OR (o.points = me.points AND o.run_id < "
    "me.run_id))";
// This order has to agree with the comparison in kAheadSql, or RankOf and the pages would number
// players differently. The index bests_by_rank has the same order.
constexpr const char* kPageSql =
    "SELECT player, points FROM bests WHERE level = ? ORDER BY points DESC, run_id LIMIT ? "
    "OFFSET ?";

}  // namespace

BoardStore::~BoardStore()
{
    // Closing null is a no-op, so a store that was never opened is fine. Every Statement is a
    // local and is already finalized here.
    sqlite3_close(db_);
}

// Runs one or several statements separated by semicolons. On success error stays untouched, which
// Add relies on when it tests for an empty one.
bool BoardStore::Exec(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool BoardStore::Open(const std::string& path, std::string& error)
{
    std::lock_guard lock(mutex_);
    // NOMUTEX turns off SQLite's own locking of the connection, so every use of db_ has to happen
    // under mutex_.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        error = fmt::format("{}: {}", path, sqlite3_errmsg(db_));
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // Foreign keys and the synchronous level belong to the connection, not the file, so they are
    // set on each Open. FULL syncs the log at every commit.
    if (!Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;",
              error))
        return false;
    if (!Migrate(error)) return (error = fmt::format("{}: {}", path, error)), false;
    return true;
}

bool BoardStore::Migrate(std::string& error)
{
    if (!Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
              "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))",
              error))
        return false;
    const std::span<const char* const> steps(kMigrations);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Immediate: of two instances starting on one file, one migrates, the other waits.
        if (!Exec("BEGIN IMMEDIATE", error)) return false;
        // Asked inside the transaction, so an instance that waited for the lock sees the row the
        // other one wrote. Versions count from 1: step 0 is version 1.
        Statement done(db_, "SELECT 1 FROM schema_migrations WHERE version = ?");
        done.Bind(1, static_cast<int64_t>(i + 1));
        const bool applied = done.Step() == SQLITE_ROW;
        const std::string mark =
            fmt::format("INSERT INTO schema_migrations (version) VALUES ({})", i + 1);
        // The step and its mark succeed or vanish together, so a failed step runs again at the
        // next start. The rollback gets its own string to keep the real error.
        if (!applied && !(Exec(steps[i], error) && Exec(mark.c_str(), error))) {
            std::string ignored;
            Exec("ROLLBACK", ignored);
            return false;
        }
        if (!Exec("COMMIT", error)) return false;
    }
    return true;
}

int BoardStore::SchemaVersion()
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

std::optional<bool> BoardStore::Add(const VerifiedRun& run, std::string& error)
{
    std::lock_guard lock(mutex_);
    if (!Exec("BEGIN IMMEDIATE", error)) return std::nullopt;
    Statement insert(db_,
                     "INSERT INTO runs (level, player, points, frames, build, record_key, record) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (record_key) DO NOTHING");
    insert.Bind(1, run.level).Bind(2, run.player).Bind(3, run.points);
    insert.Bind(4, static_cast<int64_t>(run.frames)).Bind(5, run.build).Bind(6, run.recordKey);
    insert.Bind(7, run.record);
    bool ok = insert.Step() == SQLITE_DONE;
    // A record already booked also ends in SQLITE_DONE, but with 0 changes. That count must be
    // read before another statement writes.
    const bool added = ok && sqlite3_changes(db_) == 1;
    if (added) {
        // Only strictly higher points replace a best. With 120 stored, another 120 changes nothing
        // and keeps the earlier run_id; 121 replaces both columns.
        Statement best(db_,
                       "INSERT INTO bests (level, player, points, run_id) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (level, player) DO UPDATE SET points = excluded.points, "
                       "run_id = excluded.run_id WHERE excluded.points > bests.points");
        best.Bind(1, run.level).Bind(2, run.player).Bind(3, run.points);
        // The id of the row just added to runs; it is read before the insert into bests executes.
        best.Bind(4, static_cast<int64_t>(sqlite3_last_insert_rowid(db_)));
        ok = best.Step() == SQLITE_DONE;
    }
    // A duplicate commits too, with nothing changed. A failed Step fills no error, so the text is
    // fetched before ROLLBACK can overwrite it.
    if (!ok || !Exec("COMMIT", error)) {
        if (error.empty()) error = sqlite3_errmsg(db_);
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return std::nullopt;
    }
    return added;
}

std::optional<std::string> BoardStore::PlayerOfRecord(const std::string& recordKey)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT player FROM runs WHERE record_key = ?");
    s.Bind(1, recordKey);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

std::vector<BoardEntry> BoardStore::Top(const std::string& level, int count)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, kPageSql);
    // The typed zero picks the int64_t overload; a plain 0 would be ambiguous with double.
    s.Bind(1, level).Bind(2, static_cast<int64_t>(count)).Bind(3, int64_t{0});
    return ReadEntries(s, 1);
}

std::optional<int64_t> BoardStore::RankOf(const std::string& level, const std::string& player)
{
    std::lock_guard lock(mutex_);
    // Without this check an absent player would have a count of 0 ahead and come out as rank 1.
    Statement mine(db_, "SELECT 1 FROM bests WHERE level = ? AND player = ?");
    mine.Bind(1, level).Bind(2, player);
    if (mine.Step() != SQLITE_ROW) return std::nullopt;
    Statement ahead(db_, kAheadSql);
    ahead.Bind(1, level).Bind(2, player);
    if (ahead.Step() != SQLITE_ROW) return std::nullopt;
    return ahead.Int(0) + 1;
}

std::vector<BoardEntry> BoardStore::Around(const std::string& level, const std::string& player,
                                           int count)
{
    // RankOf locks mutex_ itself and the mutex is not recursive, so this call has to precede the
    // lock below.
    const std::optional<int64_t> rank = RankOf(level, player);
    if (!rank) return {};
    std::lock_guard lock(mutex_);
    // Rank 10 with count 3 gives first 7, limit 7, offset 6: ranks 7 to 13. Rank 2 with count 5 is
    // cut at the top: first 1, limit 7, offset 0.
    const int64_t first = std::max<int64_t>(1, *rank - count);
    Statement s(db_, kPageSql);
    s.Bind(1, level).Bind(2, *rank + count - first + 1).Bind(3, first - 1);
    return ReadEntries(s, first);
}

}  // namespace nr
