#include "content/setup.h"

#include "content/distance_spawner.h"
#include "content/moving_object.h"
#include "content/out_of_bounds_recycle.h"
#include "content/parallax.h"
#include "content/parallax_offset.h"
#include "content/reactivate_on_spawn.h"
#include "content/timed_spawner.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterContent(ComponentRegistry& registry)
{
    registry.Add<MovingObject>();
    registry.Add<OutOfBoundsRecycle>();
    registry.Add<ReactivateOnSpawn>();
    registry.Add<Spawner>();
    registry.Add<DistanceSpawner>();
    registry.Add<TimedSpawner>();
    registry.Add<Parallax>();
    registry.Add<ParallaxOffset>();
}

void InstallContent(Engine& /*engine*/) {}

}  // namespace nr
