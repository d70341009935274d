/*
 * Builds Box2D fixtures for 2D colliders and works out their world bounds and point tests.
 * Enabling or changing a collider only queues it; Physics2D::BuildPending later runs
 * DestroyFixtures and then CreateFixtures, in that order, at a step or a query. CreateFixtures
 * picks the body, the rigidbody's or one owned by the collider, and hands a ShapeBuilder to the
 * shape's BuildShapes, which maps its points into the body's frame. While body_ is set the
 * collider counts as built. Bounds come from the fields and the transform, without the fixtures.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/shape_scratch.h"

namespace nr {

namespace {
// Radians about z, read from where the rotation sends the x axis: a quarter turn sends it to (0,
// 1, 0), and atan2(1, 0) is pi/2.
float AngleOf(const Quat& q)
{
    const Vec3 right = q * Vec3(1, 0, 0);
    return std::atan2(right.y, right.x);
}
float Cross(Vec2 a, Vec2 b)
{
    return a.x * b.y - a.y * b.x;
}
// Positive for counter-clockwise points. The unit square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1
// + 0 = 2, halved to 1; the same corners in reverse give -1.
float SignedArea(const std::vector<Vec2>& p)
{
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i)
        area += Cross(p[i], p[(i + 1) % p.size()]);
    return area * 0.5f;
}
}  // namespace

// Puts the shapes of one collider on its body: points given in the collider's own space
// (offset not yet applied) go through the object's world transform into the body's frame, so
// scale, rotation and a parent body all come out right with one mapping.
struct Collider2D::ShapeBuilder
{
    Collider2D& collider;
    b2Body& body;
    Mat4 toWorld;
    b2Transform bodyXf;
    float radiusScale;
    Physics2D::ShapeScratch& scratch;

    // Needs bodyXf to match the body's pose when the fixtures are made. With offset (1, 0), scale
    // 2 and both object and body at (10, 0) unrotated, local (0, 0) becomes (12, 0) in the world
    // and (2, 0) on the body.
    b2Vec2 Map(Vec2 local) const
    {
        const Vec4 w = toWorld * Vec4(local + collider.offset, 0, 1);
        return b2MulT(bodyXf, b2Vec2(w.x, w.y));
    }

    void Add(const b2Shape& shape)
    {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = collider.friction;
        def.restitution = collider.bounciness;
        def.isSensor = collider.isTrigger;
        // The contact listener and the queries cast this pointer back to the collider, so a
        // fixture must not outlive it.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
        body.CreateFixture(&def);
        ++collider.fixtureCount_;
    }

    // A convex polygon of at most 8 points, already in body space; degenerate ones are skipped.
    void AddConvex(const b2Vec2* points, int count, float extraRadius)
    {
        // This is twice the area, so the limit below stands for 5e-6 square units. The sign is
        // ignored because a mirroring scale turns the winding round in Map.
        float area = 0;
        for (int i = 0; i < count; ++i)
            area += b2Cross(points[i], points[(i + 1) % count]);
        // Box2D swaps a degenerate polygon for a 2 x 2 box; never hand it one.
        if (std::abs(area) < 1e-5f) return;
        // Set merges corners that nearly coincide, so a polygon with enough area can still run
        // short of three. Each corner counts only if no earlier one lies within b2_linearSlop.
        int distinct = 0;
        for (int i = 0; i < count; ++i) {
            bool unique = true;
            for (int k = 0; k < i; ++k)
                if (b2DistanceSquared(points[i], points[k]) < b2_linearSlop * b2_linearSlop)
                    unique = false;
            distinct += unique ? 1 : 0;
        }
        if (distinct < 3) return;
        b2PolygonShape shape;
        shape.Set(points, count);
        // Added on top of the skin Box2D already gives polygons; it rounds the corners outwards.
        shape.m_radius += extraRadius;
        Add(shape);
    }

    // Any simple polygon in collider space: one fixture when Box2D can take it whole,
    // triangles by ear clipping otherwise.
    void AddPolygon(const std::vector<Vec2>& points)
    {
        if (points.size() < 3) return;
        std::vector<Vec2>& local = scratch.polygon;
        // Worked on as a copy, so the reversal below never reorders the collider's own points.
        local.assign(points.begin(), points.end());
        // Both the convexity test and the ear test read a positive cross product as a convex
        // corner, which holds only for counter-clockwise order.
        if (SignedArea(local) < 0) std::reverse(local.begin(), local.end());
        const size_t n = local.size();
        bool convex = true;
        for (size_t i = 0; i < n && convex; ++i)
            convex =
                Cross(local[(i + 1) % n] - local[i], local[(i + 2) % n] - local[(i + 1) % n]) >= 0;
        if (convex && n <= b2_maxPolygonVertices) {
            b2Vec2 pts[b2_maxPolygonVertices];
            for (size_t i = 0; i < n; ++i)
                pts[i] = Map(local[i]);
            AddConvex(pts, static_cast<int>(n), 0);
            return;
        }
        std::vector<size_t>& idx = scratch.corners;
        idx.resize(n);
        for (size_t i = 0; i < n; ++i)
            idx[i] = i;
        auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
            return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
        };
        // A pass either clips one corner or leaves the loop: six corners take three passes, and
        // the three left over make the last triangle.
        size_t guard = 0;
        while (idx.size() > 3 && guard++ < n * n) {
            bool clipped = false;
            for (size_t i = 0; i < idx.size(); ++i) {
                const size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                             ic = idx[(i + 1) % idx.size()];
                const Vec2 a = local[ia], b = local[ib], c = local[ic];
                if (Cross(b - a, c - b) <= 0) continue;  // reflex corner
                bool ear = true;
                // A corner lying on the triangle's edge blocks the ear too, since inside counts
                // the border.
                for (size_t k : idx)
                    if (k != ia && k != ib && k != ic && inside(local[k], a, b, c)) ear = false;
                if (!ear) continue;
                const b2Vec2 tri[3] = {Map(a), Map(b), Map(c)};
                AddConvex(tri, 3, 0);
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (!clipped) break;  // not a simple polygon; keep what was clipped
        }
        if (idx.size() == 3) {
            const b2Vec2 tri[3] = {Map(local[idx[0]]), Map(local[idx[1]]), Map(local[idx[2]])};
            AddConvex(tri, 3, 0);
        }
    }
};

// ============================================================================
// Collider2D
// ============================================================================

uint64_t Collider2D::NextSerial()
{
    // Starts at 1 and rises by one per call. Queries settle ties by the lower serial, so their
    // answer does not hang on broad-phase order.
    static uint64_t next = 0;
    return ++next;
}

void Collider2D::OnEnable()
{
    Physics2D* physics = Physics2D::Instance();
    if (!physics) return;
    layer_ = gameObject().layer;
    physics->AddLive(*this);
    physics->MarkDirty(*this);
}

void Collider2D::OnDisable()
{
    Physics2D* physics = Physics2D::Instance();
    if (physics) physics->ForgetCollider(*this);
    DestroyFixtures();
}

// Takes effect at the next BuildPending. A disabled collider is left alone, as OnEnable queues it
// anyway.
void Collider2D::Rebuild()
{
    Physics2D* physics = Physics2D::Instance();
    if (physics && IsActiveAndEnabled()) physics->MarkDirty(*this);
}

void Collider2D::CreateFixtures()
{
    Physics2D* physics = Physics2D::Instance();
    if (!physics || body_) return;
    Rigidbody2D* rb = gameObject().GetComponentInParent<Rigidbody2D>();
    if (rb && rb->Body()) {
        body_ = &rb->Link();
        // Map measures from the body's pose, so the body must first stand where its transform
        // says. A body still at x = 0 under a transform at x = 5 would have its shapes built 5
        // units off, and they would keep that error.
        physics->SyncBody(*rb->Body());
    } else {
        const Vec3 p = transform().Position();
        const float angle = AngleOf(transform().Rotation());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = angle;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&ownBody_);
        ownBody_.body = physics->World().CreateBody(&def);
        ownBody_.transform = &transform();
        ownBody_.rigidbody = nullptr;
        // Recording the starting pose makes the first SyncBody see no move. Otherwise it would set
        // the body's transform and turn a static body kinematic.
        ownBody_.lastPosition = {p.x, p.y};
        ownBody_.lastAngle = angle;
        body_ = &ownBody_;
    }
    const Vec3 scale = transform().LossyScale();
    // Radii take the larger of the two scales, so a circle stays a circle: scale (2, -3) gives 3.
    ShapeBuilder builder{*this,
                         *body_->body,
                         transform().LocalToWorld(),
                         body_->body->GetTransform(),
                         std::max(std::abs(scale.x), std::abs(scale.y)),
                         physics->Scratch()};
    layer_ = gameObject().layer;
    BuildShapes(builder);
    // RefreshColliders compares this with the current scale before each step and queues a rebuild
    // when they differ.
    builtScale_ = scale;
    // Box2D recomputes the mass as fixtures with density are added, so the body's mass is applied
    // after the last one.
    if (body_->rigidbody) body_->rigidbody->ApplyMass();
}

void Collider2D::DestroyFixtures()
{
    if (!body_) return;
    Physics2D* physics = Physics2D::Instance();
    if (!physics) {  // the world went first and took its bodies with it
        fixtureCount_ = 0;
        ownBody_.body = nullptr;
        body_ = nullptr;
        return;
    }
    if (body_ == &ownBody_) {
        // Destroying the body takes its fixtures with it.
        fixtureCount_ = 0;
        physics->World().DestroyBody(ownBody_.body);
        ownBody_.body = nullptr;
        body_ = nullptr;
        return;
    }
    b2Body& body = *body_->body;
    // Box2D calls EndContact for touching contacts in here, and the listener reads the collider
    // through the fixture, so the collider must still be alive.
    ForEachFixture([&body](b2Fixture* f) { body.DestroyFixture(f); });
    fixtureCount_ = 0;
    if (body_->rigidbody) body_->rigidbody->ApplyMass();
    body_ = nullptr;
}

// The bounds as drawn: Box2D's skin around polygons and edges is left out, a box's edge radius
// is counted.
struct Collider2D::ShapeBox
{
    Mat4 toWorld;
    float radiusScale;
    // Starts inside out: the first point sets both corners, and a box that got no point is still
    // recognisable by Empty.
    Vec2 lo{std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest()};

    // The radius is in world units, already scaled, since it is added after the mapping.
    void AddPoint(Vec2 local, Vec2 offset, float radius = 0)
    {
        const Vec4 w = toWorld * Vec4(local + offset, 0, 1);
        lo = glm::min(lo, Vec2(w.x - radius, w.y - radius));
        hi = glm::max(hi, Vec2(w.x + radius, w.y + radius));
    }
    bool Empty() const { return lo.x > hi.x; }
};

// Flat in z. A disabled collider, or one whose shape adds no point, gives a zero-size box at the
// object's position.
Box Collider2D::WorldBounds() const
{
    const Transform& t = transform();
    const Vec3 position = t.Position();
    if (!IsActiveAndEnabled()) return Box{position, Vec3(0)};
    const Vec3 scale = glm::abs(t.LossyScale());
    ShapeBox box{t.LocalToWorld(), std::max(scale.x, scale.y)};
    AddShapeBounds(box);
    if (box.Empty()) return Box{position, Vec3(0)};
    return Box::FromMinMax({box.lo.x, box.lo.y, position.z}, {box.hi.x, box.hi.y, position.z});
}

bool Collider2D::AddShapeKey(ShapeKey& key) const
{
    key.Add(offset);
    AddShapeFields(key);
    return true;
}

// Builds a pending collider and syncs its body first, so the answer fits the current transform.
// Triggers count whatever queriesHitTriggers says; an edge collider never contains a point,
// because Box2D chains have no inside.
bool Collider2D::OverlapPoint(Vec2 point) const
{
    if (Physics2D* physics = Physics2D::Instance(); physics && setSlot_.dirty)
        physics->BuildPending();
    if (!HasFixtures()) return false;
    Physics2D::Instance()->SyncBody(*body_->body);
    bool inside = false;
    ForEachFixture(
        [&](const b2Fixture* f) { inside = inside || f->TestPoint(b2Vec2(point.x, point.y)); });
    return inside;
}

// ============================================================================
// Shapes
// ============================================================================

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f)
{
    f.Add("size", &BoxCollider2D::size);
    f.Add("edgeRadius", &BoxCollider2D::edgeRadius);
}

void BoxCollider2D::BuildShapes(ShapeBuilder& b) const
{
    const Vec2 h = size * 0.5f;
    const b2Vec2 corners[4] = {b.Map({-h.x, -h.y}), b.Map({h.x, -h.y}), b.Map({h.x, h.y}),
                               b.Map({-h.x, h.y})};
    b.AddConvex(corners, 4, edgeRadius * b.radiusScale);
}

void BoxCollider2D::AddShapeBounds(ShapeBox& box) const
{
    const Vec2 h = size * 0.5f;
    const float r = edgeRadius * box.radiusScale;
    // All four corners are needed, as a turned box reaches further: a unit square at 45 degrees
    // spans about 1.41.
    for (const Vec2 corner : {Vec2(-h.x, -h.y), Vec2(h.x, -h.y), Vec2(h.x, h.y), Vec2(-h.x, h.y)})
        box.AddPoint(corner, offset, r);
}

void BoxCollider2D::AddShapeFields(ShapeKey& key) const
{
    key.Add(size);
    key.Add(edgeRadius);
}

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f)
{
    f.Add("radius", &CircleCollider2D::radius);
}

void CircleCollider2D::BuildShapes(ShapeBuilder& b) const
{
    const float r = radius * b.radiusScale;
    // A zero radius or scale makes no fixture; AddShapeBounds leaves the circle out by the same
    // test.
    if (r <= 0) return;
    b2CircleShape shape;
    shape.m_p = b.Map({0, 0});
    shape.m_radius = r;
    b.Add(shape);
}

void CircleCollider2D::AddShapeBounds(ShapeBox& box) const
{
    const float r = radius * box.radiusScale;
    if (r > 0) box.AddPoint({0, 0}, offset, r);
}

void CircleCollider2D::AddShapeFields(ShapeKey& key) const
{
    key.Add(radius);
}

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& f)
{
    f.Add("points", &PolygonCollider2D::points);
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& b) const
{
    b.AddPolygon(points);
}

void PolygonCollider2D::AddShapeBounds(ShapeBox& box) const
{
    if (points.size() < 3) return;
    for (const Vec2& p : points)
        box.AddPoint(p, offset);
}

void PolygonCollider2D::AddShapeFields(ShapeKey& key) const
{
    key.AddAll(std::span<const Vec2>(points));
}

void EdgeCollider2D::Describe(Fields<EdgeCollider2D>& f)
{
    f.Add("points", &EdgeCollider2D::points);
    f.Add("curveSamples", &EdgeCollider2D::curveSamples);
    f.Add("oneWay", &EdgeCollider2D::oneWay);
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& b) const
{
    // Box2D's chains are solid from one side only and glide over the joints; a second chain
    // running the other way makes the line solid from both sides without the snags that
    // separate segments give at every joint.
    std::vector<b2Vec2>& line = b.scratch.line;
    line.clear();
    std::vector<Vec2>& curve = b.scratch.curve;
    curve.clear();
    if (curveSamples > 0)
        SampleSmoothLine(points, curveSamples, curve);
    else
        curve.assign(points.begin(), points.end());
    for (const Vec2& p : curve) {
        const b2Vec2 v = b.Map(p);
        // CreateChain refuses neighbours within b2_linearSlop, so this keeps twice that distance.
        // Measuring from the last point kept, not the last one sampled, lets closely spaced
        // samples still advance.
        if (!line.empty() && b2DistanceSquared(line.back(), v) <= 4 * b2_linearSlop * b2_linearSlop)
            continue;
        line.push_back(v);
    }
    if (line.size() < 2) return;
    // A chain is solid on the right of its direction: run backwards, from above.
    if (oneWay) std::reverse(line.begin(), line.end());
    // A one-way line skips pass 0 and makes a single chain. Points (0,0), (4,0) were reversed to
    // run towards -x, whose right-hand side is up.
    for (int pass = oneWay ? 1 : 0; pass < 2; ++pass) {
        const size_t n = line.size();
        // The neighbours beyond both ends continue the end segments straight: a line from (0,0) to
        // (1,0) gets (-1,0) before it and (2,0) after it.
        const b2Vec2 prev = line[0] + (line[0] - line[1]);
        const b2Vec2 next = line[n - 1] + (line[n - 1] - line[n - 2]);
        b2ChainShape chain;
        chain.CreateChain(line.data(), static_cast<int32>(n), prev, next);
        b.Add(chain);
        // Chain and fixture hold their own copies of the points, so the shared buffer can be
        // turned round for the second pass.
        std::reverse(line.begin(), line.end());
    }
}

void EdgeCollider2D::AddShapeBounds(ShapeBox& box) const
{
    // Fewer than two points make no chain, so they add nothing to the bounds either.
    if (points.size() < 2) return;
    for (const Vec2& p : points)
        box.AddPoint(p, offset);
}

void EdgeCollider2D::AddShapeFields(ShapeKey& key) const
{
    key.AddAll(std::span<const Vec2>(points));
    key.Add(curveSamples);
}

}  // namespace nr
