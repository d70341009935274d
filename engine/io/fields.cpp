/*
 * Converts field values between JSON and the engine's types, in both directions. The readers check
 * the JSON's kind, length and range and report a mismatch through `ctx.Fail`; the code after such
 * a call relies on it not returning. Floats, vectors, rotations and colour lists all pass through
 * the same bounded number read, so one limit covers them. The writers choose the form that reads
 * best in a file, such as names for layers and enum values or degrees for rotations. Layer names
 * are looked up in the current Engine's table both ways.
 */
#include "engine/io/fields.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"

namespace nr {

namespace {
double BoundedNumber(const Json& j, LoadContext& ctx)
{
    if (!j.is_number()) ctx.Fail("a number", j);
    const double n = j.get<double>();
    // Written as a negated `<=` because every comparison with NaN is false: a plain `>` test would
    // let NaN through.
    if (!(std::abs(n) <= kMaxFieldNumber))
        ctx.Fail(fmt::format("a number from {} to {}", -kMaxFieldNumber, kMaxFieldNumber), j);
    return n;
}

float Number(const Json& j, LoadContext& ctx)
{
    return static_cast<float>(BoundedNumber(j, ctx));
}

// Reads `minCount` to `N` numbers. Entries the list leaves out stay 0, so a caller that wants
// another default has to look at the list's length itself, as the colour read does for alpha.
template <int N>
std::array<float, N> Numbers(const Json& j, LoadContext& ctx, int minCount = N)
{
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
        ctx.Fail(minCount == N ? fmt::format("a list of {} numbers", N)
                               : fmt::format("a list of {} to {} numbers", minCount, N),
                 j);
    std::array<float, N> out{};
    for (size_t i = 0; i < j.size(); ++i) {
        // A named object, so the index stays in the context until this element has been read.
        LoadContext::Scope at(ctx, i);
        out[i] = Number(j[i], ctx);
    }
    return out;
}

// The value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<bool>::Read(const Json& j, bool& v, LoadContext& ctx)
{
    if (!j.is_boolean()) ctx.Fail("true or false", j);
    v = j.get<bool>();
}

void FieldCodec<int>::Read(const Json& j, int& v, LoadContext& ctx)
{
    // 3.0 is refused here, since JSON numbers with a decimal point are parsed as floats.
    if (!j.is_number_integer()) ctx.Fail("a whole number", j);
    const auto n = j.get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        ctx.Fail("a 32-bit whole number", j);
    v = static_cast<int>(n);
}

void FieldCodec<uint32_t>::Read(const Json& j, uint32_t& v, LoadContext& ctx)
{
    // Compared as 64-bit values, so that -1 and 4294967296 are refused; a cast made first would
    // turn them into 4294967295 and 0.
    if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() > 0xffffffffll)
        ctx.Fail("a whole number from 0", j);
    v = static_cast<uint32_t>(j.get<int64_t>());
}

void FieldCodec<float>::Read(const Json& j, float& v, LoadContext& ctx)
{
    v = Number(j, ctx);
}

// Held to the same limit as a float, but keeps the full precision of the JSON number.
void FieldCodec<double>::Read(const Json& j, double& v, LoadContext& ctx)
{
    v = BoundedNumber(j, ctx);
}

// Checks the JSON as written, not the value read from it, so the range of a rotation is in
// degrees. Both ends are allowed. Lists are checked number by number at any depth; strings,
// objects and other kinds pass, so a "#rrggbb" colour or a box is not limited here.
void CheckFieldRange(const Json& j, const FieldRange& range, LoadContext& ctx)
{
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope at(ctx, i);
            CheckFieldRange(j[i], range, ctx);
        }
        return;
    }
    if (!j.is_number()) return;
    const double n = j.get<double>();
    if (n >= range.minimum && n <= range.maximum) return;
    ctx.Fail(fmt::format("a number from {} to {}", range.minimum, range.maximum), j);
}

void FieldCodec<std::string>::Read(const Json& j, std::string& v, LoadContext& ctx)
{
    if (!j.is_string()) ctx.Fail("a string", j);
    v = j.get<std::string>();
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, LoadContext& ctx)
{
    const auto n = Numbers<2>(j, ctx);
    v = {n[0], n[1]};
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, LoadContext& ctx)
{
    const auto n = Numbers<3>(j, ctx, 2);  // [x, y] leaves z at 0
    v = {n[0], n[1], n[2]};
}

void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, LoadContext& ctx)
{
    const auto n = Numbers<4>(j, ctx);
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<Quat>::Read(const Json& j, Quat& v, LoadContext& ctx)
{
    const auto n = Numbers<3>(j, ctx);  // Euler angles in degrees
    v = EulerToQuat({n[0], n[1], n[2]});
}

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx)
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each step takes the two digits after the '#': i = 0, 2, 4 fill c[0], c[1], c[2], and
            // i = 6 fills alpha when there are nine characters. "#ff8000" gives 1, 128 / 255
            // (about 0.502) and 0, with alpha left at 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                // A bad digit only clears `ok`; what it puts in `c` is dropped, because `v` is
                // assigned only if all digits were good.
                ok = ok && hi >= 0 && lo >= 0;
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.Fail("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", j);
    }
    const auto n = Numbers<4>(j, ctx, 3);
    // With three numbers n[3] is 0, which would make the colour fully transparent, so alpha is set
    // to 1 instead.
    v = {n[0], n[1], n[2], j.size() == 4 ? n[3] : 1.0f};
}

void FieldCodec<Box>::Read(const Json& j, Box& v, LoadContext& ctx)
{
    if (!j.is_object()) ctx.Fail("a box {\"center\": [x, y, z], \"extents\": [x, y, z]}", j);
    // Filled apart from `v`: a key left out takes the default of a new Box, not what `v` held
    // before, and `v` stays unchanged if a key or value is refused.
    Box box;
    for (const auto& [key, value] : j.items()) {
        LoadContext::Scope at(ctx, key);
        if (key == "center")
            FieldCodec<Vec3>::Read(value, box.center, ctx);
        else if (key == "extents")
            FieldCodec<Vec3>::Read(value, box.extents, ctx);
        else
            ctx.Fail("\"center\" or \"extents\"", Json(key));
    }
    v = box;
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& ctx)
{
    // A whole number is the mask's bits as they stand, the form the writer falls back to for
    // layers without a name.
    if (j.is_number_integer()) {
        uint32_t bits = 0;
        FieldCodec<uint32_t>::Read(j, bits, ctx);
        v.bits = bits;
        return;
    }
    if (!j.is_array()) ctx.Fail("a list of layer names", j);
    const LayerTable& layers = Engine::Current().Layers();
    v.bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope at(ctx, i);
        if (!j[i].is_string()) ctx.Fail("a layer name", j[i]);
        const int layer = layers.NameToLayer(j[i].get<std::string>());
        if (layer < 0) ctx.Fail("a layer named in settings.json", j[i]);
        // Layer 3 sets bit 3, adding 8 to the mask. A name listed twice changes nothing, and an
        // empty list gives an empty mask.
        v.bits |= 1u << layer;
    }
}

// Accepts an entry's exact name or its number; a number that no entry has is refused. The names
// passed over are gathered on the way, so the message can list all the choices.
int ReadEnum(const Json& j, const EnumEntry* entries, size_t count, LoadContext& ctx)
{
    std::string names;
    for (size_t i = 0; i < count; ++i) {
        if (j.is_string() && j.get<std::string>() == entries[i].name) return entries[i].value;
        if (j.is_number_integer() && j.get<int64_t>() == entries[i].value) return entries[i].value;
        names += (i ? ", " : "") + std::string(entries[i].name);
    }
    ctx.Fail(fmt::format("one of {} (or its number)", names), j);
}

}  // namespace nr

// ============================================================================
// Writing fields back
// ============================================================================

namespace nr {

namespace {
// The shortest decimal that reads back as the same float: 0.3f is written 0.3, not
// 0.30000001192092896.
Json FloatJson(float v)
{
    if (!std::isfinite(v)) return Json(nullptr);
    // The shortest text is parsed back as a double because JSON numbers are stored as doubles: the
    // one nearest 0.3 prints as 0.3, while widening the float directly would keep its extra
    // digits.
    return Json(std::strtod(fmt::format("{}", v).c_str(), nullptr));
}

template <int N, class V>
Json FloatList(const V& v)
{
    Json out = Json::array();
    for (int i = 0; i < N; ++i)
        out.push_back(FloatJson(v[i]));
    return out;
}
}  // namespace

Json FieldCodec<bool>::Write(const bool& v, const WriteContext&)
{
    return v;
}

Json FieldCodec<int>::Write(const int& v, const WriteContext&)
{
    return v;
}

Json FieldCodec<uint32_t>::Write(const uint32_t& v, const WriteContext&)
{
    return v;
}

Json FieldCodec<float>::Write(const float& v, const WriteContext&)
{
    return FloatJson(v);
}

Json FieldCodec<double>::Write(const double& v, const WriteContext&)
{
    return std::isfinite(v) ? Json(v) : Json(nullptr);
}

Json FieldCodec<std::string>::Write(const std::string& v, const WriteContext&)
{
    return v;
}

Json FieldCodec<Vec2>::Write(const Vec2& v, const WriteContext&)
{
    return FloatList<2>(v);
}

Json FieldCodec<Vec3>::Write(const Vec3& v, const WriteContext&)
{
    return FloatList<3>(v);
}

Json FieldCodec<Vec4>::Write(const Vec4& v, const WriteContext&)
{
    return FloatList<4>(v);
}

Json FieldCodec<Quat>::Write(const Quat& v, const WriteContext&)
{
    Vec3 degrees = QuatToEuler(v);
    for (int i = 0; i < 3; ++i) {
        // Round away the noise of the conversion, so an unturned axis reads 0, not 359.99998.
        float d = std::round(degrees[i] * 1000) / 1000;
        // Must follow the rounding, which is what turns 359.99998 into 360.
        if (d >= 360) d -= 360;
        degrees[i] = d;
    }
    return FloatList<3>(degrees);
}

Json FieldCodec<Color>::Write(const Color& v, const WriteContext&)
{
    return FloatList<4>(std::array<float, 4>{v.r, v.g, v.b, v.a});
}

Json FieldCodec<Box>::Write(const Box& v, const WriteContext& ctx)
{
    return {{"center", FieldCodec<Vec3>::Write(v.center, ctx)},
            {"extents", FieldCodec<Vec3>::Write(v.extents, ctx)}};
}

Json FieldCodec<LayerMask>::Write(const LayerMask& v, const WriteContext&)
{
    // Names when every layer in the mask has one; the number keeps the others.
    const LayerTable& layers = Engine::Current().Layers();
    Json names = Json::array();
    for (int layer = 0; layer < LayerTable::kCount; ++layer) {
        if (!v.Contains(layer)) continue;
        const std::string_view name = layers.LayerToName(layer);
        // One unnamed layer turns the whole mask into its number, since a list of names would lose
        // that layer.
        if (name.empty()) return v.bits;
        names.push_back(std::string(name));
    }
    return names;
}

// The first entry with the value gives the name; a value without an entry is written as its
// number.
Json WriteEnum(int value, const EnumEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (entries[i].value == value) return entries[i].name;
    return value;
}

Json WriteReference(const GameObject* target, const WriteContext& ctx)
{
    if (!target) return nullptr;
    if (target == ctx.root) return {{"ref", "."}};
    // Below the root: "./A/B" from it, so a saved template points into its own copy.
    std::string below;
    // Climbs from the target, putting each name in front: for C in B in A under the root, `below`
    // grows from "C" to "B/C" to "A/B/C". The root is tested before its name is added, so the path
    // starts with its child.
    for (const Transform* t = &target->transform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (&o == ctx.root) return {{"ref", "./" + below}};
        below = below.empty() ? o.name : o.name + "/" + below;
    }
    // The climb never met the root, so the target lies outside it and is named by its own full
    // path.
    return {{"ref", target->Path()}};
}

}  // namespace nr
