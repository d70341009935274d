// One fixed step of a runner scene on our 2D layer against the same scene on a bare Box2D
// world built here: one dynamic character on the ground, 150 kinematic obstacles and 100
// trigger coins scrolling past it, moved every frame at 60 fps, physics in 0.02 s steps.
// Reported: microseconds per fixed step, the ratio of ours to bare Box2D (run both, ours
// second), and heap allocations per step in steady state.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include "engine/core/heap_counter.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"

namespace {

// Builds one scrolling scene twice, from engine objects in OurScene and directly on a b2World in
// BareScene, and times both. Measure drives either scene through two callables, one that plays a
// frame and one that returns the fixed steps taken so far, and divides the elapsed time by the
// steps. BareScene runs its own accumulator loop and queues contact events to count after each
// step. The bare result stays in g_bareMicros, which the engine benchmark reads afterwards for its
// ratio.
constexpr int kObstacles = 150;
constexpr int kCoins = 100;
constexpr float kFrame = 1.0f / 60.0f;
// The engine has to use the same fixed step, because BM_OurPhysics2D divides fixedTime by this
// value to count steps. A frame is shorter than a step: six frames make five steps.
constexpr float kStep = 0.02f;
constexpr float kSpeed = 6.0f;  // scroll speed, units per second
constexpr float kSpan = 60.0f;  // content wraps round over this width
constexpr int kGround = 8, kPlayer = 9, kHazards = 10, kPickables = 11;

// Stays zero until BM_BareBox2D has run; while it is zero no ratio is reported.
double g_bareMicros = 0;

struct Placement
{
    float x, y;
};
// Obstacles stand 0.4 apart in five repeating rows: i = 7 gives x = -27.2, y = 4.9. The lowest
// row's underside is at 2.2 and the runner's top at 1, so they pass overhead without blocking it.
Placement ObstacleAt(int i)
{
    return {-kSpan / 2 + i * (kSpan / kObstacles), 2.5f + (i % 5) * 1.2f};
}
Placement CoinAt(int i)
{
    return {-kSpan / 2 + i * (kSpan / kCoins), 0.5f};
}
float Wrap(float x)
{
    return x < -kSpan / 2 ? x + kSpan : x;
}

// ============================================================================
// Ours: components on scene objects, moved by a behaviour through their transforms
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
    int64_t enters = 0, exits = 0;
    void OnTriggerEnter2D(nr::Component&) override { ++enters; }
    void OnTriggerExit2D(nr::Component&) override { ++exits; }
};

struct OurScene
{
    nr::Engine engine;
    nr::Physics2D* physics = nullptr;
    CoinCounter* character = nullptr;

    OurScene()
    {
        physics = &engine.AddModule(std::make_unique<nr::Physics2D>());
        nr::Scene& scene = engine.GetScene();
        nr::GameObject& ground = scene.CreateObject("Ground");
        ground.layer = kGround;
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<nr::BoxCollider2D>().size = {kSpan * 2, 1};

        nr::GameObject& runner = scene.CreateObject("Runner");
        runner.layer = kPlayer;
        runner.transform().SetPosition({0, 0.5f, 0});
        runner.AddComponent<nr::Rigidbody2D>().freezeRotation = true;
        runner.AddComponent<nr::BoxCollider2D>().size = {0.8f, 1};
        character = &runner.AddComponent<CoinCounter>();

        for (int i = 0; i < kObstacles; ++i) {
            nr::GameObject& o = scene.CreateObject("Obstacle");
            o.layer = kHazards;
            o.transform().SetPosition({ObstacleAt(i).x, ObstacleAt(i).y, 0});
            o.AddComponent<nr::Rigidbody2D>().bodyType = nr::RigidbodyType2D::Kinematic;
            o.AddComponent<nr::BoxCollider2D>().size = {0.6f, 0.6f};
            o.AddComponent<Scroller>();
        }
        for (int i = 0; i < kCoins; ++i) {
            nr::GameObject& o = scene.CreateObject("Coin");
            o.layer = kPickables;
            o.transform().SetPosition({CoinAt(i).x, CoinAt(i).y, 0});
            auto& c = o.AddComponent<nr::CircleCollider2D>();
            c.radius = 0.25f;
            c.isTrigger = true;
            o.AddComponent<Scroller>();
        }
    }
};

// ============================================================================
// Bare Box2D: the same bodies, moved with SetTransform, begin/end counted after each step
// ============================================================================

struct BareScene : b2ContactListener
{
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* runner = nullptr;
    std::vector<b2Body*> movers;
    std::vector<b2Vec2> positions;
    struct Event
    {
        b2Fixture *a, *b;
        bool begin;
    };
    // Filled by the callbacks during world.Step and emptied right after it. No fixture is
    // destroyed in between, so the stored pointers still hold when they are read.
    std::vector<Event> events;
    int64_t enters = 0, exits = 0;
    float accumulator = 0;

    void BeginContact(b2Contact* c) override
    {
        events.push_back({c->GetFixtureA(), c->GetFixtureB(), true});
    }
    void EndContact(b2Contact* c) override
    {
        events.push_back({c->GetFixtureA(), c->GetFixtureB(), false});
    }

    b2Body* Add(b2BodyType type, b2Vec2 p, const b2Shape& shape, bool sensor)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.position = p;
        bd.fixedRotation = true;
        b2Body* b = world.CreateBody(&bd);
        b2FixtureDef fd;
        // CreateFixture clones the shape, so the constructor can share one local shape between
        // many bodies.
        fd.shape = &shape;
        fd.density = 1;
        fd.isSensor = sensor;
        b->CreateFixture(&fd);
        return b;
    }

    BareScene()
    {
        // The world keeps a raw pointer to this scene, so the scene has to stay at one address
        // while it is stepped.
        world.SetContactListener(this);
        events.reserve(256);
        b2PolygonShape ground;
        ground.SetAsBox(kSpan, 0.5f);
        Add(b2_staticBody, b2Vec2(0, -0.5f), ground, false);
        b2PolygonShape box;
        box.SetAsBox(0.4f, 0.5f);
        runner = Add(b2_dynamicBody, b2Vec2(0, 0.5f), box, false);
        b2PolygonShape obstacle;
        obstacle.SetAsBox(0.3f, 0.3f);
        for (int i = 0; i < kObstacles; ++i) {
            movers.push_back(
                Add(b2_kinematicBody, b2Vec2(ObstacleAt(i).x, ObstacleAt(i).y), obstacle, false));
            positions.push_back(movers.back()->GetPosition());
        }
        b2CircleShape coin;
        coin.m_radius = 0.25f;
        for (int i = 0; i < kCoins; ++i) {
            // Moving colliders without a rigidbody are kinematic in our layer too: a static body
            // moved onto a resting one is never noticed by Box2D.
            movers.push_back(Add(b2_kinematicBody, b2Vec2(CoinAt(i).x, CoinAt(i).y), coin, true));
            positions.push_back(movers.back()->GetPosition());
        }
    }

    void Frame()
    {
        for (b2Vec2& p : positions)
            p.x = Wrap(p.x - kSpeed * kFrame);
        accumulator += kFrame;
        // Sums of 1/60 reach 0.02 only up to rounding, and the tolerance keeps such a step from
        // slipping to the next frame. From zero, six frames take 0, 1, 1, 1, 1 and 1 steps.
        while (accumulator + 1e-6f >= kStep) {
            accumulator -= kStep;
            for (size_t i = 0; i < movers.size(); ++i) {
                movers[i]->SetTransform(positions[i], 0);
                // Box2D updates a contact only while one of its bodies is awake, and SetTransform
                // wakes nothing. The movers have no velocity and would fall asleep, so a coin
                // could pass a sleeping runner without an event.
                movers[i]->SetAwake(true);
            }
            world.Step(kStep, 8, 3);
            for (const Event& e : events) {
                // Drops the runner's contact with the ground. Runner against coin is what remains,
                // since Box2D makes no contact between two bodies that are both non-dynamic.
                if (!e.a->IsSensor() && !e.b->IsSensor()) continue;
                (e.begin ? enters : exits) += 1;
            }
            events.clear();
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
        frame(scene);  // settle and grow every buffer
    // Baselines are taken after the warm-up, so its steps and allocations are left out.
    const int64_t steps0 = steps(scene);
    const int64_t alloc0 = nr::heap::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame(scene);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A very short run may contain no step at all, and the lower bound of 1 keeps the divisions
    // below defined.
    const double n = static_cast<double>(std::max<int64_t>(steps(scene) - steps0, 1));
    *micros = seconds * 1e6 / n;
    state.counters["us_per_step"] = *micros;
    state.counters["allocs_per_step"] = static_cast<double>(nr::heap::Allocations() - alloc0) / n;
}

void BM_BareBox2D(benchmark::State& state)
{
    BareScene scene;
    int64_t steps = 0;
    Measure(
        state, scene,
        [&](BareScene& s) {
            const float before = s.accumulator;
            s.Frame();
            // Frame does not return its step count, so it is worked out from the accumulator
            // before the call: (0.01333 + 0.01667) / 0.02 is 1.5, one step.
            steps += static_cast<int64_t>((before + kFrame + 1e-6f) / kStep);
        },
        [&](BareScene&) { return steps; }, &g_bareMicros);
    state.counters["coin_enters"] = static_cast<double>(scene.enters);
}
// Registered ahead of the engine benchmark so that g_bareMicros is filled first in the default
// order. The library may call the function again with more iterations; each call builds a new
// scene and overwrites the result.
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OurPhysics2D(benchmark::State& state)
{
    auto scene = std::make_unique<OurScene>();
    double micros = 0;
    // Steps are derived from fixedTime and rounded, as a sum of steps can end just under a
    // multiple: 1.9999 / 0.02 + 0.5 truncates to 100.
    Measure(
        state, *scene, [](OurScene& s) { s.engine.Frame(kFrame); },
        [](OurScene& s) { return static_cast<int64_t>(s.engine.Time().fixedTime / kStep + 0.5); },
        &micros);
    state.counters["coin_enters"] = static_cast<double>(scene->character->enters);
    state.counters["contact_pairs"] = static_cast<double>(scene->physics->ContactPairCount());
    if (g_bareMicros > 0) state.counters["ratio_to_bare"] = micros / g_bareMicros;
}
BENCHMARK(BM_OurPhysics2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
