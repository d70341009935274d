#pragma once
// Content that scrolls towards the character: its own speed, scaled by the level speed.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class MovingObject : public Behaviour
{
    NR_COMPONENT(MovingObject, Behaviour)
public:
    enum class MovementSpaces
    {
        World,
        Self
    };

    float Speed = 0;         // tenths of the level speed
    float Acceleration = 0;  // added to Speed per second
    // Not normalised: its length scales the movement.
    Vec3 Direction{-1, 0, 0};
    bool DirectionCanBeChangedBySpawner = true;
    MovementSpaces MovementSpace = MovementSpaces::World;

    static void Describe(Fields<MovingObject>& f);

    const Vec3& Movement() const { return _movement; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    virtual void Move();
    virtual void SetDirection(const Vec3& newDirection);

protected:
    Vec3 _movement{0};
    float _initialSpeed = 0;
};

template <>
struct EnumTraits<MovingObject::MovementSpaces>
{
    static constexpr EnumEntry entries[] = {{"World", 0}, {"Self", 1}};
};

}  // namespace nr
