#pragma once
// Durations written as "hh:mm:ss:SSS" (hours, minutes, seconds, milliseconds), as level
// scripts give their times: "00:01:00:000" is 60 seconds.

#include <optional>
#include <string_view>

namespace nr {

// Seconds, or nothing when the text is not of that form (four colon-separated groups of
// digits, minutes and seconds below 60, milliseconds below 1000).
std::optional<double> ParseTimeString(std::string_view text);

// Seconds; a malformed text is logged as an error and reads as never (infinity), so an event
// scripted at a mistyped time does not fire at the start of the level instead.
float TimeStringToSeconds(std::string_view text);

}  // namespace nr
