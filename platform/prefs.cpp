#include "platform/prefs.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "platform/run_journal.h"
#include "platform/save_folder.h"
#include "platform/host.h"

namespace nr {

namespace fs = std::filesystem;

namespace {

// Errors that say the file's content is not a database we can read, as opposed to a file we
// cannot reach right now (locked, read-only folder, full disk): only the first kind is moved
// aside, so a healthy file that is merely busy is never thrown away.
bool IsDamage(int code)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// The first thing that went wrong while opening or running SQL. A code of SQLITE_OK means nothing
// has failed yet, and Open runs each further step only while that holds.
struct OpenFailure
{
    int code;
    std::string message;
};

// Runs SQL whose result rows are not needed. The failure is filled in only on error, so a caller
// has to start it at SQLITE_OK if it tests the code afterwards.
bool Exec(sqlite3* db, const char* sql, OpenFailure& failure)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    // SQLite may give no message of its own, in which case the general text for the code stands
    // in. The message is copied here because the buffer is freed on the next line.
    failure = {rc, message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return false;
}

// Rounds to the nearest integer and clamps to the int32 range, since converting a float outside
// that range is undefined. In the default rounding mode halves go to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4. NaN has no nearest integer and gives the fallback.
int32_t RoundToInt(float f, int32_t fallback)
{
    if (std::isnan(f)) return fallback;
    const double r = std::nearbyint(static_cast<double>(f));
    // Compared as doubles, which hold both int32 limits exactly; as a float the upper limit would
    // itself round up to 2147483648.
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace

// ============================================================================
// Opening
// ============================================================================

Prefs::Prefs(std::string path) : path_(std::move(path))
{
    if (path_.empty() || path_ == ":memory:") {
        OpenInMemory();
        return;
    }
    std::string error;
    if (Open(path_, error)) {
        BookJournal();
        return;
    }
    OpenInMemory();
    // A save that cannot be written (a read-only or full filesystem, a lock) is still read, so
    // the player plays on with their progress; what they do now is kept in the journal.
    const bool read = ReadOnly(path_);
    log::Error("stored preferences: cannot write {}: {}; {}", path_, error,
               read ? "your progress is shown but new progress will not be kept in it"
                    : "this session's settings will not be kept");
    BookJournal();
}

bool Prefs::ReadOnly(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // Immutable: no lock, no journal, nothing written, so it opens on read-only media too.
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path + "?immutable=1";
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
              SQLITE_OK;
    sqlite3_stmt* all = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &all, nullptr) ==
                   SQLITE_OK;
    while (ok && sqlite3_step(all) == SQLITE_ROW)
        ReadRow(all);
    sqlite3_finalize(all);
    sqlite3_close_v2(db);
    return ok;
}

// Runs a journal kept for this save join the runs waiting; with a file to take them they are
// booked now, and the journal goes once they are in.
void Prefs::BookJournal()
{
    if (!KeepsFile()) return;
    const RunJournal journal = ReadJournals(path_);
    if (journal.Empty()) return;
    UnsavedRuns runs;
    runs.totalKey = journal.totalKey;
    runs.points = static_cast<float>(journal.points);
    for (const JournalBest& b : journal.best) {
        PendingBest best{b.value, b.isFloat ? Type::Float : Type::Int, {}};
        auto [it, added] = runs.best.emplace(b.key, best);
        if (!added && best.value > it->second.value) it->second = best;
    }
    std::string error;
    if (db_) {
        if (StoreRuns(runs, error)) {
            RemoveJournals(path_);
            StoredFilesChanged();
            log::Info("stored preferences: booked {} points of runs kept in the journal",
                      runs.points);
            return;
        }
    } else {
        StoreRuns(runs, error);  // shown from memory, and kept in the journal at exit
    }
    unsaved_ = std::move(runs);
}

// The pause callback holds a reference to this object, so it is unsubscribed before anything is
// torn down.
Prefs::~Prefs()
{
    if (engine_) engine_->Unsubscribe(pauseSubscription_);
    Close();
}

bool Prefs::Open(const std::string& path, std::string& error)
{
    // Two tries: the second one after a damaged file was moved out of the way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenFailure failure{SQLITE_OK, {}};
        const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) failure = {rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};

        if (failure.code == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kLockWaitMs);
            sqlite3_extended_result_codes(db_, 1);
            if (Exec(db_, "PRAGMA journal_mode=WAL", failure) &&
                Exec(db_, "PRAGMA synchronous=NORMAL", failure)) {
                // A file whose pages are damaged can still answer the pragmas above.
                sqlite3_stmt* check = nullptr;
                int crc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
                if (crc == SQLITE_OK) crc = sqlite3_step(check);
                if (crc == SQLITE_ROW) {
                    const char* verdict =
                        reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                    if (!verdict || std::string_view(verdict) != "ok")
                        failure = {SQLITE_CORRUPT, verdict ? verdict : "integrity check failed"};
                } else {
                    failure = {crc, sqlite3_errmsg(db_)};
                }
                sqlite3_finalize(check);
            }
        }
        if (failure.code == SQLITE_OK)
            Exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                 "NOT NULL, value)",
                 failure);

        // Read every value; a table of another shape counts as damage too.
        if (failure.code == SQLITE_OK) {
            sqlite3_stmt* all = nullptr;
            int src =
                sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &all, nullptr);
            if (src != SQLITE_OK) failure = {SQLITE_CORRUPT, sqlite3_errmsg(db_)};
            while (failure.code == SQLITE_OK && (src = sqlite3_step(all)) == SQLITE_ROW)
                ReadRow(all);
            if (failure.code == SQLITE_OK && src != SQLITE_DONE)
                failure = {src, sqlite3_errmsg(db_)};
            sqlite3_finalize(all);
        }
        if (failure.code == SQLITE_OK) {
            const char* upsert =
                "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
            int prc =
                sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
            if (prc == SQLITE_OK)
                prc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1,
                                         SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
            if (prc == SQLITE_OK)
                prc = sqlite3_prepare_v3(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1,
                                         SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
            if (prc != SQLITE_OK) failure = {prc, sqlite3_errmsg(db_)};
        }
        if (failure.code == SQLITE_OK) {
            persistent_ = true;
            return true;
        }

        Close();
        values_.clear();
        error = failure.message;
        if (attempt > 0 || !IsDamage(failure.code)) return false;
        log::Error("stored preferences: {} is damaged ({}); starting from defaults", path,
                   failure.message);
        MoveAside();
    }
    return false;
}

void Prefs::ReadRow(sqlite3_stmt* row)
{
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    Value v;
    v.type = static_cast<Type>(sqlite3_column_int(row, 1));
    switch (v.type) {
        case Type::Int:
        case Type::Float:
            if (!ReadNumber(row, 2, v)) {
                log::Warning("stored preferences: key '{}' holds {}, out of range; it is ignored",
                             name, sqlite3_column_double(row, 2));
                return;
            }
            break;
        case Type::String: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            break;
        }
        case Type::Blob: {
            const void* bytes = sqlite3_column_blob(row, 2);
            const int size = sqlite3_column_bytes(row, 2);
            if (bytes && size > 0)
                v.s.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
            break;
        }
        default:
            log::Warning("stored preferences: key '{}' has an unknown type; it is ignored", name);
            return;
    }
    values_[name] = std::move(v);
}

// A number as its type holds it: a whole number within 32 bits, a float that is finite as a
// float. A file edited by hand (or by another program) may hold anything; 2^40 would wrap and
// 1e300 would read as inf and be written back as inf.
bool Prefs::ReadNumber(sqlite3_stmt* row, int column, Value& v)
{
    if (v.type == Type::Int) {
        const sqlite3_int64 n = sqlite3_column_int64(row, column);
        if (sqlite3_column_type(row, column) != SQLITE_INTEGER ||
            n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return false;
        v.i = static_cast<int32_t>(n);
        return true;
    }
    const double d = sqlite3_column_double(row, column);
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    v.f = static_cast<float>(d);
    return true;
}

// Renames the damaged file next to its old place so that Open can create a new one under the
// original path. The connection must be closed before this is called.
void Prefs::MoveAside()
{
    std::error_code ec;
    std::string target =
        path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // Looks for a name that is not taken. If the clock reads 1000, prefs.db becomes
    // prefs.db.corrupt-1000, and if that exists, prefs.db.corrupt-1000-1, then -2 and so on.
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                 "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        // Not movable: remove it, or the new database could not be made in its place.
        log::Error("stored preferences: cannot move {} aside ({}); removing it", path_,
                   ec.message());
        fs::remove(path_, ec);
    } else {
        movedAside_ = target;
        log::Error("stored preferences: the damaged file was kept as {}", target);
    }
    // The journal belongs to the old file; left behind it could be replayed into the new one.
    fs::rename(path_ + "-wal", target + "-wal", ec);
    // Covers a journal that would not move; when there was none to begin with, the removal does
    // nothing.
    if (ec) fs::remove(path_ + "-wal", ec);
    // The shared-memory file is only an index of the journal, which SQLite rebuilds, so it is not
    // worth keeping.
    fs::remove(path_ + "-shm", ec);
}

// Opens no database: the values live in the map and go with this object.
void Prefs::OpenInMemory()
{
    persistent_ = false;
    values_.clear();
}

// Can be called on a partly opened store: finalizing a null statement does nothing. The statements
// go before the connection they belong to, and nulling the handles is what turns later writes into
// memory-only ones.
void Prefs::Close()
{
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(select_);
    upsert_ = remove_ = select_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    persistent_ = false;
}

std::string Prefs::DefaultPath()
{
    const std::string folder = SaveFolder();
    return folder.empty() ? std::string() : folder + "prefs.db";
}

// ============================================================================
// Reading
// ============================================================================

const Prefs::Value* Prefs::Find(std::string_view key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) const
{
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (v->type == Type::Int) return v->i;
    // A stored 2.7 reads as 3, and a stored NaN as the default. Strings and blobs are not parsed
    // as numbers; they give the default as well.
    if (v->type == Type::Float) return RoundToInt(v->f, defaultValue);
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const
{
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (v->type == Type::Float) return v->f;
    if (v->type == Type::Int) return static_cast<float>(v->i);
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    const Value* v = Find(key);
    if (!v || v->type != Type::String) return std::string(defaultValue);
    return v->s;
}

// Returns a view into the map, not a copy: it must not be used after the key is written or
// deleted. A missing key, another type and a stored empty blob all look the same here.
std::string_view Prefs::GetBlob(std::string_view key) const
{
    const Value* v = Find(key);
    if (!v || v->type != Type::Blob) return {};
    return v->s;
}

bool Prefs::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

// ============================================================================
// Writing
// ============================================================================

void Prefs::SetInt(std::string_view key, int32_t value)
{
    // The fields the type does not use keep their defaults, here and in the other setters. Write
    // relies on this, as it compares all fields to see whether anything changed.
    Value v;
    v.type = Type::Int;
    v.i = value;
    Write(key, v);
}

void Prefs::SetFloat(std::string_view key, float value)
{
    Value v;
    v.type = Type::Float;
    v.f = value;
    Write(key, v);
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
    Value v;
    v.type = Type::String;
    v.s = std::string(value);
    Write(key, v);
}

void Prefs::SetBlob(std::string_view key, std::string_view bytes)
{
    Value v;
    v.type = Type::Blob;
    v.s = std::string(bytes);
    Write(key, v);
}

void Prefs::Write(std::string_view key, const Value& value)
{
    auto it = values_.find(key);
    if (it != values_.end()) {
        const Value& old = it->second;
        // Settings such as a dragged volume slider may write every frame: skip what is unchanged.
        if (old.type == value.type && old.i == value.i && old.s == value.s &&
            std::memcmp(&old.f, &value.f, sizeof(float)) == 0)
            return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (!upsert_) return;
    std::string error;
    if (!WriteStored(key, value, error))
        log::Error("stored preferences: cannot write '{}': {}", key, error);
    StoredFilesChanged();
}

// Needs the prepared upsert. Called by itself it commits on its own; called from StoreRuns it is
// part of the open transaction.
bool Prefs::WriteStored(std::string_view key, const Value& value, std::string& error)
{
    // A view need not end in a zero byte, so its length is passed along, and SQLITE_TRANSIENT
    // makes SQLite take its own copy.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
    switch (value.type) {
        case Type::Int:
            sqlite3_bind_int64(upsert_, 3, value.i);
            break;
        case Type::Float:
            sqlite3_bind_double(upsert_, 3, static_cast<double>(value.f));
            break;
        case Type::String:
            sqlite3_bind_text(upsert_, 3, value.s.data(), static_cast<int>(value.s.size()),
                              SQLITE_TRANSIENT);
            break;
        case Type::Blob:
            sqlite3_bind_blob(upsert_, 3, value.s.data(), static_cast<int>(value.s.size()),
                              SQLITE_TRANSIENT);
            break;
    }
    const int rc = sqlite3_step(upsert_);
    // Read before the statement is reset, since the message belongs to the connection and later
    // calls may replace it.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    // A statement has to be reset before it can be bound again; clearing the bindings also
    // releases the copies SQLite made of key and value.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

bool Prefs::ReadStored(std::string_view key, Value& out, bool& found, std::string& error)
{
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    found = rc == SQLITE_ROW;
    if (found) {
        out.type = static_cast<Type>(sqlite3_column_int(select_, 0));
        // A number out of its range counts as none, as it does when the file is opened.
        const bool number = out.type == Type::Int || out.type == Type::Float;
        if (number && !ReadNumber(select_, 1, out)) found = false;
    } else if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// ============================================================================
// Booking runs
// ============================================================================

bool Prefs::BookRun(std::string_view totalKey, float points, std::string_view bestKey, int32_t best,
                    const RunGhost* ghost)
{
    // The total is kept as a float and the best as an integer, which a double carries exactly. A
    // null ghost becomes an empty one, whose empty key leaves any stored ghost alone.
    return Book(totalKey, points, bestKey,
                {static_cast<double>(best), Type::Int, ghost ? *ghost : RunGhost{}});
}

bool Prefs::BookBest(std::string_view bestKey, float best, const RunGhost* ghost)
{
    // Books no points: with 0 points StoreRuns does not touch a total, so the empty key is not
    // used for one.
    return Book({}, 0, bestKey,
                {static_cast<double>(best), Type::Float, ghost ? *ghost : RunGhost{}});
}

bool Prefs::Book(std::string_view totalKey, float points, std::string_view bestKey,
                 PendingBest best)
{
    // The run joins whatever earlier runs are still waiting; they are stored together or not.
    UnsavedRuns runs = unsaved_;
    if (runs.totalKey.empty()) runs.totalKey = std::string(totalKey);
    runs.points += points;
    if (auto it = runs.best.find(bestKey); it != runs.best.end()) {
        // The better of the waiting runs keeps its ghost.
        if (best.value > it->second.value) it->second = std::move(best);
    } else {
        runs.best.emplace(std::string(bestKey), std::move(best));
    }

    std::string error;
    if (!db_) {
        UnsavedRuns run;  // only this run: the waiting ones are in memory already
        run.totalKey = runs.totalKey;
        run.points = points;
        run.best.emplace(std::string(bestKey), runs.best.at(std::string(bestKey)));
        StoreRuns(run, error);
        if (!KeepsFile()) return true;
        unsaved_ = std::move(runs);
        return false;  // kept in the journal at exit
    }
    if (!StoreRuns(runs, error)) {
        unsaved_ = std::move(runs);
        log::Error(
            "stored preferences: the run could not be saved ({}); it is kept for the next "
            "save",
            error);
        return false;
    }
    unsaved_ = {};
    return true;
}

bool Prefs::StoreRuns(const UnsavedRuns& runs, std::string& error)
{
    // A stored number (read from the file: another instance may have changed it since this one
    // opened) replaced by change(number, whether there was one), as the given type.
    auto update = [&](std::string_view key, Type type, auto change) {
        Value old;
        bool found = false;
        if (db_) {
            if (!ReadStored(key, old, found, error)) return false;
        } else if (const Value* cached = Find(key)) {
            old = *cached;
            found = true;
        }
        const double number = !found                    ? 0.0
                              : old.type == Type::Float ? static_cast<double>(old.f)
                              : old.type == Type::Int   ? static_cast<double>(old.i)
                                                        : 0.0;
        const std::optional<double> changed = change(number, found && old.type != Type::String);
        if (!changed) return true;  // nothing to write
        Value next;
        next.type = type;
        if (type == Type::Float)
            next.f = static_cast<float>(*changed);
        else
            next.i = RoundToInt(static_cast<float>(*changed), 0);
        if (db_ && !WriteStored(key, next, error)) return false;
        values_[std::string(key)] = next;
        return true;
    };
    // The ghost of a run that raised its level's best: written, or the old one removed.
    auto keepGhost = [&](const RunGhost& ghost) {
        if (ghost.key.empty()) return true;
        if (ghost.bytes.empty()) {
            if (db_ && !DeleteStored(ghost.key, error)) return false;
            values_.erase(ghost.key);
            return true;
        }
        Value next;
        next.type = Type::Blob;
        next.s = ghost.bytes;
        if (db_ && !WriteStored(ghost.key, next, error)) return false;
        values_[ghost.key] = std::move(next);
        return true;
    };

    // BEGIN IMMEDIATE takes the write lock before the reads, so two instances never both add
    // to the same old total.
    OpenFailure failure{SQLITE_OK, {}};
    if (db_ && !Exec(db_, "BEGIN IMMEDIATE", failure)) {
        error = failure.message;
        return false;
    }
    const std::map<std::string, Value, std::less<>> before = values_;
    std::vector<const RunGhost*> raisedGhosts;
    bool ok = runs.points == 0 || update(runs.totalKey, Type::Float, [&](double total, bool) {
                  return std::optional<double>(total + static_cast<double>(runs.points));
              });
    // A level's best is written only when the run beats what is stored (0 when nothing is).
    for (const auto& entry : runs.best) {
        const std::string& key = entry.first;
        const PendingBest& best = entry.second;  // a plain reference: lambdas capture it
        bool raised = false;
        ok = ok && update(key, best.type, [&best, &raised](double stored, bool) {
                 raised = best.value > stored;
                 return raised ? std::optional<double>(best.value) : std::nullopt;
             });
        if (ok && raised && !best.ghost.key.empty()) raisedGhosts.push_back(&best.ghost);
    }
    if (!db_) {
        for (const RunGhost* ghost : raisedGhosts)
            keepGhost(*ghost);
        return true;
    }
    if (!ok || !Exec(db_, "COMMIT", failure)) {
        if (ok) error = failure.message;
        OpenFailure ignored{SQLITE_OK, {}};
        Exec(db_, "ROLLBACK", ignored);
        values_ = before;  // the memory copy says what the file says
        return false;
    }
    // The run is in. Its ghost is larger and optional: a file that has room for the points but
    // not for it keeps the ghost waiting for the next save.
    for (const RunGhost* ghost : raisedGhosts) {
        waitingGhosts_.erase(ghost->key);
        if (!keepGhost(*ghost)) {
            log::Warning("stored preferences: the run's ghost waits for the next save ({})", error);
            error.clear();
            waitingGhosts_[ghost->key] = *ghost;
        }
    }
    StoredFilesChanged();
    return true;
}

void Prefs::StoreWaitingGhosts()
{
    for (auto it = waitingGhosts_.begin(); it != waitingGhosts_.end();) {
        std::string error;
        Value next;
        next.type = Type::Blob;
        next.s = it->second.bytes;
        const bool stored = it->second.bytes.empty() ? DeleteStored(it->first, error)
                                                     : WriteStored(it->first, next, error);
        it = stored ? waitingGhosts_.erase(it) : std::next(it);
    }
    StoredFilesChanged();
}

void Prefs::DeleteKey(std::string_view key)
{
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!remove_) return;
    std::string error;
    if (!DeleteStored(key, error))
        log::Error("stored preferences: cannot delete '{}': {}", key, error);
    StoredFilesChanged();
}

// Deleting a key that has no row also counts as success, which lets StoreRuns remove a ghost
// without checking that there is one.
bool Prefs::DeleteStored(std::string_view key, std::string& error)
{
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(remove_);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
    return rc == SQLITE_DONE;
}

void Prefs::DeleteAll()
{
    values_.clear();
    if (!db_) return;
    OpenFailure failure{SQLITE_OK, {}};
    if (!Exec(db_, "DELETE FROM prefs", failure))
        log::Error("stored preferences: cannot delete everything: {}", failure.message);
    StoredFilesChanged();
}

bool Prefs::SaveOrKeepInJournal()
{
    if (db_ && !unsaved_.Empty()) {
        // The last chance for this session: another copy's lock is waited out longer.
        sqlite3_busy_timeout(db_, kExitLockWaitMs);
        std::string error;
        if (StoreRuns(unsaved_, error)) unsaved_ = {};
        sqlite3_busy_timeout(db_, kLockWaitMs);
    }
    Save();
    if (unsaved_.Empty() || !KeepsFile()) return true;
    RunJournal journal;
    journal.totalKey = unsaved_.totalKey;
    journal.points = unsaved_.points;
    for (const auto& [key, best] : unsaved_.best)
        journal.best.push_back({key, best.value, best.type == Type::Float});
    const std::string written = WriteJournal(path_, journal);
    StoredFilesChanged();  // the journal too lives where a page keeps its files
    if (written.empty())
        log::Error("stored preferences: {} points of finished runs could not be kept anywhere",
                   unsaved_.points);
    else
        log::Error(
            "stored preferences: {} points of finished runs are kept in {} until the "
            "next start can book them",
            unsaved_.points, written);
    return false;
}

void Prefs::Save()
{
    if (!db_) return;
    if (!unsaved_.Empty()) {
        std::string error;
        if (StoreRuns(unsaved_, error)) unsaved_ = {};
    }
    StoreWaitingGhosts();
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // Busy only means another connection is reading; the journal keeps every write meanwhile.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        log::Error("stored preferences: cannot save {}: {}", path_, sqlite3_errmsg(db_));
    StoredFilesChanged();
}

// ============================================================================
// The engine's store
// ============================================================================

Prefs* Prefs::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<Prefs>() : nullptr;
}

// Gives the store of the current engine, or one fallback shared by the whole process, so callers
// need not handle a missing store.
Prefs& Prefs::Get()
{
    if (Prefs* p = TryGet()) return *p;
    // An engine put together without the platform (a tool, a narrow test): keep the game
    // running on values that last for the process.
    static Prefs fallback(":memory:");
    static bool warned = false;
    if (!warned) log::Warning("stored preferences: none installed; values are kept in memory only");
    warned = true;
    return fallback;
}

Prefs& InstallPrefs(Engine& engine)
{
    // A configured path wins, and ":memory:" there gives a store without a file. If the default
    // path comes back empty too, the constructor also keeps to memory.
    std::string path = engine.config.prefsPath;
    if (path.empty()) path = Prefs::DefaultPath();
    Prefs& prefs = engine.AddModule(std::make_unique<Prefs>(path));
    // Lets the destructor end the subscription made below.
    prefs.engine_ = &engine;
    // Going to the background may be the last thing the app does before the system ends it.
    prefs.pauseSubscription_ = engine.OnApplicationPause([&prefs](bool paused) {
        // The callback also hears the return to the foreground, when there is nothing to save.
        if (paused) prefs.Save();
    });
    return prefs;
}

}  // namespace nr
