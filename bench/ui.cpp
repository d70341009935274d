// The interface's share of a frame: laying out a menu-sized canvas (the demo widget panel plus
// a grid of buttons with labels), hit-testing a finger that drags across it, and building the
// draw list; and laying out a text again after its string changed.

#include <benchmark/benchmark.h>

#include <string>

#include "app/runtime.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"

namespace {

std::string MenuScene()
{
    std::string buttons;
    for (int i = 0; i < 30; ++i) {
        if (!buttons.empty()) buttons += ",";
        buttons +=
            R"({"template": "ui/Button", "name": "B)" + std::to_string(i) +
            R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "anchoredPosition": [)" +
            std::to_string(200 + (i % 6) * 380) + ", " + std::to_string(150 + (i / 6) * 140) +
            R"(]}, {"type": "Text", "text": "Level )" + std::to_string(i + 1) + R"("}]})";
    }
    return R"({"objects": [{"template": "demo/Widgets"}, {"template": "ui/Canvas", "children": [)" +
           buttons + "]}]}";
}

struct Game
{
    Game()
    {
        nr::RuntimeDef def;
        def.headless = true;
        runtime = std::make_unique<nr::Runtime>(def);
        runtime->GetAssets().AddInlineScene("Menu", MenuScene());
        std::string error;
        if (!runtime->GetEngine().LoadSceneNow("Menu", error)) throw std::runtime_error(error);
        nr::UiModule::Get().SetScreenSize({1920, 1080});
        runtime->Step(1 / 60.0f);
    }
    std::unique_ptr<nr::Runtime> runtime;
};

void BM_UiMenuFrame(benchmark::State& state)
{
    Game game;
    nr::Input& input = nr::Input::Get();
    float x = 0;
    input.ScriptPointerDown(1, {0, 500});
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 7;
        input.ScriptPointerMove(1, {x, 500});
        game.runtime->Step(1 / 60.0f);
    }
    state.counters["vertices"] =
        static_cast<double>(nr::UiModule::Get().DrawList().vertices.size());
    state.counters["elements"] = static_cast<double>(nr::UiModule::Get().Elements().size());
}
BENCHMARK(BM_UiMenuFrame);

void BM_UiLayoutAndDrawOnly(benchmark::State& state)
{
    Game game;
    nr::UiModule& ui = nr::UiModule::Get();
    for (auto _ : state) {
        ui.UpdateLayout();
        ui.BuildDrawList();
        benchmark::DoNotOptimize(ui.DrawList().vertices.data());
    }
}
BENCHMARK(BM_UiLayoutAndDrawOnly);

// A score label rewritten every frame (the HUD's points).
void BM_UiTextRelayout(benchmark::State& state)
{
    Game game;
    nr::Text* label =
        game.runtime->GetEngine().GetScene().Find("Canvas/B0")->GetComponent<nr::Text>();
    int points = 0;
    for (auto _ : state) {
        label->text = std::to_string(++points);
        benchmark::DoNotOptimize(label->LineCount());
    }
}
BENCHMARK(BM_UiTextRelayout);

}  // namespace

BENCHMARK_MAIN();
