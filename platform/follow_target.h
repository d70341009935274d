#pragma once
// FollowTarget: keeps its object at the position of a target object plus an offset, on the
// axes it follows, after everything has moved in the frame. A character's model that lives
// apart from its body follows the body this way, and content stuck onto a moving ground piece
// keeps its place on it.
//
//   {"type": "FollowTarget", "Target": {"ref": "Rider"}, "Offset": [0, -0.5, 0]}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class FollowTarget : public Behaviour
{
    NR_COMPONENT(FollowTarget, Behaviour)
public:
    Ref<GameObject> Target;
    Vec3 Offset{0};
    bool FollowX = true;
    bool FollowY = true;
    bool FollowZ = true;
    // Blend rate per second towards the followed point; 0 follows it exactly.
    float FollowSpeed = 0;

    static void Describe(Fields<FollowTarget>& f);

    void SetTarget(GameObject* target) { Target = target; }
    void SetOffset(const Vec3& offset) { Offset = offset; }

    void LateUpdate() override;
    // Moves the object to where it follows now (also done every late frame).
    void Follow();
};

}  // namespace nr
