#pragma once
// Seeded random numbers; the same seed gives the same sequence on every run.

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace nr {

class Random
{
public:
    explicit Random(uint64_t seed = 0) { SetSeed(seed); }
    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed_; }

    float Value();                         // [0, 1], both ends included
    float Range(float min, float max);     // [min, max], both ends included
    int Range(int min, int maxExclusive);  // [min, maxExclusive); min when the range is empty
    // Drawn component by component: x first, then y, then z.
    Vec3 Range(const Vec3& min, const Vec3& max);
    bool Chance(float probability) { return Value() < probability; }

private:
    uint64_t seed_ = 0;
    std::mt19937 engine_;
};

}  // namespace nr
