#pragma once
// Water that flows faster as the level speeds up: every frame the flow speed of the renderer's
// own "Water" material ("_FlowSpeedY") follows the level speed, MinimumWaterSpeed at the
// level's initial speed and MaximumWaterSpeed at its maximum, on the same line beyond them (a
// speed bonus past the maximum speeds the water up in proportion).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class Renderer;

class WaterSpeed : public Behaviour
{
    NR_COMPONENT(WaterSpeed, Behaviour)
public:
    float MinimumWaterSpeed = 0;
    float MaximumWaterSpeed = 0;

    static void Describe(Fields<WaterSpeed>& f)
    {
        f.Add("MinimumWaterSpeed", &WaterSpeed::MinimumWaterSpeed);
        f.Add("MaximumWaterSpeed", &WaterSpeed::MaximumWaterSpeed);
    }

    void Start() override;
    void Update() override;

    // The flow at a level speed. A level whose speed never changes (initial equal to maximum)
    // flows at the minimum.
    static float FlowAt(float levelSpeed, float minLevelSpeed, float maxLevelSpeed, float minWater,
                        float maxWater);

    float LastFlow() const { return _newSpeed; }

private:
    float _levelSpeed = 0;
    float _minLevelSpeed = 0;
    float _maxLevelSpeed = 0;
    float _newSpeed = 0;
    Ref<Renderer> _renderer;
};

}  // namespace nr
