/*
 * Converts the frame rate setting between its stored number, its label and the seconds a frame
 * lasts. The enum's values are what is stored, so changing one orphans settings already saved.
 */
#include "platform/frame_rate.h"

#include "engine/core/log.h"
#include "platform/prefs.h"

namespace nr {

FrameRate ReadFrameRate(const Prefs& prefs)
{
    // A key never stored is no error, so this returns without the warning below.
    if (!prefs.HasKey(kFrameRateKey)) return FrameRate::Display;
    const int32_t stored = prefs.GetInt(kFrameRateKey, 0);
    for (FrameRate r : kFrameRates)
        if (static_cast<int32_t>(r) == stored) return r;
    log::Warning(
        "stored settings: {}: {} is not a frame rate (0, 30, 60, 120 or -1); using the "
        "display's",
        kFrameRateKey, stored);
    return FrameRate::Display;
}

void StoreFrameRate(Prefs& prefs, FrameRate rate)
{
    prefs.SetInt(kFrameRateKey, static_cast<int32_t>(rate));
}

FrameRate NextFrameRate(FrameRate rate)
{
    // From Unlimited, at index 4, (4 + 1) % 5 = 0 gives Display.
    for (size_t i = 0; i < kFrameRates.size(); ++i)
        if (kFrameRates[i] == rate) return kFrameRates[(i + 1) % kFrameRates.size()];
    return kFrameRates[0];
}

std::string_view FrameRateLabel(FrameRate rate)
{
    switch (rate) {
        case FrameRate::Fps30:
            return "30 FPS";
        case FrameRate::Fps60:
            return "60 FPS";
        case FrameRate::Fps120:
            return "120 FPS";
        case FrameRate::Unlimited:
            return "UNLIMITED";
        case FrameRate::Display:
            break;
    }
    return "DISPLAY";
}

double FramePeriod(FrameRate rate, float displayHertz)
{
    switch (rate) {
        case FrameRate::Unlimited:
            return 0;
        case FrameRate::Display:
            return 1.0 / (displayHertz >= 1 ? displayHertz : 60.0);
        // The enum's value is the rate itself: Fps120 gives 1/120 s. Display (0) and Unlimited
        // (-1) would give no usable period here.
        default:
            return 1.0 / static_cast<int>(rate);
    }
}

}  // namespace nr
