#include "core/game_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "core/gui_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "platform/game_event.h"

namespace nr {

// ============================================================================
// Status-change subscribers
// ============================================================================

InspectorRedrawList::Id InspectorRedrawList::Add(GameManagerInspectorRedraw callback)
{
    entries_.emplace_back(nextId_, std::move(callback));
    return nextId_++;
}

void InspectorRedrawList::Remove(Id id)
{
    std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
}

void InspectorRedrawList::Notify() const
{
    if (entries_.empty()) return;
    // A callback may subscribe or unsubscribe; walk a copy.
    const auto callbacks = entries_;
    for (const auto& [id, fn] : callbacks)
        if (fn) fn();
}

const char* ToString(GameManager::GameStatus status)
{
    switch (status) {
        case GameManager::GameStatus::BeforeGameStart:
            return "BeforeGameStart";
        case GameManager::GameStatus::GameInProgress:
            return "GameInProgress";
        case GameManager::GameStatus::Paused:
            return "Paused";
        case GameManager::GameStatus::GameOver:
            return "GameOver";
        case GameManager::GameStatus::LifeLost:
            return "LifeLost";
        case GameManager::GameStatus::GoalReached:
            return "GoalReached";
    }
    return "?";
}

void GameManager::Describe(Fields<GameManager>& f)
{
    f.Add("TotalLives", &GameManager::TotalLives, {1, 99});  // the HUD lays out one heart each
    f.Add("TimeScale", &GameManager::TimeScale, {0.01, 100});
    f.Add("multiplier", &GameManager::multiplier);
    f.Add("swipeZone", &GameManager::swipeZone);
}

// ============================================================================
// Start of the scene and the play clock
// ============================================================================

namespace {
constexpr float kMultiplierPop = 3.8f;  // the label starts a pop this many times its size
}  // namespace

void GameManager::Awake()
{
    SceneSingleton<GameManager>::Awake();
    if (Text* label = multiplier.Get()) {
        label->ExpectScale(kMultiplierPop);
        label->ExpectGlyphs("X2345");  // the label pops as it reaches X2 to X5
    }
}

void GameManager::Start()
{
    CurrentLives = TotalLives;
    _savedTimeScale = TimeScale;
    Time().timeScale = TimeScale;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->Initialize();
    ShowMultiplier();
    StartRoutine(PointMultiplier());
}

void GameManager::Update()
{
    if (Status == GameStatus::GameInProgress) timer += Time().deltaTime;
}

// ============================================================================
// Status and score
// ============================================================================

void GameManager::SetPointsPerSecond(float newPointsPerSecond)
{
    _pointsPerSecond = newPointsPerSecond;
}

void GameManager::SetPointsKill(float fishKillPoints)
{
    Points += fishKillPoints;
}

void GameManager::SetStatus(GameStatus newStatus)
{
    Status = newStatus;
    GameManagerInspectorNeedRedraw.Notify();
}

void GameManager::Reset()
{
    Points = 0;
    TimeScale = 1;
    SetStatus(GameStatus::GameInProgress);
    GameEventBus::Instance().Publish("GameStart");
    GUIManager::Instance().RefreshPoints();
}

void GameManager::AutoIncrementScore(bool status)
{
    if (!status) {
        StopRoutine(_autoIncrementScore);
        _autoIncrementScore = {};
        return;
    }
    // Every start of a life asks for the score to run; one routine serves them all, so the
    // rate stays the level's rate however often the player restarts.
    if (IsRoutineRunning(_autoIncrementScore)) return;
    _autoIncrementScore = StartRoutine(IncrementScore());
}

bool GameManager::IsScoreRoutineRunning() const
{
    return IsRoutineRunning(_autoIncrementScore);
}

Routine GameManager::IncrementScore()
{
    // The score is paid per whole tick of scaled time, not per resumption, so that a second of
    // play is worth the same at any frame rate; below 100 frames per second one resumption pays
    // several ticks. The first tick falls on the moment the routine starts.
    double paidUntil = Time().time - kScoreTick;
    for (;;) {
        const double now = Time().time;
        // A hair of tolerance: float frame times summed fall a little short of whole ticks.
        const double ticks = std::floor((now - paidUntil) / kScoreTick + 1e-6);
        if (ticks >= 1) {
            paidUntil += ticks * kScoreTick;
            if (Status == GameStatus::GameInProgress && _pointsPerSecond != 0)
                AddPoints(static_cast<float>(ticks * _pointsPerSecond / 100.0 * pointMultipier));
        }
        co_await Seconds(kScoreTick);
    }
}

void GameManager::AddPoints(float pointsToAdd)
{
    Points += pointsToAdd;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->RefreshPoints();
}

void GameManager::SetPoints(float points)
{
    Points = points;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->RefreshPoints();
}

void GameManager::SetLives(int32_t lives)
{
    CurrentLives = lives;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->InitializeLives();
}

void GameManager::LoseLives(int32_t lives)
{
    CurrentLives -= lives;
    _livesLost += lives;
    if (GUIManager* hud = GUIManager::TryInstance()) hud->InitializeLives();
}

// ============================================================================
// Time scale and pause
// ============================================================================

void GameManager::SetTimeScale(float newTimeScale)
{
    _savedTimeScale = Time().timeScale;
    Time().timeScale = newTimeScale;
}

void GameManager::ResetTimeScale()
{
    Time().timeScale = _savedTimeScale;
}

void GameManager::Pause()
{
    if (Time().timeScale <= 0) {
        UnPause();
        return;
    }
    SetTimeScale(0);
    _statusBeforePause = Status;
    SetStatus(GameStatus::Paused);
    GameEventBus::Instance().Publish("PauseOn");
    if (GameObject* zone = swipeZone.Get()) zone->SetActive(false);
}

void GameManager::OnApplicationPause(bool paused)
{
    // The countdown too: the run would otherwise start while the player is away.
    const bool running =
        Status == GameStatus::GameInProgress || Status == GameStatus::BeforeGameStart;
    if (!paused || !running) return;
    Pause();
}

void GameManager::UnPause()
{
    ResetTimeScale();
    SetStatus(_statusBeforePause);
    GameEventBus::Instance().Publish("PauseOff");
    if (GameObject* zone = swipeZone.Get()) zone->SetActive(true);
}

void GameManager::OnApplicationQuit()
{
    GameEventBus::Instance().Publish("Save");
}

// ============================================================================
// Point multiplier
// ============================================================================

void GameManager::ShowMultiplier()
{
    if (Text* label = multiplier.Get()) label->text = fmt::format("X{}", pointMultipier);
}

Routine GameManager::PointMultiplier()
{
    // Thresholds in seconds of play for x2, x3, x4 and x5; one step per test at most.
    static constexpr float kSteps[] = {20, 70, 160, 290};
    for (;;) {
        co_await Seconds(1);
        if (i < 0 || i > 3 || !(timer > kSteps[i])) continue;
        pointMultipier = i + 2;
        ShowMultiplier();
        StartMultiplierPop();
        if (i == 3) co_return;  // x5 is the last step
        ++i;
    }
}

void GameManager::StartMultiplierPop()
{
    // A pop that is still running is ended at the label's resting size first, so the new one
    // starts from that size instead of from a popped one.
    if (IsRoutineRunning(_multiplierPop)) {
        StopRoutine(_multiplierPop);
        if (GameObject* label = tra.Get()) label->transform().SetLocalScale(to);
    }
    _multiplierPop = StartRoutine(MultiplierLerp());
}

Routine GameManager::MultiplierLerp()
{
    Text* label = multiplier.Get();
    if (!label) co_return;
    to = label->transform().LocalScale();
    from = to * kMultiplierPop;
    tra = &label->gameObject();
    float t = 0;
    while (t < 1) {
        t += Time().deltaTime;
        GameObject* target = tra.Get();
        if (!target) co_return;
        target->transform().SetLocalScale(glm::mix(from, to, std::min(t, 1.0f)));
        co_await NextFrame();
    }
    if (GameObject* target = tra.Get()) target->transform().SetLocalScale(to);
}

}  // namespace nr
