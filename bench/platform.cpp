// The platform services on the game's hot paths: taking objects from a pool and giving them
// back (every spawn), and writing stored preferences (settings sliders, game over).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "platform/prefs.h"

namespace {

class BenchShape : public nr::Component, public nr::BoundsSource
{
    NR_COMPONENT(BenchShape, nr::Component)
public:
    nr::BoundsKind Kind() const override { return nr::BoundsKind::Renderer; }
    nr::Box WorldBounds() const override
    {
        return {transform().Position(), transform().LossyScale() * 0.5f};
    }
};

std::string TempFile(const char* what)
{
    return (std::filesystem::temp_directory_path() /
            (std::string("ninerun-bench-") + what + "-" + std::to_string(getpid()) + ".db"))
        .string();
}

void RemoveDb(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

struct World
{
    World()
    {
        nr::RegisterAllComponents();
        nr::ComponentRegistry::Global().Add<BenchShape>();
        nr::RuntimeDef def;
        def.prefsPath = TempFile("world");
        runtime = std::make_unique<nr::Runtime>(def);
    }
    ~World()
    {
        const std::string path = runtime->Def().prefsPath;
        runtime.reset();
        RemoveDb(path);
    }
    std::unique_ptr<nr::Runtime> runtime;
};

// One spawn and one recycle: take an inactive object, scale, place and activate it, announce
// it, and return it. Range: the number of objects out at once.
void BM_PoolTakeAndReturn(benchmark::State& state)
{
    nr::log::SetLevel(nr::LogLevel::Warning);
    World world;
    nr::Assets& assets = world.runtime->GetAssets();
    assets.AddInlineTemplate("bench/Block", R"({"name": "Block", "components": [
        {"type": "PooledObject"}, {"type": "BenchShape"}], "children": [{"name": "Coin"}]})");
    assets.AddInlineScene("Bench", R"({"objects": [{"name": "Spawner", "components": [
        {"type": "SimpleObjectPool", "Template": "bench/Block", "PoolSize": 64, "PoolCanExpand": false}]}]})");
    std::string error;
    world.runtime->GetEngine().LoadSceneNow("Bench", error);
    auto* pool =
        world.runtime->GetEngine().GetScene().Find("Spawner")->GetComponent<nr::ObjectPool>();
    const int out = static_cast<int>(state.range(0));
    std::vector<nr::GameObject*> live;
    for (int i = 0; i < out; ++i) {
        live.push_back(pool->GetPooledGameObject());
        live.back()->SetActive(true);
    }
    size_t next = 0;
    for (auto _ : state) {
        nr::GameObject* o = pool->GetPooledGameObject();
        o->transform().SetLocalScale(nr::Vec3(1.5f));
        o->transform().SetPosition(nr::Vec3(10, 0, 0));
        o->SetActive(true);
        o->GetComponent<nr::PooledObject>()->TriggerOnSpawnComplete();
        // Return the oldest, as the recycler behind the player does.
        live[next]->GetComponent<nr::PooledObject>()->Destroy();
        live[next] = o;
        next = (next + 1) % live.size();
    }
}
BENCHMARK(BM_PoolTakeAndReturn)->Arg(1)->Arg(16)->Arg(63);

// A setting written with a new value each time (a dragged volume slider): one committed write.
void BM_PrefsWrite(benchmark::State& state)
{
    const std::string path = TempFile("prefs");
    RemoveDb(path);
    {
        nr::Prefs prefs(path);
        float v = 0;
        for (auto _ : state)
            prefs.SetFloat("GlobalVolume", v += 0.001f);
    }
    RemoveDb(path);
}
BENCHMARK(BM_PrefsWrite);

void BM_PrefsRead(benchmark::State& state)
{
    nr::Prefs prefs(":memory:");
    for (int i = 0; i < 30; ++i)
        prefs.SetInt("key" + std::to_string(i), i);
    prefs.SetInt("VibrationState", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetInt("VibrationState"));
}
BENCHMARK(BM_PrefsRead);

}  // namespace

BENCHMARK_MAIN();
