#pragma once
// Position, rotation and scale of a scene object, local to its parent; world values are derived.
//
// World values are kept once computed: a change to a local value marks the transform and every
// descendant stale, and the next read rebuilds from the nearest fresh ancestor down, in the same
// order of products as a walk up the chain, so cached and fresh values are the same bits.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nr {

class GameObject;

enum class Space
{
    Self,
    World
};

class Transform
{
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner_; }

    // ---- Local values
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    // ---- World values
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    // ---- Conversions
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);

    // ---- Hierarchy
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* Child(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    size_t SiblingIndex() const;
    // Descendant by a path of names separated by '/', e.g. "Canvas/LeftRight".
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

    // Drops parent and child links without any bookkeeping; for freeing whole trees.
    void ForgetHierarchy()
    {
        parent_ = nullptr;
        children_.clear();
        worldFresh_ = false;
    }

    // Rises each time the world pose may have changed (this transform's or an ancestor's
    // local values); equal stamps mean the same world pose.
    uint64_t WorldStamp() const { return worldStamp_; }

private:
    // The world values, kept until a local value here or above changes.
    struct WorldCache
    {
        Mat4 localToWorld{1};
        Quat rotation = kIdentityRotation;
        Vec3 lossyScale{1};
        // Its inverse, worked out on first use: children placed in world space under a parent
        // that stays put (a pool's container) share one.
        Mat4 worldToLocal{1};
        bool inverseFresh = false;
    };
    const WorldCache& World() const;
    void MarkWorldStale();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1};
    mutable WorldCache world_;
    mutable bool worldFresh_ = false;
    uint64_t worldStamp_ = 1;
};

}  // namespace nr
