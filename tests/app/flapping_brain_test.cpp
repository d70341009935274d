// The flapping brain's aim: the middle of the corridor that the gaps ahead share, kept clear of
// their edges by the arc of a flap and the body.

#include "app/flapping_brain.h"

#include <gtest/gtest.h>

#include <vector>

namespace nr {
namespace {

using Span = FlappingBrain::Span;

TEST(FlappingBrain, AimsForTheMiddleOfTheCorridorTheGapsAheadShare)
{
    // An arc of 1 and a half height of 0.25 with a margin of 0.25: the middle of the arc keeps
    // 1 unit from every edge.
    constexpr float kArc = 1, kHalf = 0.25f, kMargin = 0.25f;
    const Span band{-4, 5};
    struct Case
    {
        const char* what;
        std::vector<Span> gaps;
        float aim;
    };
    const Case cases[] = {
        {"nothing ahead: the middle of the band", {}, 0.5f},
        {"a penguin from below: the middle above it", {{-1, 5}}, 2},
        {"one from above, then one from below", {{-4, 2}, {-1, 5}}, 0.5f},
        {"the nearest gap narrows the corridor most", {{-2, 3}, {-4, 5}, {-3, 4}}, 0.5f},
        {"gaps out of line: as close to the next as the first allows", {{-4, 0}, {2, 5}}, -1},
        {"the same the other way round", {{1, 5}, {-4, -1}}, 2},
        {"a gap too narrow for the arc: its middle", {{0, 1.5f}}, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FlappingBrain::Aim(band, c.gaps, kArc, kHalf, kMargin), c.aim) << c.what;
}

}  // namespace
}  // namespace nr
