#pragma once
// What the level asks of the object that plays rewarded videos (the "AdManager" object): the
// level only knows that a video can be asked for; the verdict comes back to the run later.

#include "engine/core/component.h"

namespace nr {

class RewardedVideoOffer : public Behaviour
{
    NR_COMPONENT(RewardedVideoOffer, Behaviour)

public:
    // Shows a rewarded video, or tells the player why none can be shown.
    virtual void OnClickWatchAd() = 0;
};

}  // namespace nr
