#pragma once
// The run as the inspector shows it: the scene's game manager followed through its status
// callbacks (the status shown is the last one they told), the numbers read as they stand.

#include <array>
#include <cstdint>

#include "core/game_manager.h"

namespace nr {

class RunWatch
{
public:
    using Status = GameManager::GameStatus;

    struct Change
    {
        Status status = Status::BeforeGameStart;
        double gameTime = 0;  // scaled seconds since start when it was told
    };

    struct Numbers
    {
        float points = 0;
        int32_t multiplier = 1;
        int32_t lives = 0;
        float speed = 0;      // the level's scroll speed; 0 without a level manager
        float timeScale = 1;  // the engine's
    };

    RunWatch() = default;
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;
    ~RunWatch() { Follow(nullptr); }

    // Follows this game manager (null: none, e.g. in the menus), leaving the one before.
    void Follow(GameManager* game);
    bool HasRun() const { return game_.Get() != nullptr; }

    // The status as the callbacks last told it (as it was when following began, before any).
    Status CurrentStatus() const { return status_; }
    // Changes told since following began, oldest first; at most the last kHistory.
    static constexpr int kHistory = 6;
    int ChangeCount() const { return changes_; }
    const Change& ChangeAt(int i) const;  // 0 .. min(ChangeCount, kHistory) - 1

    Numbers Read() const;

private:
    void Heard();

    Ref<GameManager> game_;
    InspectorRedrawList::Id subscription_ = 0;
    Status status_ = Status::BeforeGameStart;
    std::array<Change, kHistory> history_{};
    int changes_ = 0;
};

// How the inspector paces the game: held (drawn, not run), one frame at a time, or at a
// fraction or multiple of real time.
struct FramePacer
{
    bool held = false;
    int stepsLeft = 0;
    float scale = 1;
    float stepTime = 1.0f / 60.0f;

    // The frame time to run the game with; below 0: hold it this frame.
    float FrameTime(float unscaledDeltaTime)
    {
        if (!held) return unscaledDeltaTime * scale;
        if (stepsLeft <= 0) return -1;
        --stepsLeft;
        return stepTime;
    }
    // Holds the game and lets exactly one frame through.
    void Step()
    {
        held = true;
        ++stepsLeft;
    }
    void Reset() { *this = FramePacer{}; }
};

}  // namespace nr
