#pragma once
// The level manager of the cave level: no countdown and no level name at the start, the racer
// hangs still until its first tap starts the run, one of several backgrounds is picked, and
// the last life always offers the continue (in both game modes), with narrower death bounds
// while the offer is up. Every life starts as the first does: the new racer hangs still until
// a tap, so the tap that restarts a life never also flies it.

#include <vector>

#include "core/level_manager.h"

namespace nr {

class RevOvirudLevelManager : public LevelManager
{
    NR_COMPONENT(RevOvirudLevelManager, LevelManager)
public:
    std::vector<Ref<GameObject>> Backgrounds;  // exactly one of them is shown
    Box shrinkBounds;                          // death bounds while the continue offer is up

    static void Describe(Fields<RevOvirudLevelManager>& f)
    {
        f.Add("Backgrounds", &RevOvirudLevelManager::Backgrounds);
        f.Add("shrinkBounds", &RevOvirudLevelManager::shrinkBounds);
    }

    void Start() override;
    void LevelStart() override;
    void ResetLevel() override;
    void AllCharactersAreDead() override;
    virtual void RandomizeBackground();
};

}  // namespace nr
