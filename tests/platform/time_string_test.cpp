// Durations written as hh:mm:ss:SSS.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "platform/time_string.h"

namespace nr {
namespace {

TEST(TimeString, ReadsEachGroup)
{
    struct Case
    {
        std::string_view text;
        double seconds;
    };
    // Groups need no leading zeros, and the last one counts thousandths, not decimal digits:
    // 0:1:2:3 is 60 + 2 + 3/1000 = 62.003. Hours may run past 23, as in the last case.
    const Case cases[] = {
        {"00:00:00:000", 0},
        {"00:00:30:000", 30},
        {"00:01:00:000", 60},
        {"00:02:00:000", 120},
        {"01:00:00:000", 3600},
        {"00:00:01:500", 1.5},
        {"00:00:00:001", 0.001},
        {"0:1:2:3", 62.003},
        {"25:59:59:999", 25 * 3600 + 59 * 60 + 59.999},
    };
    for (const Case& c : cases) {
        auto parsed = ParseTimeString(c.text);
        // An assertion, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_NEAR(*parsed, c.seconds, 1e-9) << c.text;
        EXPECT_FLOAT_EQ(TimeStringToSeconds(c.text), static_cast<float>(c.seconds)) << c.text;
    }
}

TEST(TimeString, RefusesWhatIsNotOfTheForm)
{
    // Near misses of the form: a group too few or too many, 60 minutes or seconds, four digits of
    // thousandths, a sign, outer spaces, an empty group, letters, a decimal point.
    const std::string_view bad[] = {
        "",
        "00:01:00",
        "00:01:00:000:0",
        "00:60:00:000",
        "00:00:60:000",
        "00:00:00:1000",
        "-1:00:00:000",
        "00:+1:00:000",
        " 00:00:01:000",
        "00:00:01:000 ",
        "00::01:000",
        "aa:00:00:000",
        "00:00:01.000:000",
    };
    for (std::string_view text : bad) {
        EXPECT_FALSE(ParseTimeString(text).has_value()) << text;
        // A mistyped time never comes, rather than coming at once.
        EXPECT_TRUE(std::isinf(TimeStringToSeconds(text))) << text;
    }
}

}  // namespace
}  // namespace nr
