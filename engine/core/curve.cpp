/*
 * Evaluates a cubic Hermite line through a list of knots, either as a run of points or at a single
 * x. Both ways end in SpanHeight, which takes its end slopes from KnotSlope, so sampled points and
 * queried heights lie on one curve. No state is kept between calls.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace nr {

namespace {

// The slope the line has at knot i: the chord of its neighbours, level at the ends.
float KnotSlope(std::span<const Vec2> k, size_t i)
{
    if (i == 0 || i + 1 >= k.size()) return 0;
    // The knot's own height plays no part: for (0,0), (1,5), (4,8) the middle slope is 8 / 4 = 2.
    const float dx = k[i + 1].x - k[i - 1].x;
    return dx != 0 ? (k[i + 1].y - k[i - 1].y) / dx : 0;
}

// Cubic Hermite between knots i and i + 1 at fraction t.
float SpanHeight(std::span<const Vec2> k, size_t i, float t, float* slope)
{
    const Vec2 a = k[i], b = k[i + 1];
    const float h = b.x - a.x;
    // Slopes are per unit of x but t runs from 0 to 1, so they are scaled by the span's width; the
    // derivative below is divided by it again.
    const float ma = KnotSlope(k, i) * h, mb = KnotSlope(k, i + 1) * h;
    const float t2 = t * t, t3 = t2 * t;
    if (slope && h != 0) {
        const float d = (6 * t2 - 6 * t) * a.y + (3 * t2 - 4 * t + 1) * ma +
                        (-6 * t2 + 6 * t) * b.y + (3 * t2 - 2 * t) * mb;
        *slope = d / h;
    }
    return (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * ma + (-2 * t3 + 3 * t2) * b.y +
           (t3 - t2) * mb;
}

}  // namespace

void SampleSmoothLine(std::span<const Vec2> knots, int samplesPerSpan, std::vector<Vec2>& out)
{
    if (knots.size() < 2 || samplesPerSpan < 1) {
        out.insert(out.end(), knots.begin(), knots.end());
        return;
    }
    for (size_t i = 0; i + 1 < knots.size(); ++i)
        for (int s = 0; s < samplesPerSpan; ++s) {
            // t stops short of 1 because the next span starts on the shared knot. Three knots at 4
            // samples give 2 * 4 + 1 = 9 points.
            const float t = static_cast<float>(s) / static_cast<float>(samplesPerSpan);
            const float x = knots[i].x + (knots[i + 1].x - knots[i].x) * t;
            out.emplace_back(x, SpanHeight(knots, i, t, nullptr));
        }
    out.push_back(knots.back());
}

float SmoothLineHeight(std::span<const Vec2> knots, float x, float* slope)
{
    // Set first, since the early returns and a zero-width span leave the slope untouched.
    if (slope) *slope = 0;
    if (knots.empty()) return 0;
    if (knots.size() == 1 || x <= knots.front().x) return knots.front().y;
    if (x >= knots.back().x) return knots.back().y;
    size_t i = 0;
    // Stops at the last span at the latest. With knots at x = 0, 10, 20, x = 15 gives i = 1 and t
    // = 0.5, while x = 10 stays in span 0 with t = 1.
    while (i + 2 < knots.size() && x > knots[i + 1].x)
        ++i;
    const float h = knots[i + 1].x - knots[i].x;
    const float t = h != 0 ? (x - knots[i].x) / h : 0;
    return SpanHeight(knots, i, t, slope);
}

}  // namespace nr
