#include "characters/albatross_controller.h"

#include <cmath>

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
    const double phase = Time().time + static_cast<double>(_randomVariation);
    _newPosition.y = _originalPosition.y + static_cast<float>(std::sin(Frequency * phase));
    transform().SetPosition(_newPosition);

    GameObject* body = AlbatrossBody.Get();
    if (!body) return;
    const float tilt = -(_currentMovement * MaximumAlbatrossRotation);
    body->transform().SetLocalRotation(EulerToQuat({0, 0, tilt}));
}

}  // namespace nr
