#pragma once
// The bob of the albatrosses: a height that swings on a sine wave around a resting height,
// with a phase of its own so several birds stay out of step.

#include <cmath>

namespace nr {

// restY + amplitude × sin(frequency × (time + phase)); time and phase in seconds.
inline float SineBobHeight(float restY, float amplitude, float frequency, double time, float phase)
{
    return restY + amplitude * static_cast<float>(std::sin(frequency * (time + phase)));
}

}  // namespace nr
