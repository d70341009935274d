/*
 * Routes a character's motion, collider and ground-ray calls to the physics world in which its
 * object has a body. Motion calls ask Body2D() first and Body3D() second, so a 2D body wins when
 * both exist; without a body the setters do nothing and velocities read as zero. Both accessors
 * fill the cached component references through FindParts() on demand, so even const queries can
 * start a lookup. Forces become impulses and leave through the impulse methods. Collider calls run
 * FindParts() themselves, because an object can have a collider and no body.
 */
#include "platform/body_adapter.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/debug_draw.h"

namespace nr {

namespace {
constexpr Color kRay2DColor{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRay3DColor{0, 1, 0, 1};
const Vec3 kDown{0, -1, 0};

Vec2 Flat(const Vec3& v)
{
    return {v.x, v.y};
}
}  // namespace

void BodyAdapter::Awake()
{
    FindParts();
}

// Searches just for the references that are still empty, so a repeated call keeps earlier finds
// and picks up components added since. It is const, with mutable references, so that the read-only
// queries can use it.
void BodyAdapter::FindParts() const
{
    if (!body2D_) body2D_ = GetComponent<Rigidbody2D>();
    if (!collider2D_) collider2D_ = GetComponent<Collider2D>();
    if (!body3D_) body3D_ = GetComponent<Rigidbody>();
    if (!collider3D_) collider3D_ = GetComponent<Collider>();
}

// On an object without a Rigidbody2D the reference stays empty and each call searches again. That
// is how a body added later is noticed, and it means 3D objects pay for a 2D lookup in every call
// that tests for 2D first.
Rigidbody2D* BodyAdapter::Body2D() const
{
    if (!body2D_) FindParts();
    return body2D_.Get();
}

Rigidbody* BodyAdapter::Body3D() const
{
    if (!body3D_) FindParts();
    return body3D_.Get();
}

bool BodyAdapter::Is2D() const
{
    return Body2D() != nullptr;
}

bool BodyAdapter::Is3D() const
{
    return !Is2D() && Body3D() != nullptr;
}

Vec3 BodyAdapter::Velocity() const
{
    if (Rigidbody2D* rb = Body2D()) return Vec3(rb->velocity(), 0);
    if (Rigidbody* rb = Body3D()) return rb->velocity();
    return Vec3(0);
}

void BodyAdapter::SetVelocity(const Vec3& velocity)
{
    if (Rigidbody2D* rb = Body2D())
        rb->SetVelocity(Flat(velocity));
    else if (Rigidbody* rb = Body3D())
        rb->SetVelocity(velocity);
}

Box BodyAdapter::ColliderBounds() const
{
    FindParts();
    // The collider that matches a 2D body comes first, then a 3D collider. The last test serves an
    // object that has a 2D collider but neither a 2D body nor a 3D collider.
    if (Is2D() && collider2D_) return collider2D_->bounds();
    if (collider3D_) return collider3D_->bounds();
    if (collider2D_) return collider2D_->bounds();
    return Box{transform().Position(), Vec3(0)};
}

GroundHit BodyAdapter::CastDown(const Vec3& from, float maxDistance, LayerMask mask) const
{
    if (Is2D()) {
        // kDown has length 1, so the drawn line is as long as the cast: from y = 3 with
        // maxDistance 2 it ends at y = 1.
        debug::DrawRay(from, kDown * maxDistance, kRay2DColor);
        const auto hit = Physics2D::Raycast(Flat(from), Flat(kDown), maxDistance, mask);
        // Empty braces give the default GroundHit, whose distance of -1 makes Hit() false.
        if (!hit) return {};
        return {hit->distance, hit->gameObject};
    }
    if (Is3D()) {
        debug::DrawRay(from, kDown * maxDistance, kRay3DColor);
        const auto hit = Physics3D::Raycast(from, kDown, maxDistance, mask);
        // A 3D hit that carries no game object counts as a miss, so callers can use the object of
        // a successful 3D cast.
        if (!hit || !hit->gameObject) return {};
        return {hit->distance, hit->gameObject};
    }
    return {};
}

// A force over the frame is the impulse of that frame: the engines' own forces act for one
// whole step, which a frame at 144 Hz would push three times and one at 30 Hz skip.
void BodyAdapter::AddForce(const Vec3& force)
{
    // A force of 600 N gives 10 N·s per frame at 60 Hz and 20 N·s at 30 Hz; both add up to 600 N·s
    // over a second.
    AddImpulse(force * Time().deltaTime);
}

void BodyAdapter::AddRelativeForce(const Vec3& force)
{
    AddRelativeImpulse(force * Time().deltaTime);
}

void BodyAdapter::AddImpulse(const Vec3& impulse)
{
    if (Rigidbody2D* rb = Body2D())
        rb->AddForce(Flat(impulse), ForceMode2D::Impulse);
    else if (Rigidbody* rb = Body3D())
        rb->AddForce(impulse, ForceMode::Impulse);
}

void BodyAdapter::AddRelativeImpulse(const Vec3& impulse)
{
    if (Rigidbody2D* rb = Body2D())
        rb->AddRelativeForce(Flat(impulse), ForceMode2D::Impulse);
    else if (Rigidbody* rb = Body3D())
        rb->AddRelativeForce(impulse, ForceMode::Impulse);
}

void BodyAdapter::MovePosition(const Vec3& position)
{
    if (Rigidbody2D* rb = Body2D())
        rb->MovePosition(Flat(position));
    else if (Rigidbody* rb = Body3D())
        rb->MovePosition(position);
}

Vec3 BodyAdapter::AngularVelocity() const
{
    // A 2D body turns at a single rate, which goes into z; SetAngularVelocity() reads it back from
    // z, so a value survives the round trip.
    if (Rigidbody2D* rb = Body2D()) return {0, 0, rb->angularVelocity()};
    if (Rigidbody* rb = Body3D()) return rb->angularVelocity();
    return Vec3(0);
}

void BodyAdapter::SetAngularVelocity(const Vec3& degreesPerSecond)
{
    if (Rigidbody2D* rb = Body2D())
        rb->SetAngularVelocity(degreesPerSecond.z);
    else if (Rigidbody* rb = Body3D())
        rb->SetAngularVelocity(degreesPerSecond);
}

void BodyAdapter::ResetAngularVelocity()
{
    SetAngularVelocity(Vec3(0));
}

Vec3 BodyAdapter::EulerAngles() const
{
    return transform().EulerAngles();
}

void BodyAdapter::MoveRotation(const Vec3& eulerDegrees)
{
    if (Rigidbody2D* rb = Body2D())
        rb->MoveRotation(eulerDegrees.z);
    else if (Rigidbody* rb = Body3D())
        rb->MoveRotation(EulerToQuat(eulerDegrees));
}

void BodyAdapter::ResetRotation()
{
    transform().SetRotation(kIdentityRotation);
    // Put the body there now, so a read before the next step sees it.
    if (Is2D()) {
        // Without a physics instance, or before the component has a body of its own, the transform
        // alone is reset.
        if (Physics2D* physics = Physics2D::Instance(); physics && Body2D()->Body())
            physics->SyncBody(*Body2D()->Body());
    } else if (Rigidbody* rb = Body3D()) {
        if (Physics3D* physics = Physics3D::Instance()) physics->SyncBody(rb->Link());
    }
}

void BodyAdapter::SetKinematic(bool kinematic)
{
    if (Rigidbody2D* rb = Body2D())
        rb->SetKinematic(kinematic);
    else if (Rigidbody* rb = Body3D())
        rb->SetKinematic(kinematic);
}

bool BodyAdapter::IsKinematic() const
{
    if (Rigidbody2D* rb = Body2D()) return rb->isKinematic();
    if (Rigidbody* rb = Body3D()) return rb->isKinematic;
    return false;
}

void BodyAdapter::SetColliderEnabled(bool enabled)
{
    FindParts();
    // Every collider of the mode: a character made of several shapes goes through walls whole.
    if (Is2D() || (!Body3D() && collider2D_)) {
        // Static so that its storage is reused; clear() keeps the capacity. The list is shared by
        // all adapters and its contents mean nothing after the call. Colliders of the 3D world are
        // left untouched in this branch.
        static std::vector<Collider2D*> colliders;
        colliders.clear();
        gameObject().GetComponents(colliders);
        for (Collider2D* c : colliders)
            c->SetEnabled(enabled);
        return;
    }
    static std::vector<Collider*> colliders;
    colliders.clear();
    gameObject().GetComponents(colliders);
    for (Collider* c : colliders)
        c->SetEnabled(enabled);
}

// Answers from one cached collider, chosen in the same order as in ColliderBounds(), and not from
// the whole set that SetColliderEnabled() switches. An object without a collider reads as
// disabled.
bool BodyAdapter::IsColliderEnabled() const
{
    FindParts();
    if (Is2D() && collider2D_) return collider2D_->IsEnabled();
    if (collider3D_) return collider3D_->IsEnabled();
    return collider2D_ && collider2D_->IsEnabled();
}

}  // namespace nr
