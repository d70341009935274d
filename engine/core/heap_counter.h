#pragma once
// Counts heap allocations, for benchmarks and allocation tests. A program that links the
// nr_heap_counter library routes every operator new through a counter; the count costs one
// relaxed atomic add per allocation. Programs that do not link it are unaffected.

#include <cstdint>

namespace nr::heap {

// Allocations made through operator new (and reported with CountExternal) so far.
uint64_t Allocations();
// For allocators that bypass operator new (e.g. a physics library's own hook).
void CountExternal(uint64_t allocations = 1);

}  // namespace nr::heap
