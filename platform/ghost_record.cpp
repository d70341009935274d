/*
 * Packs a ghost track into a byte string, unpacks it again, and blends between samples for
 * playback. EncodeGhost appends fields through the Put helpers; DecodeGhost takes them back
 * through Reader in the same order, so the field order, the units and kSampleBytes have to change
 * on both sides together. Decoding checks header, size and checksum before it reads a sample, and
 * replaces the caller's track only at the very end.
 */
#include "platform/ghost_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nr {

namespace {

// Four bytes with no terminating zero, so every use passes sizeof kMagic along with it.
constexpr char kMagic[4] = {'N', 'R', 'G', 'H'};
constexpr size_t kMaxLevelName = 64;
// position 3 f32, rotation 4 i16, pose position 3 f32, pose rotation 4 i16, pose scale 3 i16,
// points f32, flags u8
constexpr size_t kSampleBytes = 12 + 8 + 12 + 8 + 6 + 4 + 1;
constexpr float kScaleUnit = 1000.0f;  // pose scale in thousandths
constexpr float kFarthest = 1e6f;      // no level reaches this far from its origin
constexpr float kMostPoints = 1e12f;
// The one flag bit in use; ReadSample refuses a record with any other bit set.
constexpr uint8_t kFlipX = 1;

// The cast to uint8_t matters where char is signed: a byte such as 0xE9 would otherwise widen to a
// negative number and disturb the upper 24 bits. The multiplication wraps modulo 2^32, which the
// hash relies on.
uint32_t Fnv1a(std::string_view bytes)
{
    uint32_t h = 2166136261u;
    for (const char c : bytes)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// ---- Writing

void PutU8(std::string& out, uint8_t v)
{
    out.push_back(static_cast<char>(v));
}

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint16_t v)
{
    PutU8(out, static_cast<uint8_t>(v & 0xff));
    PutU8(out, static_cast<uint8_t>(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v & 0xffff));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

// Copies the bit pattern, so the value survives exactly; infinities and NaN pass through here and
// are refused on reading.
void PutF32(std::string& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

// Stores value × unit as a rounded 16-bit integer. The clamp comes before the cast because
// converting a float outside the integer's range is undefined. With unit 1000, 1.25 becomes 1250,
// while 40 is clamped to 32767 and reads back as 32.767.
void PutI16(std::string& out, float value, float unit)
{
    const float scaled = std::clamp(std::round(value * unit), -32767.0f, 32767.0f);
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(scaled)));
}

// Normalising brings each component into -1..1, the range PutI16 can hold at this unit, and lets
// the record pass the length check in ReadQuat. A quaternion of almost no length has no direction
// to keep and becomes the identity.
void PutQuat(std::string& out, Quat q)
{
    const float length = glm::length(q);
    q = length > 1e-6f ? q / length : Quat(1, 0, 0, 0);
    for (const float c : {q.w, q.x, q.y, q.z})
        PutI16(out, c, 32767.0f);
}

// ---- Reading, every read checked against the end

class Reader
{
public:
    // Holds a view only, so the bytes must outlive the reader and any text taken from it.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool U8(uint8_t& v)
    {
        if (at_ + 1 > bytes_.size()) return false;
        v = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }
    bool U16(uint16_t& v)
    {
        // On failure v is left as it was, but the low byte may already be consumed, so a reader is
        // not used further after a failed read.
        uint8_t lo = 0, hi = 0;
        if (!U8(lo) || !U8(hi)) return false;
        v = static_cast<uint16_t>(lo | (hi << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint16_t lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi)) return false;
        v = static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16);
        return true;
    }
    bool F32(float& f)
    {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&f, &bits, sizeof f);
        return true;
    }
    // The inverse of PutI16 when given the same unit. The cast through int16_t restores the sign:
    // 0xFC18 is -1000, which unit 1000 turns into -1.0.
    bool I16(float& v, float unit)
    {
        uint16_t bits = 0;
        if (!U16(bits)) return false;
        v = static_cast<float>(static_cast<int16_t>(bits)) / unit;
        return true;
    }
    bool Text(size_t n, std::string_view& out)
    {
        // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (n > bytes_.size() - at_) return false;
        out = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }
    size_t At() const { return at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// The finite test is separate because NaN compares false with everything and would slip past the
// distance test.
bool Near(const Vec3& v)
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v[k]) || std::fabs(v[k]) > kFarthest) return false;
    return true;
}

bool ReadVec3(Reader& r, Vec3& v)
{
    return r.F32(v.x) && r.F32(v.y) && r.F32(v.z) && Near(v);
}

// A rotation whose length is far from one was not written by us.
bool ReadQuat(Reader& r, Quat& q)
{
    if (!r.I16(q.w, 32767.0f) || !r.I16(q.x, 32767.0f) || !r.I16(q.y, 32767.0f) ||
        !r.I16(q.z, 32767.0f))
        return false;
    const float length = glm::length(q);
    if (length < 0.9f || length > 1.1f) return false;
    // Removes the small error left by 16-bit rounding, so Blend gets unit quaternions.
    q /= length;
    return true;
}

// Reads the fields in the order EncodeGhost writes them. On false, s may be partly filled, and the
// caller drops the whole track. The pose scale needs no check of its own, since 16 bits already
// limit it to about ±32.77.
bool ReadSample(Reader& r, GhostSample& s)
{
    uint8_t flags = 0;
    if (!ReadVec3(r, s.position) || !ReadQuat(r, s.rotation) || !ReadVec3(r, s.posePosition) ||
        !ReadQuat(r, s.poseRotation) || !r.I16(s.poseScale.x, kScaleUnit) ||
        !r.I16(s.poseScale.y, kScaleUnit) || !r.I16(s.poseScale.z, kScaleUnit) ||
        !r.F32(s.points) || !r.U8(flags))
        return false;
    if (!std::isfinite(s.points) || std::fabs(s.points) > kMostPoints) return false;
    if ((flags & ~kFlipX) != 0) return false;
    s.flipX = (flags & kFlipX) != 0;
    return true;
}

}  // namespace

// ============================================================================
// The track
// ============================================================================

float GhostTrack::Duration() const
{
    // n samples span n - 1 periods: three samples at 0.1 s last 0.2 s, and a single one lasts 0.
    // The empty case comes first because size() - 1 would wrap.
    return samples.empty() ? 0.0f : static_cast<float>(samples.size() - 1) * sampleSeconds;
}

// With samples 0.1 s apart, t = 0.25 gives a position of about 2.5, so samples 2 and 3 are blended
// half and half. A negative t reads the first sample. sampleSeconds must be above zero, which
// DecodeGhost ensures for stored tracks.
bool GhostTrack::At(double t, GhostSample& out) const
{
    if (samples.empty()) return false;
    const double step = static_cast<double>(sampleSeconds);
    const double at = std::max(0.0, t) / step;
    const size_t i = static_cast<size_t>(std::floor(at));
    // Also covers a track of one sample, which has no neighbour to blend with.
    if (i + 1 >= samples.size()) {
        out = samples.back();
        return true;
    }
    out = Blend(samples[i], samples[i + 1], static_cast<float>(at - static_cast<double>(i)));
    return true;
}

GhostSample Blend(const GhostSample& a, const GhostSample& b, float f)
{
    GhostSample out;
    out.position = glm::mix(a.position, b.position, f);
    out.rotation = glm::slerp(a.rotation, b.rotation, f);
    out.posePosition = glm::mix(a.posePosition, b.posePosition, f);
    out.poseRotation = glm::slerp(a.poseRotation, b.poseRotation, f);
    out.poseScale = glm::mix(a.poseScale, b.poseScale, f);
    out.points = glm::mix(a.points, b.points, f);
    // A mirror flag has no middle value, so it switches at the halfway point; f = 0.5 already
    // takes b's.
    out.flipX = f < 0.5f ? a.flipX : b.flipX;
    return out;
}

std::string GhostKey(std::string_view level)
{
    return fmt::format("{}.Ghost", level);
}

// ============================================================================
// The record
// ============================================================================

void EncodeGhost(const GhostTrack& track, std::string_view level, std::string& out)
{
    // The checksum runs over the whole of out, so anything left from an earlier use has to go
    // first.
    out.clear();
    const size_t nameLength = std::min(level.size(), kMaxLevelName);
    // Samples beyond the limit are dropped from the end, since DecodeGhost refuses a larger count.
    const size_t count = std::min<size_t>(track.samples.size(), GhostTrack::kMaxSamples);
    out.reserve(4 + 2 + 2 + 1 + nameLength + 4 + count * kSampleBytes + 4);
    out.append(kMagic, sizeof kMagic);
    PutU16(out, GhostTrack::kVersion);
    // Rounds instead of truncating, because a float product can land just under the whole number
    // and lose a millisecond.
    PutU16(out, static_cast<uint16_t>(std::lround(track.sampleSeconds * 1000.0f)));
    PutU8(out, static_cast<uint8_t>(nameLength));
    out.append(level.substr(0, nameLength));
    PutU32(out, static_cast<uint32_t>(count));
    for (size_t k = 0; k < count; ++k) {
        const GhostSample& s = track.samples[k];
        for (const float c : {s.position.x, s.position.y, s.position.z})
            PutF32(out, c);
        PutQuat(out, s.rotation);
        for (const float c : {s.posePosition.x, s.posePosition.y, s.posePosition.z})
            PutF32(out, c);
        PutQuat(out, s.poseRotation);
        for (const float c : {s.poseScale.x, s.poseScale.y, s.poseScale.z})
            PutI16(out, c, kScaleUnit);
        PutF32(out, s.points);
        PutU8(out, s.flipX ? kFlipX : 0);
    }
    // The hash is computed before PutU32 appends anything, so it covers all bytes except its own
    // four.
    PutU32(out, Fnv1a(out));
}

// On failure out has no samples and why holds the reason; on success why is not touched. A sound
// record with a count of zero succeeds with an empty track.
bool DecodeGhost(std::string_view bytes, std::string_view level, GhostTrack& out, std::string& why)
{
    out.samples.clear();
    Reader r(bytes);
    std::string_view magic, name;
    uint16_t version = 0, millis = 0;
    uint8_t nameLength = 0;
    uint32_t count = 0;
    if (!r.Text(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic)) {
        why = "not a ghost record";
        return false;
    }
    if (!r.U16(version) || version != GhostTrack::kVersion) {
        why = fmt::format("ghost record version {} is not {}", version, GhostTrack::kVersion);
        return false;
    }
    // The lower limit also keeps GhostTrack::At from dividing by zero.
    if (!r.U16(millis) || millis < 10 || millis > 1000) {
        why = "ghost record has no usable sample period";
        return false;
    }
    if (!r.U8(nameLength) || !r.Text(nameLength, name) || name != level.substr(0, kMaxLevelName)) {
        why = "ghost record belongs to another level";
        return false;
    }
    // Checked before resize, so a damaged count cannot ask for a huge allocation.
    if (!r.U32(count) || count > GhostTrack::kMaxSamples) {
        why = "ghost record holds too many samples";
        return false;
    }
    // The size is known from the count: a record cut short or with bytes added is refused
    // before any sample is read.
    const size_t expected = r.At() + static_cast<size_t>(count) * kSampleBytes + 4;
    // A six-letter level name with two samples gives 19 header bytes + 2 × 51 + 4 = 125. Passing
    // this test also guarantees the four checksum bytes split off next.
    if (bytes.size() != expected) {
        why = fmt::format("ghost record is {} bytes, {} expected", bytes.size(), expected);
        return false;
    }
    std::string_view body = bytes.substr(0, bytes.size() - 4);
    // A second reader takes the checksum, so r stays at the first sample.
    Reader tail(bytes.substr(bytes.size() - 4));
    uint32_t stored = 0;
    if (!tail.U32(stored) || stored != Fnv1a(body)) {
        why = "ghost record checksum does not match";
        return false;
    }
    // Filled apart from out, so a bad value in a late sample leaves no half-read track behind.
    GhostTrack track;
    track.sampleSeconds = static_cast<float>(millis) / 1000.0f;
    track.samples.resize(count);
    for (GhostSample& s : track.samples) {
        if (!ReadSample(r, s)) {
            why = "ghost record holds a value out of range";
            return false;
        }
    }
    out = std::move(track);
    return true;
}

}  // namespace nr
