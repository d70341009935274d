#include "engine/physics3d/physics3d.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics3d/bullet_math.h"

namespace nr {

namespace {
Physics3D* g_physics3D = nullptr;
constexpr float kLongestRay = 1e6f;
// Manifold points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouching = 0.005f;
// Room around a rigidbody within which moved content is put in place before a step.
constexpr float kMoverMargin = 0.5f;

// The user pointer is the address of a link inside a component, so a link must stay where it is
// while its body lives.
Physics3D::BodyLink3D* LinkOf(const btCollisionObject* o)
{
    return static_cast<Physics3D::BodyLink3D*>(o->getUserPointer());
}
}  // namespace

// Defined where Bullet's types are complete, which destroying the owned body and compound
// requires.
Physics3D::BodyLink3D::BodyLink3D() = default;
Physics3D::BodyLink3D::~BodyLink3D() = default;

// The test on own keeps out triggers riding on a rigidbody: their link has rigidbody set too, but
// they follow the transform.
bool Physics3D::BodyLink3D::Dynamic() const
{
    return rigidbody && !own && !rigidbody->isKinematic;
}
bool Physics3D::BodyLink3D::Trigger() const
{
    return own && own->isTrigger;
}

// ============================================================================
// Settings
// ============================================================================

Physics3DDef ReadPhysics3DDef(const Json& section, const LayerTable& layers)
{
    Physics3DDef def;
    const SettingsReader physics(&section, "/physics", "settings.json");
    // Without the key the default gravity stays.
    if (const Json* g = physics.Find("gravity3D")) {
        if (!g->is_array() || g->size() != 3) physics.Fail("gravity3D", "[x, y, z]", *g);
        // Each component is named by its path, so a bad y value is reported at gravity3D/1.
        for (int i = 0; i < 3; ++i)
            def.gravity[i] =
                static_cast<float>(physics.NumberValue((*g)[i], fmt::format("gravity3D/{}", i),
                                                       -kMaxSettingsGravity, kMaxSettingsGravity));
    }
    def.queriesHitTriggers = physics.Flag("queriesHitTriggers", def.queriesHitTriggers);
    // The same ignored pairs as in 2D: one matrix for the game.
    def.collisionMasks = ReadIgnoredLayerPairs(physics, layers);
    return def;
}

// ============================================================================
// Bullet objects and pair filtering
// ============================================================================

// Pairs Bullet should look at: the layers must collide, and something must be able to hear
// about it (a dynamic body, or a trigger with a rigidbody on one side); static and kinematic
// things passing each other cost nothing.
struct Physics3D::Filter : public btOverlapFilterCallback
{
    Physics3D* physics = nullptr;
    // Bullet asks this when two boxes start to overlap and keeps the answer with the pair, so a
    // later layer change needs a fresh proxy. A trigger without a rigidbody against a static
    // collider is dropped; with one on either side the pair is kept.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const auto* a = LinkOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const auto* b = LinkOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || !physics->LayersCollide(a->layer, b->layer)) return false;
        if (a->Dynamic() || b->Dynamic()) return true;
        return (a->Trigger() || b->Trigger()) && (a->rigidbody || b->rigidbody);
    }
};

struct Physics3D::Bullet
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Points at the four members above, so it must stay declared after them: it is built after
    // them and destroyed before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
};

struct Physics3D::Hooks
    : BehaviourContactHooks<Collider, Rigidbody, &Behaviour::OnTriggerEnter,
                            &Behaviour::OnTriggerExit, &Behaviour::OnCollisionEnter,
                            &Behaviour::OnCollisionExit>
{};

// ============================================================================
// The module
// ============================================================================

Physics3D::Physics3D(const Physics3DDef& def) : def_(def), bullet_(std::make_unique<Bullet>())
{
    bullet_->filter.physics = this;
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
    bullet_->world.setGravity(ToBt(def.gravity));
    // Static colliders moved by their transforms update their own boxes (see SyncBody).
    bullet_->world.setForceUpdateAllAabbs(false);
    bodies_.reserve(256);
    movers_.reserve(16);
    colliders_.Reserve(256, 64);
    contacts_.Reserve(64);
    g_physics3D = this;
}

Physics3D::~Physics3D()
{
    // Bodies still listed belong to components that outlive us; take them out of the world.
    for (BodyLink3D* link : bodies_) {
        bullet_->world.removeRigidBody(link->body.get());
        // Marks the link as out of the world, so a RemoveBody coming later does nothing.
        link->index = -1;
    }
    bodies_.clear();
    // A newer module may have taken the global over, in which case it stays.
    if (g_physics3D == this) g_physics3D = nullptr;
}

Physics3D* Physics3D::Instance()
{
    return g_physics3D;
}

btDiscreteDynamicsWorld& Physics3D::World()
{
    return bullet_->world;
}

bool Physics3D::LayersCollide(int a, int b) const
{
    return nr::LayersCollide(def_.collisionMasks, a, b);
}

void Physics3D::FixedStep(Engine&, float dt)
{
    Simulate(dt);
}

void Physics3D::Simulate(float dt)
{
    if (dt <= 0) return;
    RefreshColliders();
    ApplyChangedSettings();
    FindMovers(dt);
    SyncReaching(movers_);
    bullet_->world.stepSimulation(dt, 0);
    PullTransforms();
    CollectContacts();
    Hooks hooks;
    contacts_.Deliver(hooks);
}

void Physics3D::SceneUnloaded(Engine&)
{
    contacts_.Clear();
    colliders_.ClearDirty();
}

// ---- Bodies in and out of the world

void Physics3D::AddBody(BodyLink3D& link)
{
    // A second add is ignored; ApplySettings, Attach and the refiltering below rely on AddBody and
    // RemoveBody tolerating repeats.
    if (link.InWorld() || !link.body) return;
    link.index = static_cast<int>(bodies_.size());
    bodies_.push_back(&link);
    // Group and mask let everything through, since Filter decides.
    bullet_->world.addRigidBody(link.body.get(), -1, -1);
    // The disable flag just stops the world from writing gravity; an acceleration set earlier
    // would stay in the body.
    if (link.Dynamic() && link.rigidbody && !link.rigidbody->useGravity)
        link.body->setGravity(btVector3(0, 0, 0));
}

void Physics3D::RemoveBody(BodyLink3D& link)
{
    if (!link.InWorld()) return;
    bullet_->world.removeRigidBody(link.body.get());
    // Fills the hole with the last link, so removal takes constant time but reorders the list:
    // taking B out of A, B, C, D leaves A, D, C. When the link is itself the last, the -1 has to
    // be written after the swap.
    BodyLink3D* last = bodies_.back();
    bodies_[link.index] = last;
    last->index = link.index;
    bodies_.pop_back();
    link.index = -1;
}

// ---- Colliders waiting for shapes, and colliders whose scale or layer changed

void Physics3D::MarkDirty(Collider& c)
{
    colliders_.MarkDirty(c);
}

void Physics3D::AddLive(Collider& c)
{
    colliders_.AddLive(c);
}

void Physics3D::ForgetCollider(Collider& c)
{
    colliders_.Forget(c);
}

void Physics3D::BuildPending()
{
    // Detach comes first because Attach returns at once for a collider that is still linked.
    colliders_.RebuildDirty([](Collider& c) {
        c.Detach();
        c.Attach();
    });
}

void Physics3D::RefreshColliders()
{
    // Builds newly enabled colliders first so the loop sees their current scale and link; the
    // second call builds those the loop has marked.
    BuildPending();
    for (Collider* c : colliders_.Live()) {
        if (c->transform().LossyScale() != c->builtScale_) {
            MarkDirty(*c);
            continue;
        }
        BodyLink3D* link = c->link_;
        if (!link) continue;
        // Taken from the link's object, so colliders in a compound are filtered by the rigidbody's
        // layer, not their own. They share the link, and the first one to notice a change updates
        // it for the rest.
        const int layer = link->transform->GetGameObject().layer;
        if (layer == link->layer) continue;
        // Bullet keeps filtered pairs per proxy: a fresh proxy is the clean way to refilter.
        link->layer = layer;
        RemoveBody(*link);
        AddBody(*link);
    }
    BuildPending();
}

// ---- Transforms into bodies, bodies into transforms

void Physics3D::SyncBody(BodyLink3D& link)
{
    if (!link.body) return;
    const Transform& t = *link.transform;
    // An unchanged stamp is an unchanged world pose: nothing to compare.
    if (t.WorldStamp() == link.syncedStamp) return;
    link.syncedStamp = t.WorldStamp();
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    // The stamp can change while the pose does not; returning here spares a dynamic body a
    // needless teleport.
    if (p == link.lastPosition && q == link.lastRotation) return;
    link.lastPosition = p;
    link.lastRotation = q;
    btTransform xf(ToBt(q), ToBt(p));
    // Lone colliders have their body at the collider's centre, not at the object's origin.
    if (link.own) xf = xf * btTransform(btQuaternion::getIdentity(), ToBt(link.offset));
    btRigidBody& body = *link.body;
    body.setWorldTransform(xf);
    if (link.Dynamic()) {
        // A teleport: no sweep from the old pose.
        body.setInterpolationWorldTransform(xf);
        body.activate(true);
    }
    // Kinematic bodies keep their previous pose as the step's start, so Bullet derives the
    // velocity of the move and pushes what is in the way. Static ones update their box here.
    if (!link.rigidbody) bullet_->world.updateSingleAabb(&body);
}

void Physics3D::ApplyChangedSettings()
{
    // By index: a changed setting re-adds its body, which reorders the list.
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (Rigidbody* rb = bodies_[i]->rigidbody; rb && !bodies_[i]->own)
            rb->ApplyChangedSettings();
}

void Physics3D::PushTransforms()
{
    ApplyChangedSettings();
    for (BodyLink3D* link : bodies_)
        SyncBody(*link);
}

namespace {
ReachArea AreaOf(const btVector3& lo, const btVector3& hi)
{
    return {FromBt(lo), FromBt(hi)};
}

// The angle of the turn from one rotation to another (radians, 0 to pi).
float TurnBetween(const Quat& from, const Quat& to)
{
    const float cosHalf = std::min(std::abs(glm::dot(from, to)), 1.0f);
    return 2 * std::acos(cosHalf);
}
}  // namespace

// Where the bodies that hear about touches (those of rigidbodies, triggers riding on one
// included) may be during the coming step: their boxes at their poses now, grown by their
// travel.
void Physics3D::FindMovers(float dt)
{
    movers_.clear();
    for (BodyLink3D* link : bodies_) {
        if (!link->rigidbody) continue;
        SyncBody(*link);
        btVector3 lo, hi;
        link->body->getAabb(lo, hi);
        const float travel = link->body->getLinearVelocity().length() * dt + kMoverMargin;
        ReachArea box = AreaOf(lo, hi);
        box.lo -= Vec3(travel);
        box.hi += Vec3(travel);
        movers_.push_back(box);
    }
}

void Physics3D::SyncReaching(std::span<const ReachArea> areas)
{
    for (BodyLink3D* link : bodies_) {
        if (!link->body) continue;
        if (link->rigidbody) {
            SyncBody(*link);
            continue;
        }
        const Transform& t = *link->transform;
        if (t.WorldStamp() == link->syncedStamp) continue;
        const btBroadphaseProxy* proxy = link->body->getBroadphaseHandle();
        if (!proxy) continue;
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        const ReachArea box = AreaOf(proxy->m_aabbMin, proxy->m_aabbMax);
        const float move = glm::length(p - link->lastPosition);
        const float turn = q == link->lastRotation ? 0 : TurnBetween(link->lastRotation, q);
        if (MayReach(box, ReachGrowth(box, link->lastPosition, move, turn), areas)) SyncBody(*link);
    }
}

void Physics3D::PullTransforms()
{
    for (BodyLink3D* link : bodies_) {
        // Kinematic and static bodies follow their transforms, so nothing is read back from them.
        if (!link->Dynamic()) continue;
        const btTransform& xf = link->body->getWorldTransform();
        Transform& t = *link->transform;
        t.SetPosition(FromBt(xf.getOrigin()));
        t.SetRotation(FromBt(xf.getRotation()));
        // Read back from the transform instead of copied from Bullet, as the trip through a parent
        // may round the values. With the stamp saved as well, the next SyncBody does not mistake
        // this write for a move by the game.
        link->lastPosition = t.Position();
        link->lastRotation = t.Rotation();
        link->syncedStamp = t.WorldStamp();
    }
}

// ---- Contacts: the touching pairs of this step against the last

static Collider* ChildCollider(const Physics3D::BodyLink3D& link, int index)
{
    if (link.children.empty()) return nullptr;
    // Bullet gives -1 when the body uses its shape without the compound; the first child is then
    // the right one.
    if (index < 0 || index >= static_cast<int>(link.children.size())) return link.children[0];
    return link.children[static_cast<size_t>(index)];
}

void Physics3D::CollectContacts()
{
    contacts_.ClearTouching();
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btManifoldPoint* touching = nullptr;
        // Bullet also keeps manifolds for pairs that are merely near. Distances are negative when
        // overlapping, so -0.01 and 0.004 count as touching and 0.01 does not.
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            if (m->getContactPoint(k).getDistance() <= kTouching) touching = &m->getContactPoint(k);
        if (!touching) continue;
        const BodyLink3D* la = LinkOf(m->getBody0());
        const BodyLink3D* lb = LinkOf(m->getBody1());
        if (!la || !lb) continue;
        Collider* a = ChildCollider(*la, touching->m_index0);
        Collider* b = ChildCollider(*lb, touching->m_index1);
        if (!a || !b) continue;
        const bool trigger = a->isTrigger || b->isTrigger;
        Collision info;
        // Trigger pairs carry no contact data; info keeps its defaults.
        if (!trigger) {
            info.point = FromBt(touching->getPositionWorldOnA());
            info.normal = FromBt(touching->m_normalWorldOnB);  // from b towards a
            // Bullet wants the point as an offset from the centre of mass, so that spin adds to
            // the velocity at the contact.
            const btVector3 va = la->body->getVelocityInLocalPoint(
                touching->getPositionWorldOnA() - la->body->getCenterOfMassPosition());
            const btVector3 vb = lb->body->getVelocityInLocalPoint(
                touching->getPositionWorldOnB() - lb->body->getCenterOfMassPosition());
            // The motion of b as seen from a: if a falls at (0, -3, 0) onto a still b, this is (0,
            // 3, 0).
            info.relativeVelocity = FromBt(vb - va);
        }
        contacts_.Touch(*a, *b, trigger, info);
    }
}

// ---- Queries

void Physics3D::SyncTransforms()
{
    Physics3D* self = Instance();
    if (!self) return;
    self->BuildPending();
    self->PushTransforms();
}

namespace {
struct NearestRay : public btCollisionWorld::RayResultCallback
{
    LayerMask mask;
    bool hitTriggers = true;
    btVector3 from, to;
    btVector3 normal{0, 0, 0};
    int child = -1;

    // Replaces Bullet's group and mask test for the ray, which would let everything through.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* link = LinkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!link || !mask.Contains(link->layer)) return false;
        return hitTriggers || !link->Trigger();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // Storing and returning the fraction shortens the ray for the rest of the search, so any
        // later result is nearer and may overwrite this one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound, Bullet puts the child's index in the triangle field.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};
}  // namespace

std::optional<RaycastHit> Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                             LayerMask mask)
{
    Physics3D* self = Instance();
    const float length = glm::length(direction);
    if (!self || length <= 0 || !(maxDistance > 0)) return std::nullopt;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kLongestRay);
    // Only what the ray could meet is put in place first.
    self->BuildPending();
    self->ApplyChangedSettings();
    const Vec3 end = origin + dir * reach;
    const ReachArea area{glm::min(origin, end), glm::max(origin, end)};
    self->SyncReaching(std::span<const ReachArea>(&area, 1));
    NearestRay ray;
    ray.mask = mask;
    ray.hitTriggers = self->def_.queriesHitTriggers;
    ray.from = ToBt(origin);
    ray.to = ToBt(origin + dir * reach);
    self->bullet_->world.rayTest(ray.from, ray.to, ray);
    if (!ray.hasHit()) return std::nullopt;
    const BodyLink3D* link = LinkOf(ray.m_collisionObject);
    RaycastHit hit;
    hit.distance = ray.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(ray.normal));
    hit.collider = ChildCollider(*link, ray.child);
    if (!hit.collider) return std::nullopt;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.gameObject = &hit.collider->gameObject();
    return hit;
}

Vec3 Physics3D::Gravity()
{
    Physics3D* self = Instance();
    return self ? self->def_.gravity : Vec3(0);
}

void Physics3D::SetGravity(Vec3 gravity)
{
    Physics3D* self = Instance();
    if (!self) return;
    self->def_.gravity = gravity;
    self->bullet_->world.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes over sleeping bodies, so the dynamic ones that use gravity
    // are set directly.
    for (BodyLink3D* link : self->bodies_)
        if (link->Dynamic() && link->rigidbody->useGravity) link->body->setGravity(ToBt(gravity));
}

void Physics3D::IgnoreLayerCollision(int a, int b, bool ignore)
{
    Physics3D* self = Instance();
    if (!self || !SetLayersIgnored(self->def_.collisionMasks, a, b, ignore)) return;
    // Re-add every body so existing pairs go through the new filter.
    std::vector<BodyLink3D*> all = self->bodies_;
    for (BodyLink3D* link : all)
        self->RemoveBody(*link);
    for (BodyLink3D* link : all)
        self->AddBody(*link);
}

bool Physics3D::GetIgnoreLayerCollision(int a, int b)
{
    Physics3D* self = Instance();
    return self && IsLayer(a) && IsLayer(b) && !self->LayersCollide(a, b);
}

}  // namespace nr
