// The whole game frame of a small runner scene against bare Box2D doing the same bodies, in one
// process: platforms and trigger coins scrolling past one character on the ground, three
// parallax layers and a label whose text changes. The game frame is Runtime::Step (behaviours,
// physics, interface layout and drawing under the null device); bare Box2D moves kinematic
// bodies by their velocity, wraps them round by teleport, and counts sensor begins. Both run at
// 60 fps with 0.02 s physics steps. Counts: 40 platforms and 60 coins, then 400 and 600.
//
// The fair floor is bare Box2D that does what the game does and no more: the content's
// positions scroll in plain arrays every frame, and before each step only the bodies that could
// meet the dynamic body during it are teleported where their positions say, by the same reach
// rule (engine/physics/reach.h); the rest wait.
//
// Reported: microseconds per frame, ours over bare ("ratio_to_bare", bare run first), ours over
// the fair floor ("ratio_to_floor") and heap allocations per frame in steady state.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/game_object.h"
#include "engine/io/assets.h"
#include "engine/physics/reach.h"
#include "engine/physics2d/physics2d.h"
#include "engine/ui/text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A step is longer than a frame, so 60 frames hold 50 steps and one frame in six passes without
// physics; the reported time is an average over both kinds.
constexpr float kStep = 0.02f;
constexpr float kSpeed = 6.0f;  // scroll speed, units per second
// Content lives between x = -30 and x = 30; at 6 units per second a full lap takes 10 seconds, or
// 600 frames.
constexpr float kSpan = 60.0f;  // content wraps round over this width

struct Counts
{
    int platforms, coins;
};
// The order must match the Args pairs at the end: platforms first, coins second.
Counts CountsOf(const benchmark::State& state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

b2Vec2 PlatformAt(int i, int n)
{
    return {-kSpan / 2 + (static_cast<float>(i) + 0.5f) * (kSpan / static_cast<float>(n)),
            2.0f + static_cast<float>(i % 4) * 1.1f};
}
// Same spacing as the platforms, but at y = 0.5, the height of the runner's centre, so that
// scrolling coins pass through it and raise triggers.
b2Vec2 CoinAt(int i, int n)
{
    return {-kSpan / 2 + (static_cast<float>(i) + 0.5f) * (kSpan / static_cast<float>(n)), 0.5f};
}
// Adds a whole span instead of setting x to the right edge, so the overshoot survives and spacing
// holds: -30.05 becomes 29.95. It handles leftward motion of less than one span per call.
float Wrap(float x)
{
    return x < -kSpan / 2 ? x + kSpan : x;
}

double g_bareMicros[2] = {0, 0};
double g_floorMicros[2] = {0, 0};
// Maps 40 platforms to entry 0 and 400 to entry 1; a further size would need its own entry, or it
// would share one and spoil the ratio.
int Slot(const Counts& c)
{
    return c.platforms > 100 ? 1 : 0;
}

// ============================================================================
// Ours: a scene file for the fixed parts, the moving content made in code
// ============================================================================

class Scroll : public nr::Behaviour
{
    NR_COMPONENT(Scroll, nr::Behaviour)
public:
    // Moves the transform directly, 0.1 units in a 1/60 s frame, where the bare scene leaves the
    // motion to the body's velocity.
    void Update() override
    {
        nr::Transform& t = transform();
        nr::Vec3 p = t.LocalPosition();
        p.x = Wrap(p.x - kSpeed * nr::Time().deltaTime);
        t.SetLocalPosition(p);
    }
};

// Sits on the runner, so the triggers it receives are the runner's. The label belongs to the scene
// and may stay null, in which case coins are still counted.
class CoinsLabel : public nr::Behaviour
{
    NR_COMPONENT(CoinsLabel, nr::Behaviour)
public:
    nr::Text* label = nullptr;
    int coins = 0;
    void OnTriggerEnter2D(nr::Component&) override
    {
        ++coins;
        if (label) label->text = fmt::format("{}", coins);
    }
};

// Doubled braces are fmt's escape for literal JSON braces. The three layers are joined with commas
// first and then fill a single placeholder in the object list, at z 40, 35 and 30 with speeds 0.5,
// 1.5 and 2.5.
std::string SceneJson()
{
    std::string layers;
    const char* sprites[3] = {"Sky", "MeadowMountains", "Hills"};
    for (int i = 0; i < 3; ++i)
        layers += fmt::format(R"({}{{"name": "Layer{}", "transform": {{"position": [0, 0, {}]}},
            "components": [{{"type": "SpriteRenderer", "Sprite": "{}", "OrderInLayer": {}}},
                           {{"type": "Parallax", "ParallaxSpeed": {}, "BoundsBasedOn": "Renderer"}}]}})",
                              i ? ", " : "", i, 40 - i * 5, sprites[i], i, 0.5 + i);
    return fmt::format(R"({{"objects": [
        {{"name": "Cam", "tag": "MainCamera", "transform": {{"position": [0, 0, -10]}},
          "components": [{{"type": "Camera", "Orthographic": true, "OrthographicSize": 5}}]}},
        {}, 
        {{"name": "Ground", "layer": 8, "transform": {{"position": [0, -0.5, 0]}},
          "components": [{{"type": "BoxCollider2D", "size": [{}, 1]}}]}},
        {{"name": "Canvas", "components": [{{"type": "RectTransform"}}, {{"type": "Canvas"}}],
          "children": [{{"name": "Label", "components": [
            {{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
              "anchoredPosition": [20, -20], "sizeDelta": [300, 60]}},
            {{"type": "Text", "text": "0", "fontSize": 40}}]}}]}}]}})",
                       layers, kSpan * 2);
}

// Owns the runtime; character points into the scene that the runtime holds, so it must not be used
// after this struct is gone or another scene is loaded.
struct OurScene
{
    nr::Runtime runtime{nr::HeadlessRuntimeDef()};
    CoinsLabel* character = nullptr;

    // Returns false when the scene fails to load; the benchmark is then already marked as skipped
    // and character is still null, so the caller must return at once.
    bool Build(benchmark::State& state, Counts counts)
    {
        runtime.GetAssets().AddInlineScene("MatchedScene", SceneJson());
        if (!nr::LoadScene(state, runtime, "MatchedScene")) return false;
        nr::Scene& scene = runtime.GetEngine().GetScene();
        nr::GameObject& runner = scene.CreateObject("Runner");
        runner.layer = 9;
        runner.transform().SetPosition({0, 0.5f, 0});
        runner.AddComponent<nr::Rigidbody2D>().freezeRotation = true;
        // Collider sizes here are full widths, while SetAsBox in the bare scene takes halves: 0.8
        // by 1 matches 0.4 and 0.5. Change both together or the two runs stop being comparable.
        runner.AddComponent<nr::BoxCollider2D>().size = {0.8f, 1};
        character = &runner.AddComponent<CoinsLabel>();
        if (nr::GameObject* label = scene.Find("Canvas/Label"))
            character->label = label->GetComponent<nr::Text>();
        for (int i = 0; i < counts.platforms; ++i) {
            nr::GameObject& o = scene.CreateObject("Platform");
            o.layer = 8;
            const b2Vec2 p = PlatformAt(i, counts.platforms);
            o.transform().SetPosition({p.x, p.y, 0});
            o.AddComponent<nr::BoxCollider2D>().size = {1.2f, 0.3f};
            // Every platform and coin carries its own Scroll, so the large scene runs 1000 of
            // these updates a frame.
            o.AddComponent<Scroll>();
        }
        for (int i = 0; i < counts.coins; ++i) {
            nr::GameObject& o = scene.CreateObject("Coin");
            o.layer = 11;
            const b2Vec2 p = CoinAt(i, counts.coins);
            o.transform().SetPosition({p.x, p.y, 0});
            auto& c = o.AddComponent<nr::CircleCollider2D>();
            c.radius = 0.25f;
            c.isTrigger = true;
            o.AddComponent<Scroll>();
        }
        return true;
    }
};

// ============================================================================
// Bare Box2D: the same bodies, the way a Box2D game moves them
// ============================================================================

// The world both bare scenes build: the ground, the runner, the platforms and the coins, the
// content kinematic with the given velocity.
struct BareWorld : b2ContactListener
{
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* runner = nullptr;
    std::vector<b2Body*> content;
    int64_t coinEnters = 0;
    float accumulator = 0;

    // Box2D makes no contacts between two bodies that are both static or kinematic, so the sensor
    // contacts counted here are those of a coin with the dynamic runner.
    void BeginContact(b2Contact* c) override
    {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++coinEnters;
    }

    b2Body* Add(b2BodyType type, b2Vec2 p, const b2Shape& shape, bool sensor, b2Vec2 velocity)
    {
        b2BodyDef bd;
        bd.type = type;
        bd.position = p;
        bd.fixedRotation = true;
        bd.linearVelocity = velocity;
        b2Body* b = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.isSensor = sensor;
        b->CreateFixture(&fd);
        return b;
    }

    BareWorld(Counts counts, b2Vec2 contentVelocity)
    {
        world.SetContactListener(this);
        b2PolygonShape ground;
        ground.SetAsBox(kSpan, 0.5f);
        Add(b2_staticBody, b2Vec2(0, -0.5f), ground, false, b2Vec2_zero);
        b2PolygonShape box;
        box.SetAsBox(0.4f, 0.5f);
        runner = Add(b2_dynamicBody, b2Vec2(0, 0.5f), box, false, b2Vec2_zero);
        b2PolygonShape platform;
        platform.SetAsBox(0.6f, 0.15f);
        for (int i = 0; i < counts.platforms; ++i)
            content.push_back(Add(b2_kinematicBody, PlatformAt(i, counts.platforms), platform,
                                  false, contentVelocity));
        b2CircleShape coin;
        coin.m_radius = 0.25f;
        for (int i = 0; i < counts.coins; ++i)
            content.push_back(
                Add(b2_kinematicBody, CoinAt(i, counts.coins), coin, true, contentVelocity));
    }
};

// Content moved by Box2D at its velocity, wrapped round by teleport.
struct BareScene : BareWorld
{
    explicit BareScene(Counts counts) : BareWorld(counts, b2Vec2(-kSpeed, 0)) {}

    void Frame()
    {
        accumulator += kFrame;
        while (accumulator + 1e-6f >= kStep) {
            accumulator -= kStep;
            world.Step(kStep, 8, 3);
            for (b2Body* b : content) {
                const b2Vec2 p = b->GetPosition();
                if (p.x < -kSpan / 2) b->SetTransform(b2Vec2(p.x + kSpan, p.y), 0);
            }
        }
    }
};

// ============================================================================
// The fair floor: bare Box2D moving only what could meet the runner
// ============================================================================

struct FloorScene : BareWorld
{
    std::vector<b2Vec2> positions;  // where the game's transforms would say
    std::vector<nr::ReachArea> movers;

    explicit FloorScene(Counts counts) : BareWorld(counts, b2Vec2_zero)
    {
        for (const b2Body* b : content)
            positions.push_back(b->GetPosition());
        movers.reserve(1);
    }

    static nr::ReachArea AreaOf(const b2AABB& b)
    {
        return {{b.lowerBound.x, b.lowerBound.y, 0}, {b.upperBound.x, b.upperBound.y, 0}};
    }

    void PutNear()
    {
        movers.clear();
        const float travel = runner->GetLinearVelocity().Length() * kStep + 0.5f;
        nr::ReachArea area = AreaOf(runner->GetFixtureList()->GetAABB(0));
        area.lo -= nr::Vec3(travel, travel, 0);
        area.hi += nr::Vec3(travel, travel, 0);
        movers.push_back(area);
        for (size_t i = 0; i < content.size(); ++i) {
            b2Body* b = content[i];
            const b2Vec2 to = positions[i];
            const b2Vec2 at = b->GetPosition();
            if (to.x == at.x && to.y == at.y) continue;
            const nr::ReachArea box = AreaOf(b->GetFixtureList()->GetAABB(0));
            if (!nr::MayReach(box, (to - at).Length(), movers)) continue;
            b->SetTransform(to, 0);
            b->SetAwake(true);
        }
    }

    void Frame()
    {
        for (b2Vec2& p : positions)
            p.x = Wrap(p.x - kSpeed * kFrame);
        accumulator += kFrame;
        while (accumulator + 1e-6f >= kStep) {
            accumulator -= kStep;
            PutNear();
            world.Step(kStep, 8, 3);
        }
    }
};

// ============================================================================
// Benchmarks
// ============================================================================

template <class Fn>
void TimeFrames(benchmark::State& state, Fn frame, double* micros)
{
    // These 180 frames are 3 seconds of play, run before the allocation counter and the clock
    // start so that first-time growth stays out of the results.
    for (int i = 0; i < 180; ++i)
        frame();  // settle, fill every buffer and pool
    const nr::AllocationCounter allocations;
    int64_t frames = 0;
    // A clock of its own gives the caller the time as a plain number, which the ratio between two
    // benchmarks needs.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *micros = seconds * 1e6 / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["us_per_frame"] = *micros;
    allocations.Report(state);
}

void BM_BareBox2D(benchmark::State& state)
{
    const Counts counts = CountsOf(state);
    BareScene scene(counts);
    // The library may call this function several times while it settles the iteration count; each
    // call overwrites the entry, so the last run's time remains.
    TimeFrames(
        state, [&] { scene.Frame(); }, &g_bareMicros[Slot(counts)]);
    // A total that includes the warm-up and grows with the number of iterations, so it shows that
    // coins were met but is not a rate.
    state.counters["coin_enters"] = static_cast<double>(scene.coinEnters);
}

void BM_FairFloor(benchmark::State& state)
{
    const Counts counts = CountsOf(state);
    FloorScene scene(counts);
    TimeFrames(
        state, [&] { scene.Frame(); }, &g_floorMicros[Slot(counts)]);
    state.counters["coin_enters"] = static_cast<double>(scene.coinEnters);
}

void BM_GameFrame(benchmark::State& state)
{
    const Counts counts = CountsOf(state);
    auto scene = std::make_unique<OurScene>();
    if (!scene->Build(state, counts)) return;
    double micros = 0;
    TimeFrames(
        state, [&] { scene->runtime.Step(kFrame); }, &micros);
    state.counters["coin_enters"] = static_cast<double>(scene->character->coins);
    if (const double bare = g_bareMicros[Slot(counts)]; bare > 0)
        state.counters["ratio_to_bare"] = micros / bare;
    if (const double floor = g_floorMicros[Slot(counts)]; floor > 0)
        state.counters["ratio_to_floor"] = micros / floor;
}

BENCHMARK(BM_BareBox2D)->Args({40, 60})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FairFloor)->Args({40, 60})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GameFrame)->Args({40, 60})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareBox2D)->Args({400, 600})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FairFloor)->Args({400, 600})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GameFrame)->Args({400, 600})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
