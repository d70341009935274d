#pragma once
// 2D physics on Box2D: the Physics2D module that owns the world, and the components a level
// is built from (Rigidbody2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D,
// EdgeCollider2D).
//
// Bodies and transforms stay in step both ways. Before each step every body whose transform
// was moved by game code (moving content, parented colliders, lane changes) is put where its
// transform says, except moving content that no dynamic body can meet during the step: that
// waits, unseen by anything, until something could meet it (a dynamic body coming near, a ray
// or point query looking there). After the step dynamic bodies write their pose back. A collider
// without a Rigidbody2D on itself or a parent is static and follows its transform (from its first
// move on Box2D sees it as kinematic, so resting bodies notice it).
//
// Collision and trigger enter/exit go out after the step, never from inside Box2D, to every
// live behaviour on both objects, once per collider pair. Disabling a collider or deactivating
// its object sends the exits to the other side; a destroyed collider's pairs end silently.

#include <array>
#include <cstdint>
#include <limits>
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

class b2World;
class b2Body;
struct b2AABB;
class b2Fixture;

namespace nr {

class Collider2D;
class Rigidbody2D;

enum class RigidbodyType2D
{
    Dynamic,
    Kinematic,
    Static
};
enum class ForceMode2D
{
    Force,
    Impulse
};

template <>
struct EnumTraits<RigidbodyType2D>
{
    static constexpr EnumEntry entries[] = {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
};

// World settings, from the "physics" section of settings.json.
struct Physics2DDef
{
    Vec2 gravity{0, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;       // ray casts report trigger colliders too
    bool queriesStartInColliders = true;  // a ray starting inside a collider hits it at 0
    // Per layer, the layers it collides with (all by default).
    std::array<uint32_t, LayerTable::kCount> collisionMasks;
    Physics2DDef() { collisionMasks.fill(0xffffffffu); }
};

// Reads gravity2D, velocityIterations, positionIterations, queriesHitTriggers,
// queriesStartInColliders and ignoreLayerCollisions ([["Pickables", "Ground"], ...]).
Physics2DDef ReadPhysics2DDef(const Json& physicsSection, const LayerTable& layers);

// ============================================================================
// The module
// ============================================================================

class Physics2D : public EngineModule
{
public:
    explicit Physics2D(const Physics2DDef& def = {});
    ~Physics2D() override;

    // The installed module, or null.
    static Physics2D* Instance();

    // ---- Game-code API (no-ops / empty without an installed module)
    // The nearest collider on the ray from origin along direction within distance whose
    // object's layer is in mask. Of hits at the same distance (two pieces of ground meeting
    // under the ray) the collider made first wins, then its first shape: the answer never
    // depends on the order the broad phase happens to keep.
    static std::optional<RaycastHit2D> Raycast(
        Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
        LayerMask mask = kDefaultRaycastLayers);
    // The collider made first of those containing the point, or null.
    static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = LayerMask::All());
    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Puts every moved transform's body where the transform says now (the step does it on its
    // own, and the queries above for the bodies they could meet).
    static void SyncTransforms();

    // ---- Module
    void FixedStep(Engine& engine, float dt) override;
    void SceneUnloaded(Engine& engine) override;
    // One step of dt with the full synchronisation and notifications (benchmarks, tools).
    void Simulate(float dt);

    b2World& World() { return *world_; }
    const Physics2DDef& Def() const { return def_; }
    bool LayersCollide(int a, int b) const;
    size_t ContactPairCount() const { return contacts_.Size(); }
    const ContactBook<Collider2D>& Contacts() const { return contacts_; }

    // ---- Used by the components
    void MarkDirty(Collider2D& collider);
    void AddLive(Collider2D& collider);
    void ForgetCollider(Collider2D& collider);
    void BuildPending();
    // How a moved transform reaches its body: Snap puts it there now (queries, and code that
    // reads a body at once); Step, before a step, puts it there if it has a rigidbody or may
    // reach one of the near areas (where the dynamic bodies may be during the step), and leaves
    // other moving content where Box2D has it until something could meet it.
    enum class SyncMode
    {
        Snap,
        Step
    };
    void SyncBody(b2Body& body, SyncMode mode = SyncMode::Snap,
                  std::span<const ReachArea> near = {});
    float LastStep() const { return lastStep_; }
    // Working storage for building shapes, kept so that a rebuild allocates nothing.
    struct ShapeScratch;
    ShapeScratch& Scratch() { return *scratch_; }

private:
    class Listener;
    struct Hooks;
    void RefreshColliders();
    void PushTransforms(SyncMode mode, std::span<const ReachArea> near = {});
    // Gets the area ready for a query: rigidbodies are put in place; moved content that may be
    // inside it is listed in away_, to be tested where its transform says, and the rest waits
    // for the step.
    void SyncNear(const ReachArea& area);
    void ClearAway();
    std::optional<RaycastHit2D> CastNear(Vec2 origin, Vec2 dir, float distance, float reach,
                                         LayerMask mask);
    void FindMovers(float dt);
    void StartMoves(float dt);
    void PullTransforms();

    Physics2DDef def_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<ShapeScratch> scratch_;
    ColliderSet<Collider2D> colliders_;
    std::vector<Rigidbody2D*> moving_;  // bodies with a MovePosition/MoveRotation this step
    std::vector<ReachArea> movers_;     // where the dynamic bodies may be this step
    std::vector<b2Body*> away_;         // the running query's content away from its transform
    ContactBook<Collider2D> contacts_;
    float lastStep_ = 0.02f;
    friend class Listener;
};

// ============================================================================
// Components
// ============================================================================

// Where a Box2D body came from: a Rigidbody2D, or a collider standing on its own.
struct BodyLink2D
{
    b2Body* body = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vec2 lastPosition{0};      // the pose last written to or read from the transform
    float lastAngle = 0;       // radians
    uint64_t syncedStamp = 0;  // the transform's world stamp when the pose above was taken
    // The transform's pose as last read, and its stamp then.
    uint64_t readStamp = 0;
    Vec2 readPosition{0};
    float readAngle = 0;
    Quat readRotation = kIdentityRotation;  // the rotation readAngle was worked out from
    // Set while a query runs when Box2D holds the body where its transform was, not where it is.
    bool away = false;
};

class Rigidbody2D : public Component
{
    NR_COMPONENT(Rigidbody2D, Component)
public:
    // ---- Set in the scene; changes made at run time take effect by the next step (the
    // setters below apply them at once)
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool continuous = false;  // swept collision for fast bodies

    static void Describe(Fields<Rigidbody2D>& f);

    // ---- Run time
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 position() const;
    float rotation() const;  // degrees
    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);
    void SetMass(float m);
    void SetGravityScale(float scale);
    void SetFreezeRotation(bool freeze);
    // Force: over the coming step (N); Impulse: a change of momentum now (N·s).
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to the position during the next step, sweeping through what it meets.
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);

    b2Body* Body() const { return link_.body; }
    BodyLink2D& Link() { return link_; }
    // Recomputes the mass from `mass` after the colliders changed.
    void ApplyMass();

    void OnEnable() override;
    void OnDisable() override;

    // Applies fields changed since they were last applied; true if any were.
    bool ApplyChangedSettings();

private:
    friend class Physics2D;
    void ApplySettings();
    struct Settings
    {
        RigidbodyType2D bodyType;
        float mass, gravityScale, linearDrag, angularDrag;
        bool freezeRotation, continuous;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings Current() const
    {
        return {bodyType, mass, gravityScale, linearDrag, angularDrag, freezeRotation, continuous};
    }
    Settings applied_{};
    BodyLink2D link_;
    std::optional<Vec2> pendingMove_;
    std::optional<float> pendingRotation_;
    Vec2 savedVelocity_{0};
    float savedAngular_ = 0;
};

class Collider2D : public Component, public BoundsSource
{
    NR_COMPONENT(Collider2D, Component)

public:
    // ---- Set in the scene
    bool isTrigger = false;
    Vec2 offset{0};
    float friction = 0.4f;
    float bounciness = 0;
    // A platform bodies jump through from below and stand on from above.
    bool oneWay = false;

    // ---- Run time
    // World-space box of the collider (z: the object's, no depth); empty at the object when off.
    // Read from the transform and the shape fields: asking moves no body and builds no fixture.
    Box bounds() const { return WorldBounds(); }
    BoundsKind Kind() const override { return BoundsKind::Collider2D; }
    Box WorldBounds() const override;
    bool AddShapeKey(ShapeKey& key) const override;
    // The Rigidbody2D the collider is attached to (on its object or a parent), or null.
    Rigidbody2D* attachedRigidbody() const { return body_ ? body_->rigidbody : nullptr; }
    bool OverlapPoint(Vec2 point) const;
    // Call after changing shape fields (size, radius, points, offset, isTrigger) at run time.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    // ---- Physics-internal
    // Adds fixtures to the body; toBody maps a point of the collider's space into the body's.
    struct ShapeBuilder;
    virtual void BuildShapes(ShapeBuilder& builder) const = 0;
    // Grows the box by the shape's points mapped through the object's local-to-world matrix.
    struct ShapeBox;
    virtual void AddShapeBounds(ShapeBox& box) const = 0;
    // The shape fields the box is made of, into a key.
    virtual void AddShapeFields(ShapeKey& key) const = 0;
    void CreateFixtures();
    void DestroyFixtures();
    bool HasFixtures() const { return fixtureCount_ > 0; }
    int CachedLayer() const { return layer_; }
    const Vec3& BuiltScale() const { return builtScale_; }
    BodyLink2D* BodyLink() const { return body_; }
    // Counts up as colliders are made: the order queries break ties in.
    uint64_t Serial() const { return serial_; }

protected:
    static void Describe(Fields<Collider2D>& f)
    {
        f.Add("isTrigger", &Collider2D::isTrigger);
        f.Add("offset", &Collider2D::offset);
        f.Add("friction", &Collider2D::friction);
        f.Add("bounciness", &Collider2D::bounciness);
        f.Add("oneWay", &Collider2D::oneWay);
    }

private:
    friend class Physics2D;
    // The fixtures on the body that belong to this collider (engine/physics2d/shape_scratch.h).
    template <class Fn>
    void ForEachFixture(Fn&& fn) const;

    BodyLink2D* body_ = nullptr;  // the body the fixtures are on
    BodyLink2D ownBody_;          // used when there is no Rigidbody2D
    // The fixtures themselves are found on the body by their user data, so building them
    // keeps no list of its own to grow.
    int fixtureCount_ = 0;
    Vec3 builtScale_{1};
    int layer_ = 0;
    uint64_t serial_ = NextSerial();
    static uint64_t NextSerial();
    friend class ColliderSet<Collider2D>;
    ColliderSetSlot setSlot_;
};

class BoxCollider2D : public Collider2D
{
    NR_COMPONENT(BoxCollider2D, Collider2D)
public:
    Vec2 size{1, 1};
    float edgeRadius = 0;
    static void Describe(Fields<BoxCollider2D>& f);
    void BuildShapes(ShapeBuilder& builder) const override;
    void AddShapeBounds(ShapeBox& box) const override;
    void AddShapeFields(ShapeKey& key) const override;
};

class CircleCollider2D : public Collider2D
{
    NR_COMPONENT(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;
    static void Describe(Fields<CircleCollider2D>& f);
    void BuildShapes(ShapeBuilder& builder) const override;
    void AddShapeBounds(ShapeBox& box) const override;
    void AddShapeFields(ShapeKey& key) const override;
};

// Any simple polygon; concave ones are split into triangles.
class PolygonCollider2D : public Collider2D
{
    NR_COMPONENT(PolygonCollider2D, Collider2D)
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static void Describe(Fields<PolygonCollider2D>& f);
    void BuildShapes(ShapeBuilder& builder) const override;
    void AddShapeBounds(ShapeBox& box) const override;
    void AddShapeFields(ShapeKey& key) const override;
};

// An open line of segments (hills, ledges), solid from both sides. With curveSamples above 0
// the points are the knots of a smooth line (engine/core/curve.h) cut into that many segments
// per span, the same line a "curve" sprite draws through the same points.
class EdgeCollider2D : public Collider2D
{
    NR_COMPONENT(EdgeCollider2D, Collider2D)
public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    int curveSamples = 0;
    // Solid from above only (for a line drawn left to right): ground that is only ever ridden
    // on, where a body pushed below the line comes back up through it instead of being caught
    // underneath, at half the cost of a line solid from both sides.
    bool oneWay = false;
    static void Describe(Fields<EdgeCollider2D>& f);
    void BuildShapes(ShapeBuilder& builder) const override;
    void AddShapeBounds(ShapeBox& box) const override;
    void AddShapeFields(ShapeKey& key) const override;
};

}  // namespace nr
