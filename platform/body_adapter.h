#pragma once
// BodyAdapter: one face for a character's rigid body and collider, whether the level runs on
// 2D or 3D physics, so character code never asks which it is. 2D mode holds when the object
// has a Rigidbody2D; 3D mode when it has a Rigidbody instead.
//
// Forces: in 2D mode AddForce is an impulse (an instant change of momentum), in 3D mode a force
// spread over one physics step, which is how the characters' jump and thrust values are tuned.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

class Rigidbody2D;
class Collider2D;
class Rigidbody;
class Collider;

class BodyAdapter : public Component
{
    NR_COMPONENT(BodyAdapter)
public:
    void Awake() override;

    // Exactly one of these holds once the object has a body; neither without one.
    bool Is2D() const;
    bool Is3D() const;

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // World bounds of the collider (the first one on the object); an empty box at the
    // object's position when it has none.
    Box ColliderBounds() const;

    void AddForce(const Vec3& force);
    // The force given in the object's own axes.
    void AddRelativeForce(const Vec3& force);
    // Moves the body there during the next step (2D) or at once (3D).
    void MovePosition(const Vec3& position);
    void ResetAngularVelocity();
    void ResetRotation();
    void SetKinematic(bool kinematic);
    bool IsKinematic() const;
    void SetColliderEnabled(bool enabled);
    bool IsColliderEnabled() const;

    Rigidbody2D* Body2D() const;
    Rigidbody* Body3D() const;

private:
    void FindParts() const;
    // Looked up lazily: a template copy gets its components after this one wakes.
    mutable Ref<Rigidbody2D> body2D_;
    mutable Ref<Collider2D> collider2D_;
    mutable Ref<Rigidbody> body3D_;
    mutable Ref<Collider> collider3D_;
};

}  // namespace nr
