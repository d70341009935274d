/*
 * Registers three events keyed to times written as text and two keyed to scores; their lambdas
 * hold this, so the scenario must outlive them.
 */
#include "content/example_scenario.h"

namespace nr {

void ExampleScenario::Scenario()
{
    AddTimeEvent("00:00:01:000", [this] { TestMethod("this event will occur after one second"); });
    AddTimeEvent("00:00:05:000",
                 [this] { TestMethod("this event will occur after five seconds "); });
    AddTimeEvent("00:00:10:000", [this] { TestMethod("this event will occur after ten seconds"); });
    // The last argument names the game event to announce; the event at 150 goes without one.
    AddScoreEvent(
        10,
        [this] {
            TestMethod(
                "this event will occur when the score reaches 10, and it also triggers "
                "the game event ten");
        },
        "ten");
    AddScoreEvent(150, [this] { TestMethod("this event will occur when the score reaches 150"); });
}

}  // namespace nr
