/*
 * Draws every value from one seeded generator, so an added, removed or reordered draw shifts the
 * results that follow it.
 */
#include "engine/core/random.h"

namespace nr {

void Random::SetSeed(uint64_t seed)
{
    seed_ = seed;
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    engine_.seed(seq);
}

float Random::Value()
{
    // 24 random bits over 2^24 - 1 steps reaches 1 exactly.
    constexpr float kScale = 1.0f / 16777215.0f;
    return static_cast<float>(engine_() >> 8) * kScale;
}

float Random::Range(float min, float max)
{
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive)
{
    // An empty range returns without consuming a draw.
    if (maxExclusive <= min) return min;
    // Widened first because the span can exceed what an int holds.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Scales 32 random bits to the span: a draw of 2^31 with span 6 gives min + 3.
    return static_cast<int>(min +
                            static_cast<int64_t>((static_cast<uint64_t>(engine_()) * span) >> 32));
}

Vec3 Random::Range(const Vec3& min, const Vec3& max)
{
    const float x = Range(min.x, max.x);
    const float y = Range(min.y, max.y);
    const float z = Range(min.z, max.z);
    return {x, y, z};
}

}  // namespace nr
