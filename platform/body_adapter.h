#pragma once
// BodyAdapter: one face for a character's rigid body and collider, whether the level runs on
// 2D or 3D physics, so character code never asks which it is. 2D mode holds when the object
// has a Rigidbody2D; 3D mode when it has a Rigidbody instead.
//
// Every call means the same in both worlds (in 2D the z parts of vectors are dropped):
// - AddForce is a push in newtons that acts for the time of the current frame (inside a fixed
//   step, for that step), so pushing every frame moves a body the same at any frame rate.
// - AddImpulse is an instant change of momentum in N·s: an impulse of m·v adds v to the speed.
// - Angles are degrees, angular speeds degrees per second, as in transforms and scene files.
// - Bounds and ground casts only read: asking moves no body.

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class Rigidbody2D;
class Collider2D;
class Rigidbody;
class Collider;
class GameObject;

// What a downward cast found; distance < 0 means it hit nothing.
struct GroundHit
{
    float distance = -1;
    GameObject* object = nullptr;
    bool Hit() const { return distance >= 0; }
};

class BodyAdapter : public Component
{
    NR_COMPONENT(BodyAdapter, Component)
public:
    void Awake() override;

    // Exactly one of these holds once the object has a body; neither without one.
    bool Is2D() const;
    bool Is3D() const;

    // ---- Motion
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    void AddForce(const Vec3& force);
    void AddImpulse(const Vec3& impulse);
    // The same, given in the object's own axes.
    void AddRelativeForce(const Vec3& force);
    void AddRelativeImpulse(const Vec3& impulse);
    // Moves the body there during the next step (2D) or at once (3D).
    void MovePosition(const Vec3& position);

    // ---- Turning, in degrees (2D bodies turn about z only)
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& degreesPerSecond);
    void ResetAngularVelocity();
    // The object's Euler angles, each in [0, 360).
    Vec3 EulerAngles() const;
    // Turns the body to these Euler angles during the next step (2D) or at once (3D).
    void MoveRotation(const Vec3& eulerDegrees);
    void ResetRotation();

    // ---- Body and collider switches
    void SetKinematic(bool kinematic);
    bool IsKinematic() const;
    void SetColliderEnabled(bool enabled);
    bool IsColliderEnabled() const;

    // ---- Queries
    // World bounds of the collider (the first one on the object); an empty box at the
    // object's position when it has none.
    Box ColliderBounds() const;
    // The nearest collider on a layer of the mask straight below the point, within maxDistance,
    // in this body's world; no hit without a body. The ray is drawn when debug lines are on.
    GroundHit CastDown(const Vec3& from, float maxDistance, LayerMask mask) const;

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
