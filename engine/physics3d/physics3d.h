#pragma once
// 3D physics on Bullet: the Physics3D module that owns the dynamics world, and the components
// (Rigidbody, BoxCollider, SphereCollider, CapsuleCollider).
//
// Same contract as the 2D layer: transforms moved by game code move their bodies before the
// step (a kinematic body moved that way gets the matching velocity, so it pushes), except
// content no rigidbody can meet during the step, which waits as in 2D (engine/physics/reach.h;
// a ray puts in place first what it could meet), dynamic
// bodies write their pose back after it, layers filter pairs through the collision matrix, and
// enter/exit notifications are found by comparing the touching collider pairs from one step to
// the next, then sent to every live behaviour on both objects. Trigger colliders are objects
// without contact response. Exits follow the 2D rules (see engine/physics/contact_book.h).

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/physics/collider_set.h"
#include "engine/physics/contact_book.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/reach.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace nr {

class Collider;
class Rigidbody;

// Force: over one step, mass-scaled; Impulse: now, mass-scaled; VelocityChange: now;
// Acceleration: over one step.
enum class ForceMode
{
    Force,
    Impulse,
    VelocityChange,
    Acceleration
};

// Bit flags of Rigidbody::constraints.
enum RigidbodyConstraints : uint32_t
{
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

struct Physics3DDef
{
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    std::array<uint32_t, LayerTable::kCount> collisionMasks;
    Physics3DDef() { collisionMasks.fill(0xffffffffu); }
};

// Reads gravity3D, queriesHitTriggers and ignoreLayerCollisions from the "physics" section.
Physics3DDef ReadPhysics3DDef(const Json& physicsSection, const LayerTable& layers);

// ============================================================================
// The module
// ============================================================================

class Physics3D : public EngineModule
{
public:
    explicit Physics3D(const Physics3DDef& def = {});
    ~Physics3D() override;

    static Physics3D* Instance();

    // ---- Game-code API
    static std::optional<RaycastHit> Raycast(
        Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
        LayerMask mask = kDefaultRaycastLayers);
    static Vec3 Gravity();
    static void SetGravity(Vec3 gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void SyncTransforms();

    // ---- Module
    void FixedStep(Engine& engine, float dt) override;
    void SceneUnloaded(Engine& engine) override;
    void Simulate(float dt);

    btDiscreteDynamicsWorld& World();
    bool LayersCollide(int a, int b) const;
    size_t ContactPairCount() const { return contacts_.Size(); }

    // ---- Used by the components
    void MarkDirty(Collider& collider);
    void ForgetCollider(Collider& collider);
    void BuildPending();
    struct BodyLink3D;
    void AddBody(BodyLink3D& link);
    void RemoveBody(BodyLink3D& link);
    void SyncBody(BodyLink3D& link);
    void AddLive(Collider& collider);
    // Content that may reach one of the areas is put in place, the rest waits; every body of a
    // rigidbody is put in place.
    void SyncReaching(std::span<const ReachArea> areas);

private:
    struct Bullet;
    struct Hooks;
    void RefreshColliders();
    void ApplyChangedSettings();
    void PushTransforms();
    void FindMovers(float dt);
    void PullTransforms();
    void CollectContacts();
    struct Filter;
    friend struct Filter;

    Physics3DDef def_;
    std::unique_ptr<Bullet> bullet_;
    std::vector<BodyLink3D*> bodies_;
    std::vector<ReachArea> movers_;  // where the bodies of rigidbodies may be this step
    ColliderSet<Collider> colliders_;
    ContactBook<Collider> contacts_;
};

// A Bullet body and where it came from: a Rigidbody, or a collider standing on its own.
struct Physics3D::BodyLink3D
{
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // a Rigidbody's colliders; null for own bodies
    std::vector<Collider*> children;            // compound child index -> collider
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the Rigidbody, or the one a trigger rides on
    Collider* own = nullptr;         // set when the body is a collider's own (static or trigger)
    Vec3 offset{0};                  // own bodies: the collider's scaled centre
    uint64_t syncedStamp = 0;        // the transform's world stamp when that pose was taken
    Vec3 lastPosition{0};            // the transform pose last written or read
    Quat lastRotation = kIdentityRotation;
    int layer = 0;
    int index = -1;  // in the module's list
    bool InWorld() const { return index >= 0; }
    bool Dynamic() const;
    bool Trigger() const;
    BodyLink3D();
    ~BodyLink3D();
};

// ============================================================================
// Components
// ============================================================================

class Rigidbody : public Component
{
    NR_COMPONENT(Rigidbody, Component)
public:
    // Set in the scene; changes made at run time take effect by the next step (the setters
    // below apply them at once).
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    uint32_t constraints = 0;  // RigidbodyConstraints bits

    static void Describe(Fields<Rigidbody>& f);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // degrees per second, as the 2D body
    void SetAngularVelocity(Vec3 degreesPerSecond);
    Vec3 position() const;
    Quat rotation() const;
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool use);
    void SetConstraints(uint32_t bits);
    void SetFreezeRotation(bool freeze);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Teleports a kinematic body with the velocity of the move; moves others to it at once.
    void MovePosition(Vec3 target);
    void MoveRotation(Quat target);

    btRigidBody* Body() const;
    Physics3D::BodyLink3D& Link() { return link_; }
    // Puts mass, flags, damping and constraints on the body (re-adding it to the world).
    void ApplySettings();

    void OnEnable() override;
    void OnDisable() override;

    // Applies fields changed since they were last applied; true if any were.
    bool ApplyChangedSettings();

private:
    friend class Physics3D;
    struct Settings
    {
        float mass, drag, angularDrag;
        bool useGravity, isKinematic, freezeRotation;
        uint32_t constraints;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings Current() const
    {
        return {mass, drag, angularDrag, useGravity, isKinematic, freezeRotation, constraints};
    }
    Settings applied_{};
    Physics3D::BodyLink3D link_;
};

class Collider : public Component, public BoundsSource
{
    NR_COMPONENT(Collider, Component)

public:
    bool isTrigger = false;
    Vec3 center{0};

    Collider();
    ~Collider() override;

    // World-space box of the collider, empty at the object when off. Read from the transform and
    // the shape fields: asking moves no body and builds no shape.
    Box bounds() const { return WorldBounds(); }
    BoundsKind Kind() const override { return BoundsKind::Collider3D; }
    Box WorldBounds() const override;
    bool AddShapeKey(ShapeKey& key) const override;
    Rigidbody* attachedRigidbody() const { return link_ ? link_->rigidbody : nullptr; }
    // Call after changing shape fields at run time.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    // ---- Physics-internal
    // A Bullet shape of this collider at the given world scale, centred at its own origin.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
    // The shape's half size along its own axes at that scale (Bullet's box around it); none
    // when the shape is empty. A sphere is the same box whichever way it turns.
    virtual Vec3 HalfExtents(const Vec3& scale) const = 0;
    virtual bool TurnsWithObject() const { return true; }
    // The fields the shape is made of differ from those of the shape made last.
    virtual bool ShapeFieldsChanged() const = 0;
    // Those fields, into a key.
    virtual void AddShapeFields(ShapeKey& key) const = 0;
    void Attach();
    void Detach();
    Physics3D::BodyLink3D* Link() const { return link_; }
    int CachedLayer() const { return layer_; }

protected:
    static void Describe(Fields<Collider>& f)
    {
        f.Add("isTrigger", &Collider::isTrigger);
        f.Add("center", &Collider::center);
    }

private:
    friend class Physics3D;
    Physics3D::BodyLink3D* link_ = nullptr;
    Physics3D::BodyLink3D ownBody_;
    std::unique_ptr<btCollisionShape> shape_;
    Vec3 builtScale_{1};
    int layer_ = 0;
    friend class ColliderSet<Collider>;
    ColliderSetSlot setSlot_;
};

class BoxCollider : public Collider
{
    NR_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};
    static void Describe(Fields<BoxCollider>& f);
    void AddShapeFields(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    Vec3 HalfExtents(const Vec3& scale) const override;
    bool ShapeFieldsChanged() const override;

private:
    mutable Vec3 builtSize_{NAN};
};

class SphereCollider : public Collider
{
    NR_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;
    static void Describe(Fields<SphereCollider>& f);
    void AddShapeFields(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    Vec3 HalfExtents(const Vec3& scale) const override;
    bool TurnsWithObject() const override { return false; }
    bool ShapeFieldsChanged() const override;

private:
    mutable float builtRadius_ = NAN;
};

class CapsuleCollider : public Collider
{
    NR_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis: 0 x, 1 y, 2 z
    static void Describe(Fields<CapsuleCollider>& f);
    void AddShapeFields(ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
    Vec3 HalfExtents(const Vec3& scale) const override;
    bool ShapeFieldsChanged() const override;

private:
    mutable float builtRadius_ = NAN, builtHeight_ = NAN;
    mutable int builtDirection_ = -1;
};

}  // namespace nr
