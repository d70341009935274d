#pragma once
// The engine's clocks. Scaled time follows the time scale; unscaled time is the real frame time.

#include <cstdint>

namespace nr {

struct FrameTime
{
    // Scaled frame time; inside a fixed step it reads the fixed step length instead.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    // The frame's scaled time, also inside fixed steps.
    float frameDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // unscaled frame time is clamped to this
    int maximumFixedStepsPerFrame = 8;

    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    double fixedTime = 0;     // scaled seconds consumed by fixed steps
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    float Time() const { return static_cast<float>(time); }
    float UnscaledTime() const { return static_cast<float>(unscaledTime); }
};

}  // namespace nr
