/*
 * Suggests known names for one that was not recognised. Both sides are lowercased, each candidate
 * is ranked by its edit distance, and the best three at most are kept; DidYouMean words them as a
 * tail for an error message.
 */
#include "engine/io/nearest_names.h"

#include <algorithm>
#include <cctype>

namespace nr {

namespace {

char Lower(char c)
{
    // tolower is undefined for negative values, which a plain char above 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Edits (insert, remove, replace, swap two neighbours) from a to b.
size_t EditDistance(std::string_view a, std::string_view b)
{
    // Three rows of the distance table are enough: previous is the row for i - 1, and before the
    // one for i - 2, which only a swap looks back to.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            // Two swapped neighbours count as one edit: "ab" to "ba" costs before[0] + 1 = 1, not
            // two replacements.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // Rotates the rows; the newest ends up in previous, and row gets an old buffer to
        // overwrite.
        before.swap(previous);
        previous.swap(row);
    }
    return previous[b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view wrong, const std::vector<std::string>& names)
{
    const std::string key = Lowered(wrong);
    if (key.empty()) return {};
    // A third of the name may be wrong, at least one letter and at most three.
    const size_t allowed = std::clamp<size_t>(key.size() / 3, 1, 3);
    std::vector<std::pair<size_t, const std::string*>> near;
    for (const std::string& name : names) {
        const std::string candidate = Lowered(name);
        if (candidate == key) {
            near.emplace_back(0, &name);  // differs in letter case only
            continue;
        }
        const size_t edits = EditDistance(key, candidate);
        // A part of a longer name ("Speed" for "MaximumSpeed").
        const bool within = key.size() >= 3 && candidate.find(key) != std::string::npos;
        // A part still ranks by its edits: "speed" in "maximumspeed" counts 7, so close
        // misspellings come first.
        if (edits <= allowed || within) near.emplace_back(edits, &name);
    }
    // Stable, so names with equal distance keep the order of the list.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < 3; ++i)
        out.push_back(*near[i].second);
    return out;
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& names)
{
    const std::vector<std::string> near = NearestNames(wrong, names);
    // An empty result can be appended to a message without a check.
    if (near.empty()) return {};
    std::string out = " (did you mean ";
    for (size_t i = 0; i < near.size(); ++i) {
        // Three names read "A, B or C".
        if (i > 0) out += i + 1 == near.size() ? " or " : ", ";
        out += near[i];
    }
    return out + "?)";
}

}  // namespace nr
