/*
 * Stores each pose as local position, rotation and scale relative to the parent, and derives the
 * world pose on demand. The local setters mark the cached world pose stale down the tree, and the
 * next world read rebuilds it by recursing up through the parents. World-space setters convert
 * their argument into the parent's space and then go through the local ones, so every pose change
 * passes the same staleness step. Reparenting edits the links on both sides and must mark the
 * cache stale itself.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace nr {

namespace {
// The same bits (not merely equal: 0 and -0 differ), so a kept world pose stays exact.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(const Vec3& p)
{
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    MarkWorldStale();
}

void Transform::SetLocalRotation(const Quat& q)
{
    // Normalized before the comparison, so a scaled copy such as (2,0,0,0) matches a stored
    // (1,0,0,0) and leaves the cache alone.
    const Quat n = glm::normalize(q);
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    MarkWorldStale();
}

void Transform::SetLocalScale(const Vec3& s)
{
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkWorldStale();
}

// ---- World cache

// A stale transform's descendants are all stale too (a fresh one was built from fresh
// ancestors), so the walk stops at the first stale child.
void Transform::MarkWorldStale()
{
    // The stamp advances even when this transform was stale already; a stale child is skipped and
    // keeps its stamp.
    ++worldStamp_;
    worldFresh_ = false;
    for (Transform* child : children_)
        if (child->worldFresh_) child->MarkWorldStale();
}

const Transform::WorldCache& Transform::World() const
{
    if (worldFresh_) return world_;
    // Scale applies first, then rotation, then translation: with scale 2, a 90 degree turn about z
    // and position (5,0,0), the point (1,0,0) goes to (2,0,0), (0,2,0) and finally (5,2,0).
    const Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                   glm::scale(Mat4(1), localScale_);
    if (parent_) {
        const WorldCache& p = parent_->World();
        world_.localToWorld = p.localToWorld * m;
        world_.rotation = p.rotation * localRotation_;
        // Multiplied per axis without regard to rotation, so it can differ from the matrix when a
        // rotated child sits under a non-uniform scale.
        world_.lossyScale = p.lossyScale * localScale_;
    } else {
        world_.localToWorld = m;
        world_.rotation = localRotation_;
        world_.lossyScale = localScale_;
    }
    world_.inverseFresh = false;
    worldFresh_ = true;
    return world_;
}

Mat4 Transform::LocalToWorld() const
{
    return World().localToWorld;
}

Mat4 Transform::WorldToLocal() const
{
    const WorldCache& w = World();
    // The inverse is computed only on request, once per rebuilt matrix; w refers to world_, so the
    // return below sees the result.
    if (!w.inverseFresh) {
        world_.worldToLocal = glm::inverse(w.localToWorld);
        world_.inverseFresh = true;
    }
    return w.worldToLocal;
}

Vec3 Transform::Position() const
{
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const
{
    return parent_ ? World().rotation : localRotation_;
}

Vec3 Transform::LossyScale() const
{
    return parent_ ? World().lossyScale : localScale_;
}

void Transform::SetPosition(const Vec3& p)
{
    // With a parent at (10,0,0) scaled by 2 and unrotated, world (14,0,0) is stored as local
    // (2,0,0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q)
{
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
    return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    return Vec3(WorldToLocal() * Vec4(world, 1));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const
{
    return glm::inverse(Rotation()) * world;
}

void Transform::Translate(const Vec3& delta, Space relativeTo)
{
    const Vec3 worldDelta = relativeTo == Space::Self ? TransformDirection(delta) : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo)
{
    const Quat q = EulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}

void Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before the links change, because all three derive from the old parent.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the pose is kept: the setters return early if the local values come out
    // bit-identical, yet the world pose now hangs on another parent.
    MarkWorldStale();
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale
        // is 0 takes the world value undivided.
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        SetLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x,
                           ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    owner_.OnParentChanged();
}

size_t Transform::SiblingIndex() const
{
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Matches direct children one path part at a time, taking the first of that name without
// backtracking to a later namesake. Empty parts are skipped, so "A//B" equals "A/B" and an empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->owner_.name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// Counts a transform as its own child, since the walk starts at this.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace nr
