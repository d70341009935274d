#pragma once
// Smooth height lines: a cubic piece between every two knots, passing through each knot with
// the slope its neighbours give it and lying level at both ends. Lines whose end knots sit at
// the same height therefore join without a step or a kink, which is what lets ground pieces be
// laid end to end and ridden over (their drawn outline and their collider come from the same
// knots).

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace nr {

// Appends to out the line through knots (ordered by x), samplesPerSpan points per span plus the
// last knot. Fewer than 2 knots or samplesPerSpan < 1: the knots as they are.
void SampleSmoothLine(std::span<const Vec2> knots, int samplesPerSpan, std::vector<Vec2>& out);

// The height and slope (dy/dx) of that line at x, clamped to its ends.
float SmoothLineHeight(std::span<const Vec2> knots, float x, float* slope = nullptr);

}  // namespace nr
