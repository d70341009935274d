// The bench's frame-time list: a day of tiny frames must not reserve gigabytes before it starts.

#include <gtest/gtest.h>

#include "app/frame_times.h"

namespace nr {
namespace {

TEST(FrameTimes, ReservesAtMostABoundedListWhateverTheRunLength)
{
    struct Case
    {
        uint64_t frames;
        uint64_t reservedAtLeast, reservedAtMost;
    };
    const Case cases[] = {
        {600, 600, 600 * 2},
        {FrameTimes::kReservedFrames, FrameTimes::kReservedFrames, FrameTimes::kReservedFrames * 2},
        {864'000'000, FrameTimes::kReservedFrames, FrameTimes::kReservedFrames * 2},  // a day
    };
    for (const Case& c : cases) {
        FrameTimes times;
        ASSERT_TRUE(times.Reserve(c.frames));
        EXPECT_GE(times.Reserved(), c.reservedAtLeast) << c.frames;
        EXPECT_LE(times.Reserved(), c.reservedAtMost) << c.frames;
    }
    FrameTimes times;
    ASSERT_TRUE(times.Reserve(2));
    for (double us : {3.0, 1.0, 2.0})
        EXPECT_TRUE(times.Add(us));
    EXPECT_EQ(times.Micros(), (std::vector<double>{3, 1, 2}));
}

}  // namespace
}  // namespace nr
