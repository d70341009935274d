/*
 * Offers sign-in, score reports and best scores from a local SQLite database.
 * GameServices::Client() returns the installed client or a signed-out fallback, so callers get a
 * usable reference either way. The desktop client needs Activate() and then a successful
 * Authenticate() before it accepts ReportScore(); signing in opens the database and prepares the
 * score statements. Its results pass through Answer(), which InstallGameServices() connects to the
 * module's queue, and BeginFrame() runs that queue, so callbacks arrive at a frame's start and not
 * inside the call.
 */
#include "platform/game_services.h"

#include <sqlite3.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "platform/prefs.h"

namespace nr {

namespace {

// Answers like a service that is not there: nothing signs in, nothing is reported.
class SignedOutClient : public GameServicesClient
{
public:
    void Activate() override {}
    bool IsAuthenticated() const override { return false; }
    void Authenticate(ServiceCallback done) override
    {
        // Answers inside the call, unlike the installed desktop client, whose answers wait for a
        // frame.
        if (done) done(false);
    }
    void ReportScore(int64_t, std::string_view, ServiceCallback done) override
    {
        if (done) done(false);
    }
    void ShowLeaderboardUI() override { log::Info("game services: none installed"); }
};

bool Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log::Error("game services: {}", message ? message : sqlite3_errmsg(db));
    // SQLite allocated the message, so SQLite has to free it; a null pointer is accepted.
    sqlite3_free(message);
    return false;
}

}  // namespace

// ============================================================================
// Desktop client
// ============================================================================

DesktopGameServices::DesktopGameServices(const DesktopGameServicesDef& def, Deliver deliver)
    : def_(def), deliver_(std::move(deliver)), playerName_(def.playerName)
{}

DesktopGameServices::~DesktopGameServices()
{
    // The statements go before their connection. Finalizing a null statement does nothing, so this
    // also works if the database was never opened.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(best_);
    if (db_) sqlite3_close_v2(db_);
}

// Takes the callback by value and moves it into the queued function, so it outlives the caller.
// Without a deliver function it runs at once.
void DesktopGameServices::Answer(ServiceCallback done, bool success)
{
    if (!done) return;
    if (deliver_)
        deliver_([done = std::move(done), success] { done(success); });
    else
        done(success);
}

// Returning true means that the connection and both score statements are ready. A failure releases
// everything and leaves db_ null, so the next call tries again from the start.
bool DesktopGameServices::OpenDatabase()
{
    if (db_) return true;
    // The conditional yields a temporary string, which this reference keeps alive to the end of
    // the function. A ":memory:" database vanishes when its connection closes.
    const std::string& path =
        def_.databasePath.empty() ? std::string(":memory:") : def_.databasePath;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log::Error("game services: cannot open {}: {}", path,
                   db_ ? sqlite3_errmsg(db_) : "no memory");
        // SQLite usually hands back a connection even when opening fails, and it must still be
        // closed; it is null when memory ran out.
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 250 ms for a lock held by another connection before giving up, which matters
    // because the file can be shared with the preferences.
    sqlite3_busy_timeout(db_, 250);
    // The chain stops at the first failure. The tables come before the statements, because
    // preparing a statement fails if its table does not exist.
    const bool ready =
        Exec(db_, "PRAGMA journal_mode=WAL") &&
        Exec(db_,
             "CREATE TABLE IF NOT EXISTS game_services_profile (id INTEGER PRIMARY KEY CHECK (id = "
             "1), "
             "player_name TEXT NOT NULL, created_at INTEGER NOT NULL)") &&
        Exec(db_,
             "CREATE TABLE IF NOT EXISTS game_services_scores (board TEXT PRIMARY KEY NOT NULL, "
             "best INTEGER NOT NULL, updated_at INTEGER NOT NULL)") &&
        sqlite3_prepare_v3(
            db_,
            "INSERT INTO game_services_scores (board, best, updated_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(board) DO UPDATE SET best = max(best, excluded.best), "
            "updated_at = excluded.updated_at",
            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db_, "SELECT best FROM game_services_scores WHERE board = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &best_, nullptr) == SQLITE_OK;
    if (!ready) {
        // Logged before the cleanup, while the connection still holds the error.
        log::Error("game services: cannot prepare {}: {}", path, sqlite3_errmsg(db_));
        sqlite3_finalize(upsert_);
        sqlite3_finalize(best_);
        upsert_ = best_ = nullptr;
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return ready;
}

void DesktopGameServices::Activate()
{
    activated_ = true;
}

void DesktopGameServices::Authenticate(ServiceCallback done)
{
    if (authenticated_) return Answer(std::move(done), true);
    // Tested from left to right, so no database file is opened or created before activation or
    // when sign-in is switched off.
    if (!activated_ || !def_.signInSucceeds || !OpenDatabase())
        return Answer(std::move(done), false);

    // The local profile: made at the first sign-in, its name kept from then on.
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(
            db_,
            "INSERT INTO game_services_profile (id, player_name, created_at) VALUES (1, ?1, ?2) "
            "ON CONFLICT(id) DO NOTHING",
            -1, &insert, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(insert, 1, def_.playerName.data(),
                          static_cast<int>(def_.playerName.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(std::time(nullptr)));
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    // The stored name wins over the configured one: a profile made as "Ann" stays "Ann" after the
    // settings change to "Bob". If the read fails, the configured name remains and sign-in still
    // completes. The text belongs to the statement, so it is copied before the statement is
    // finalized.
    sqlite3_stmt* name = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT player_name FROM game_services_profile WHERE id = 1", -1,
                           &name, nullptr) == SQLITE_OK &&
        sqlite3_step(name) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(name, 0)))
            playerName_ = text;
    sqlite3_finalize(name);

    authenticated_ = true;
    log::Info("game services: signed in as {}", playerName_);
    Answer(std::move(done), true);
}

// Keeps the highest score per board: with 500 stored, a report of 300 leaves 500 and a report of
// 700 replaces it. The update time moves in both cases. A lower score is still a success for the
// callback.
void DesktopGameServices::ReportScore(int64_t score, std::string_view board, ServiceCallback done)
{
    if (!authenticated_ || board.empty() || !OpenDatabase()) return Answer(std::move(done), false);
    ++reports_;
    sqlite3_bind_text(upsert_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, static_cast<sqlite3_int64>(score));
    sqlite3_bind_int64(upsert_, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
    const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
    if (!ok)
        log::Error("game services: cannot record a score for '{}': {}", board, sqlite3_errmsg(db_));
    // The statement is reused, and it must be reset before it can take new values. Clearing the
    // bindings also lets go of the copied board name.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    Answer(std::move(done), ok);
}

// Empty when the database is not open, the board has no score, or the read fails. It does not open
// the database itself, so a sign-in has to come first.
std::optional<int64_t> DesktopGameServices::BestScore(std::string_view board) const
{
    if (!best_) return std::nullopt;
    sqlite3_bind_text(best_, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    std::optional<int64_t> best;
    if (sqlite3_step(best_) == SQLITE_ROW) best = sqlite3_column_int64(best_, 0);
    sqlite3_reset(best_);
    sqlite3_clear_bindings(best_);
    return best;
}

void DesktopGameServices::ShowLeaderboardUI()
{
    if (presenter_) {
        presenter_();
        return;
    }
    log::Info("game services: no leaderboard screen on this platform");
}

// ============================================================================
// Module
// ============================================================================

GameServices* GameServices::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<GameServices>() : nullptr;
}

GameServicesClient& GameServices::Client()
{
    if (GameServices* services = TryGet(); services && services->client_) return *services->client_;
    static SignedOutClient signedOut;
    return signedOut;
}

void GameServices::BeginFrame(Engine&)
{
    if (queue_.empty()) return;
    // Swapping first means that a callback which posts another adds to queue_, not to the list
    // being walked; the new one runs next frame. Both vectors keep their storage.
    running_.swap(queue_);
    for (auto& fn : running_)
        fn();
    running_.clear();
}

GameServices& InstallGameServices(Engine& engine)
{
    DesktopGameServicesDef def;
    // Beside the preferences, in the same file; only in memory when they are.
    if (Prefs* prefs = engine.GetModule<Prefs>(); prefs && prefs->IsPersistent())
        def.databasePath = prefs->Path();
    // The current values serve as fallbacks for settings that are absent; without the Assets
    // module the defaults stand.
    if (Assets* assets = engine.GetModule<Assets>()) {
        const SettingsReader services = assets->ReadSettings().Section("gameServices");
        def.signInSucceeds = services.Flag("signIn", def.signInSucceeds);
        def.playerName = services.Text("playerName", def.playerName);
    }
    GameServices& module = engine.AddModule(std::make_unique<GameServices>());
    // The module is added before its client is made, because the client's deliver function needs
    // the module's address. The module holds the client, so the pointer stays good for as long as
    // the client uses it.
    GameServices* target = &module;
    module.SetClient(std::make_unique<DesktopGameServices>(
        def, [target](std::function<void()> fn) { target->Post(std::move(fn)); }));
    return module;
}

}  // namespace nr
