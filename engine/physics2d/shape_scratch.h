#pragma once
// Internal to the 2D physics: the storage shape building works in, owned by the module and
// reused by every build, and the walk over the fixtures of one collider.

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

struct Physics2D::ShapeScratch
{
    std::vector<Vec2> polygon;    // a polygon's points, counter-clockwise
    std::vector<size_t> corners;  // the corners not clipped yet
    std::vector<b2Vec2> line;     // an edge line in body space
    std::vector<Vec2> curve;      // an edge line's points in collider space
};

template <class Fn>
void Collider2D::ForEachFixture(Fn&& fn) const
{
    if (!body_ || !body_->body || fixtureCount_ == 0) return;
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    for (b2Fixture* f = body_->body->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();  // fn may destroy f
        if (f->GetUserData().pointer == self) fn(f);
        f = next;
    }
}

}  // namespace nr
