/*
 * Decides whether a submitted run may be replayed and, afterwards, whether the replay bears it
 * out. Admit stops at the first check that fails, and otherwise hands on the parsed recording and
 * its key; ReplayTimeLimit and CompareReplay then work from that recording. Nothing here keeps
 * state, and the checks return an empty string when they pass.
 */
#include "server/submission.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace nr {

namespace {

constexpr double kReplayStartSeconds = 10;

// Play time at the nominal frame time, without the jitter: 18000 frames of 1/60 s are 300 s.
double PlaySeconds(const Recording& r)
{
    return static_cast<double>(r.outcome.frames) * r.header.frameTime;
}

// The header's promises, checked against what this service replays with.
std::string CheckHeader(const Submission& s, const Recording& r, const SubmissionRules& rules)
{
    const RecordHeader& h = r.header;
    if (h.scene != s.level)
        return fmt::format("the record is a run of {}, not of {}", h.scene, s.level);
    // Tested apart from the mismatch below, so that the player is not shown an empty build name.
    if (h.build.empty()) return "the record does not name the build it was made with";
    if (h.build != rules.build)
        return fmt::format(
            "the record was made by an unknown build '{}' (this server verifies "
            "'{}')",
            h.build, rules.build);
    if (h.assets != rules.assets)
        return fmt::format("the record was made with other assets ({}; this server has {})",
                           h.assets.empty() ? "none named" : h.assets, rules.assets);
    if (h.frameTime < rules.minFrameTime || h.frameTime > rules.maxFrameTime)
        return fmt::format("impossible frame time {} s (devices give {:.4f} to {:.4f} s)",
                           h.frameTime, rules.minFrameTime, rules.maxFrameTime);
    return {};
}

std::string CheckOutcome(const Submission& s, const Recording& r, const SubmissionRules& rules)
{
    const RecordOutcome& o = r.outcome;
    if (o.stateHash.empty()) return "the record's end line has no state hash";
    if (PlaySeconds(r) > rules.maxPlaySeconds)
        return fmt::format("the run is longer than {:.0f} minutes", rules.maxPlaySeconds / 60);
    // Compared exactly, with no tolerance. Both numbers come from the client here; only
    // CompareReplay sets the claim against points this service worked out.
    if (s.points != o.points)
        return fmt::format("the claimed points {} are not the record's {}", s.points, o.points);
    return {};
}

}  // namespace

std::string CheckPlayerName(const std::string& name)
{
    // Counted in bytes, so a name in a script that takes three UTF-8 bytes a letter has room for
    // ten letters.
    if (name.empty() || name.size() > kMaxPlayerNameBytes)
        return fmt::format("the player name must be 1 to {} bytes", kMaxPlayerNameBytes);
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, a signed char from 0x80 up would be negative and pass for a control
        // character, refusing names with accents.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (control) return "the player name holds a control character";
    if (name.find_first_not_of(' ') == std::string::npos) return "the player name is blank";
    return {};
}

std::string RecordKey(std::string_view text)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    while (!text.empty()) {
        const size_t cut = text.find('\n');
        const std::string_view line = text.substr(0, cut);
        // A last line without a newline empties the view, which ends the loop.
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        const auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) continue;  // blank lines; a record that reads has no other
        // dump() writes the fields sorted by name and without spacing, so {"b":1, "a":2} and
        // {"a":2,"b":1} hash alike. The newline keeps the lines apart in the digest.
        const std::string canonical = j.dump() + "\n";
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(canonical.data()),
                                  canonical.size());
    }
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash_final(&state, digest, sizeof(digest));
    // Two digits a byte and one place for the terminating zero that sodium_bin2hex writes.
    char hex[sizeof(digest) * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), digest, sizeof(digest));
    return hex;
}

std::string CheckLevel(const SubmissionRules& rules, const std::string& level)
{
    if (std::find(rules.levels.begin(), rules.levels.end(), level) != rules.levels.end()) return {};
    return fmt::format("'{}' is not a level with a board", level.substr(0, 64));
}

Admission Admit(const Submission& s, const SubmissionRules& rules)
{
    Admission a;
    // Comes before the parsing, so an oversized record costs no more than this comparison.
    if (s.record.size() > rules.maxRecordBytes) {
        a.refusal = fmt::format("the record is larger than {} bytes", rules.maxRecordBytes);
        return a;
    }
    if (a.refusal = CheckPlayerName(s.player); !a.refusal.empty()) return a;
    if (a.refusal = CheckLevel(rules, s.level); !a.refusal.empty()) return a;
    std::string why;
    if (!ParseRecording(s.record, a.recording, why)) {
        a.refusal = "the record does not read: " + why;
        return a;
    }
    if (a.refusal = CheckHeader(s, a.recording, rules); !a.refusal.empty()) return a;
    if (a.refusal = CheckOutcome(s, a.recording, rules); !a.refusal.empty()) return a;
    // Set only once every check has passed; a refused admission has an empty key.
    a.recordKey = RecordKey(s.record);
    return a;
}

double ReplayTimeLimit(const Recording& recording, double secondsPerPlayMinute)
{
    // With 5 seconds per minute of play, a run of 300 s gets 10 + 300 / 60 * 5 = 35 seconds.
    return kReplayStartSeconds + PlaySeconds(recording) / 60.0 * secondsPerPlayMinute;
}

std::string CompareReplay(const Recording& recording, double claimedPoints,
                          const RecordOutcome& replayed)
{
    // The record is compared first, so a replay that went another way is reported as such before
    // the claimed points are looked at.
    if (const std::string diff = CompareOutcome(recording.outcome, replayed); !diff.empty())
        return "the replay ended differently from the record:" + diff;
    if (claimedPoints != replayed.points)
        return fmt::format("the claimed points {} are not the replayed {}", claimedPoints,
                           replayed.points);
    return {};
}

}  // namespace nr
