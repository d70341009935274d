#pragma once
// StartingPosition: marks the object where a level's characters are placed, so level designers
// can find it in a scene. It holds nothing; the level manager's own StartingPosition field
// names the object it uses.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class StartingPosition : public Component
{
    NR_COMPONENT(StartingPosition, Component)
public:
    static void Describe(Fields<StartingPosition>& /*f*/) {}
};

}  // namespace nr
