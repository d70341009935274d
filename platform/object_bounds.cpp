#include "platform/object_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace nr {

namespace {

// What a walk over the bounds sources does with each: join its world box (Join), or note what
// the box is made of (Shape) without working it out.
struct Join
{
    Box box;
    void Part(const BoundsSource& source, bool first)
    {
        const Box b = source.WorldBounds();
        if (first)
            box = b;
        else
            box.Encapsulate(b);
    }
    void Below(const Transform&) {}
};

// Everything the box depends on, apart from the position of the object: the turn and scale of
// the object, the pose of every part below it relative to its parent, and each part's own
// shape, in the order they are joined. Equal keys mean the box moved with the object.
struct Shape
{
    ShapeKey key;
    bool fixed = true;  // every part's shape could be keyed (no live particles)
    void Part(const BoundsSource& source, bool)
    {
        if (!source.AddShapeKey(key)) fixed = false;
    }
    void Below(const Transform& t)
    {
        key.Add(t.LocalPosition());
        key.Add(t.LocalRotation());
        key.Add(t.LocalScale());
    }
};

// Both at once, for a box worked out afresh and kept.
struct JoinAndShape
{
    Join join;
    Shape shape;
    void Part(const BoundsSource& source, bool first)
    {
        join.Part(source, first);
        shape.Part(source, first);
    }
    void Below(const Transform& t) { shape.Below(t); }
};

// The matching sources on this object only.
template <class Walk>
void VisitOwn(const GameObject& o, BoundsKind kind, bool anyKind, Walk& walk, bool& have)
{
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        const BoundsSource* source = c->AsBoundsSource();
        if (!source || (!anyKind && source->Kind() != kind)) continue;
        walk.Part(*source, !have);
        have = true;
    }
}

template <class Walk>
void VisitTree(const GameObject& o, BoundsKind kind, bool anyKind, Walk& walk, bool& have)
{
    VisitOwn(o, kind, anyKind, walk, have);
    const Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        const GameObject& child = t.Child(i)->GetGameObject();
        if (!child.ActiveSelf()) continue;
        walk.Below(child.transform());
        VisitTree(child, kind, anyKind, walk, have);
    }
}

template <class Walk>
bool Search(const GameObject& o, BoundsKind kind, bool anyKind, Walk& walk)
{
    bool have = false;
    VisitOwn(o, kind, anyKind, walk, have);
    if (have) return true;
    VisitTree(o, kind, anyKind, walk, have);
    return have;
}

// The walk by the configured kind, then by any kind; false when neither found a source.
template <class Walk>
bool WalkSources(const GameObject& object, BoundsKind kind, Walk& walk, bool* usedFallback)
{
    if (usedFallback) *usedFallback = false;
    if (Search(object, kind, false, walk)) return true;
    if (usedFallback) *usedFallback = true;
    return Search(object, kind, true, walk);
}

// How far a kept box may be from the one worked out afresh: many times the rounding of the
// products that place the parts, at the size of the numbers involved.
constexpr float kKeptSlack = 1e-4f;

float Largest(const Vec3& v)
{
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

enum class Answer
{
    Yes,
    No,
    Unsure
};

// Whether a box whose every side is known to within slack meets the area.
Answer MeetsWithin(const Box& box, float slack, const Box& area)
{
    const Vec3 lo = box.Min(), hi = box.Max(), areaLo = area.Min(), areaHi = area.Max();
    bool sure = true;
    for (int i = 0; i < 3; ++i) {
        if (lo[i] - slack > areaHi[i] || areaLo[i] > hi[i] + slack) return Answer::No;
        sure = sure && lo[i] + slack <= areaHi[i] && areaLo[i] <= hi[i] - slack;
    }
    return sure ? Answer::Yes : Answer::Unsure;
}

uint64_t KeyOf(const Transform& t, Shape& shape)
{
    shape.key.Add(t.Rotation());
    shape.key.Add(t.LossyScale());
    return shape.key.value;
}

}  // namespace

Box BoundsOf(const GameObject& object, BoundsKind kind, bool* usedFallback, bool* found)
{
    Join join;
    const bool any = WalkSources(object, kind, join, usedFallback);
    if (found) *found = any;
    if (!any) {
        if (usedFallback) *usedFallback = false;
        return Box{object.transform().Position(), Vec3(0)};
    }
    return join.box;
}

Box ObjectBounds::GetBounds() const
{
    return Measure(nullptr);
}

Box ObjectBounds::Measure(Kept* kept) const
{
    bool fallback = false;
    bool found = true;
    Box box;
    if (!kept) {
        box = BoundsOf(gameObject(), BoundsBasedOn, &fallback, &found);
    } else {
        JoinAndShape walk;
        found = WalkSources(gameObject(), BoundsBasedOn, walk, &fallback);
        box = found ? walk.join.box : Box{transform().Position(), Vec3(0)};
        fallback = fallback && found;
        const Transform& t = transform();
        // Kept only once the shape held still from one look to the next: a part that moves
        // every frame (an animated fin) would cost the walk for the key on top of this one.
        const uint64_t shape = KeyOf(t, walk.shape);
        kept->valid = walk.shape.fixed && shape == kept->shape;
        kept->shape = shape;
        kept->offset = box.center - t.Position();
        kept->extents = box.extents;
    }
    if ((fallback || !found) && !warnedFallback_) {
        warnedFallback_ = true;
        static constexpr const char* kNames[] = {"3D collider", "2D collider", "renderer"};
        log::Warning("{}: bounds are based on its {}, which it does not have; {}",
                     gameObject().Path(), kNames[static_cast<int>(BoundsBasedOn)],
                     found ? "using another bounds source" : "using an empty box at its position");
    }
    return box;
}

bool ObjectBounds::Meets(const Box& area) const
{
    if (kept_.valid) {
        Shape shape;
        WalkSources(gameObject(), BoundsBasedOn, shape, nullptr);
        const Transform& t = transform();
        if (shape.fixed && KeyOf(t, shape) == kept_.shape) {
            const Vec3 position = t.Position();
            const Box box{position + kept_.offset, kept_.extents};
            const float slack = kKeptSlack * (1 + Largest(position) + Largest(kept_.offset) +
                                              Largest(kept_.extents));
            const Answer answer = MeetsWithin(box, slack, area);
            if (answer != Answer::Unsure) return answer == Answer::Yes;
        }
    }
    return Measure(&kept_).Intersects(area);
}

}  // namespace nr
