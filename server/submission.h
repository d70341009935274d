#pragma once
// A submitted run and the checks it passes before anything replays it: the record reads, it is
// of the level it is submitted for, it was made by this build with these assets, at a frame
// time a device gives, no longer than a run the service replays, and it claims the points its
// own end line records. Whatever fails is refused with the reason, in words for the player.

#include <cstdint>
#include <string>
#include <vector>

#include "app/replay.h"

namespace nr {

struct Submission
{
    std::string level;
    std::string player;
    std::string record;  // the record file's text
    double points = 0;   // what the player's game says the run made
};

// What this service accepts.
struct SubmissionRules
{
    std::vector<std::string> levels;  // scene names of the levels that have boards
    std::string build;                // the game build it replays with
    std::string assets;               // the fingerprint of its assets folder
    size_t maxRecordBytes = 1u << 20;
    double maxPlaySeconds = 3 * 3600.0;
    // The frame times of real devices, 240 Hz to 30 Hz; a record outside ran the game at a pace
    // no player could have played at.
    double minFrameTime = 1.0 / 240.0;
    double maxFrameTime = 1.0 / 30.0;
};

inline constexpr size_t kMaxPlayerNameBytes = 32;

struct Admission
{
    std::string refusal;  // "" when the run may be replayed
    Recording recording;
    std::string recordKey;  // hex digest of the record's canonical text: one run, one key
};

Admission Admit(const Submission& submission, const SubmissionRules& rules);

// "" when the level has a board here, else the reason.
std::string CheckLevel(const SubmissionRules& rules, const std::string& level);

// "" when the name can stand on a board: 1 to 32 bytes, no control characters, not only spaces.
std::string CheckPlayerName(const std::string& name);

// Sixty-four hex digits over the record's lines as JSON re-written in one form, so spacing or the
// order of fields does not make a second run of the same record.
std::string RecordKey(std::string_view text);

// How long the replay of a run may take: a start-up allowance plus a share of its play time.
double ReplayTimeLimit(const Recording& recording, double secondsPerPlayMinute);

// "" when the replay ended as recorded and the claimed points are the replayed ones.
std::string CompareReplay(const Recording& recording, double claimedPoints,
                          const RecordOutcome& replayed);

}  // namespace nr
