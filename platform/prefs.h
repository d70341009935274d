#pragma once
// Stored preferences: a small typed key/value store in one SQLite file.
//
//   Prefs::Get().SetInt("NormalMode", 1);
//   float total = Prefs::Get().GetFloat("TotalPoints");   // 0 when absent
//
// Every write is committed at once (WAL journal), so a crash or a kill loses nothing already
// written; Save() and the app going to the background checkpoint the journal into the file.
// Reads come from a copy held in memory and touch neither the file nor the heap.
//
// One type per key, the last one written. Reading a number as the other kind of number
// converts it (a float read as an int is rounded to the nearest, saturating); reading a string
// as a number, or a number as a string, gives the default.
//
// A file that cannot be opened or read as our database is moved aside to
// "<file>.corrupt-<unix time>" with a logged message, and the game starts from defaults. If no
// file can be used at all, the values live in memory for this session only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nr {

class Prefs : public EngineModule
{
public:
    // Opens (or creates) the database at path; ":memory:" keeps nothing.
    explicit Prefs(std::string path);
    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The current engine's store.
    static Prefs& Get();
    static Prefs* TryGet();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Bytes stored with SetBlob; empty when absent or of another type. Valid until the next
    // write of that key.
    std::string_view GetBlob(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void SetBlob(std::string_view key, std::string_view bytes);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already committed; this moves the journal into the database file (and tries
    // once more to book a run that could not be stored, and a best run's ghost that waits).
    void Save();
    // At exit: Save, waiting longer for another copy's lock; runs the file still cannot take
    // are written to a journal beside the save (or in the cache folder) that the next start
    // books. False when a finished run is not in the save.
    bool SaveOrKeepInJournal();

    // A finished run, booked in one transaction: points added to the float at totalKey and the
    // int at bestKey raised to best. Both are read from the file inside the transaction, so runs
    // that another instance booked on the same file meanwhile are kept. When the file cannot
    // take it (a full disk, a lock held too long) nothing is written, false is returned, and the
    // run is carried by the next booking that succeeds.
    //
    // A run may bring its ghost (the bytes to keep at ghostKey): it is written in the same
    // transaction exactly when the run raises the best, so the stored ghost is always the
    // best run's. A run that raises the best without a ghost removes the old one, which
    // belonged to a worse run.
    struct RunGhost
    {
        std::string key;
        std::string bytes;  // empty: this run has no ghost
    };
    bool BookRun(std::string_view totalKey, float points, std::string_view bestKey, int32_t best,
                 const RunGhost* ghost = nullptr);
    // The same for a best kept as a float, with no total: false only when it could not be
    // stored now (carried like a run).
    bool BookBest(std::string_view bestKey, float best, const RunGhost* ghost = nullptr);
    // Runs waiting to be stored (their points), 0 when every run is in the file.
    float UnsavedPoints() const { return unsaved_.points; }

    const std::string& Path() const { return path_; }
    // False when the values live only in memory (no usable file).
    bool IsPersistent() const { return persistent_; }
    // The file a damaged database was moved to at open, or "".
    const std::string& MovedAsidePath() const { return movedAside_; }

    // Where the game keeps its preferences when the configuration names no file.
    static std::string DefaultPath();

private:
    enum class Type : int
    {
        Int = 0,
        Float = 1,
        String = 2,
        Blob = 3
    };
    struct Value
    {
        Type type = Type::Int;
        int32_t i = 0;
        float f = 0;
        std::string s;
    };

    bool Open(const std::string& path, std::string& error);
    void Close();
    void OpenInMemory();
    void MoveAside();
    void Write(std::string_view key, const Value& value);
    void ReadRow(sqlite3_stmt* row);
    static bool ReadNumber(sqlite3_stmt* row, int column, Value& v);
    bool ReadOnly(const std::string& path);
    void BookJournal();
    void StoreWaitingGhosts();
    bool KeepsFile() const { return !path_.empty() && path_ != ":memory:"; }
    const Value* Find(std::string_view key) const;

    // Runs not yet in the file: points for one total key, the best per level key with the
    // ghost of the run that made it.
    struct PendingBest
    {
        double value = 0;
        Type type = Type::Int;
        RunGhost ghost;
    };
    struct UnsavedRuns
    {
        std::string totalKey;
        float points = 0;
        std::map<std::string, PendingBest, std::less<>> best;
        bool Empty() const { return points == 0 && best.empty(); }
    };
    bool Book(std::string_view totalKey, float points, std::string_view bestKey, PendingBest best);
    bool StoreRuns(const UnsavedRuns& runs, std::string& error);
    bool DeleteStored(std::string_view key, std::string& error);
    bool ReadStored(std::string_view key, Value& out, bool& found, std::string& error);
    bool WriteStored(std::string_view key, const Value& value, std::string& error);

    friend Prefs& InstallPrefs(Engine& engine);

    std::string path_;
    std::string movedAside_;
    Engine* engine_ = nullptr;  // set when installed: the pause subscription is undone with it
    Subscription pauseSubscription_ = 0;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    UnsavedRuns unsaved_;
    // Ghosts of runs that are stored, waiting for room in the file.
    std::map<std::string, RunGhost, std::less<>> waitingGhosts_;
    static constexpr int kLockWaitMs = 250;       // while playing: a frame hitch at most
    static constexpr int kExitLockWaitMs = 2000;  // at exit, before a run goes to the journal
};

// Adds the store for the engine's configured file and flushes it whenever the app pauses.
Prefs& InstallPrefs(Engine& engine);

}  // namespace nr
