#pragma once

namespace nr {

// Limits v to [lo, hi], testing the lower limit first, so an empty range (lo > hi) still
// gives a defined answer: lo below lo, otherwise hi above hi.
inline float Limit(float v, float lo, float hi)
{
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace nr
