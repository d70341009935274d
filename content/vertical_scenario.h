#pragma once
// The Tower's scenario: at set times of the climb it changes which coloured platform the
// platform pool hands out, so the shaft turns blue, then green, then red as the run goes on.
// Platforms already out keep their colour; the new colour comes in from the top.
//
//   {"type": "VerticalScenario", "PlatformSpawner": {"ref": "PlatformSpawner",
//    "component": "MultipleObjectPool"}}

#include <string_view>

#include "content/scenario_manager.h"
#include "engine/core/object.h"
#include "platform/object_pool.h"

namespace nr {

class VerticalScenario : public ScenarioManager
{
    NR_COMPONENT(VerticalScenario, ScenarioManager)
public:
    Ref<MultipleObjectPool> PlatformSpawner;

    static void Describe(Fields<VerticalScenario>& f)
    {
        f.Add("PlatformSpawner", &VerticalScenario::PlatformSpawner);
    }

    void Scenario() override;
    // "blue", "green" or "red": that colour alone from now on; any other word changes nothing.
    virtual void EnablePlatform(std::string_view platformColor);
};

}  // namespace nr
