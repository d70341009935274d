#pragma once
// Frame times that vary from frame to frame, as a window's do on a loaded machine: each frame
// lasts the base frame time stretched or shrunk by up to `jitter` of it, and now and then
// (one frame in 10 / jitter) a frame hitches to three times as long. Drawn from the run's seed,
// so a headless run, its record and its replay see the same frames.
//
//   UnevenFrames frames(1.0 / 60, 0.5, seed);
//   runtime.Step(frames.Next());

#include <cstdint>
#include <random>

namespace nr {

class UnevenFrames
{
public:
    static constexpr double kMaxJitter = 0.9;
    static constexpr double kHitch = 3;

    UnevenFrames(double frameTime, double jitter, uint64_t seed)
        : frameTime_(frameTime), jitter_(jitter), random_(seed ^ 0xc2b2ae3d27d4eb4full)
    {}

    float Next()
    {
        if (jitter_ <= 0) return static_cast<float>(frameTime_);
        if (Uniform() < jitter_ * 0.1) return static_cast<float>(frameTime_ * kHitch);
        return static_cast<float>(frameTime_ * (1 + jitter_ * (2 * Uniform() - 1)));
    }

private:
    // From the raw generator, so a seed gives the same frames with every standard library.
    double Uniform() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

    double frameTime_;
    double jitter_;
    std::mt19937_64 random_;
};

}  // namespace nr
