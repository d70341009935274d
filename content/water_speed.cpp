/*
 * Maps the level's current speed to a flow speed each frame and writes it to the renderer's
 * material. The level's speed limits are read once, in Start.
 */
#include "content/water_speed.h"

#include "core/level_manager.h"
#include "engine/render/renderer.h"

namespace nr {

float WaterSpeed::FlowAt(float levelSpeed, float minLevelSpeed, float maxLevelSpeed, float minWater,
                         float maxWater)
{
    // For level speeds 10 to 30 and water 1 to 3, a level speed of 20 gives 10 / 20 * 2 + 1 = 2.
    const float range = maxLevelSpeed - minLevelSpeed;
    if (range == 0) return minWater;
    return (levelSpeed - minLevelSpeed) / range * (maxWater - minWater) + minWater;
}

void WaterSpeed::Start()
{
    _renderer = GetComponent<Renderer>();
    // Without a level here both limits stay 0, and FlowAt then returns the minimum.
    if (const LevelManager* level = LevelManager::TryInstance()) {
        _minLevelSpeed = level->InitialSpeed;
        _maxLevelSpeed = level->MaximumSpeed;
    }
}

void WaterSpeed::Update()
{
    const LevelManager* level = LevelManager::TryInstance();
    Renderer* renderer = _renderer.Get();
    if (!level || !renderer) return;
    _levelSpeed = level->Speed;
    _newSpeed =
        FlowAt(_levelSpeed, _minLevelSpeed, _maxLevelSpeed, MinimumWaterSpeed, MaximumWaterSpeed);
    renderer->GetMaterial().SetFloat("_FlowSpeedY", _newSpeed);
}

}  // namespace nr
