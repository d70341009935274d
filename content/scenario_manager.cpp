#include "content/scenario_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/game_event.h"
#include "platform/time_string.h"

namespace nr {

// ============================================================================
// ScenarioEvent
// ============================================================================

ScenarioEvent::ScenarioEvent(float startScore, float startTime,
                             std::function<void()> scenarioEventAction, std::string eventName,
                             ScenarioEventTypes scenarioEventType)
    : ScenarioEventType(scenarioEventType),
      StartTime(startTime),
      StartScore(startScore),
      QorvEventName(std::move(eventName)),
      ScenarioEventAction(std::move(scenarioEventAction))
{}

bool ScenarioEvent::IsDue(float runningTime, float points) const
{
    if (!Status) return false;
    if (ScenarioEventType == ScenarioEventTypes::TimeBased) return StartTime <= runningTime;
    return StartScore <= points;
}

// ============================================================================
// ScenarioManager
// ============================================================================

void ScenarioManager::Awake()
{
    _scenario.clear();
}

void ScenarioManager::Start()
{
    Scenario();
    _evaluation = StartRoutine(EvaluatePeriodically());
}

void ScenarioManager::OnEnable()
{
    // Deactivation ends routines; the checks go on once the object is back, unless stopped.
    if (!HasStarted() || _stopped || IsRoutineRunning(_evaluation)) return;
    _evaluation = StartRoutine(EvaluatePeriodically());
}

Routine ScenarioManager::EvaluatePeriodically()
{
    // The marks are kept on the game clock, so the checks do not drift by the part of a frame
    // each wait overshoots; a frame longer than the period makes one check, not several.
    const double period = std::max(0.0, static_cast<double>(EvaluationFrequency));
    double next = Time().time + period;
    for (;;) {
        co_await Seconds(next - Time().time);
        EvaluateScenario();
        const double now = Time().time;
        next += period;
        if (period > 0)
            while (next <= now)
                next += period;
    }
}

void ScenarioManager::AddTimeEvent(std::string_view timeInStringNotation,
                                   std::function<void()> action, std::string eventName)
{
    // A mistyped time reads as never, rather than as the start of the level.
    _scenario.emplace_back(0.0f, TimeStringToSeconds(timeInStringNotation), std::move(action),
                           std::move(eventName), ScenarioEvent::ScenarioEventTypes::TimeBased);
}

void ScenarioManager::AddScoreEvent(float startScore, std::function<void()> action,
                                    std::string eventName)
{
    _scenario.emplace_back(startScore, 0.0f, std::move(action), std::move(eventName),
                           ScenarioEvent::ScenarioEventTypes::ScoreBased);
}

void ScenarioManager::EvaluateScenario()
{
    // A scenario acts only in play: a check during the countdown, a lost life or the pause
    // leaves every event for the next check in play.
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    if (!game || !level || game->Status != GameManager::GameStatus::GameInProgress) return;

    const float runningTime = level->RunningTime;
    const float points = game->Points;
    // Events an action adds take part in the next check.
    const size_t count = _scenario.size();
    for (size_t i = 0; i < count; ++i)
        if (_scenario[i].IsDue(runningTime, points)) Fire(_scenario[i]);
}

void ScenarioManager::Fire(ScenarioEvent& scenarioEvent)
{
    // Marked first, so an action that checks the scenario again cannot fire it twice.
    scenarioEvent.Status = false;
    if (scenarioEvent.ScenarioEventAction) scenarioEvent.ScenarioEventAction();
    if (!scenarioEvent.QorvEventName.empty() && UseEventManager)
        GameEventBus::Instance().Publish(GameEvent{scenarioEvent.QorvEventName});
}

void ScenarioManager::StopScenario()
{
    _stopped = true;
    StopRoutine(_evaluation);
    _evaluation = {};
}

void ScenarioManager::TestMethod(std::string_view someMessage)
{
    log::Debug("[{:.3f}] test : {}", Time().time, someMessage);
}

}  // namespace nr
