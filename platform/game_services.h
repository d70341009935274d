#pragma once
// The game-services client: sign-in, leaderboard scores and the leaderboard screen.
//
//   GameServicesClient& client = GameServices::Client();
//   client.Activate();
//   client.Authenticate([](bool ok) {});
//   client.ReportScore(1520, "board-id", [](bool ok) {});
//
// Every callback is delivered on the main thread at the start of a later frame, never inside
// the call that asked for it, as a networked service would answer. The game never waits for an
// answer: it plays the same without the service.
//
// The desktop client keeps a local profile and each board's best score in SQLite, in its own
// tables of the preferences file (a connection of its own), and shows its leaderboards through
// a presenter that the game's interface installs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nr {

using ServiceCallback = std::function<void(bool success)>;

class GameServicesClient
{
public:
    virtual ~GameServicesClient() = default;

    // Makes this client the game's social platform; sign-in works only after it.
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(ServiceCallback done) = 0;
    virtual void ReportScore(int64_t score, std::string_view board, ServiceCallback done) = 0;
    // The screen with every leaderboard.
    virtual void ShowLeaderboardUI() = 0;
};

// One board as the desktop client keeps it.
struct LocalBoardScore
{
    std::string board;
    int64_t best = 0;
};

struct DesktopGameServicesDef
{
    std::string databasePath = ":memory:";  // the preferences file, or ":memory:"
    bool signInSucceeds = true;  // false: every sign-in fails (tries the signed-out game)
    std::string playerName = "Player";
};

class DesktopGameServices : public GameServicesClient
{
public:
    using Presenter = std::function<void()>;
    using Deliver = std::function<void(std::function<void()>)>;

    DesktopGameServices(const DesktopGameServicesDef& def, Deliver deliver);
    ~DesktopGameServices() override;

    void Activate() override;
    bool IsAuthenticated() const override { return authenticated_; }
    void Authenticate(ServiceCallback done) override;
    void ReportScore(int64_t score, std::string_view board, ServiceCallback done) override;
    void ShowLeaderboardUI() override;

    // The interface that draws the leaderboard screen (the game's own panel).
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    bool IsActivated() const { return activated_; }
    // The best score reported to a board, if any.
    std::optional<int64_t> BestScore(std::string_view board) const;
    const std::string& PlayerName() const { return playerName_; }
    // Reports received since start, new bests or not.
    int ReportsReceived() const { return reports_; }

private:
    bool OpenDatabase();
    void Answer(ServiceCallback done, bool success);

    DesktopGameServicesDef def_;
    Deliver deliver_;
    Presenter presenter_;
    std::string playerName_;
    bool activated_ = false;
    bool authenticated_ = false;
    int reports_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
};

// The engine module that holds the game's client and delivers its callbacks.
class GameServices : public EngineModule
{
public:
    GameServices() = default;

    static GameServices* TryGet();
    // The current engine's client; a signed-out stand-in when none is installed.
    static GameServicesClient& Client();

    void SetClient(std::unique_ptr<GameServicesClient> client) { client_ = std::move(client); }
    GameServicesClient* GetClient() const { return client_.get(); }
    DesktopGameServices* Desktop() const
    {
        return dynamic_cast<DesktopGameServices*>(client_.get());
    }

    // Runs fn at the start of the next frame.
    void Post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    void BeginFrame(Engine&) override;

private:
    std::unique_ptr<GameServicesClient> client_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

// Adds the module with the desktop client on the engine's preferences file; the settings'
// "gameServices" object may set "signIn" (true) and "playerName".
GameServices& InstallGameServices(Engine& engine);

}  // namespace nr
