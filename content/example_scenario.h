#pragma once
// The scenario to copy when scripting a new level: a few time and score events that write
// lines to the debug log, one of which also announces the game event "ten".

#include "content/scenario_manager.h"

namespace nr {

class ExampleScenario : public ScenarioManager
{
    NR_COMPONENT(ExampleScenario, ScenarioManager)
public:
    void Scenario() override;
};

}  // namespace nr
