#pragma once
// RepositionOnStart2D: every time its object is enabled (a pooled copy each time it is reused),
// snaps it onto the ground object found straight above it: the object goes to that ground
// object's position plus PositionOffset. Without ground above it stays where it is.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class RepositionOnStart2D : public Behaviour
{
    NR_COMPONENT(RepositionOnStart2D, Behaviour)
public:
    Vec3 PositionOffset{0};
    float RaycastLength = 20;

    static void Describe(Fields<RepositionOnStart2D>& f)
    {
        f.Add("PositionOffset", &RepositionOnStart2D::PositionOffset);
        f.Add("RaycastLength", &RepositionOnStart2D::RaycastLength);
    }

    void OnEnable() override;
    virtual void Reposition(const Vec3& repositionOrigin);
};

}  // namespace nr
