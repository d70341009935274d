// Per-frame costs of animators and audio sources, and the start-up cost of synthesising sounds.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/io/assets.h"
#include "engine/render/animator.h"

namespace {

// Takes the file's name without folder or extension. The JSON parser throws if the file can't be
// read or is malformed.
nr::SoundDef LoadSound(const char* name)
{
    std::ifstream in(nr::DefaultAssetsDir() + "/sounds/" + name + ".json");
    nr::SoundDef def;
    std::string error;
    nr::ParseSound(nlohmann::json::parse(in), def, error);
    return def;
}

void BM_SynthesiseEffect(benchmark::State& state)
{
    // Loaded outside the loop, so the timing covers synthesis alone and not file reading or
    // parsing.
    const nr::SoundDef def = LoadSound("powerup");
    for (auto _ : state)
        benchmark::DoNotOptimize(nr::RenderSound(def));
}
BENCHMARK(BM_SynthesiseEffect)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMusicLoop(benchmark::State& state)
{
    const nr::SoundDef def = LoadSound("music_menu");
    // Keeps the compiler from dropping a rendered sound that nothing else uses.
    for (auto _ : state)
        benchmark::DoNotOptimize(nr::RenderSound(def));
}
BENCHMARK(BM_SynthesiseMusicLoop)->Unit(benchmark::kMillisecond);

// 100 characters' animators, each written and advanced once a frame.
void BM_AnimatorFrame(benchmark::State& state)
{
    nr::RuntimeDef def;
    nr::Runtime runtime(def);
    std::string objects;
    for (int i = 0; i < 100; ++i) {
        // JSON allows no trailing comma, so the separator goes before each object but the first.
        if (i) objects += ",";
        // Doubled braces are fmt's escape for a literal one: for i = 7 this gives {"name": "C7",
        // and leaves the object open. The text appended next is not formatted, so its braces stay
        // single.
        objects += fmt::format(R"({{"name": "C{}",)", i);
        objects += R"(
            "components": [{"type": "Animator", "target": "Body",
              "parameters": [{"name": "Grounded", "type": "Bool"}, {"name": "Jumping", "type": "Bool"},
                             {"name": "VerticalSpeed", "type": "Float"}],
              "states": [{"name": "Land", "from": ["Air"], "once": true, "hold": 0.1,
                          "when": [{"parameter": "Grounded", "op": "If"}], "pose": {"scale": [1.2, 0.8]}},
                         {"name": "Jump", "when": [{"parameter": "Jumping", "op": "If"}], "hold": 0.1,
                          "pose": {"scale": [0.8, 1.2]}},
                         {"name": "Air", "when": [{"parameter": "Grounded", "op": "IfNot"}], "pose": {}},
                         {"name": "Run", "pose": {}}],
              "drives": [{"parameter": "VerticalSpeed", "property": "RotationZ", "factor": 3}]}],
            "children": [{"name": "Body"}]})";
    }
    runtime.GetAssets().AddInlineScene("Bench", R"({"objects": [)" + objects + "]}");
    std::string error;
    if (!runtime.GetEngine().LoadSceneNow("Bench", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Gathered once, before timing starts; the loop neither loads nor destroys anything, so the
    // pointers stay good.
    std::vector<nr::Animator*> animators;
    runtime.GetEngine().GetScene().FindObjectsOfType(animators);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (nr::Animator* a : animators) {
            // A cycle of 60 frames: grounded for remainders 0 to 29, in the air for 30 to 59, with
            // Jumping set only at 30. VerticalSpeed climbs from -3.0 at 0 to 2.9 at 59, so the
            // driven rotation gets a new input every frame.
            nr::SetBoolIfExists(a, "Grounded", frame % 60 < 30);
            nr::SetBoolIfExists(a, "Jumping", frame % 60 == 30);
            nr::SetFloatIfExists(a, "VerticalSpeed", static_cast<float>(frame % 60 - 30) * 0.1f);
            // Advanced directly and not through the engine's frame, so no other module is timed.
            // At this step the 0.1 second holds last about six frames.
            a->Advance(1.0f / 60.0f);
        }
    }
    // One item is one animator advanced once: 1000 iterations over 100 animators count as 100000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(animators.size()));
}
BENCHMARK(BM_AnimatorFrame);

}  // namespace

BENCHMARK_MAIN();
