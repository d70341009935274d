#pragma once
// Scripts a level over time: a list of events, each firing once when the level's running time
// or the score reaches its mark, checked at a fixed period of game time. A level's scenario is
// a subclass that fills the list in Scenario() when the level starts.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

struct ScenarioEvent
{
    enum class ScenarioEventTypes : int32_t
    {
        ScoreBased = 0,
        TimeBased = 1
    };

    ScenarioEventTypes ScenarioEventType = ScenarioEventTypes::TimeBased;
    float StartTime = 0;        // running time at which a time-based event fires, seconds
    float StartScore = 0;       // score at which a score-based event fires
    bool Status = true;         // true until the event has fired
    std::string QorvEventName;  // game event published when it fires; "" publishes nothing
    std::function<void()> ScenarioEventAction;

    ScenarioEvent(float startScore, float startTime, std::function<void()> scenarioEventAction,
                  std::string eventName, ScenarioEventTypes scenarioEventType);

    // Whether this pending event's mark is reached at this running time and score.
    bool IsDue(float runningTime, float points) const;
};

class ScenarioManager : public Behaviour
{
    NR_COMPONENT(ScenarioManager, Behaviour)
public:
    float EvaluationFrequency = 1;  // seconds between checks, and before the first one
    bool UseEventManager = true;    // false: events run their actions but publish nothing

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    // Fills the list; a level's scenario overrides it.
    virtual void Scenario() {}
    // A time-based event at "hh:mm:ss:SSS" of running time ("00:01:00:000" is 60 s).
    virtual void AddTimeEvent(std::string_view timeInStringNotation, std::function<void()> action,
                              std::string eventName = {});
    virtual void AddScoreEvent(float startScore, std::function<void()> action,
                               std::string eventName = {});
    // One check: every pending event whose mark is reached fires, in list order.
    virtual void EvaluateScenario();
    // Ends the periodic checks for good.
    virtual void StopScenario();
    virtual void TestMethod(std::string_view someMessage);

    const std::deque<ScenarioEvent>& Events() const { return _scenario; }
    bool IsEvaluating() const { return IsRoutineRunning(_evaluation); }

protected:
    static void Describe(Fields<ScenarioManager>& f)
    {
        f.Add("EvaluationFrequency", &ScenarioManager::EvaluationFrequency);
        f.Add("UseEventManager", &ScenarioManager::UseEventManager);
    }

    // A deque: an action may add events while it runs, and that must not move the one running.
    std::deque<ScenarioEvent> _scenario;

private:
    Routine EvaluatePeriodically();
    void Fire(ScenarioEvent& scenarioEvent);

    RoutineHandle _evaluation;
    bool _stopped = false;
};

}  // namespace nr
