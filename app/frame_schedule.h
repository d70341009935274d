#pragma once
// The desktop loop's pacing: frames start one period apart and the game sleeps in between, so
// a window without vsync does not spin a core drawing frames nobody sees. Input is read at the
// start of every frame, so what the player does shows in the next frame at the latest.
// Headless runs never pace; the browser's animation frame replaces this loop.
//
//   FrameSchedule schedule;
//   for (;;) { schedule.SleepUntilNextFrame(FramePeriod(rate, hertz)); runtime.Step(dt); }

#include <cstdint>
#include <limits>

#include "platform/frame_rate.h"

namespace nr {

class FrameSchedule
{
public:
    // When the frame after one asked for at `now` may start, with frames `period` seconds
    // apart (0: at once). Frames keep a steady rhythm; one that ran over by more than a whole
    // period starts the rhythm again from now instead of rushing frames out to catch up.
    double NextStart(double now, double period);
    // Sleeps until NextStart on the steady clock.
    void SleepUntilNextFrame(double period);

private:
    double next_ = 0;
    bool started_ = false;
};

// Whether showing a frame should wait for the display's refresh at this rate: not when running
// unlimited, nor for a rate the display cannot show (hertz 0: unknown, taken as enough).
bool WantsVsync(FrameRate rate, float displayHertz);

// The window's pacing: the stored frame rate, the display's refresh and vsync put together.
// Call before each frame; the stored setting is read every frame (a change on the settings page
// takes effect at once) and looked at again only when its number changes.
class WindowPacing
{
public:
    void SleepUntilNextFrame();

private:
    FrameSchedule schedule_;
    int32_t stored_ = std::numeric_limits<int32_t>::min();
    FrameRate rate_ = FrameRate::Display;
    int32_t told_ = std::numeric_limits<int32_t>::min();  // what the log last said
    float toldHertz_ = -1;
};

}  // namespace nr
