#include "engine/physics2d/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics2d/shape_scratch.h"

namespace nr {

namespace {
Physics2D* g_physics2D = nullptr;

Collider2D* ColliderOf(b2Fixture* f)
{
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
BodyLink2D* LinkOf(b2Body* b)
{
    return reinterpret_cast<BodyLink2D*>(b->GetUserData().pointer);
}

// Rays longer than this are cut: Box2D needs a finite segment.
constexpr float kLongestRay = 1e7f;
// Room around a dynamic body within which moved content is put in place before a step.
constexpr float kMoverMargin = 0.5f;
}  // namespace

// ============================================================================
// Settings
// ============================================================================

Physics2DDef ReadPhysics2DDef(const Json& section, const LayerTable& layers)
{
    Physics2DDef def;
    const SettingsReader physics(&section, "/physics", "settings.json");
    if (const Json* g = physics.Find("gravity2D")) {
        if (!g->is_array() || g->size() != 2) physics.Fail("gravity2D", "[x, y]", *g);
        def.gravity = {
            physics.NumberValue((*g)[0], "gravity2D/0", -kMaxSettingsGravity, kMaxSettingsGravity),
            physics.NumberValue((*g)[1], "gravity2D/1", -kMaxSettingsGravity, kMaxSettingsGravity)};
    }
    // Box2D runs every iteration every step: a huge count would never finish a frame.
    def.velocityIterations = physics.Whole("velocityIterations", def.velocityIterations, 1, 100);
    def.positionIterations = physics.Whole("positionIterations", def.positionIterations, 1, 100);
    def.queriesHitTriggers = physics.Flag("queriesHitTriggers", def.queriesHitTriggers);
    def.queriesStartInColliders =
        physics.Flag("queriesStartInColliders", def.queriesStartInColliders);
    def.collisionMasks = ReadIgnoredLayerPairs(physics, layers);
    return def;
}

// ============================================================================
// Box2D callbacks: filtering by layer, contacts into the book (never to behaviours)
// ============================================================================

class Physics2D::Listener : public b2ContactFilter, public b2ContactListener
{
public:
    explicit Listener(Physics2D& physics) : physics_(physics) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        return physics_.LayersCollide(ColliderOf(a)->CachedLayer(), ColliderOf(b)->CachedLayer());
    }

    void BeginContact(b2Contact* contact) override
    {
        // A one-way contact counts from the step in which it first holds (see PreSolve).
        if (OneWayPlatformOf(contact)) return;
        Report(contact);
    }

    // One-way platforms: a body passes through from below and from the sides, and stands on
    // the top. Box2D re-enables every contact each step, so the test runs every step.
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        b2Fixture* platform = OneWayPlatformOf(contact);
        if (!platform) return;
        b2Fixture* other =
            platform == contact->GetFixtureA() ? contact->GetFixtureB() : contact->GetFixtureA();
        const float top = TightAabb(*platform).upperBound.y;
        const float bottom = TightAabb(*other).lowerBound.y;
        const float rise =
            other->GetBody()->GetLinearVelocity().y - platform->GetBody()->GetLinearVelocity().y;
        if (bottom < top - kOneWayDepth || rise > kOneWayRise) {
            contact->SetEnabled(false);
            return;
        }
        if (std::find(standing_.begin(), standing_.end(), contact) != standing_.end()) return;
        standing_.push_back(contact);
        Report(contact);
    }

    void EndContact(b2Contact* contact) override
    {
        if (OneWayPlatformOf(contact)) {
            const auto it = std::find(standing_.begin(), standing_.end(), contact);
            if (it == standing_.end()) return;  // passed through without ever standing on it
            standing_.erase(it);
        }
        physics_.contacts_.End(*ColliderOf(contact->GetFixtureA()),
                               *ColliderOf(contact->GetFixtureB()));
    }

    void Reserve(size_t n) { standing_.reserve(n); }

private:
    // How deep a body may already be in a one-way platform and still be put on its top, and
    // how fast it may rise relative to it.
    static constexpr float kOneWayDepth = 0.3f;
    static constexpr float kOneWayRise = 0.05f;

    static b2Fixture* OneWayPlatformOf(b2Contact* contact)
    {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) return nullptr;
        if (ColliderOf(fa)->oneWay) return fa;
        if (ColliderOf(fb)->oneWay) return fb;
        return nullptr;
    }

    static b2AABB TightAabb(const b2Fixture& f)
    {
        b2AABB box;
        f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), 0);
        return box;
    }

    void Report(b2Contact* contact)
    {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        Collision info;
        if (!trigger) {
            b2WorldManifold m;
            contact->GetWorldManifold(&m);
            const b2Vec2 p = m.points[0];
            info.point = {p.x, p.y, 0};
            info.normal = {-m.normal.x, -m.normal.y, 0};  // Box2D's runs from a to b
            const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
            const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
            info.relativeVelocity = {vb.x - va.x, vb.y - va.y, 0};
        }
        physics_.contacts_.Begin(*a, *b, trigger, info);
    }

    Physics2D& physics_;
    std::vector<b2Contact*> standing_;  // one-way contacts that have held and not yet ended
};

struct Physics2D::Hooks
    : BehaviourContactHooks<Collider2D, Rigidbody2D, &Behaviour::OnTriggerEnter2D,
                            &Behaviour::OnTriggerExit2D, &Behaviour::OnCollisionEnter2D,
                            &Behaviour::OnCollisionExit2D>
{};

// ============================================================================
// The module
// ============================================================================

Physics2D::Physics2D(const Physics2DDef& def) : def_(def)
{
    world_ = std::make_unique<b2World>(b2Vec2(def.gravity.x, def.gravity.y));
    listener_ = std::make_unique<Listener>(*this);
    scratch_ = std::make_unique<ShapeScratch>();
    world_->SetContactFilter(listener_.get());
    world_->SetContactListener(listener_.get());
    colliders_.Reserve(256, 64);
    contacts_.Reserve(64);
    movers_.reserve(16);
    away_.reserve(16);
    listener_->Reserve(32);
    g_physics2D = this;
}

Physics2D::~Physics2D()
{
    world_->SetContactListener(nullptr);
    world_.reset();
    if (g_physics2D == this) g_physics2D = nullptr;
}

Physics2D* Physics2D::Instance()
{
    return g_physics2D;
}

bool Physics2D::LayersCollide(int a, int b) const
{
    return nr::LayersCollide(def_.collisionMasks, a, b);
}

void Physics2D::FixedStep(Engine&, float dt)
{
    Simulate(dt);
}

void Physics2D::Simulate(float dt)
{
    if (dt <= 0) return;
    lastStep_ = dt;
    BuildPending();
    RefreshColliders();
    FindMovers(dt);
    PushTransforms(SyncMode::Step, movers_);
    StartMoves(dt);
    world_->Step(dt, def_.velocityIterations, def_.positionIterations);
    PullTransforms();
    Hooks hooks;
    contacts_.Deliver(hooks);
}

void Physics2D::SceneUnloaded(Engine&)
{
    contacts_.Clear();
    colliders_.ClearDirty();
}

// ---- Colliders waiting for fixtures, and colliders whose scale or layer changed

void Physics2D::MarkDirty(Collider2D& c)
{
    colliders_.MarkDirty(c);
}

void Physics2D::AddLive(Collider2D& c)
{
    colliders_.AddLive(c);
}

void Physics2D::ForgetCollider(Collider2D& c)
{
    colliders_.Forget(c);
}

void Physics2D::BuildPending()
{
    colliders_.RebuildDirty([](Collider2D& c) {
        c.DestroyFixtures();
        c.CreateFixtures();
    });
}

void Physics2D::RefreshColliders()
{
    for (Collider2D* c : colliders_.Live()) {
        const int layer = c->gameObject().layer;
        if (layer != c->layer_) {
            c->layer_ = layer;
            c->ForEachFixture([](b2Fixture* f) { f->Refilter(); });
        }
        if (c->transform().LossyScale() != c->builtScale_) MarkDirty(*c);
    }
    BuildPending();
}

// ---- Transforms into bodies, bodies into transforms

static float AngleOf(const Quat& q)
{
    const Vec3 right = q * Vec3(1, 0, 0);
    return std::atan2(right.y, right.x);
}

namespace {
// The turn from one angle to another, the short way round.
float TurnBetween(float from, float to)
{
    const float turn = to - from;
    return std::abs(turn) <= b2_pi ? turn : std::remainder(turn, 2 * b2_pi);
}
}  // namespace

static ReachArea AreaOf(const b2AABB& box)
{
    return {{box.lowerBound.x, box.lowerBound.y, 0}, {box.upperBound.x, box.upperBound.y, 0}};
}

// Whether a body on its way to a new pose could reach into one of the areas
// (engine/physics/reach.h), by its boxes where Box2D has them.
static bool BodyMayReach(const b2Body& body, b2Vec2 delta, float turn,
                         std::span<const ReachArea> areas)
{
    if (areas.empty()) return false;
    const Vec3 pivot(body.GetPosition().x, body.GetPosition().y, 0);
    const float move = delta.Length();
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            const ReachArea box = AreaOf(f->GetAABB(i));
            if (MayReach(box, ReachGrowth(box, pivot, move, turn), areas)) return true;
        }
    return false;
}

// The transform's pose, read once per change of the transform however often it is asked.
static void ReadPose(BodyLink2D& link)
{
    const Transform& t = *link.transform;
    if (t.WorldStamp() == link.readStamp) return;
    link.readStamp = t.WorldStamp();
    const Vec3 read = t.Position();
    link.readPosition = {read.x, read.y};
    // Content that slides keeps its rotation: its angle is not worked out again.
    const Quat rotation = t.Rotation();
    if (rotation != link.readRotation) {
        link.readRotation = rotation;
        link.readAngle = AngleOf(rotation);
    }
}

void Physics2D::SyncBody(b2Body& body, SyncMode mode, std::span<const ReachArea> near)
{
    BodyLink2D& link = *LinkOf(&body);
    const Transform& t = *link.transform;
    // An unchanged stamp is an unchanged world pose: nothing to compare.
    if (t.WorldStamp() == link.syncedStamp) return;
    ReadPose(link);
    const Vec2 p = link.readPosition;
    const float angle = link.readAngle;
    if (p.x == link.lastPosition.x && p.y == link.lastPosition.y && angle == link.lastAngle) {
        link.syncedStamp = t.WorldStamp();
        return;
    }
    // Moving content (a collider with no rigidbody) that nothing moving on its own can meet
    // before the next step stays where Box2D has it: no body of its own to wake, no broad-phase
    // re-insert, no island to solve, however far it scrolls. Content that may come near a
    // dynamic body is put in place, so what touches it meets it exactly where its transform
    // says; queries put in place what they could meet first.
    const b2Vec2 target(p.x, p.y);
    const bool content = !link.rigidbody;
    if (mode == SyncMode::Step && content &&
        !BodyMayReach(body, target - body.GetPosition(), TurnBetween(body.GetAngle(), angle), near))
        return;
    link.syncedStamp = t.WorldStamp();
    link.lastPosition = {p.x, p.y};
    link.lastAngle = angle;
    body.SetTransform(target, angle);
    // A collider without a rigidbody that moves (moving content, a platform) turns kinematic:
    // Box2D never wakes a resting body for a static one, so it would pass through it unseen.
    // Kinematic and static bodies meet the same things, so nothing else changes.
    if (body.GetType() == b2_staticBody && content) body.SetType(b2_kinematicBody);
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
}

void Physics2D::PushTransforms(SyncMode mode, std::span<const ReachArea> near)
{
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (Rigidbody2D* rb = LinkOf(b)->rigidbody) rb->ApplyChangedSettings();
        SyncBody(*b, mode, near);
    }
}

// Where each dynamic body may be during the coming step: its boxes grown by its travel.
void Physics2D::FindMovers(float dt)
{
    movers_.clear();
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        const float travel = b->GetLinearVelocity().Length() * dt + kMoverMargin;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                ReachArea box = AreaOf(f->GetAABB(i));
                box.lo -= Vec3(travel, travel, 0);
                box.hi += Vec3(travel, travel, 0);
                movers_.push_back(box);
            }
    }
}

void Physics2D::StartMoves(float dt)
{
    moving_.clear();
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        Rigidbody2D* rb = LinkOf(b)->rigidbody;
        if (!rb || (!rb->pendingMove_ && !rb->pendingRotation_)) continue;
        rb->savedVelocity_ = rb->velocity();
        rb->savedAngular_ = b->GetAngularVelocity();
        if (rb->pendingMove_) {
            const b2Vec2 target(rb->pendingMove_->x, rb->pendingMove_->y);
            const b2Vec2 delta = target - b->GetPosition();
            // Box2D caps a step's travel; a longer move is a jump, not a sweep.
            if (delta.Length() > 0.9f * b2_maxTranslation)
                b->SetTransform(target, b->GetAngle());
            else
                b->SetLinearVelocity((1.0f / dt) * delta);
        }
        if (rb->pendingRotation_) {
            const float target = glm::radians(*rb->pendingRotation_);
            b->SetAngularVelocity((target - b->GetAngle()) / dt);
        }
        b->SetAwake(true);
        moving_.push_back(rb);
    }
}

void Physics2D::PullTransforms()
{
    for (Rigidbody2D* rb : moving_) {
        b2Body* b = rb->Body();
        if (!b) continue;
        b->SetLinearVelocity(b2Vec2(rb->savedVelocity_.x, rb->savedVelocity_.y));
        b->SetAngularVelocity(rb->savedAngular_);
        rb->pendingMove_.reset();
        rb->pendingRotation_.reset();
    }
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        BodyLink2D& link = *LinkOf(b);
        const bool moved =
            link.rigidbody && (b->GetType() == b2_dynamicBody || b->GetType() == b2_kinematicBody);
        if (!moved || !b->IsAwake()) continue;
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        if (p.x == link.lastPosition.x && p.y == link.lastPosition.y && angle == link.lastAngle)
            continue;
        Transform& t = *link.transform;
        const Vec3 current = t.Position();
        t.SetPosition({p.x, p.y, current.z});
        if (angle != link.lastAngle)
            t.SetRotation(glm::angleAxis(angle - link.lastAngle, Vec3(0, 0, 1)) * t.Rotation());
        // Remember what the transform reads now, so rounding does not look like a move.
        const Vec3 readBack = t.Position();
        link.lastPosition = {readBack.x, readBack.y};
        link.lastAngle = AngleOf(t.Rotation());
        link.syncedStamp = t.WorldStamp();
    }
}

// ---- Queries

void Physics2D::SyncTransforms()
{
    Physics2D* self = Instance();
    if (!self) return;
    self->BuildPending();
    self->PushTransforms(SyncMode::Snap);
}

// A query meets only bodies with a shape in its area, where Box2D has them or where their
// transforms now say. Moved content that may be in the area is not set down for it: re-inserting
// a long chain into the broad phase costs far more than testing its shapes where the transform
// says, so the query tests those at that pose and leaves the body to the step, which moves it
// only when a dynamic body may meet it. Rigidbodies are few, and game code reads them back
// (position, velocity): they are always put in place, as before.
void Physics2D::SyncNear(const ReachArea& area)
{
    BuildPending();
    ClearAway();
    const std::span<const ReachArea> areas(&area, 1);
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        BodyLink2D& link = *LinkOf(b);
        if (link.rigidbody) {
            link.rigidbody->ApplyChangedSettings();
            SyncBody(*b);
            continue;
        }
        if (link.transform->WorldStamp() == link.syncedStamp) continue;
        ReadPose(link);
        const b2Vec2 to(link.readPosition.x, link.readPosition.y);
        const float turn = TurnBetween(b->GetAngle(), link.readAngle);
        if (!BodyMayReach(*b, to - b->GetPosition(), turn, areas)) continue;
        if (to == b->GetPosition() && link.readAngle == b->GetAngle()) continue;
        link.away = true;
        away_.push_back(b);
    }
}

void Physics2D::ClearAway()
{
    for (b2Body* b : away_)
        LinkOf(b)->away = false;
    away_.clear();
}
namespace {
// Where an away body's shapes are for a query: at its transform, the rotation made as
// SetTransform makes it, so that the step, when it puts the body there, sees the same bits.
b2Transform TransformPose(const b2Body& body)
{
    const BodyLink2D& link = *LinkOf(const_cast<b2Body*>(&body));
    return b2Transform(b2Vec2(link.readPosition.x, link.readPosition.y), b2Rot(link.readAngle));
}

bool IsAway(const b2Fixture& f)
{
    return LinkOf(const_cast<b2Fixture&>(f).GetBody())->away;
}

b2AABB AreaAround(b2Vec2 a, b2Vec2 b)
{
    const b2Vec2 slop(b2_linearSlop, b2_linearSlop);
    b2AABB box;
    box.lowerBound = b2Min(a, b) - slop;
    box.upperBound = b2Max(a, b) + slop;
    return box;
}

b2AABB Shifted(b2AABB box, b2Vec2 shift)
{
    const b2Vec2 slop(b2_linearSlop, b2_linearSlop);
    box.lowerBound += shift - slop;
    box.upperBound += shift + slop;
    return box;
}

// Which of two shapes a query reports when they are equally good: the collider made first,
// then, within a collider, the shape made first and the first child of a chain.
class ShapeOrder
{
public:
    static bool Before(const b2Fixture& a, int childA, const b2Fixture& b, int childB)
    {
        const uint64_t serialA = ColliderOf(const_cast<b2Fixture*>(&a))->Serial();
        const uint64_t serialB = ColliderOf(const_cast<b2Fixture*>(&b))->Serial();
        if (serialA != serialB) return serialA < serialB;
        if (&a != &b) return MadeBefore(a, b);
        return childA < childB;
    }

private:
    // Box2D puts each new fixture at the head of its body's list: the later one comes first.
    static bool MadeBefore(const b2Fixture& a, const b2Fixture& b)
    {
        for (const b2Fixture* f = a.GetBody()->GetFixtureList(); f; f = f->GetNext()) {
            if (f == &a) return false;
            if (f == &b) return true;
        }
        return false;
    }
};

// The nearest hit, cast through the broad phase itself so that each report knows which child
// of a chain it is, and through the shapes of the bodies away from their transforms; ties go by
// ShapeOrder, whatever order they are met in.
class NearestRay
{
public:
    NearestRay(const b2BroadPhase& broadPhase, LayerMask mask, bool hitTriggers)
        : broadPhase_(broadPhase), mask_(mask), hitTriggers_(hitTriggers)
    {}

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId)
    {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));
        // Box2D's proxy of an away body is where the body was: it is cast apart.
        if (IsAway(*proxy->fixture)) return input.maxFraction;
        Consider(*proxy->fixture, proxy->childIndex, input,
                 proxy->fixture->GetBody()->GetTransform());
        return hit ? best.fraction : input.maxFraction;
    }

    // A body that only slid keeps its boxes, moved with it: the pieces of a long chain the ray
    // passes nowhere near are passed over as the broad phase would pass them, with room for
    // the rounding of the move.
    void CastAway(std::span<b2Body* const> bodies, const b2RayCastInput& whole)
    {
        const b2AABB reach = AreaAround(whole.p1, whole.p2);
        for (b2Body* b : bodies) {
            const b2Transform pose = TransformPose(*b);
            const b2Transform& held = b->GetTransform();
            const bool slid = pose.q.s == held.q.s && pose.q.c == held.q.c;
            const b2Vec2 shift = pose.p - held.p;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                    if (slid && !b2TestOverlap(Shifted(f->GetAABB(i), shift), reach)) continue;
                    b2RayCastInput input = whole;
                    if (hit) input.maxFraction = best.fraction;
                    Consider(*f, i, input, pose);
                }
        }
    }

    bool hit = false;
    RaycastHit2D best;

private:
    void Consider(b2Fixture& fixture, int child, const b2RayCastInput& input,
                  const b2Transform& pose)
    {
        Collider2D* c = ColliderOf(&fixture);
        if (!mask_.Contains(c->CachedLayer())) return;
        if (fixture.IsSensor() && !hitTriggers_) return;
        b2RayCastOutput output;
        if (!fixture.GetShape()->RayCast(&output, input, pose, child)) return;
        const float fraction = output.fraction;
        if (hit && (fraction > best.fraction ||
                    (fraction == best.fraction &&
                     !ShapeOrder::Before(fixture, child, *bestFixture_, bestChild_))))
            return;
        hit = true;
        bestFixture_ = &fixture;
        bestChild_ = child;
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        best.fraction = fraction;
        best.point = {point.x, point.y};
        best.normal = {output.normal.x, output.normal.y};
        best.collider = c;
    }

    const b2BroadPhase& broadPhase_;
    LayerMask mask_;
    bool hitTriggers_;
    const b2Fixture* bestFixture_ = nullptr;
    int bestChild_ = 0;
};

// Of the colliders containing the point, the one made first; bodies away from their
// transforms are tested apart, where their transforms say.
class PointQuery : public b2QueryCallback
{
public:
    PointQuery(b2Vec2 point, LayerMask mask, bool hitTriggers)
        : point_(point), mask_(mask), hitTriggers_(hitTriggers)
    {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!IsAway(*fixture)) Consider(*fixture, fixture->GetBody()->GetTransform());
        return true;
    }
    void TestAway(std::span<b2Body* const> bodies)
    {
        for (b2Body* b : bodies) {
            const b2Transform pose = TransformPose(*b);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                Consider(*f, pose);
        }
    }
    Collider2D* found = nullptr;

private:
    void Consider(b2Fixture& fixture, const b2Transform& pose)
    {
        Collider2D* c = ColliderOf(&fixture);
        if (found && found->Serial() < c->Serial()) return;
        if (!mask_.Contains(c->CachedLayer())) return;
        if (fixture.IsSensor() && !hitTriggers_) return;
        if (!fixture.GetShape()->TestPoint(pose, point_)) return;
        found = c;
    }

    b2Vec2 point_;
    LayerMask mask_;
    bool hitTriggers_;
};

Collider2D* FirstContaining(const b2World& world, std::span<b2Body* const> away, b2Vec2 p,
                            LayerMask mask, bool hitTriggers)
{
    PointQuery query(p, mask, hitTriggers);
    world.QueryAABB(&query, AreaAround(p, p));
    query.TestAway(away);
    return query.found;
}

void Complete(RaycastHit2D& hit)
{
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.gameObject = &hit.collider->gameObject();
}
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, LayerMask mask)
{
    Physics2D* self = Instance();
    if (!self) return nullptr;
    const b2Vec2 p(point.x, point.y);
    self->SyncNear(AreaOf(AreaAround(p, p)));
    Collider2D* found =
        FirstContaining(*self->world_, self->away_, p, mask, self->def_.queriesHitTriggers);
    self->ClearAway();
    return found;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance,
                                               LayerMask mask)
{
    Physics2D* self = Instance();
    const float length = glm::length(direction);
    if (!self || length <= 0 || !(distance >= 0)) return std::nullopt;
    const Vec2 dir = direction / length;
    const float reach = std::min(distance, kLongestRay);
    const b2Vec2 from(origin.x, origin.y);
    const b2Vec2 to(origin.x + dir.x * reach, origin.y + dir.y * reach);
    self->SyncNear(AreaOf(AreaAround(from, to)));
    std::optional<RaycastHit2D> hit = self->CastNear(origin, dir, distance, reach, mask);
    self->ClearAway();
    return hit;
}

// The ray of Raycast once its area is ready.
std::optional<RaycastHit2D> Physics2D::CastNear(Vec2 origin, Vec2 dir, float distance, float reach,
                                                LayerMask mask)
{
    const b2Vec2 from(origin.x, origin.y);
    const b2Vec2 to(origin.x + dir.x * reach, origin.y + dir.y * reach);
    if (def_.queriesStartInColliders) {
        if (Collider2D* inside =
                FirstContaining(*world_, away_, from, mask, def_.queriesHitTriggers)) {
            RaycastHit2D hit;
            hit.point = origin;
            hit.normal = -dir;
            hit.collider = inside;
            Complete(hit);
            return hit;
        }
    }
    if (reach <= 0) return std::nullopt;
    const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
    NearestRay ray(broadPhase, mask, def_.queriesHitTriggers);
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    input.maxFraction = 1;
    broadPhase.RayCast(&ray, input);
    ray.CastAway(away_, input);
    if (!ray.hit) return std::nullopt;
    RaycastHit2D hit = ray.best;
    hit.distance = hit.fraction * reach;
    hit.fraction = distance > 0 && std::isfinite(distance) ? hit.distance / distance : hit.fraction;
    Complete(hit);
    return hit;
}

Vec2 Physics2D::Gravity()
{
    Physics2D* self = Instance();
    return self ? self->def_.gravity : Vec2(0);
}

void Physics2D::SetGravity(Vec2 gravity)
{
    Physics2D* self = Instance();
    if (!self) return;
    self->def_.gravity = gravity;
    self->world_->SetGravity(b2Vec2(gravity.x, gravity.y));
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore)
{
    Physics2D* self = Instance();
    if (!self || !SetLayersIgnored(self->def_.collisionMasks, a, b, ignore)) return;
    for (b2Body* body = self->world_->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            f->Refilter();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b)
{
    Physics2D* self = Instance();
    return self && IsLayer(a) && IsLayer(b) && !self->LayersCollide(a, b);
}

}  // namespace nr
