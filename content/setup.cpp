/*
 * Hands this folder's component types to the registry, one Add call per type, and leaves the
 * engine itself untouched. The includes supply the class definitions those template calls are made
 * with, so a new component needs both its header here and its line in RegisterContent. Neither
 * function keeps state of its own; everything goes into the registry passed in.
 */
#include "content/setup.h"

#include "content/albatross_npc.h"
#include "content/albatross_scenario.h"
#include "content/camera_behavior.h"
#include "content/cave_spawner.h"
#include "content/change_color.h"
#include "content/distance_spawner.h"
#include "content/example_scenario.h"
#include "content/fill_camera_view.h"
#include "content/flappy_cloud_penguin.h"
#include "content/kills_player_on_touch.h"
#include "content/lagoon_creatures.h"
#include "content/lerp_background.h"
#include "content/linked_spawner.h"
#include "content/moving_object.h"
#include "content/out_of_bounds_recycle.h"
#include "content/parallax.h"
#include "content/parallax_offset.h"
#include "content/pickable_object.h"
#include "content/reactivate_on_spawn.h"
#include "content/reposition_on_start_2d.h"
#include "content/roll_with_level.h"
#include "content/scenario_manager.h"
#include "content/shadow.h"
#include "content/speed_streaks.h"
#include "content/start_platform.h"
#include "content/text_pop.h"
#include "content/timed_spawner.h"
#include "content/vertical_scenario.h"
#include "content/water_speed.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterContent(ComponentRegistry& registry)
{
    registry.Add<MovingObject>();
    registry.Add<OutOfBoundsRecycle>();
    registry.Add<ReactivateOnSpawn>();
    registry.Add<ReactivateByChance>();
    // Spawner declares no Update, so registered as it is it places an object only when other code
    // calls Spawn.
    registry.Add<Spawner>();
    registry.Add<DistanceSpawner>();
    registry.Add<CaveSpawner>();
    registry.Add<TimedSpawner>();
    registry.Add<LinkedSpawner>();
    registry.Add<LinkedSpawnedObject>();
    registry.Add<Parallax>();
    registry.Add<ParallaxOffset>();
    registry.Add<PickableObject>();
    registry.Add<Coin>();
    registry.Add<SpeedBonus>();
    registry.Add<KillsPlayerOnTouch>();
    registry.Add<CameraBehavior>();
    registry.Add<StartPlatform>();
    registry.Add<FillCameraView>();
    // Its own Scenario() is empty, so used directly it checks an empty list until events are added
    // through AddTimeEvent or AddScoreEvent.
    registry.Add<ScenarioManager>();
    registry.Add<ExampleScenario>();
    registry.Add<FlappyCloudPenguin>();
    registry.Add<LerpBackground>();
    registry.Add<VerticalScenario>();
    registry.Add<ChangeColor>();
    registry.Add<AlbatrossScenario>();
    registry.Add<AlbatrossNPC>();
    registry.Add<TextPop>();
    registry.Add<Shadow>();
    registry.Add<RepositionOnStart2D>();
    registry.Add<SpeedStreaks>();
    registry.Add<RollWithLevel>();
    registry.Add<FishKill>();
    registry.Add<FishLeap>();
    registry.Add<Watershark>();
    registry.Add<WaterSpeed>();
}

// Does nothing: no engine module is installed here, and the parameter stays unnamed because it is
// unused.
void InstallContent(Engine& /*engine*/) {}

}  // namespace nr
