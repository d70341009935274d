#include "content/timed_spawner.h"

#include "engine/core/engine.h"

namespace nr {

void TimedSpawner::Describe(Fields<TimedSpawner>& f)
{
    f.Add("MinSpawnTime", &TimedSpawner::MinSpawnTime);
    f.Add("MaxSpawnTime", &TimedSpawner::MaxSpawnTime);
    f.Add("MinPosition", &TimedSpawner::MinPosition);
    f.Add("MaxPosition", &TimedSpawner::MaxPosition);
}

void TimedSpawner::Start()
{
    FindPool();
    _timeUntilNextSpawn = RandomDuration();
}

void TimedSpawner::Update()
{
    // The wait stands still while the game is paused or not started.
    if (OnlySpawnWhileGameInProgress && !GameInProgress()) return;
    if (_timeSinceLastSpawn > _timeUntilNextSpawn) TimeSpawn();
    _timeSinceLastSpawn += Time().deltaTime;
}

void TimedSpawner::TimeSpawn()
{
    Spawn(transform().Position() + Rng().Range(MinPosition, MaxPosition), true);
    // A failed spawn still starts a new interval.
    _timeUntilNextSpawn = RandomDuration();
    _timeSinceLastSpawn = 0;
}

float TimedSpawner::RandomDuration()
{
    return Rng().Range(MinSpawnTime, MaxSpawnTime);
}

}  // namespace nr
