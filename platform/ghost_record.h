#pragma once
// The ghost of a best run: where the character was and how it stood, sampled at a fixed rate
// of play time, with the score at each sample. Kept in the stored preferences beside the
// level's best score as a small binary record:
//
//   "NRGH", version (u16), sample period in ms (u16), level name (u8 length + bytes),
//   sample count (u32), the samples, FNV-1a 32 of everything before it (u32); little-endian.
//
// Stored data is outside input: a record is used only when every part of it checks out (its
// size to the byte, version, level, checksum, finite values in range); anything else is
// ignored with the reason, never half read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace nr {

struct GhostSample
{
    Vec3 position{0};           // the character's world position
    Quat rotation{1, 0, 0, 0};  // the character's world rotation
    Vec3 posePosition{0};       // the local pose of the part that draws the character
    Quat poseRotation{1, 0, 0, 0};
    Vec3 poseScale{1};
    float points = 0;    // the run's score at this moment
    bool flipX = false;  // the sprite drawn mirrored
};

struct GhostTrack
{
    static constexpr uint16_t kVersion = 1;
    static constexpr uint16_t kSampleMillis = 100;
    // Ten minutes of play; a longer run keeps the ghost of its first ten minutes.
    static constexpr uint32_t kMaxSamples = 6000;

    float sampleSeconds = kSampleMillis / 1000.0f;
    std::vector<GhostSample> samples;  // sample i at i × sampleSeconds of play

    bool Empty() const { return samples.empty(); }
    float Duration() const;
    // The sample at play time t, blended between its neighbours; the last one beyond the end.
    // False for an empty track.
    bool At(double t, GhostSample& out) const;
};

// a and b blended by f (0: a, 1: b).
GhostSample Blend(const GhostSample& a, const GhostSample& b, float f);

// The key that keeps a level's ghost.
std::string GhostKey(std::string_view level);

// The record of a track, for the level it was run in.
void EncodeGhost(const GhostTrack& track, std::string_view level, std::string& out);
// The track of a record, when it is a sound record of this level; else false with why.
bool DecodeGhost(std::string_view bytes, std::string_view level, GhostTrack& out, std::string& why);

}  // namespace nr
