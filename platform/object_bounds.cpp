/*
 * Finds an object's world box by trying sources in a fixed order: the wanted kind on the object
 * itself, then that kind on its active children, then the same two steps with any kind, and last
 * an empty box at its position. ObjectBounds::GetBounds runs this search afresh on each call.
 */
#include "platform/object_bounds.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace nr {

namespace {

// Joins the boxes of the matching sources on this object only.
void CollectOwn(const GameObject& o, BoundsKind kind, bool anyKind, Box& out, bool& have)
{
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        const BoundsSource* source = c->AsBoundsSource();
        if (!source || (!anyKind && source->Kind() != kind)) continue;
        const Box b = source->WorldBounds();
        // The first box is taken as it is, so out's starting value never enters the union.
        if (have) {
            out.Encapsulate(b);
        } else {
            out = b;
            have = true;
        }
    }
}

// An inactive child is skipped with its whole subtree; the active state of the starting object is
// not asked about.
void CollectTree(const GameObject& o, BoundsKind kind, bool anyKind, Box& out, bool& have)
{
    CollectOwn(o, kind, anyKind, out, have);
    const Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        const GameObject& child = t.Child(i)->GetGameObject();
        if (child.ActiveSelf()) CollectTree(child, kind, anyKind, out, have);
    }
}

bool Search(const GameObject& o, BoundsKind kind, bool anyKind, Box& out)
{
    bool have = false;
    CollectOwn(o, kind, anyKind, out, have);
    // A source on the object itself settles the matter, and its children are not joined in.
    if (have) return true;
    CollectTree(o, kind, anyKind, out, have);
    return have;
}

}  // namespace

Box BoundsOf(const GameObject& object, BoundsKind kind, bool* usedFallback, bool* found)
{
    Box box;
    if (usedFallback) *usedFallback = false;
    if (found) *found = true;
    if (Search(object, kind, false, box)) return box;
    if (Search(object, kind, true, box)) {
        if (usedFallback) *usedFallback = true;
        return box;
    }
    if (found) *found = false;
    return Box{object.transform().Position(), Vec3(0)};
}

Box ObjectBounds::GetBounds() const
{
    bool fallback = false;
    bool found = true;
    const Box box = BoundsOf(gameObject(), BoundsBasedOn, &fallback, &found);
    // Warns once per component, since bounds may be asked for often.
    if ((fallback || !found) && !warnedFallback_) {
        warnedFallback_ = true;
        // Indexed by the BoundsKind value, so the order follows the numbers in EnumTraits.
        static constexpr const char* kNames[] = {"3D collider", "2D collider", "renderer"};
        log::Warning("{}: bounds are based on its {}, which it does not have; {}",
                     gameObject().Path(), kNames[static_cast<int>(BoundsBasedOn)],
                     found ? "using another bounds source" : "using an empty box at its position");
    }
    return box;
}

}  // namespace nr
