#pragma once
// A background layer that scrolls without end: the layer and a copy of it placed right next to
// it move together, and jump back by one width whenever the layer has travelled one width.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "platform/object_bounds.h"

namespace nr {

class Parallax : public ObjectBounds
{
    NR_COMPONENT(Parallax, ObjectBounds)
public:
    enum class PossibleDirections
    {
        Left,
        Right,
        Up,
        Down,
        Forwards,
        Backwards
    };

    float ParallaxSpeed = 0;  // tenths of the level speed
    PossibleDirections ParallaxDirection = PossibleDirections::Left;

    static void Describe(Fields<Parallax>& f);

    void Start() override;
    void Update() override;
    virtual bool ShouldResetPosition() const;

    GameObject* Clone() const { return _clone.Get(); }
    float Width() const { return _width; }

protected:
    Ref<GameObject> _clone;
    Vec3 _movement{0};
    Vec3 _initialPosition{0};
    Vec3 _newPosition{0};
    Vec3 _direction{-1, 0, 0};
    float _width = 0;
};

template <>
struct EnumTraits<Parallax::PossibleDirections>
{
    static constexpr EnumEntry entries[] = {{"Left", 0}, {"Right", 1},    {"Up", 2},
                                            {"Down", 3}, {"Forwards", 4}, {"Backwards", 5}};
};

}  // namespace nr
