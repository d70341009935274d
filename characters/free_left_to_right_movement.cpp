#include "characters/free_left_to_right_movement.h"

#include <algorithm>
#include <cmath>

#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

// ============================================================================
// Life cycle and frame
// ============================================================================

void FreeLeftToRightMovement::OnEnable()
{
    _steerSound = GetComponent<AudioSource>();
}

void FreeLeftToRightMovement::Start()
{
    ComputeMovementBounds();
}

void FreeLeftToRightMovement::ComputeMovementBounds()
{
    const int axis = std::clamp(AxisIndex(), 0, 2);
    _movementAxis = Vec3(0);
    _movementAxis[axis] = 1;
    // Without a level there is no death box to stay in: the range is left open.
    const LevelManager* level = LevelManager::TryInstance();
    if (!level) {
        _minBound = -INFINITY;
        _maxBound = INFINITY;
        return;
    }
    const float p = level->transform().Position()[axis];
    const float c = level->DeathBounds.center[axis];
    const float e = level->DeathBounds.extents[axis];
    _minBound = (p + c - e) + _boundsSecurity;
    _maxBound = (p + c + e) - _boundsSecurity;
}

void FreeLeftToRightMovement::Update()
{
    MoveCharacter();
    PlayableCharacter::Update();
}

void FreeLeftToRightMovement::MoveCharacter()
{
    const float dt = Time().deltaTime;
    _movement = _movementLeft + _movementRight;
    // Exponential smoothing: the same press gives the same movement over a second whatever
    // the frame rate (a fraction of dt / inertia per frame would not).
    const float follow = MovementInertia > 0 ? 1.0f - std::exp(-dt / MovementInertia) : 1.0f;
    _currentMovement += (_movement - _currentMovement) * follow;

    const Vec3 position = transform().Position();
    _newPosition = position + _movementAxis * (_currentMovement * MoveSpeed * std::min(dt, 1.0f));
    if (ConstrainMovementToDeathBounds) {
        const int axis = std::clamp(AxisIndex(), 0, 2);
        // A death box narrower than twice the margin leaves no range: the lower end holds.
        _newPosition[axis] =
            std::clamp(_newPosition[axis], _minBound, std::max(_minBound, _maxBound));
    }
    transform().SetPosition(_newPosition);
}

// ============================================================================
// Actions
// ============================================================================

void FreeLeftToRightMovement::LeftStart()
{
    _movementLeft = -1;
    _movementRight = 0;
    PlaySteerSound();
}

void FreeLeftToRightMovement::LeftEnd()
{
    _movementLeft = 0;
}

void FreeLeftToRightMovement::RightStart()
{
    _movementLeft = 0;
    _movementRight = 1;
    PlaySteerSound();
}

void FreeLeftToRightMovement::PlaySteerSound()
{
    if (AudioSource* sound = _steerSound.Get()) sound->Play();
}

void FreeLeftToRightMovement::RightEnd()
{
    _movementRight = 0;
}

void FreeLeftToRightMovement::LeftButtonPressed()
{
    _movementLeft = -1;
}

void FreeLeftToRightMovement::RightButtonPressed()
{
    _movementRight = 1;
}

}  // namespace nr
