// The holding brain's reading of a row: the free spans a body fits through between the blocked
// ones, and the point of them nearest to where it stands.

#include "app/holding_brain.h"

#include <gtest/gtest.h>

#include <vector>

namespace nr {
namespace {

using Span = HoldingBrain::Span;

TEST(HoldingBrainGaps, FreeSpansLieBetweenTheBlockedOnesWithRoomForTheBody)
{
    struct Case
    {
        const char* what;
        std::vector<Span> blocked;
        std::vector<Span> free;
    };
    // A track from -6 to 6, a body of half width 0.5 with 0.5 kept clear: reach 1.
    const Case cases[] = {
        {"nothing in the way", {}, {{-5, 5}}},
        {"a gap on the right", {{-6, 1}}, {{2, 5}}},
        {"a block in the middle, given out of order", {{2, 6}, {-6, -2}}, {{-1, 1}}},
        {"two blocks, the gap between them too narrow", {{-2, 2}, {-6, -4}}, {{3, 5}}},
        {"two gaps", {{-1, 1}, {-6, -4}, {4, 6}}, {{-3, -2}, {2, 3}}},
        {"a gap too narrow for the body", {{-6, -0.5f}, {0.5f, 6}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Span> blocked = c.blocked, free;
        HoldingBrain::FreeSpans(blocked, -6, 6, 0.5f, 0.5f, free);
        ASSERT_EQ(free.size(), c.free.size()) << c.what;
        for (size_t i = 0; i < free.size(); ++i) {
            EXPECT_FLOAT_EQ(free[i].lo, c.free[i].lo) << c.what;
            EXPECT_FLOAT_EQ(free[i].hi, c.free[i].hi) << c.what;
        }
    }
}

TEST(HoldingBrainGaps, TheNearestPointStaysInsideASpan)
{
    const std::vector<Span> spans{{-5, -3}, {2, 5}};
    float p = 0;
    ASSERT_TRUE(HoldingBrain::NearestIn(spans, 1, p));
    EXPECT_FLOAT_EQ(p, 2) << "the near end of the nearer span";
    ASSERT_TRUE(HoldingBrain::NearestIn(spans, 3, p));
    EXPECT_FLOAT_EQ(p, 3) << "already in a span: stays";
    ASSERT_TRUE(HoldingBrain::NearestIn(spans, 1, p, 0.5f));
    EXPECT_FLOAT_EQ(p, 2.5f) << "kept inside the span's end";
    ASSERT_TRUE(HoldingBrain::NearestIn(spans, -1, p, 5));
    EXPECT_FLOAT_EQ(p, -4) << "the middle of a span narrower than the inset";
    EXPECT_FALSE(HoldingBrain::NearestIn({}, 0, p)) << "no span: no point";
}

}  // namespace
}  // namespace nr
