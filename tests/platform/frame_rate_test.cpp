// The stored frame rate: what each stored value means, what a damaged one falls back to, the
// order a settings page offers them in and the period between frames of each.

#include <gtest/gtest.h>

#include "platform/frame_rate.h"
#include "platform/prefs.h"

namespace nr {
namespace {

// Takes the frame-rate setting from storage to use: StoreFrameRate writes a rate, and
// ReadFrameRate gives it back or turns a missing or unusable value into Display. The second test
// follows NextFrameRate once round its cycle and compares the periods and labels.
TEST(FrameRateSetting, StoredValuesReadBackAndDamagedOnesMeanTheDisplays)
{
    Prefs prefs(":memory:");
    // Has to come before the loop below, which leaves a value under the key.
    EXPECT_EQ(ReadFrameRate(prefs), FrameRate::Display) << "never stored";
    for (FrameRate r : kFrameRates) {
        StoreFrameRate(prefs, r);
        EXPECT_EQ(ReadFrameRate(prefs), r);
    }
    struct Damaged
    {
        const char* what;
        void (*store)(Prefs&);
    };
    const Damaged damaged[] = {
        {"a rate not offered", [](Prefs& p) { p.SetInt(kFrameRateKey, 75); }},
        {"a negative other than -1", [](Prefs& p) { p.SetInt(kFrameRateKey, -30); }},
        {"text", [](Prefs& p) { p.SetString(kFrameRateKey, "fast"); }},
    };
    for (const Damaged& d : damaged) {
        d.store(prefs);
        EXPECT_EQ(ReadFrameRate(prefs), FrameRate::Display) << d.what;
    }
}

TEST(FrameRateSetting, ChoicesGoRoundAndEachHasItsPeriod)
{
    FrameRate r = FrameRate::Display;
    // Ends on Display, the starting point, so the fifth step shows that the cycle closes.
    for (FrameRate expected : {FrameRate::Fps30, FrameRate::Fps60, FrameRate::Fps120,
                               FrameRate::Unlimited, FrameRate::Display}) {
        r = NextFrameRate(r);
        EXPECT_EQ(r, expected);
    }
    // The second argument is the display's own rate and counts for Display alone: 144 gives 1/144
    // s here, while Fps30 beside the same 144 stays at 1/30 s.
    EXPECT_DOUBLE_EQ(FramePeriod(FrameRate::Display, 144), 1.0 / 144);
    EXPECT_DOUBLE_EQ(FramePeriod(FrameRate::Display, 0), 1.0 / 60) << "a display that says nothing";
    EXPECT_DOUBLE_EQ(FramePeriod(FrameRate::Fps30, 144), 1.0 / 30);
    EXPECT_DOUBLE_EQ(FramePeriod(FrameRate::Fps120, 60), 1.0 / 120);
    EXPECT_DOUBLE_EQ(FramePeriod(FrameRate::Unlimited, 60), 0);
    EXPECT_EQ(FrameRateLabel(FrameRate::Unlimited), "UNLIMITED");
    EXPECT_EQ(FrameRateLabel(FrameRate::Fps60), "60 FPS");
}

}  // namespace
}  // namespace nr
