/*
 * Looks for a hill under the object's x each frame until one is found, then places, turns and
 * attaches the object once and goes idle.
 */
#include "characters/stick_to_hill.h"

#include "characters/hill_ground.h"
#include "engine/core/game_object.h"
#include "platform/follow_target.h"

namespace nr {

void StickToHill::Update()
{
    if (_stuck) return;
    Transform& t = transform();
    const Vec3 position = t.Position();
    _detectGroundRaycastOrigin = {position.x, kHillRayTop};
    const auto hit = HillBelow(position.x, RaycastLength);
    if (!hit) return;  // no ground here yet: look again next frame

    _groundPosition = hit->point;
    _belowSlopeAngle = SignedSlopeAngle(Vec2(t.Up()), hit->normal);
    _newPosition = {position.x, _groundPosition.y, position.z};
    t.SetPosition(_newPosition);
    t.SetEulerAngles({0, 0, _belowSlopeAngle});

    _followTarget = GetComponent<FollowTarget>();
    if (FollowTarget* follow = _followTarget.Get(); follow && hit->object) {
        follow->SetTarget(hit->object);
        // Measured from the new position: an object at (10, 4, 0) on a piece at (8, 1, 0) gets the
        // offset (2, 3, 0).
        follow->SetOffset(_newPosition - hit->object->transform().Position());
    }
    _stuck = true;
}

}  // namespace nr
