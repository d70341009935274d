/*
 * Owns a Box2D body for as long as the component is enabled and keeps its settings equal to the
 * public fields. Enabling creates the body from the transform's pose and marks the colliders below
 * for rebuilding; disabling takes them off again before the body goes. Setters write the field and
 * then compare all settings with the last applied snapshot, so a change made without a body is
 * picked up on enabling. Angles are degrees for callers and radians in Box2D.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

namespace {
b2BodyType ToBox2D(RigidbodyType2D t)
{
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}
// Heading of the rotated x axis in radians, within one turn of -pi to pi. A quarter turn about z
// maps (1,0,0) to (0,1,0), so the result is atan2(1, 0), about 1.571.
float AngleOf(const Quat& q)
{
    const Vec3 right = q * Vec3(1, 0, 0);
    return std::atan2(right.y, right.x);
}
}  // namespace

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f)
{
    f.Add("bodyType", &Rigidbody2D::bodyType);
    f.Add("mass", &Rigidbody2D::mass);
    f.Add("gravityScale", &Rigidbody2D::gravityScale);
    f.Add("linearDrag", &Rigidbody2D::linearDrag);
    f.Add("angularDrag", &Rigidbody2D::angularDrag);
    f.Add("freezeRotation", &Rigidbody2D::freezeRotation);
    f.Add("continuous", &Rigidbody2D::continuous);
    // The older switch some scenes use instead of bodyType.
    f.Alias("isKinematic", [](Rigidbody2D& rb, const Json& j, LoadContext& ctx) {
        bool kinematic = false;
        FieldCodec<bool>::Read(j, kinematic, ctx);
        // False writes Dynamic rather than leaving bodyType alone, so this switch cannot express
        // Static.
        rb.bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
    });
}

// ============================================================================
// Lifecycle
// ============================================================================

void Rigidbody2D::OnEnable()
{
    Physics2D* physics = Physics2D::Instance();
    if (!physics || link_.body) return;
    const Vec3 p = transform().Position();
    const float angle = AngleOf(transform().Rotation());
    b2BodyDef def;
    def.type = ToBox2D(bodyType);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    // The body points into this component, so the component must stay at its address while the
    // body exists.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link_);
    link_.body = physics->World().CreateBody(&def);
    link_.transform = &transform();
    link_.rigidbody = this;
    link_.lastPosition = {p.x, p.y};
    link_.lastAngle = angle;
    ApplySettings();
    // Colliders on this object and below now belong to this body, not to their own.
    static std::vector<Collider2D*> colliders;
    colliders.clear();
    gameObject().GetComponentsInChildren(colliders);
    for (Collider2D* c : colliders)
        if (c->IsActiveAndEnabled()) physics->MarkDirty(*c);
}

void Rigidbody2D::OnDisable()
{
    Physics2D* physics = Physics2D::Instance();
    if (!link_.body) return;
    if (!physics) {
        link_.body = nullptr;
        return;
    }
    static std::vector<Collider2D*> attached;
    attached.clear();
    // A collider can have several fixtures, so each is listed once. They are gathered first
    // because destroying fixtures changes the list walked here.
    for (b2Fixture* f = link_.body->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (std::find(attached.begin(), attached.end(), c) == attached.end()) attached.push_back(c);
    }
    // Destroying the body would free its fixtures too, so the colliders let go while it still
    // exists.
    for (Collider2D* c : attached) {
        c->DestroyFixtures();
        // Still on: it goes on as a static collider.
        if (c->IsActiveAndEnabled()) physics->MarkDirty(*c);
    }
    physics->World().DestroyBody(link_.body);
    link_.body = nullptr;
    // A target left over from before must not move the body made by the next enable.
    pendingMove_.reset();
    pendingRotation_.reset();
}

bool Rigidbody2D::ApplyChangedSettings()
{
    if (!link_.body || Current() == applied_) return false;
    // A kinematic body would otherwise keep drifting at its old speed. This has to precede
    // ApplySettings, which overwrites the old type in applied_.
    if (bodyType != applied_.bodyType && bodyType != RigidbodyType2D::Dynamic) {
        link_.body->SetLinearVelocity(b2Vec2_zero);
        link_.body->SetAngularVelocity(0);
    }
    ApplySettings();
    return true;
}

void Rigidbody2D::ApplySettings()
{
    b2Body* b = link_.body;
    if (!b) return;
    applied_ = Current();
    if (b->GetType() != ToBox2D(bodyType)) b->SetType(ToBox2D(bodyType));
    b->SetGravityScale(gravityScale);
    b->SetLinearDamping(linearDrag);
    b->SetAngularDamping(angularDrag);
    b->SetFixedRotation(freezeRotation);
    b->SetBullet(continuous);
    // Must come last: changing the type or fixed rotation makes Box2D recompute mass from the
    // fixtures.
    ApplyMass();
}

void Rigidbody2D::ApplyMass()
{
    b2Body* b = link_.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    // Box2D replaces a mass of zero or less with 1, so a tiny positive one is passed instead.
    const float target = mass > 0 ? mass : 1e-4f;
    if (md.mass > 0) {
        // With shapes weighing 4, inertia 2 and a wanted mass of 1, inertia becomes 2 * 1/4 = 0.5.
        md.I *= target / md.mass;  // the shapes keep their proportions, the density changes
    } else {
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = target;
    b->SetMassData(&md);
}

// ============================================================================
// Run time
// ============================================================================

Vec2 Rigidbody2D::velocity() const
{
    if (!link_.body) return Vec2(0);
    const b2Vec2 v = link_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v)
{
    if (!link_.body) return;
    link_.body->SetLinearVelocity(b2Vec2(v.x, v.y));
    // Setting a zero velocity does not wake a sleeping body by itself.
    link_.body->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const
{
    return link_.body ? glm::degrees(link_.body->GetAngularVelocity()) : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!link_.body) return;
    link_.body->SetAngularVelocity(glm::radians(degreesPerSecond));
    link_.body->SetAwake(true);
}

Vec2 Rigidbody2D::position() const
{
    if (!link_.body) return Vec2(transform().Position());
    const b2Vec2 p = link_.body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const
{
    // The body's angle can run past a full turn; the transform's fallback cannot.
    return glm::degrees(link_.body ? link_.body->GetAngle() : AngleOf(transform().Rotation()));
}

void Rigidbody2D::SetKinematic(bool kinematic)
{
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    bodyType = type;
    ApplyChangedSettings();
}

void Rigidbody2D::SetMass(float m)
{
    mass = m;
    ApplyChangedSettings();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    gravityScale = scale;
    ApplyChangedSettings();
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    freezeRotation = freeze;
    ApplyChangedSettings();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode)
{
    if (!link_.body) return;
    const b2Vec2 f(force.x, force.y);
    if (mode == ForceMode2D::Impulse)
        link_.body->ApplyLinearImpulseToCenter(f, true);
    else
        link_.body->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddRelativeForce(Vec2 localForce, ForceMode2D mode)
{
    if (!link_.body) return;
    // Rotates without translating: on a body turned 90 degrees, (1, 0) becomes (0, 1).
    const b2Vec2 w = link_.body->GetWorldVector(b2Vec2(localForce.x, localForce.y));
    AddForce({w.x, w.y}, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (!link_.body) return;
    if (mode == ForceMode2D::Impulse)
        link_.body->ApplyAngularImpulse(torque, true);
    else
        link_.body->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 target)
{
    // Only stored here; a later call before the step replaces it.
    pendingMove_ = target;
}

void Rigidbody2D::MoveRotation(float degrees)
{
    pendingRotation_ = degrees;
}

}  // namespace nr
