// Cost of one headless frame of scrolling level content: two distance spawners chaining
// platforms and a timed spawner scattering coins, all pooled, moved by the level speed and
// recycled at the bounds, with two parallax layers, a texture scroller and the following
// camera. Reports time and heap allocations per frame in steady state (the goal is none), and
// how many objects were spawned per second of play while measuring, to show the cycle ran.

#include <benchmark/benchmark.h>

#include "engine/core/heap_counter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/bench_support.h"
#include "core/game_manager.h"
#include "engine/core/bounds.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"

namespace nr {
namespace {

// Occupies a box of the given size around its object, so that nothing needs a renderer.
class BenchBox : public Component, public BoundsSource
{
    NR_COMPONENT(BenchBox, Component)
public:
    Vec3 Size{1, 1, 1};
    static void Describe(Fields<BenchBox>& f) { f.Add("Size", &BenchBox::Size); }
    BoundsKind Kind() const override { return BoundsKind::Renderer; }
    Box WorldBounds() const override
    {
        return {transform().Position(), Size * 0.5f * transform().LossyScale()};
    }
};

constexpr float kFrameTime = 1.0f / 60.0f;

const char* kPlatform = R"({"name": "Platform", "components": [
    {"type": "BenchBox", "Size": [3, 1, 1]}, {"type": "PooledObject"},
    {"type": "MovingObject", "Speed": 10},
    {"type": "OutOfBoundsRecycle", "DestroyDistanceBehindBounds": 1}],
    "children": [{"name": "Marker", "components": [{"type": "BenchBox"},
                                                   {"type": "ReactivateOnSpawn"}]}]})";

const char* kCoin = R"({"name": "Coin", "components": [
    {"type": "BenchBox", "Size": [0.5, 0.5, 0.5]}, {"type": "PooledObject"},
    {"type": "MovingObject", "Speed": 12},
    {"type": "OutOfBoundsRecycle", "DestroyDistanceBehindBounds": 1}]})";

const char* kScene = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "InitialSpeed": 20,
        "MaximumSpeed": 20, "IntroFadeDuration": 0,
        "RecycleBounds": {"center": [0, 0, 0], "extents": [16, 8, 5]}}]},
    {"name": "Ground", "transform": {"position": [13, -3, 0]}, "components": [
        {"type": "SimpleObjectPool", "Template": "bench/Platform", "PoolSize": 16, "PoolCanExpand": false},
        {"type": "DistanceSpawner", "MinimumGap": [0.5, 0, 0], "MaximumGap": [2, 0, 0]}]},
    {"name": "Ledges", "transform": {"position": [13, 2, 0]}, "components": [
        {"type": "SimpleObjectPool", "Template": "bench/Platform", "PoolSize": 16, "PoolCanExpand": false},
        {"type": "DistanceSpawner", "GapOrigin": "LastSpawnedObject", "MinimumGap": [1, -1, 0],
         "MaximumGap": [3, 1, 0], "MinimumYClamp": -1, "MaximumYClamp": 2,
         "MinimumSize": [0.8, 1, 1], "MaximumSize": [1.5, 1, 1]}]},
    {"name": "Coins", "transform": {"position": [13, 0, 0]}, "components": [
        {"type": "SimpleObjectPool", "Template": "bench/Coin", "PoolSize": 24, "PoolCanExpand": false},
        {"type": "TimedSpawner", "MinSpawnTime": 0.05, "MaxSpawnTime": 0.2,
         "MinPosition": [0, -3, 0], "MaxPosition": [0, 3, 0]}]},
    {"name": "Hills", "components": [{"type": "BenchBox", "Size": [30, 6, 1]},
        {"type": "Parallax", "ParallaxSpeed": 2}]},
    {"name": "Clouds", "components": [{"type": "BenchBox", "Size": [30, 4, 1]},
        {"type": "Parallax", "ParallaxSpeed": 0.5}]},
    {"name": "Sea", "components": [{"type": "SpriteRenderer"}, {"type": "ParallaxOffset", "Speed": 3}]},
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera"}, {"type": "CameraBehavior", "MinimumZoom": [0, 0, -10],
        "MaximumZoom": [0, 0, -12], "CameraSpeed": 3, "CameraCanOnlyMoveWithinBounds": false,
        "TargetOverride": {"ref": "Ground"}}]}]})";

size_t ObjectsOut(Scene& scene)
{
    std::vector<ObjectPool*> pools;
    scene.FindObjectsOfType(pools, true);
    size_t n = 0;
    for (ObjectPool* p : pools)
        n += p->PooledCount() - p->InactiveCount();
    return n;
}

void BM_ContentFrame(benchmark::State& state)
{
    log::SetLevel(LogLevel::Error);
    ComponentRegistry::Global().Add<BenchBox>();
    Runtime runtime(HeadlessRuntimeDef());
    runtime.GetAssets().AddInlineTemplate("bench/Platform", kPlatform);
    runtime.GetAssets().AddInlineTemplate("bench/Coin", kCoin);
    runtime.GetAssets().AddInlineScene("ContentFrame", kScene);
    if (!LoadScene(state, runtime, "ContentFrame")) return;
    // Steady state: every pool has cycled, routines and buffers have grown to their size.
    for (int i = 0; i < 600; ++i)
        runtime.Step(kFrameTime);

    Scene& scene = runtime.GetEngine().GetScene();
    uint64_t spawns = 0;  // every spawner raises the spawn-complete notification
    std::vector<PooledObject*> pooled;
    scene.FindObjectsOfType(pooled, true);
    for (PooledObject* p : pooled)
        p->SubscribeSpawnComplete([&spawns] { ++spawns; });
    const AllocationCounter allocations;
    for (auto _ : state)
        runtime.Step(kFrameTime);
    allocations.Report(state);
    state.counters["spawns_per_s"] = benchmark::Counter(static_cast<double>(spawns) / kFrameTime,
                                                        benchmark::Counter::kAvgIterations);
    state.counters["objects_out"] = static_cast<double>(ObjectsOut(scene));
    if (const GameManager* game = GameManager::TryInstance())
        state.counters["status"] = static_cast<double>(game->Status);
}

BENCHMARK(BM_ContentFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace nr

BENCHMARK_MAIN();
