// Smooth height lines: the drawn hill and its collider are the same line through the knots.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/curve.h"

namespace nr {
namespace {

TEST(SmoothLine, PassesThroughEveryKnotAndLiesLevelAtBothEnds)
{
    const std::vector<Vec2> knots{{0, 0}, {2, 1.5f}, {5, -0.5f}, {8, 0.25f}};
    for (const Vec2 k : knots)
        EXPECT_NEAR(SmoothLineHeight(knots, k.x), k.y, 1e-5f);
    float slope = 1;
    SmoothLineHeight(knots, 0, &slope);
    EXPECT_NEAR(slope, 0, 1e-5f);
    SmoothLineHeight(knots, 8, &slope);
    EXPECT_NEAR(slope, 0, 1e-5f);
    // Beyond the ends the line stays at the end heights.
    EXPECT_FLOAT_EQ(SmoothLineHeight(knots, -3), 0);
    EXPECT_FLOAT_EQ(SmoothLineHeight(knots, 11), 0.25f);
    // The sampled line is the same line, ending on the last knot.
    std::vector<Vec2> line;
    SampleSmoothLine(knots, 6, line);
    ASSERT_EQ(line.size(), 3u * 6u + 1u);
    for (const Vec2 p : line)
        EXPECT_NEAR(p.y, SmoothLineHeight(knots, p.x), 1e-4f);
    EXPECT_EQ(line.back(), knots.back());
}

}  // namespace
}  // namespace nr
