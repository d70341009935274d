/*
 * Start records the starting position and a random phase, and must run before Update, which
 * computes each frame's height from both.
 */
#include "content/albatross_npc.h"

#include "characters/sine_bob.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void AlbatrossNPC::Start()
{
    _originalPosition = transform().Position();
    _randomVariation = Rng().Range(0.0f, 100.0f);
}

void AlbatrossNPC::Update()
{
    HandleAlbatrossMovement();
}

void AlbatrossNPC::HandleAlbatrossMovement()
{
    // Read afresh each frame, so x and z set elsewhere survive.
    _newPosition = transform().Position();
    _newPosition.y =
        SineBobHeight(_originalPosition.y, Amplitude, Frequency, Time().time, _randomVariation);
    transform().SetPosition(_newPosition);
}

}  // namespace nr
