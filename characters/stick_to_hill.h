#pragma once
// StickToHill: sets its object on the hill below it. As soon as there is ground below, it drops
// the object straight down onto the surface, turns it to the slope there and hands it to its
// FollowTarget, with the ground piece as target, so it keeps its place on that piece from then
// on. It acts once in the life of the component: a copy reused by a pool stays where it stuck.
//
//   {"type": "FollowTarget"}, {"type": "StickToHill"}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class FollowTarget;

class StickToHill : public Behaviour
{
    NR_COMPONENT(StickToHill, Behaviour)
public:
    float RaycastLength = 5000000;

    static void Describe(Fields<StickToHill>& f)
    {
        f.Add("RaycastLength", &StickToHill::RaycastLength);
    }

    bool IsStuck() const { return _stuck; }
    float BelowSlopeAngle() const { return _belowSlopeAngle; }

    void Update() override;

protected:
    Vec2 _detectGroundRaycastOrigin{0};
    Vec2 _groundPosition{0};
    float _belowSlopeAngle = 0;  // degrees, signed
    Vec3 _newPosition{0};
    Ref<FollowTarget> _followTarget;
    bool _stuck = false;
};

}  // namespace nr
