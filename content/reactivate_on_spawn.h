#pragma once
// On a child of a pooled object that switches itself off during a life (a collected coin):
// spawners switch it on again when the parent is spawned anew.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class ReactivateOnSpawn : public Component
{
    NR_COMPONENT(ReactivateOnSpawn, Component)
public:
    bool ShouldReactivate = true;

    static void Describe(Fields<ReactivateOnSpawn>& f)
    {
        f.Add("ShouldReactivate", &ReactivateOnSpawn::ShouldReactivate);
    }

    virtual void Reactivate();
};

// Reactivates every direct child of object that carries a ReactivateOnSpawn, in child order.
void ReactivateChildren(GameObject& object);

}  // namespace nr
