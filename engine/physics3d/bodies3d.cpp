// Rigidbody and the 3D colliders: their Bullet bodies and shapes.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/physics3d.h"

namespace nr {

namespace {
// The offset is applied in the object's own turned frame: at (1, 0, 0), turned 90 degrees about y,
// an offset of (0, 0, 2) puts the body at (3, 0, 0). Both transforms get the same pose, so Bullet
// sees no travel from an earlier place.
void SetPose(btRigidBody& body, const Transform& t, const Vec3& offset)
{
    btTransform xf(ToBt(t.Rotation()), ToBt(t.Position()));
    xf = xf * btTransform(btQuaternion::getIdentity(), ToBt(offset));
    body.setWorldTransform(xf);
    body.setInterpolationWorldTransform(xf);
}
}  // namespace

// ============================================================================
// Rigidbody
// ============================================================================

void Rigidbody::Describe(Fields<Rigidbody>& f)
{
    f.Add("mass", &Rigidbody::mass);
    f.Add("drag", &Rigidbody::drag);
    f.Add("angularDrag", &Rigidbody::angularDrag);
    f.Add("useGravity", &Rigidbody::useGravity);
    f.Add("isKinematic", &Rigidbody::isKinematic);
    f.Add("freezeRotation", &Rigidbody::freezeRotation);
    f.Add("constraints", &Rigidbody::constraints);
}

// Null while the component has no Bullet body; Collider::Attach reads that as having no rigidbody
// at all.
btRigidBody* Rigidbody::Body() const
{
    return link_.body.get();
}

// Builds an empty compound and a body around it, then queues the colliders below. Their shapes
// join at the next BuildPending, which runs before a step or a query.
void Rigidbody::OnEnable()
{
    Physics3D* physics = Physics3D::Instance();
    if (!physics || link_.body) return;
    link_.compound = std::make_unique<btCompoundShape>(true, 2);
    link_.transform = &transform();
    link_.rigidbody = this;
    // A null owner marks the link as a rigidbody's rather than a collider's; Dynamic() and
    // SyncBody tell the two apart by it.
    link_.own = nullptr;
    link_.layer = gameObject().layer;
    // No motion state is given: SyncBody and PullTransforms carry poses between transform and
    // body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, link_.compound.get());
    link_.body = std::make_unique<btRigidBody>(info);
    // The pair filter, rays and contacts get from a Bullet object back to its link through this
    // pointer, so the link must stay at this address while the body lives.
    link_.body->setUserPointer(&link_);
    SetPose(*link_.body, transform(), Vec3(0));
    link_.lastPosition = transform().Position();
    link_.lastRotation = transform().Rotation();
    // This also puts the body into the world.
    ApplySettings();
    static std::vector<Collider*> colliders;
    colliders.clear();
    // Colliders enabled earlier may already sit on static bodies of their own. Marking them dirty
    // has them detached and attached again, this time finding this body.
    gameObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled()) physics->MarkDirty(*c);
}

void Rigidbody::OnDisable()
{
    Physics3D* physics = Physics3D::Instance();
    if (!link_.body) return;
    // A copy, because each Detach removes its collider from link_.children.
    const std::vector<Collider*> attached = link_.children;
    for (Collider* c : attached) {
        c->Detach();
        if (physics && c->IsActiveAndEnabled()) physics->MarkDirty(*c);
    }
    // Has to come after the loop: Detach calls ApplySettings, which puts the body back into the
    // world.
    if (physics) physics->RemoveBody(link_);
    // The body goes before the compound, since it holds a plain pointer to that shape.
    link_.body.reset();
    link_.compound.reset();
    link_.children.clear();
}

// Compares the fields with the snapshot of the last apply. Physics3D calls this before a step, so
// fields written directly take effect without a setter.
bool Rigidbody::ApplyChangedSettings()
{
    if (!link_.body || Current() == applied_) return false;
    ApplySettings();
    return true;
}

// Takes the body out of the world, changes it and adds it again, so that its pairs are filtered
// afresh with the new state. Re-adding moves the body to the end of the physics list, so callers
// must not walk that list by iterator.
void Rigidbody::ApplySettings()
{
    Physics3D* physics = Physics3D::Instance();
    if (!physics || !link_.body) return;
    applied_ = Current();
    btRigidBody& b = *link_.body;
    physics->RemoveBody(link_);
    // One collider on the body's own origin, the common case, goes in without the compound:
    // Bullet's compound pairs allocate on every new contact and cost more per step.
    btCollisionShape* shape = link_.compound.get();
    // The child may stand in for the compound when it lies within a millionth of a unit of the
    // origin and is practically unturned. Contacts then carry no usable child index, and
    // ChildCollider falls back to the first collider, here the single one.
    if (link_.compound->getNumChildShapes() == 1) {
        const btTransform& local = link_.compound->getChildTransform(0);
        if (local.getOrigin().length2() < 1e-12f && local.getRotation().getAngle() < 1e-6f)
            shape = link_.compound->getChildShape(0);
    }
    b.setCollisionShape(shape);
    // Inertia stays zero for a kinematic body or one without shapes, and Bullet treats zero as not
    // turning under torque.
    btVector3 inertia(0, 0, 0);
    if (!isKinematic && link_.compound->getNumChildShapes() > 0)
        shape->calculateLocalInertia(mass, inertia);
    // Bullet takes a mass of 0 as static, so a dynamic body is held at 0.0001 or more.
    b.setMassProps(isKinematic ? 0 : std::max(mass, 1e-4f), inertia);
    // Read after setMassProps, which itself sets or clears the static flag according to the mass.
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
    // Bullet's damping is the share of speed lost per second: 0.5 leaves half after one second,
    // and 1 stops the body.
    b.setDamping(std::clamp(drag, 0.0f, 1.0f), std::clamp(angularDrag, 0.0f, 1.0f));
    // A set bit gives 0, which cancels motion on that axis. With just FreezePositionX set, the
    // linear factor is (0, 1, 1).
    auto factor = [this](uint32_t bit) { return (constraints & bit) ? 0.0f : 1.0f; };
    b.setLinearFactor(
        btVector3(factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ)));
    // freezeRotation overrides the per-axis rotation bits.
    if (freezeRotation)
        b.setAngularFactor(btVector3(0, 0, 0));
    else
        b.setAngularFactor(
            btVector3(factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ)));
    // Must be set before AddBody, because Bullet looks at this flag when it hands the world's
    // gravity to an added body.
    if (useGravity)
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (isKinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    physics->AddBody(link_);
    // Runner characters never rest for long; sleeping would only make contacts flicker.
    b.forceActivationState(DISABLE_DEACTIVATION);
}

Vec3 Rigidbody::velocity() const
{
    return link_.body ? FromBt(link_.body->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 v)
{
    if (!link_.body || isKinematic) return;
    link_.body->setLinearVelocity(ToBt(v));
}

// Bullet works in radians per second, this interface in degrees: pi there reads as 180 here.
Vec3 Rigidbody::angularVelocity() const
{
    return link_.body ? glm::degrees(FromBt(link_.body->getAngularVelocity())) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond)
{
    if (!link_.body || isKinematic) return;
    link_.body->setAngularVelocity(ToBt(glm::radians(degreesPerSecond)));
}

// Reads the body, not the transform, so a transform moved since the last sync does not show here
// yet.
Vec3 Rigidbody::position() const
{
    return link_.body ? FromBt(link_.body->getWorldTransform().getOrigin())
                      : transform().Position();
}

Quat Rigidbody::rotation() const
{
    return link_.body ? FromBt(link_.body->getWorldTransform().getRotation())
                      : transform().Rotation();
}

// Applies at once instead of waiting for the next step, as do the three setters below.
void Rigidbody::SetKinematic(bool kinematic)
{
    isKinematic = kinematic;
    ApplyChangedSettings();
}

void Rigidbody::SetUseGravity(bool use)
{
    useGravity = use;
    ApplyChangedSettings();
}

void Rigidbody::SetConstraints(uint32_t bits)
{
    constraints = bits;
    ApplyChangedSettings();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    freezeRotation = freeze;
    ApplyChangedSettings();
}

// Does nothing without a body or on a kinematic one. Force and Acceleration build up until the
// next step; the other two modes change the velocity immediately.
void Rigidbody::AddForce(Vec3 force, ForceMode mode)
{
    if (!link_.body || isKinematic) return;
    btRigidBody& b = *link_.body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels Bullet's division: at mass 2, an acceleration of 10 is
            // applied as a force of 20.
            b.applyCentralForce(f * mass);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // This bypasses Bullet's force functions, which apply the linear factor themselves, so
            // it is multiplied in here to keep frozen axes still.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode)
{
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode)
{
    if (!link_.body || isKinematic) return;
    btRigidBody& b = *link_.body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            b.applyTorque(t);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            b.applyTorqueImpulse(t);
            break;
    }
    b.activate(true);
}

// The transform is written first because SyncBody copies from it. A dynamic body is teleported,
// while a kinematic one keeps its old pose as the start of the move.
void Rigidbody::MovePosition(Vec3 target)
{
    transform().SetPosition(target);
    if (Physics3D* physics = Physics3D::Instance()) physics->SyncBody(link_);
}

void Rigidbody::MoveRotation(Quat target)
{
    transform().SetRotation(target);
    if (Physics3D* physics = Physics3D::Instance()) physics->SyncBody(link_);
}

// ============================================================================
// Collider
// ============================================================================

Collider::Collider() = default;
Collider::~Collider() = default;

// No shape is made here: link_ stays null until the next BuildPending, so several changes before
// then cost one build.
void Collider::OnEnable()
{
    Physics3D* physics = Physics3D::Instance();
    if (!physics) return;
    layer_ = gameObject().layer;
    physics->AddLive(*this);
    physics->MarkDirty(*this);
}

void Collider::OnDisable()
{
    if (Physics3D* physics = Physics3D::Instance()) physics->ForgetCollider(*this);
    Detach();
}

void Collider::Rebuild()
{
    Physics3D* physics = Physics3D::Instance();
    if (physics && IsActiveAndEnabled()) physics->MarkDirty(*this);
}

// Expects a detached collider and returns at once if link_ is set, which is why BuildPending calls
// Detach first. The result is either a child in a rigidbody's compound or a body of its own.
void Collider::Attach()
{
    Physics3D* physics = Physics3D::Instance();
    if (!physics || link_) return;
    Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>();
    // A rigidbody without a Bullet body counts as absent. Once it is enabled, its OnEnable queues
    // this collider again.
    if (rb && !rb->Body()) rb = nullptr;
    const Vec3 scale = transform().LossyScale();
    // A collider enabled again at the same scale and with the same fields keeps its shape and
    // its own body: a pooled object coming back builds nothing.
    if (!shape_ || ShapeFieldsChanged() || builtScale_ != scale) {
        ownBody_.body.reset();  // it was made around the old shape
        // Mirrored scales are made positive. The result is null when the size comes to zero.
        shape_ = MakeShape(glm::abs(scale));
    }
    // Remembered even without a shape, so growing back from a zero scale rebuilds it.
    builtScale_ = scale;
    if (!shape_) return;
    layer_ = gameObject().layer;

    if (rb && !isTrigger) {
        // A part of the body: a child of its compound, placed relative to the body.
        Physics3D::BodyLink3D& body = rb->Link();
        // The child's place is worked out from the body's transform, so the Bullet body is first
        // brought to that same pose.
        physics->SyncBody(body);
        const Quat bodyRotation = body.transform->Rotation();
        const Quat inverse = glm::inverse(bodyRotation);
        // TransformPoint already includes the scale. With the body at (10, 0, 0) turned 90 degrees
        // about y and the centre at (12, 0, 0), the difference (2, 0, 0) becomes (0, 0, 2) in body
        // space.
        const Vec3 at = transform().TransformPoint(center) - body.transform->Position();
        btTransform local(ToBt(inverse * transform().Rotation()), ToBt(inverse * at));
        // The compound and the children list must keep the same order, since ChildCollider uses
        // Bullet's child index to look up the collider.
        body.compound->addChildShape(local, shape_.get());
        body.children.push_back(this);
        link_ = &body;
        // Inertia and the choice between single shape and compound depend on the children, so both
        // are worked out again.
        rb->ApplySettings();
        return;
    }

    // Its own body: static, or for a trigger riding on a rigidbody, kinematic so it is seen.
    Physics3D::BodyLink3D& own = ownBody_;
    own.own = this;
    // The pair filter passes a trigger against a static body when one side has a rigidbody, and
    // this pointer provides it.
    own.rigidbody = isTrigger ? rb : nullptr;
    own.transform = &transform();
    // Scaled but not turned; SetPose and SyncBody turn it. A centre of (0, 1, 0) at scale 2 gives
    // (0, 2, 0).
    own.offset = center * scale;
    own.layer = layer_;
    own.children.assign(1, this);
    if (!own.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape_.get());
        own.body = std::make_unique<btRigidBody>(info);
        own.body->setUserPointer(&own);
    }
    own.body->setLinearVelocity(btVector3(0, 0, 0));
    own.body->setAngularVelocity(btVector3(0, 0, 0));
    // A body reused after riding on a rigidbody still has deactivation disabled, and it takes the
    // forced call to undo that.
    own.body->forceActivationState(ACTIVE_TAG);
    SetPose(*own.body, transform(), own.offset);
    own.lastPosition = transform().Position();
    own.lastRotation = transform().Rotation();
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (own.rigidbody)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    // Flags and link fields are complete before AddBody, because the world and the pair filter
    // read them while adding.
    own.body->setCollisionFlags(flags);
    physics->AddBody(own);
    if (own.rigidbody) own.body->forceActivationState(DISABLE_DEACTIVATION);
    link_ = &own;
}

void Collider::Detach()
{
    Physics3D* physics = Physics3D::Instance();
    if (link_ == &ownBody_) {
        // Out of the world; the body and the shape stay for the next enable.
        if (physics) physics->RemoveBody(ownBody_);
        ownBody_.children.clear();
    } else if (link_) {
        auto& children = link_->children;
        const auto it = std::find(children.begin(), children.end(), this);
        if (it != children.end() && link_->compound) {
            // Bullet swaps the last child into the hole; mirror it.
            const int index = static_cast<int>(it - children.begin());
            // With children A, B, C, removing A leaves C, B in both lists.
            link_->compound->removeChildShapeByIndex(index);
            link_->compound->recalculateLocalAabb();
            *it = children.back();
            children.pop_back();
        }
        // The body may still be using this collider's shape directly; ApplySettings moves it to
        // the remaining child or back to the compound.
        if (link_->rigidbody && link_->body) link_->rigidbody->ApplySettings();
    }
    link_ = nullptr;
}

bool Collider::AddShapeKey(ShapeKey& key) const
{
    key.Add(center);
    AddShapeFields(key);
    return true;
}

// Worked out from the fields and the transform, so it also holds before a shape is built. A
// disabled collider or one without volume gives an empty box at the object's position.
Box Collider::WorldBounds() const
{
    const Transform& t = transform();
    if (!IsActiveAndEnabled()) return Box{t.Position(), Vec3(0)};
    const Vec3 half = HalfExtents(glm::abs(t.LossyScale()));
    // Written as a negated test so that NaN sizes are caught too.
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return Box{t.Position(), Vec3(0)};
    if (!TurnsWithObject()) return Box{t.TransformPoint(center), half};
    // The turned box's reach along each world axis.
    const glm::mat3 turn = glm::mat3_cast(t.Rotation());
    // Half sizes (1, 2, 3) turned 90 degrees about y reach (3, 2, 1).
    Vec3 extents(0);
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(turn[axis]) * half[axis];
    return Box{t.TransformPoint(center), extents};
}

// ============================================================================
// Shapes
// ============================================================================

void BoxCollider::Describe(Fields<BoxCollider>& f)
{
    f.Add("size", &BoxCollider::size);
}

bool BoxCollider::ShapeFieldsChanged() const
{
    return size != builtSize_;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const
{
    // Recorded before the early return, so an empty box is not taken for changed at every attach.
    builtSize_ = size;
    const Vec3 half = glm::abs(size) * scale * 0.5f;
    if (half.x <= 0 || half.y <= 0 || half.z <= 0) return nullptr;
    // A smallest half size of 0.1 gets a margin of 0.02; from 0.2 upwards it stays at 0.04.
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's margin sits inside the box; keep it small next to small boxes.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return shape;
}

Vec3 BoxCollider::HalfExtents(const Vec3& scale) const
{
    return glm::abs(size) * scale * 0.5f;
}

void SphereCollider::Describe(Fields<SphereCollider>& f)
{
    f.Add("radius", &SphereCollider::radius);
}

bool SphereCollider::ShapeFieldsChanged() const
{
    return radius != builtRadius_;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const
{
    builtRadius_ = radius;
    // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    const float r = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    if (r <= 0) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

Vec3 SphereCollider::HalfExtents(const Vec3& scale) const
{
    return Vec3(std::abs(radius) * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f)
{
    f.Add("radius", &CapsuleCollider::radius);
    f.Add("height", &CapsuleCollider::height);
    f.Add("direction", &CapsuleCollider::direction);
}

namespace {
// A capsule at a world scale: its axis, its radius and its length end to end.
struct CapsuleSize
{
    int axis;
    float radius;
    float length;
};
// Shared by MakeShape and HalfExtents so that shape and bounds agree. With direction 1, radius
// 0.5, height 2 and scale (1, 3, 2), the radius is 1 and the length 6.
CapsuleSize SizeOf(const CapsuleCollider& capsule, const Vec3& scale)
{
    const int axis = std::clamp(capsule.direction, 0, 2);
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    return {axis, std::abs(capsule.radius) * across, std::abs(capsule.height) * scale[axis]};
}
}  // namespace

bool CapsuleCollider::ShapeFieldsChanged() const
{
    return radius != builtRadius_ || height != builtHeight_ || direction != builtDirection_;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const
{
    builtRadius_ = radius;
    builtHeight_ = height;
    builtDirection_ = direction;
    const auto [axis, r, length] = SizeOf(*this, scale);
    if (r <= 0) return nullptr;
    // Length 6 and radius 1 leave 4 between the centres. A length under two radii gives 0, which
    // is a sphere.
    const float between = std::max(0.0f, length - 2 * r);  // Bullet's height runs centre to centre
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, between);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
    return std::make_unique<btCapsuleShape>(r, between);
}

Vec3 CapsuleCollider::HalfExtents(const Vec3& scale) const
{
    const auto [axis, r, length] = SizeOf(*this, scale);
    Vec3 half(r);
    // Not less than the radius, matching the sphere that a too short capsule becomes.
    half[axis] = std::max(r, 0.5f * length);
    return half;
}

void BoxCollider::AddShapeFields(ShapeKey& key) const
{
    key.Add(size);
}

void SphereCollider::AddShapeFields(ShapeKey& key) const
{
    key.Add(radius);
}

// A new field that affects the shape belongs here, in ShapeFieldsChanged and among the values
// MakeShape records.
void CapsuleCollider::AddShapeFields(ShapeKey& key) const
{
    key.Add(radius);
    key.Add(height);
    key.Add(direction);
}

}  // namespace nr
