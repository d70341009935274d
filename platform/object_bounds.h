#pragma once
// ObjectBounds: the world-space box of what an object occupies, taken from its 3D collider, its
// 2D collider or its renderer as configured. Pooled objects and parallax layers build on it.
//
// The configured kind is looked for on the object itself first; when the object has none, the
// boxes of that kind on its active children are joined (a model made of several parts). An
// object with no source of the configured kind falls back to any source it has (with one
// warning, since that is a content mistake), and to an empty box at its position otherwise.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

template <>
struct EnumTraits<BoundsKind>
{
    static constexpr EnumEntry entries[] = {{"Collider3D", 0}, {"Collider2D", 1}, {"Renderer", 2}};
};

class ObjectBounds : public Behaviour
{
    NR_COMPONENT(ObjectBounds, Behaviour)

public:
    BoundsKind BoundsBasedOn = BoundsKind::Renderer;

    // The bounds as of now.
    Box GetBounds() const;
    // Whether the bounds as of now meet the area, always as GetBounds would tell. Asked every
    // frame (recycling), it keeps the box relative to the object and works it out again only
    // when the object's shape changed or the kept box is too near the area's edge to tell.
    bool Meets(const Box& area) const;

protected:
    static void Describe(Fields<ObjectBounds>& f)
    {
        f.Add("BoundsBasedOn", &ObjectBounds::BoundsBasedOn);
    }

private:
    // The box as last worked out, relative to the object's position, with the shape it was
    // worked out for. Kept only when every part is a fixed box in its own space (a renderer's).
    struct Kept
    {
        bool valid = false;
        uint64_t shape = 0;
        Vec3 offset{0};
        Vec3 extents{0};
    };
    Box Measure(Kept* kept) const;

    mutable Kept kept_;
    mutable bool warnedFallback_ = false;
};

// The bounds of one object by the given kind, with the fallbacks described above; found is
// false when the object and its children have no bounds source at all.
Box BoundsOf(const GameObject& object, BoundsKind kind, bool* usedFallback = nullptr,
             bool* found = nullptr);

}  // namespace nr
