#pragma once
// Components that occupy space in the world (colliders, renderers) report their bounds through
// this interface, so code that sizes things (pools, spawners) needs no physics or renderer.

#include "engine/core/math.h"

namespace nr {

enum class BoundsKind
{
    Collider3D,
    Collider2D,
    Renderer
};

class BoundsSource
{
public:
    virtual ~BoundsSource() = default;
    virtual BoundsKind Kind() const = 0;
    // World-space axis-aligned bounds as of now.
    virtual Box WorldBounds() const = 0;
    // The box in its object's own space that WorldBounds maps into the world, for a source
    // whose world bounds are no more than that (a renderer's mesh or sprite); false for one
    // whose bounds depend on more (a collider's shape fields, live particles).
    virtual bool LocalBox(Box&) const { return false; }
};

}  // namespace nr
