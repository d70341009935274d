#include "platform/follow_target.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void FollowTarget::Describe(Fields<FollowTarget>& f)
{
    f.Add("Target", &FollowTarget::Target);
    f.Add("Offset", &FollowTarget::Offset);
    f.Add("FollowX", &FollowTarget::FollowX);
    f.Add("FollowY", &FollowTarget::FollowY);
    f.Add("FollowZ", &FollowTarget::FollowZ);
    f.Add("FollowSpeed", &FollowTarget::FollowSpeed);
}

void FollowTarget::LateUpdate()
{
    Follow();
}

void FollowTarget::Follow()
{
    const GameObject* target = Target.Get();
    if (!target) return;
    Transform& t = transform();
    const Vec3 here = t.Position();
    const Vec3 goal = target->transform().Position() + Offset;
    Vec3 next(FollowX ? goal.x : here.x, FollowY ? goal.y : here.y, FollowZ ? goal.z : here.z);
    if (FollowSpeed > 0) next = glm::mix(here, next, Clamp01(FollowSpeed * Time().deltaTime));
    // Content that rides on its target as a child is already there, but for the last bits of a
    // float: leaving it be spares its colliders a move in the physics world every frame.
    constexpr float kSame = 1e-5f;
    if (glm::all(glm::lessThan(glm::abs(next - here), Vec3(kSame)))) return;
    t.SetPosition(next);
}

}  // namespace nr
