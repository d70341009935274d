#pragma once
// The cliffs' scenario: the rock spawner and the wall spawner take turns at set times, and the
// score is called out every 100 points up to 1000. Which spawner runs first is the scene's.

#include <string>
#include <string_view>

#include "content/distance_spawner.h"
#include "content/scenario_manager.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace nr {

class AlbatrossScenario : public ScenarioManager
{
    NR_COMPONENT(AlbatrossScenario, ScenarioManager)
public:
    Ref<DistanceSpawner> RocksSpawner;
    Ref<DistanceSpawner> WallsSpawner;
    Ref<Text> ScoreText;

    static void Describe(Fields<AlbatrossScenario>& f)
    {
        f.Add("RocksSpawner", &AlbatrossScenario::RocksSpawner);
        f.Add("WallsSpawner", &AlbatrossScenario::WallsSpawner);
        f.Add("ScoreText", &AlbatrossScenario::ScoreText);
    }

    void Awake() override;
    void Scenario() override;

    virtual void SwitchToRocksSpawner();
    virtual void SwitchToWallsSpawner();
    virtual void LaunchScoreText(std::string_view message);
};

}  // namespace nr
