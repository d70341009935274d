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

// A child that comes back on spawn only by chance, and more often the longer the level runs
// (hazards that thicken as a run goes on): ChanceAtStart at the level's start, rising in a
// straight line to ChanceLater after FullAfter seconds of running time. When the draw fails the
// child is switched off for this life of its parent.
class ReactivateByChance : public ReactivateOnSpawn
{
    NR_COMPONENT(ReactivateByChance, ReactivateOnSpawn)
public:
    float ChanceAtStart = 0.3f;
    float ChanceLater = 1;
    float FullAfter = 120;  // seconds of the level's running time

    static void Describe(Fields<ReactivateByChance>& f)
    {
        f.Add("ChanceAtStart", &ReactivateByChance::ChanceAtStart);
        f.Add("ChanceLater", &ReactivateByChance::ChanceLater);
        f.Add("FullAfter", &ReactivateByChance::FullAfter);
    }

    // The chance after this many seconds of running time.
    float ChanceAt(float runningTime) const;
    void Reactivate() override;
};

// Reactivates every direct child of object that carries a ReactivateOnSpawn, in child order.
void ReactivateChildren(GameObject& object);

}  // namespace nr
