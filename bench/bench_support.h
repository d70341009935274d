#pragma once
// What the level benchmarks share: a headless runtime on in-memory preferences with a scene
// loaded, and the heap allocations of the timed loop reported as counters.
//
//   Runtime runtime(HeadlessRuntimeDef());
//   if (!LoadScene(state, runtime, "HudPreview")) return;
//   ... warm up ...
//   const AllocationCounter allocations;
//   for (auto _ : state) runtime.Step(kFrameTime);
//   allocations.Report(state);

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"

namespace nr {

inline RuntimeDef HeadlessRuntimeDef()
{
    RuntimeDef def;
    def.headless = true;
    def.prefsPath = ":memory:";
    return def;
}

// False, with the benchmark skipped on the loader's message, when the scene does not load.
inline bool LoadScene(benchmark::State& state, Runtime& runtime, const char* name)
{
    std::string error;
    if (runtime.GetEngine().LoadSceneNow(name, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Counts from its creation; Report gives the allocations per iteration and in total.
class AllocationCounter
{
public:
    void Report(benchmark::State& state) const
    {
        const auto allocations = static_cast<double>(heap::Allocations() - before_);
        state.counters["allocs_per_frame"] =
            benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
        state.counters["allocs"] = allocations;
    }

private:
    uint64_t before_ = heap::Allocations();
};

}  // namespace nr
