/*
 * Adds a bob and a tilt to the inherited left and right movement. Start takes the resting height
 * and a random phase once; Update moves first, then overwrites only the height, so the sideways
 * travel of the frame is kept.
 */
#include "characters/albatross_controller.h"

#include "characters/sine_bob.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void AlbatrossController::Start()
{
    FreeLeftToRightMovement::Start();
    _originalPosition = transform().Position();
    _randomVariation = Rng().Range(0.0f, 100.0f);
}

void AlbatrossController::Update()
{
    MoveCharacter();
    PlayableCharacter::Update();
    HandleAlbatrossMovement();
}

void AlbatrossController::HandleAlbatrossMovement()
{
    _newPosition = transform().Position();
    _newPosition.y =
        SineBobHeight(_originalPosition.y, 1, Frequency, Time().time, _randomVariation);
    transform().SetPosition(_newPosition);

    GameObject* body = AlbatrossBody.Get();
    if (!body) return;
    // With the default 45, an input of 0.5 gives -22.5 degrees about z.
    const float tilt = -(_currentMovement * MaximumAlbatrossRotation);
    body->transform().SetLocalRotation(EulerToQuat({0, 0, tilt}));
}

}  // namespace nr
