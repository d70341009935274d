// A frame of the menu scene: the main page at rest, and the level page while the keyboard walks
// through the levels and the strip slides between its slides.

#include <benchmark/benchmark.h>

#include <SDL_keycode.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"

namespace {

struct Menu
{
    Menu()
    {
        nr::RuntimeDef def;
        def.headless = true;
        def.prefsPath = ":memory:";
        runtime = std::make_unique<nr::Runtime>(def);
        std::string error;
        if (!runtime->GetEngine().LoadSceneNow("LevelSelection", error))
            throw std::runtime_error(error);
        nr::UiModule::Get().SetScreenSize({1920, 1080});
        for (int i = 0; i < 30; ++i)
            runtime->Step(1 / 60.0f);
    }
    void Press(const char* path)
    {
        runtime->GetEngine().GetScene().Find(path)->GetComponent<nr::Button>()->Press();
        for (int i = 0; i < 30; ++i)
            runtime->Step(1 / 60.0f);
    }
    std::unique_ptr<nr::Runtime> runtime;
};

void BM_MenuMainPage(benchmark::State& state)
{
    Menu menu;
    for (auto _ : state)
        menu.runtime->Step(1 / 60.0f);
}
BENCHMARK(BM_MenuMainPage);

void BM_MenuLevelPageWalking(benchmark::State& state)
{
    Menu menu;
    menu.Press("Menu/Pages/Main/Play");
    menu.Press("Menu/Pages/Mode/Normal/Choose");
    nr::Input& input = nr::Input::Get();
    int frame = 0;
    for (auto _ : state) {
        // Right held for a frame twice a second: the selection walks and the strip follows.
        const bool down = frame++ % 30 == 0;
        input.ScriptKey(SDLK_RIGHT, down);
        menu.runtime->Step(1 / 60.0f);
    }
}
BENCHMARK(BM_MenuLevelPageWalking);

}  // namespace

BENCHMARK_MAIN();
