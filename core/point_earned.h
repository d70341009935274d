#pragma once
// PointEarned: marks the label that pops up with the points of a pickup, so level designers can
// find it in a scene. It holds nothing; the level manager's pickedPoint field names the label it
// animates.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class PointEarned : public Component
{
    NR_COMPONENT(PointEarned, Component)
public:
    static void Describe(Fields<PointEarned>& /*f*/) {}
};

}  // namespace nr
