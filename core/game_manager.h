#pragma once
// The state of one run in a level scene: score, lives, run status, the pause with the engine's
// time scale, and the point multiplier that grows with the time spent playing. One per level
// scene; it ends with its scene, so every load (a restart too) begins a fresh run.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class Text;

// Parameterless callback told after every status change (an inspection view redraws on it).
using GameManagerInspectorRedraw = std::function<void()>;

// Subscribers to status changes; removal by the id that Add returned.
class InspectorRedrawList
{
public:
    using Id = uint32_t;
    Id Add(GameManagerInspectorRedraw callback);
    void Remove(Id id);
    bool Empty() const { return entries_.empty(); }
    void Notify() const;

private:
    std::vector<std::pair<Id, GameManagerInspectorRedraw>> entries_;
    Id nextId_ = 1;
};

class GameManager : public SceneSingleton<GameManager>
{
    NR_COMPONENT(GameManager, Behaviour)
public:
    enum class GameStatus : int32_t
    {
        BeforeGameStart = 0,
        GameInProgress = 1,
        Paused = 2,
        GameOver = 3,
        LifeLost = 4,
        GoalReached = 5,  // part of the set; nothing in the game enters it
    };

    // ---- Fields, in declaration order
    int32_t TotalLives = 3;
    int32_t CurrentLives = 0;
    float Points = 0;
    float TimeScale = 1;
    GameStatus Status = GameStatus::BeforeGameStart;
    InspectorRedrawList GameManagerInspectorNeedRedraw;

protected:
    float _savedTimeScale = 0;
    float _pointsPerSecond = 0;
    GameStatus _statusBeforePause = GameStatus::BeforeGameStart;
    RoutineHandle _autoIncrementScore;  // the score routine started by AutoIncrementScore(true)

public:
    float timer = 0;  // scaled seconds spent in GameInProgress in this scene
    int32_t pointMultipier = 1;
    Ref<Text> multiplier;  // the HUD label that shows "X1" ... "X5"
    int32_t i = 0;         // multiplier steps taken (the step to 5 is not counted)
    Ref<GameObject> tra;   // the object whose scale the label pop animates
    Vec3 from{0};
    Vec3 to{0};
    Ref<GameObject> swipeZone;  // the swipe input area, hidden while paused

    static void Describe(Fields<GameManager>& f);

    // ---- Overridable operations, in order
    void Awake() override;
    void Start() override;
    virtual void SetPointsPerSecond(float newPointsPerSecond);
    virtual void SetPointsKill(float fishKillPoints);
    virtual void SetStatus(GameStatus newStatus);
    virtual void Reset();
    virtual void AutoIncrementScore(bool status);
    virtual Routine IncrementScore();
    virtual void AddPoints(float pointsToAdd);
    virtual void SetPoints(float points);
    virtual void SetLives(int32_t lives);
    virtual void LoseLives(int32_t lives);
    virtual void SetTimeScale(float newTimeScale);
    virtual void ResetTimeScale();
    virtual void Pause();
    virtual void UnPause();
    void OnApplicationQuit() override;
    // A run in play or counting down pauses when the app goes to the background or the window
    // loses focus;
    // coming back leaves it paused, for the player to resume from the pause screen.
    void OnApplicationPause(bool paused) override;

    void Update() override;

    // The multiplier clock and the label pop.
    Routine PointMultiplier();
    Routine MultiplierLerp();

    float PointsPerSecond() const { return _pointsPerSecond; }
    float SavedTimeScale() const { return _savedTimeScale; }
    GameStatus StatusBeforePause() const { return _statusBeforePause; }
    bool IsScoreRoutineRunning() const;
    // Lives taken in this scene, continues included (CurrentLives can be reset by a continue).
    int32_t LivesLost() const { return _livesLost; }

    // Length of one step of the automatic score, in scaled seconds.
    static constexpr double kScoreTick = 0.01;

private:
    void ShowMultiplier();
    void StartMultiplierPop();

    int32_t _livesLost = 0;
    RoutineHandle _multiplierPop;
};

template <>
struct EnumTraits<GameManager::GameStatus>
{
    static constexpr EnumEntry entries[] = {{"BeforeGameStart", 0}, {"GameInProgress", 1},
                                            {"Paused", 2},          {"GameOver", 3},
                                            {"LifeLost", 4},        {"GoalReached", 5}};
};

const char* ToString(GameManager::GameStatus status);

}  // namespace nr
