// The stored ghost of a best run: it reads back as it was written, and any record that is not
// exactly a sound one of this level is refused whole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/ghost_record.h"

namespace nr {
namespace {

// Encodes a made-up track and decodes it again, first untouched and then after one deliberate
// change at a time. Both tests take their thirty samples from SomeTrack. The damage cases reach
// fields by byte offset, mostly counted from kFirstSample, and call Resign where a field's own
// check is under test. DecodeGhost must then return false, leave the output track empty and give a
// reason.
GhostTrack SomeTrack()
{
    GhostTrack track;
    for (int i = 0; i < 30; ++i) {
        GhostSample s;
        s.position = {0.5f * static_cast<float>(i), std::sin(static_cast<float>(i)), -2.0f};
        s.rotation = glm::angleAxis(0.1f * static_cast<float>(i), Vec3(0, 0, 1));
        s.posePosition = {0, 0.05f, 0};
        s.poseRotation = glm::angleAxis(-0.2f, Vec3(0, 1, 0));
        s.poseScale = {1.2f, 0.8f, 1.0f};
        s.points = 12.5f * static_cast<float>(i);
        // True for samples 0, 7, 14, 21 and 28, so both values of the flag make the trip.
        s.flipX = i % 7 == 0;
        track.samples.push_back(s);
    }
    return track;
}

// 32-bit FNV-1a: xor first, then a multiply that wraps modulo 2^32. The cast keeps bytes from 0x80
// up from being sign-extended where char is signed. It has to stay the same sum the decoder
// computes, or a re-signed record could be refused for its checksum instead of the field under
// test.
uint32_t Fnv1a(std::string_view bytes)
{
    uint32_t h = 2166136261u;
    for (const char c : bytes)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// A record changed on purpose and given a matching checksum again, so that the check under
// test is the one that must refuse it.
void Resign(std::string& record)
{
    // The sum covers everything but the last four bytes, which hold it, lowest byte first. The
    // record must therefore have at least four bytes.
    const uint32_t h = Fnv1a(std::string_view(record).substr(0, record.size() - 4));
    for (int k = 0; k < 4; ++k)
        record[record.size() - 4 + static_cast<size_t>(k)] =
            static_cast<char>((h >> (8 * k)) & 0xff);
}

// Where the first sample starts in a record of "Meadow": magic, version, period, name, count.
constexpr size_t kFirstSample = 4 + 2 + 2 + 1 + 6 + 4;

// Overwrites four bytes in place, so at + 4 must not pass the end of the record. The copy goes
// through memcpy because the offset need not be aligned for a float: kFirstSample is 19.
void PutF32At(std::string& record, size_t at, float value)
{
    std::memcpy(record.data() + at, &value, sizeof value);  // the test machine is little-endian
}

TEST(GhostRecord, ATrackReadsBackAsItWasWritten)
{
    const GhostTrack track = SomeTrack();
    std::string record;
    EncodeGhost(track, "Meadow", record);
    GhostTrack back;
    std::string why;
    ASSERT_TRUE(DecodeGhost(record, "Meadow", back, why)) << why;
    ASSERT_EQ(back.samples.size(), track.samples.size());
    EXPECT_FLOAT_EQ(back.sampleSeconds, 0.1f);
    for (size_t i = 0; i < track.samples.size(); ++i) {
        const GhostSample& a = track.samples[i];
        const GhostSample& b = back.samples[i];
        // Position and points must match exactly, while rotations and scale get a tolerance,
        // having only two bytes per component in the record.
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ(a.flipX, b.flipX);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::fabs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(glm::dot(a.poseRotation, b.poseRotation)), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(a.poseScale - b.poseScale), 0.0f, 2e-3f);
    }
    // Between two samples the ghost is between them; past the end it stays at the last one.
    GhostSample mid;
    // With samples 0.1 s apart, 0.25 s lies halfway between samples 2 and 3: x between 1.0 and 1.5
    // gives 1.25, points between 25 and 37.5 give 31.25.
    ASSERT_TRUE(back.At(0.25, mid));
    EXPECT_NEAR(mid.position.x, 1.25f, 1e-5f);
    EXPECT_NEAR(mid.points, 31.25f, 1e-3f);
    GhostSample beyond;
    ASSERT_TRUE(back.At(100.0, beyond));
    EXPECT_EQ(beyond.position, back.samples.back().position);
}

TEST(GhostRecord, ADamagedOrForeignRecordIsRefusedWhole)
{
    std::string sound;
    EncodeGhost(SomeTrack(), "Meadow", sound);
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
        // The level asked for when decoding; only the "Skyline" case overrides it, leaving the
        // record itself unchanged.
        std::string_view level = "Meadow";
    };
    // The changed byte goes without Resign on purpose: it turns the first x from 0 into about
    // 2.5e-29, still a believable position, so the checksum has to catch it.
    const Case cases[] = {
        {"empty", [](std::string& r) { r.clear(); }},
        {"another file's bytes", [](std::string& r) { r.replace(0, 4, "PK\x03\x04"); }},
        {"a later version",
         [](std::string& r) {
             r[4] = 2;
             Resign(r);
         }},
        {"no sample period",
         [](std::string& r) {
             r[6] = 0;
             r[7] = 0;
             Resign(r);
         }},
        {"another level's ghost", [](std::string&) {}, "Skyline"},
        {"a name longer than the record",
         [](std::string& r) {
             r[8] = static_cast<char>(200);
             Resign(r);
         }},
        {"more samples than a run can hold",
         [](std::string& r) {
             // The third byte of the little-endian count: 30 becomes 0xff001e, or 16711710.
             r[kFirstSample - 2] = static_cast<char>(0xff);
             Resign(r);
         }},
        {"a count that does not match the size",
         [](std::string& r) {
             r[kFirstSample - 4] = 31;
             Resign(r);
         }},
        {"cut short", [](std::string& r) { r.resize(r.size() - 1); }},
        {"bytes added", [](std::string& r) { r.push_back('x'); }},
        {"a changed byte", [](std::string& r) { r[kFirstSample + 3] ^= 0x10; }},
        {"a changed checksum", [](std::string& r) { r.back() ^= 0x01; }},
        {"a position that is not a number",
         [](std::string& r) {
             PutF32At(r, kFirstSample, NAN);
             Resign(r);
         }},
        {"a position beyond any level",
         [](std::string& r) {
             // Four bytes on is the y of the first position; the value is finite, so a test for
             // NaN or infinity alone would let it through.
             PutF32At(r, kFirstSample + 4, 3e7f);
             Resign(r);
         }},
        {"a rotation that is no rotation",
         [](std::string& r) {
             std::memset(r.data() + kFirstSample + 12, 0, 8);
             Resign(r);
         }},
        {"a rotation of half length",
         [](std::string& r) {
             // Clears x, y and z as well, so w alone sets the length: 0.5 where a rotation needs
             // 1. Unlike the all-zero case, this one could still be normalised.
             std::memset(r.data() + kFirstSample + 12, 0, 8);
             r[kFirstSample + 12] = static_cast<char>(0xff);  // w = 0.5: 16383 little-endian
             r[kFirstSample + 13] = 0x3f;
             Resign(r);
         }},
        {"more points than any run",
         [](std::string& r) {
             // Skips position, rotation, pose position, pose rotation and pose scale, 46 bytes in
             // all, to reach the points; the flags follow four bytes later.
             PutF32At(r, kFirstSample + 12 + 8 + 12 + 8 + 6, 1e30f);
             Resign(r);
         }},
        {"infinite points",
         [](std::string& r) {
             PutF32At(r, kFirstSample + 12 + 8 + 12 + 8 + 6, INFINITY);
             Resign(r);
         }},
        {"unknown flags",
         [](std::string& r) {
             r[kFirstSample + 12 + 8 + 12 + 8 + 6 + 4] = static_cast<char>(0x80);
             Resign(r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damage does not add up.
        std::string record = sound;
        c.damage(record);
        // Filled beforehand, so that the empty check below shows the decoder clearing old samples
        // on failure.
        GhostTrack out = SomeTrack();
        std::string why;
        EXPECT_FALSE(DecodeGhost(record, c.level, out, why));
        EXPECT_TRUE(out.samples.empty());
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace nr
