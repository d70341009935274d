/*
 * Moves an object each frame by its direction, its own speed and the level speed; acceleration
 * changes that speed until enabling restores it.
 */
#include "content/moving_object.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace nr {

void MovingObject::Describe(Fields<MovingObject>& f)
{
    f.Add("Speed", &MovingObject::Speed);
    f.Add("Acceleration", &MovingObject::Acceleration);
    f.Add("Direction", &MovingObject::Direction);
    f.Add("DirectionCanBeChangedBySpawner", &MovingObject::DirectionCanBeChangedBySpawner);
    f.Add("MovementSpace", &MovingObject::MovementSpace);
}

void MovingObject::Awake()
{
    // Must run before the first OnEnable, which would otherwise set Speed to 0.
    _initialSpeed = Speed;
}

// A pooled object starts every life at its configured speed.
void MovingObject::OnEnable()
{
    Speed = _initialSpeed;
}

void MovingObject::Update()
{
    Move();
}

void MovingObject::Move()
{
    const float dt = Time().deltaTime;
    float factor = Speed / 10.0f;
    // Speed 20 at level speed 8 gives 2 * 8 = 16 units a second along a unit Direction; without a
    // level it is 2.
    if (const LevelManager* level = LevelManager::TryInstance()) factor *= level->Speed;
    _movement = Direction * factor * dt;
    transform().Translate(_movement,
                          MovementSpace == MovementSpaces::Self ? Space::Self : Space::World);
    // Takes effect from the next frame on.
    Speed += Acceleration * dt;
}

void MovingObject::SetDirection(const Vec3& newDirection)
{
    if (!DirectionCanBeChangedBySpawner) return;
    Direction = newDirection;
}

}  // namespace nr
