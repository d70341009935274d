/*
 * Reads the four groups of a time from left to right, checks their ranges and sums them as
 * seconds; the float version wraps that strict parser and turns its empty result into a log entry
 * and infinity.
 */
#include "platform/time_string.h"

#include <charconv>
#include <limits>

#include "engine/core/log.h"

namespace nr {

std::optional<double> ParseTimeString(std::string_view text)
{
    long long parts[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ':') return std::nullopt;
            ++pos;
        }
        const char* begin = text.data() + pos;
        const char* end = text.data() + text.size();
        // from_chars by itself would accept a leading minus.
        if (begin == end || *begin < '0' || *begin > '9') return std::nullopt;  // no sign, no blank
        auto [next, ec] = std::from_chars(begin, end, parts[i]);
        // Digits too many for a long long end here.
        if (ec != std::errc()) return std::nullopt;
        pos += static_cast<size_t>(next - begin);
    }
    if (pos != text.size()) return std::nullopt;
    if (parts[1] >= 60 || parts[2] >= 60 || parts[3] >= 1000) return std::nullopt;
    // "01:02:03:500" gives 3600 + 120 + 3 + 0.5 = 3723.5.
    return static_cast<double>(parts[0]) * 3600.0 + static_cast<double>(parts[1]) * 60.0 +
           static_cast<double>(parts[2]) + static_cast<double>(parts[3]) / 1000.0;
}

float TimeStringToSeconds(std::string_view text)
{
    if (auto seconds = ParseTimeString(text)) return static_cast<float>(*seconds);
    log::Error("'{}' is not a time of the form hh:mm:ss:SSS", text);
    return std::numeric_limits<float>::infinity();
}

}  // namespace nr
