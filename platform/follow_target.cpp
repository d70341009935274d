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
    t.SetPosition(next);
}

}  // namespace nr
