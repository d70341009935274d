#pragma once
// How often the game draws in a window, stored with the other settings:
//
//   "FrameRate"  0 the display's refresh (default), 30, 60 or 120 frames per second, or -1 as
//                fast as the machine can (no waiting)
//
// The desktop loop sleeps between frames to keep this rate; the browser's animation frame keeps
// the display's. A value that is none of these is logged and reads as the default.

#include <array>
#include <string_view>

namespace nr {

class Prefs;

enum class FrameRate : int
{
    Display = 0,
    Fps30 = 30,
    Fps60 = 60,
    Fps120 = 120,
    Unlimited = -1
};

inline constexpr const char* kFrameRateKey = "FrameRate";
// In the order a settings page offers them.
inline constexpr std::array<FrameRate, 5> kFrameRates = {FrameRate::Display, FrameRate::Fps30,
                                                         FrameRate::Fps60, FrameRate::Fps120,
                                                         FrameRate::Unlimited};

FrameRate ReadFrameRate(const Prefs& prefs);
void StoreFrameRate(Prefs& prefs, FrameRate rate);
// The one after it in kFrameRates, round to the first.
FrameRate NextFrameRate(FrameRate rate);
// "DISPLAY", "30 FPS", ..., "UNLIMITED".
std::string_view FrameRateLabel(FrameRate rate);

// Seconds from one frame's start to the next: the display's refresh period for Display (60 Hz
// when the display does not say), 0 for Unlimited.
double FramePeriod(FrameRate rate, float displayHertz);

}  // namespace nr
