/*
 * Turns the level's speed into an emission rate and a range of launch speeds, afresh each frame;
 * without an emitter or a level manager the last values stay.
 */
#include "content/speed_streaks.h"

#include "core/level_manager.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"

namespace nr {

void SpeedStreaks::Describe(Fields<SpeedStreaks>& f)
{
    f.Add("SpeedForNone", &SpeedStreaks::SpeedForNone);
    f.Add("SpeedForFull", &SpeedStreaks::SpeedForFull);
    f.Add("FullRate", &SpeedStreaks::FullRate);
    f.Add("SpeedFactor", &SpeedStreaks::SpeedFactor);
    f.Add("SpeedVariation", &SpeedStreaks::SpeedVariation);
}

void SpeedStreaks::Awake()
{
    _particles = GetComponent<ParticleSystem>();
}

void SpeedStreaks::Update()
{
    ParticleSystem* particles = _particles.Get();
    const LevelManager* level = LevelManager::TryInstance();
    if (!particles || !level) return;
    const float speed = level->Speed;
    const float span = SpeedForFull - SpeedForNone;
    // With the default bounds a speed of 21 gives 7 / 14 = 0.5, half of FullRate. Equal or
    // reversed bounds make a step at SpeedForFull instead, which also avoids dividing by zero.
    const float share =
        span > 0 ? Clamp01((speed - SpeedForNone) / span) : (speed >= SpeedForFull ? 1.0f : 0.0f);
    particles->RateOverTime = FullRate * share;
    const float v = speed * SpeedFactor;
    particles->StartSpeed = {v * (1 - SpeedVariation), v * (1 + SpeedVariation)};
}

}  // namespace nr
