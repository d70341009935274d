#pragma once
// RollWithLevel: turns its object as a wheel of the given radius turns when the ground runs
// under it at the level speed, so a ball that stays in place still looks as if it rolls.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class RollWithLevel : public Behaviour
{
    NR_COMPONENT(RollWithLevel, Behaviour)
public:
    float Radius = 0.5f;

    static void Describe(Fields<RollWithLevel>& f) { f.Add("Radius", &RollWithLevel::Radius); }

    void Update() override;
};

}  // namespace nr
