#pragma once
// The contrast of two colours as the accessibility guidelines measure it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, from 1 (the same) to 21 (black on white). Text that
// reads well wants at least 4.5.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace nr::testing {

inline float RelativeLuminance(const Color& c)
{
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// A colour of this alpha laid over an opaque one.
inline Color Over(const Color& top, const Color& under)
{
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1};
}

inline float ContrastRatio(const Color& a, const Color& b)
{
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace nr::testing
