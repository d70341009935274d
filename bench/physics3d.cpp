// One fixed step of a runner scene on our 3D layer against the same scene on a bare Bullet
// world built here: one dynamic character on the ground, 150 kinematic obstacles and 100
// trigger coins scrolling past it, moved every frame at 60 fps, physics in 0.02 s steps.
// Reported: microseconds per fixed step, the ratio of ours to bare Bullet (run both, ours
// second), and heap allocations per step in steady state.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include "engine/core/heap_counter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics3d/physics3d.h"

namespace {

// Times a runner scene on the engine's 3D physics and on a plain Bullet world, per fixed step.
// Bullet's allocation hooks are replaced before main, so that its heap use is reported to nr::heap
// too. BareScene places its movers, steps the world, then finds enters and exits by comparing the
// sorted touching pairs with those of the step before. Measure warms a scene up, times it and
// divides by the steps taken; the bare result waits in g_bareMicros for the engine benchmark.
void* BulletAllocate(size_t n)
{
    nr::heap::CountExternal();
    return std::malloc(n);
}
void* BulletAllocateAligned(size_t n, int alignment)
{
    nr::heap::CountExternal();
    const size_t a = static_cast<size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 100
    // bytes at alignment 16 become 112.
    return std::aligned_alloc(a, (n + a - 1) / a * a);
}
// Serves both hooks, since memory from malloc and from aligned_alloc is released with free alike.
void BulletFree(void* p)
{
    std::free(p);
}
// The initialiser is what matters here: it runs before main, so no block a benchmark gets from
// Bullet's default allocator can later reach BulletFree.
const bool g_bulletCounted = [] {
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    btAlignedAllocSetCustomAligned(BulletAllocateAligned, BulletFree);
    return true;
}();

constexpr int kObstacles = 150;
constexpr int kCoins = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 6.0f;
constexpr float kSpan = 60.0f;
constexpr int kGround = 8, kPlayer = 9, kHazards = 10, kPickables = 11;

double g_bareMicros = 0;

// The index picks one of five heights by remainder: the last obstacle, i = 149, is at x = 29.6, y
// = 7.3. One more step of 0.4 would be x = 30, the wrapped place of obstacle 0, so the row has no
// seam.
btVector3 ObstacleAt(int i)
{
    return {-kSpan / 2 + i * (kSpan / kObstacles), 2.5f + (i % 5) * 1.2f, 0};
}
btVector3 CoinAt(int i)
{
    return {-kSpan / 2 + i * (kSpan / kCoins), 0.5f, 0};
}
float Wrap(float x)
{
    return x < -kSpan / 2 ? x + kSpan : x;
}

// ============================================================================
// Ours
// ============================================================================

class Scroller : public nr::Behaviour
{
    NR_COMPONENT(Scroller, nr::Behaviour)
public:
    void Update() override
    {
        nr::Transform& t = transform();
        nr::Vec3 p = t.Position();
        p.x = Wrap(p.x - kSpeed * nr::Time().deltaTime);
        t.SetPosition(p);
    }
};

class CoinCounter : public nr::Behaviour
{
    NR_COMPONENT(CoinCounter, nr::Behaviour)
public:
    int64_t enters = 0;
    void OnTriggerEnter(nr::Component&) override { ++enters; }
};

struct OurScene
{
    nr::Engine engine;
    nr::Physics3D* physics = nullptr;
    CoinCounter* character = nullptr;

    OurScene()
    {
        physics = &engine.AddModule(std::make_unique<nr::Physics3D>());
        nr::Scene& scene = engine.GetScene();
        nr::GameObject& ground = scene.CreateObject("Ground");
        ground.layer = kGround;
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<nr::BoxCollider>().size = {kSpan * 2, 1, 10};

        nr::GameObject& runner = scene.CreateObject("Runner");
        runner.layer = kPlayer;
        runner.transform().SetPosition({0, 0.5f, 0});
        runner.AddComponent<nr::Rigidbody>().freezeRotation = true;
        runner.AddComponent<nr::BoxCollider>().size = {0.8f, 1, 0.8f};
        character = &runner.AddComponent<CoinCounter>();

        for (int i = 0; i < kObstacles; ++i) {
            nr::GameObject& o = scene.CreateObject("Obstacle");
            o.layer = kHazards;
            const btVector3 p = ObstacleAt(i);
            o.transform().SetPosition({p.x(), p.y(), p.z()});
            o.AddComponent<nr::Rigidbody>().isKinematic = true;
            o.AddComponent<nr::BoxCollider>().size = {0.6f, 0.6f, 0.6f};
            o.AddComponent<Scroller>();
        }
        for (int i = 0; i < kCoins; ++i) {
            nr::GameObject& o = scene.CreateObject("Coin");
            o.layer = kPickables;
            const btVector3 p = CoinAt(i);
            o.transform().SetPosition({p.x(), p.y(), p.z()});
            auto& c = o.AddComponent<nr::SphereCollider>();
            c.radius = 0.25f;
            c.isTrigger = true;
            o.AddComponent<Scroller>();
        }
    }
};

// ============================================================================
// Bare Bullet: the same bodies; touching pairs compared step to step by hand
// ============================================================================

struct BareScene
{
    // The world is constructed from pointers to these four objects, so they have to be declared
    // before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> movers;
    std::vector<btVector3> positions;
    using Pair = std::pair<const void*, const void*>;
    // Pairs of body addresses, smaller address first. After a step previous holds that step's
    // pairs in sorted order, which the binary searches rely on; it starts empty, so the first
    // touches all count as enters.
    std::vector<Pair> touching, previous;
    int64_t enters = 0, exits = 0;
    float accumulator = 0;

    btRigidBody* Add(btCollisionShape* shape, const btVector3& p, float mass, int flags)
    {
        btVector3 inertia(0, 0, 0);
        // Zero mass makes a body static in Bullet and its inertia stays zero; only the runner,
        // with mass 1, needs the calculation.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(p);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        // The new flags are added to the static flag that zero mass has already set. This comes
        // before addRigidBody, which picks the collision filter from the flags: static and
        // kinematic bodies are not paired with each other, so every pair includes the runner.
        b->setCollisionFlags(b->getCollisionFlags() | flags);
        world.addRigidBody(b);
        // Has to follow addRigidBody, which puts static bodies to sleep. The runner must stay
        // awake, because Bullet skips a pair when both of its bodies are inactive and the coins
        // are left sleeping.
        b->forceActivationState(DISABLE_DEACTIVATION);
        return b;
    }

    BareScene()
    {
        // Bullet then refreshes the bounds of active bodies only, which spares the ground and the
        // coins; Frame updates the coins' bounds itself.
        world.setForceUpdateAllAabbs(false);
        touching.reserve(256);
        previous.reserve(256);
        // btBoxShape takes half extents, so this matches the 120 by 1 by 10 ground of OurScene.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(kSpan, 0.5f, 5)));
        btRigidBody* ground = Add(shapes.back().get(), btVector3(0, -0.5f, 0), 0, 0);
        ground->forceActivationState(ISLAND_SLEEPING);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.4f, 0.5f, 0.4f)));
        btRigidBody* runner = Add(shapes.back().get(), btVector3(0, 0.5f, 0), 1, 0);
        runner->setAngularFactor(0);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
        // All obstacles share the shape added last, so nothing may be added to shapes inside this
        // loop; the coin loop relies on the same.
        for (int i = 0; i < kObstacles; ++i) {
            movers.push_back(
                Add(shapes.back().get(), ObstacleAt(i), 0, btCollisionObject::CF_KINEMATIC_OBJECT));
            positions.push_back(ObstacleAt(i));
        }
        shapes.push_back(std::make_unique<btSphereShape>(0.25f));
        for (int i = 0; i < kCoins; ++i) {
            movers.push_back(
                Add(shapes.back().get(), CoinAt(i), 0, btCollisionObject::CF_NO_CONTACT_RESPONSE));
            movers.back()->forceActivationState(ISLAND_SLEEPING);
            positions.push_back(CoinAt(i));
        }
    }

    void Frame()
    {
        for (btVector3& p : positions)
            p.setX(Wrap(p.x() - kSpeed * kFrame));
        accumulator += kFrame;
        while (accumulator + 1e-6f >= kStep) {
            accumulator -= kStep;
            for (size_t i = 0; i < movers.size(); ++i) {
                btTransform xf(btQuaternion::getIdentity(), positions[i]);
                movers[i]->setWorldTransform(xf);
                // The coins sleep, so the step would leave their bounds at the old place and the
                // broadphase would miss them. The kinematic obstacles are active and get theirs
                // refreshed inside stepSimulation.
                if (!movers[i]->isKinematicObject()) world.updateSingleAabb(movers[i]);
            }
            // Zero substeps makes Bullet advance once by exactly kStep, without its own clock that
            // would cut time into 1/60 s pieces.
            world.stepSimulation(kStep, 0);
            touching.clear();
            for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
                btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
                // A manifold can exist with no points, or hold points that are still slightly
                // apart, so one point within 0.005 is required. The break after it keeps a
                // manifold from adding its pair twice.
                for (int k = 0; k < m->getNumContacts(); ++k)
                    if (m->getContactPoint(k).getDistance() <= 0.005f) {
                        touching.emplace_back(std::min<const void*>(m->getBody0(), m->getBody1()),
                                              std::max<const void*>(m->getBody0(), m->getBody1()));
                        break;
                    }
            }
            std::sort(touching.begin(), touching.end());
            // A pair only in the new list has entered and one only in the old list has left: from
            // {A, B} to {B, C}, C counts as an enter and A as an exit.
            for (const Pair& p : touching)
                if (!std::binary_search(previous.begin(), previous.end(), p)) ++enters;
            for (const Pair& p : previous)
                if (!std::binary_search(touching.begin(), touching.end(), p)) ++exits;
            // Swapping keeps the capacity of both buffers, so steady steps need no allocation
            // here.
            std::swap(touching, previous);
        }
    }
};

// ============================================================================
// Benchmarks
// ============================================================================

template <class Scene, class FrameFn, class StepsFn>
void Measure(benchmark::State& state, Scene& scene, FrameFn frame, StepsFn steps, double* micros)
{
    for (int i = 0; i < 120; ++i)
        frame(scene);
    const int64_t steps0 = steps(scene);
    const int64_t alloc0 = nr::heap::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame(scene);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time covers whole frames, moving the objects included, yet is divided by steps: 600
    // frames are spread over about 500 steps.
    const double n = static_cast<double>(std::max<int64_t>(steps(scene) - steps0, 1));
    *micros = seconds * 1e6 / n;
    state.counters["us_per_step"] = *micros;
    state.counters["allocs_per_step"] = static_cast<double>(nr::heap::Allocations() - alloc0) / n;
}

void BM_BareBullet(benchmark::State& state)
{
    auto scene = std::make_unique<BareScene>();
    int64_t steps = 0;
    Measure(
        state, *scene,
        [&](BareScene& s) {
            const float before = s.accumulator;
            s.Frame();
            steps += static_cast<int64_t>((before + kFrame + 1e-6f) / kStep);
        },
        [&](BareScene&) { return steps; }, &g_bareMicros);
    // Counts every touching pair since the scene was built, the runner on the ground and the
    // warm-up included, so it is not a pure coin count.
    state.counters["enters"] = static_cast<double>(scene->enters);
}
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OurPhysics3D(benchmark::State& state)
{
    auto scene = std::make_unique<OurScene>();
    double micros = 0;
    Measure(
        state, *scene, [](OurScene& s) { s.engine.Frame(kFrame); },
        [](OurScene& s) { return static_cast<int64_t>(s.engine.Time().fixedTime / kStep + 0.5); },
        &micros);
    state.counters["coin_enters"] = static_cast<double>(scene->character->enters);
    state.counters["contact_pairs"] = static_cast<double>(scene->physics->ContactPairCount());
    // Left out when the bare benchmark was filtered away and there is nothing to divide by.
    if (g_bareMicros > 0) state.counters["ratio_to_bare"] = micros / g_bareMicros;
}
BENCHMARK(BM_OurPhysics3D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
