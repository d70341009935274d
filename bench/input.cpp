// The input module's share of a frame: replaying a frame's events and answering the queries a
// level makes (five buttons polled three ways by the input dispatch, two axes, the pointers).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace {

constexpr const char* kButtons[] = {"MainAction", "Left", "Right", "Up", "Down"};

void BM_InputFrameIdle(benchmark::State& state)
{
    nr::Engine engine;
    nr::Input input;
    for (auto _ : state) {
        input.BeginFrame(engine);
        for (const char* b : kButtons) {
            benchmark::DoNotOptimize(input.GetButtonDown(b));
            benchmark::DoNotOptimize(input.GetButtonUp(b));
            benchmark::DoNotOptimize(input.GetButton(b));
        }
        benchmark::DoNotOptimize(input.GetAxis("Horizontal"));
        benchmark::DoNotOptimize(input.GetAxisRaw("Vertical"));
    }
}
BENCHMARK(BM_InputFrameIdle);

// A busy frame: a key press and release, two fingers moving and a stick sweep.
void BM_InputFrameBusy(benchmark::State& state)
{
    nr::Engine engine;
    nr::Input input;
    float t = 0;
    input.ScriptPointerDown(1, {10, 10});
    input.ScriptPointerDown(2, {500, 10});
    for (auto _ : state) {
        t += 1;
        input.ScriptKey(SDLK_SPACE, true);
        input.ScriptKey(SDLK_SPACE, false);
        input.ScriptPointerMove(1, {10 + t, 10});
        input.ScriptPointerMove(2, {500 - t, 10});
        input.ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTX, (static_cast<int>(t) % 200) / 100.0f - 1);
        input.BeginFrame(engine);
        for (const char* b : kButtons) {
            benchmark::DoNotOptimize(input.GetButtonDown(b));
            benchmark::DoNotOptimize(input.GetButton(b));
        }
        benchmark::DoNotOptimize(input.Pointers().size());
    }
}
BENCHMARK(BM_InputFrameBusy);

}  // namespace

BENCHMARK_MAIN();
