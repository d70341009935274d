#pragma once
// A hazard: a character tagged "Player" that touches it is killed.

#include "engine/core/component.h"

namespace nr {

class KillsPlayerOnTouch : public Behaviour
{
    NR_COMPONENT(KillsPlayerOnTouch, Behaviour)
public:
    void OnTriggerEnter2D(Component& other) override;
    void OnTriggerEnter(Component& other) override;
    virtual void TriggerEnter(GameObject& collidingObject);
};

}  // namespace nr
