// The desktop loop's rhythm, on a clock stepped by hand: frames start one period apart, a frame
// that ran long starts the rhythm again instead of rushing the next ones out, and running
// unlimited never waits.

#include <gtest/gtest.h>

#include <vector>

#include "app/frame_schedule.h"

namespace nr {
namespace {

struct Frame
{
    double workSeconds;  // how long the frame took
    double period;
    double expectedStart;  // when the next frame may start, seen from the end of this one
};

TEST(FrameSchedule, FramesKeepTheirRhythmAndALongFrameStartsItAgain)
{
    constexpr double t = 1.0 / 60.0;
    struct Case
    {
        const char* what;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"short frames wait for the next period",
         {{0, t, 0}, {0.004, t, t}, {0.003, t, 2 * t}, {0.010, t, 3 * t}}},
        {"a frame a little late starts at once, the next one keeps the rhythm",
         {{0, t, 0}, {1.4 * t, t, 1.4 * t}, {0.1 * t, t, 2 * t}, {0.002, t, 3 * t}}},
        {"a frame late by more than a period starts the rhythm again",
         {{0, t, 0}, {2.5 * t, t, 2.5 * t}, {0.002, t, 3.5 * t}}},
        {"unlimited never waits", {{0, 0, 0}, {0.001, 0, 0.001}, {0.001, 0, 0.002}}},
        {"a new period counts from the last frame's start",
         {{0, 1.0 / 30, 0}, {0.001, 1.0 / 30, 1.0 / 30}, {0.001, 1.0 / 120, 1.0 / 30 + 1.0 / 120}}},
        {"a longer period takes hold at once",
         {{0, t, 0}, {0.001, t, t}, {0.001, 1.0 / 30, t + 1.0 / 30}}},
    };
    for (const Case& c : cases) {
        FrameSchedule schedule;
        double now = 10;  // the steady clock does not start at 0
        for (size_t i = 0; i < c.frames.size(); ++i) {
            now += c.frames[i].workSeconds;
            const double start = schedule.NextStart(now, c.frames[i].period);
            EXPECT_NEAR(start - 10, c.frames[i].expectedStart, 1e-9) << c.what << ", frame " << i;
            EXPECT_GE(start, now) << c.what << ": never in the past";
            now = start;
        }
    }
}

TEST(FrameSchedule, VsyncOnlyWhereTheDisplayCanShowTheRate)
{
    struct Case
    {
        FrameRate rate;
        float hertz;
        bool vsync;
    };
    const Case cases[] = {
        {FrameRate::Display, 60, true},    {FrameRate::Display, 0, true},
        {FrameRate::Fps30, 60, true},      {FrameRate::Fps60, 60, true},
        {FrameRate::Fps60, 59.94f, true},  {FrameRate::Fps120, 60, false},
        {FrameRate::Fps120, 144, true},    {FrameRate::Fps120, 0, true},
        {FrameRate::Unlimited, 60, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WantsVsync(c.rate, c.hertz), c.vsync)
            << static_cast<int>(c.rate) << " at " << c.hertz << " Hz";
}

}  // namespace
}  // namespace nr
