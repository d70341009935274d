#pragma once
// Components that occupy space in the world (colliders, renderers) report their bounds through
// this interface, so code that sizes things (pools, spawners) needs no physics or renderer.

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/core/math.h"

namespace nr {

enum class BoundsKind
{
    Collider3D,
    Collider2D,
    Renderer
};

// A running key over values, mixed in by the bits of each float (0 and -0 differ, as they may
// in a box): what a kept box is checked against.
struct ShapeKey
{
    uint64_t value = 0x243f6a8885a308d3u;
    template <class T>
    void Add(const T& v)
    {
        static_assert(sizeof(T) % sizeof(uint32_t) == 0);
        uint32_t words[sizeof(T) / sizeof(uint32_t)];
        std::memcpy(words, &v, sizeof(T));
        for (uint32_t w : words)
            value = (value ^ w) * 0x9e3779b97f4a7c15u + (value >> 29);
    }
    template <class T>
    void AddAll(std::span<const T> values)
    {
        Add(static_cast<uint32_t>(values.size()));
        for (const T& v : values)
            Add(v);
    }
};

class BoundsSource
{
public:
    virtual ~BoundsSource() = default;
    virtual BoundsKind Kind() const = 0;
    // World-space axis-aligned bounds as of now.
    virtual Box WorldBounds() const = 0;
    // Adds to the key all that WorldBounds depends on besides the transforms (a renderer's
    // mesh or sprite box, a collider's shape fields); false for a source whose bounds depend on
    // more (live particles). Equal keys under the same transforms mean the same world bounds.
    virtual bool AddShapeKey(ShapeKey&) const { return false; }
};

}  // namespace nr
