#pragma once
// Spawns at random intervals, at a random point of a box around the spawner.

#include "content/spawner.h"

namespace nr {

class TimedSpawner : public Spawner
{
    NR_COMPONENT(TimedSpawner, Spawner)
public:
    float MinSpawnTime = 0.5f;  // seconds
    float MaxSpawnTime = 2;
    Vec3 MinPosition{0, 0, 0};  // spawn box corners, relative to the spawner
    Vec3 MaxPosition{0, 0, 0};

    static void Describe(Fields<TimedSpawner>& f);

    void Start() override;
    void Update() override;
    virtual void TimeSpawn();
    virtual float RandomDuration();

    float TimeUntilNextSpawn() const { return _timeUntilNextSpawn; }
    float TimeSinceLastSpawn() const { return _timeSinceLastSpawn; }

protected:
    float _timeUntilNextSpawn = 0;
    float _timeSinceLastSpawn = 0;
};

}  // namespace nr
