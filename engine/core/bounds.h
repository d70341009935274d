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
};

}  // namespace nr
