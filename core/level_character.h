#pragma once
// LevelCharacter: what the level manager needs from a character it creates, places and kills.
// The characters themselves live in a folder above this one; they implement this face so the
// level can hold and call them without knowing any character type.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nr {

class LevelCharacter : public Behaviour
{
    NR_COMPONENT(LevelCharacter, Behaviour)

public:
    // Where the level placed the character; a grounded character drifts back towards it.
    virtual void SetInitialPosition(Vec3 position) = 0;
    // Ends the character: by default its object is destroyed at the end of the frame.
    virtual void Die() = 0;
    virtual void DisableCollisions() = 0;
    virtual void EnableCollisions() = 0;
    // The autoplay bot's brain that knows how to play this character ("" for none).
    virtual std::string_view BotBrain() const { return {}; }
};

}  // namespace nr
