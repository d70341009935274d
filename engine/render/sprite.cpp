/*
 * Turns sprite descriptions written as JSON into coloured triangles, keeps the results by name,
 * and hands them to the components that draw them. A lookup searches the shapes already held, then
 * reads the file and tessellates it shape by shape; a failure yields an error text, and a magenta
 * square takes the sprite's place so that drawing can go on. Scene loading goes through the
 * checking path, which reports errors and notices edited files, while drawing goes through the
 * plain lookup, which does neither for a shape already held. Renderers keep bare pointers to
 * shapes, so the library replaces a shape without destroying the object they point to.
 */
#include "engine/render/sprite.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <sstream>

#include "engine/core/curve.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/fields.h"
#include "engine/io/file_read.h"
#include "engine/io/json_text.h"
#include "engine/io/load_context.h"
#include "engine/render/sprite_renderer.h"

namespace nr {

// ============================================================================
// Tessellation
// ============================================================================

namespace {

// Colour of a shape as a function of position: one flat colour, or a blend from c0 to c1 along the
// line from -> to. Both points are in the sprite's own units, not relative to the shape being
// filled.
struct Fill
{
    Color color = Color::White();
    bool gradient = false;
    Vec2 from{0}, to{0, 1};
    Color c0, c1;

    // Projects p onto the axis, so only the distance along it counts. With from (0, 0), to (0, 2)
    // and p (5, 0.5), the dot product is 1 and len2 is 4, so t is 0.25. Points beyond either end
    // take that end's colour, and an axis of no length gives c0 everywhere instead of dividing by
    // zero.
    Color At(Vec2 p) const
    {
        if (!gradient) return color;
        const Vec2 d = to - from;
        const float len2 = glm::dot(d, d);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - from, d) / len2, 0.0f, 1.0f) : 0.0f;
        return Lerp(c0, c1, t);
    }
};

// Sprites are drawn a few units across: sizes, radii and widths from 0 to kSpriteSize, and
// bounded counts, so a typo cannot ask for a billion triangles.
constexpr FieldRange kAnyNumber{-kMaxFieldNumber, kMaxFieldNumber};
constexpr FieldRange kSpriteSize{0, 1000};
constexpr double kMaxSegments = 1024;
constexpr size_t kMaxPoints = 4096;
constexpr size_t kMaxShapes = 4096;

// Appends the triangles of one JSON shape after another to a single SpriteShape. It holds
// references to the output and the context, so both must outlive it. A failure can leave some of a
// shape's vertices behind, which is why TessellateSprite drops the whole result on an error.
class Tessellator
{
public:
    explicit Tessellator(SpriteShape& out, LoadContext& ctx) : out_(out), ctx_(ctx) {}

    void Shape(const Json& j)
    {
        if (!j.is_object()) ctx_.Fail("a shape object", j);
        const std::string type = String(j, "type");
        // Read before the type is looked at, so a malformed "color" or "gradient" entry fails for
        // each type. The "gradient" type then ignores this fill and takes its colours from its
        // stops.
        const Fill fill = ReadFill(j);
        if (type == "circle") {
            const float r = Number(j, "radius", 0.5f, kSpriteSize);
            Ellipse(VecAt(j, "center", {0, 0}), {r, r}, Segments(j, r), fill);
        } else if (type == "ellipse") {
            const Vec2 radii = VecAt(j, "radii", {0.5f, 0.5f}, kSpriteSize);
            Ellipse(VecAt(j, "center", {0, 0}), radii, Segments(j, std::max(radii.x, radii.y)),
                    fill);
        } else if (type == "rect") {
            // Radius 0 selects the sharp-cornered branch of RoundedRect.
            RoundedRect(VecAt(j, "center", {0, 0}), VecAt(j, "size", {1, 1}, kSpriteSize), 0, fill);
        } else if (type == "roundedRect") {
            RoundedRect(VecAt(j, "center", {0, 0}), VecAt(j, "size", {1, 1}, kSpriteSize),
                        Number(j, "radius", 0.1f, kSpriteSize), fill);
        } else if (type == "polygon") {
            Polygon(Points(j), fill);
        } else if (type == "line") {
            Line(Points(j), Number(j, "width", 0.05f, kSpriteSize), Bool(j, "closed"), fill);
        } else if (type == "gradient") {
            Gradient(j);
        } else if (type == "curve") {
            Curve(j, fill);
        } else {
            LoadContext::Scope at(ctx_, "type");
            ctx_.Fail("circle, ellipse, rect, roundedRect, polygon, line, gradient or curve",
                      Json(type));
        }
    }

private:
    // ---- Reading
    std::string String(const Json& j, const char* key)
    {
        // The scope opens before the lookup, because here a missing key is an error too and has to
        // be reported under its own name. The optional readers below open theirs only once the key
        // is found.
        LoadContext::Scope at(ctx_, key);
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) ctx_.Fail("a string", it == j.end() ? Json() : *it);
        return it->get<std::string>();
    }
    // A missing key gives the fallback, which is not checked against the range. A present value is
    // checked while still JSON, before it is narrowed to a float.
    float Number(const Json& j, const char* key, float fallback, FieldRange range = kAnyNumber)
    {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        LoadContext::Scope at(ctx_, key);
        CheckFieldRange(*it, range, ctx_);
        float v = 0;
        FieldCodec<float>::Read(*it, v, ctx_);
        return v;
    }
    bool Bool(const Json& j, const char* key)
    {
        auto it = j.find(key);
        if (it == j.end()) return false;
        LoadContext::Scope at(ctx_, key);
        bool v = false;
        FieldCodec<bool>::Read(*it, v, ctx_);
        return v;
    }
    Vec2 VecAt(const Json& j, const char* key, Vec2 fallback, FieldRange range = kAnyNumber)
    {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        LoadContext::Scope at(ctx_, key);
        CheckFieldRange(*it, range, ctx_);
        Vec2 v;
        FieldCodec<Vec2>::Read(*it, v, ctx_);
        return v;
    }
    Color ColorValue(const Json& j)
    {
        Color c;
        FieldCodec<Color>::Read(j, c, ctx_);
        return c;
    }
    // Lines and curves need the two points asked for here; Polygon asks for a third itself. The
    // upper limit is tested on the raw array, before a long list is converted.
    std::vector<Vec2> Points(const Json& j)
    {
        LoadContext::Scope at(ctx_, "points");
        auto it = j.find("points");
        if (it == j.end()) ctx_.Fail("a list of points [[x, y], ...]", Json());
        std::vector<Vec2> pts;
        if (it->is_array() && it->size() > kMaxPoints)
            ctx_.Fail(fmt::format("at most {} points", kMaxPoints), Json(it->size()));
        FieldCodec<std::vector<Vec2>>::Read(*it, pts, ctx_);
        if (pts.size() < 2) ctx_.Fail("at least two points", *it);
        return pts;
    }
    int Segments(const Json& j, float radius)
    {
        if (auto it = j.find("segments"); it != j.end()) {
            LoadContext::Scope at(ctx_, "segments");
            int n = 0;
            FieldCodec<int>::Read(*it, n, ctx_);
            CheckFieldRange(*it, {3, kMaxSegments}, ctx_);
            // An explicit count is taken as it stands, within 3 to 1024; the 16 to 64 clamp
            // applies only to the derived one.
            return n;
        }
        // Enough segments that the outline looks round at the sizes sprites are drawn.
        return std::clamp(static_cast<int>(radius * 48), 16, 64);
    }
    // When both entries are given, the gradient wins, since Fill::At looks at color only without
    // one. A gradient fill has exactly two colours; more need the "gradient" shape type with its
    // stops.
    Fill ReadFill(const Json& j)
    {
        Fill f;
        if (auto it = j.find("color"); it != j.end()) {
            LoadContext::Scope at(ctx_, "color");
            f.color = ColorValue(*it);
        }
        if (auto it = j.find("gradient"); it != j.end()) {
            LoadContext::Scope at(ctx_, "gradient");
            if (!it->is_object())
                ctx_.Fail("{\"from\": [x, y], \"to\": [x, y], \"colors\": [c0, c1]}", *it);
            f.gradient = true;
            f.from = VecAt(*it, "from", {0, 0});
            f.to = VecAt(*it, "to", {0, 1});
            auto colors = it->find("colors");
            LoadContext::Scope at2(ctx_, "colors");
            if (colors == it->end() || !colors->is_array() || colors->size() != 2)
                ctx_.Fail("two colours", colors == it->end() ? Json() : *colors);
            f.c0 = ColorValue((*colors)[0]);
            f.c1 = ColorValue((*colors)[1]);
        }
        return f;
    }

    // ---- Building
    uint32_t Vertex(Vec2 p, const Fill& fill)
    {
        // The fill is evaluated only here, at vertices, so a gradient inside a large triangle is
        // whatever its three corners give. The index returned counts from the start of the whole
        // sprite, not of the current part.
        out_.vertices.push_back({p, fill.At(p)});
        return static_cast<uint32_t>(out_.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c)
    {
        out_.indices.insert(out_.indices.end(), {a, b, c});
    }

    // A convex outline filled as a fan around its centre.
    void Fan(Vec2 centre, const std::vector<Vec2>& outline, const Fill& fill)
    {
        // The centre comes first and the outline follows without gaps, so outline point i has
        // index first + i. The modulo joins the last point to the first: four points give the
        // triangles (c, 0, 1), (c, 1, 2), (c, 2, 3) and (c, 3, 0).
        const uint32_t c = Vertex(centre, fill);
        const uint32_t first = static_cast<uint32_t>(out_.vertices.size());
        for (Vec2 p : outline)
            Vertex(p, fill);
        const auto n = static_cast<uint32_t>(outline.size());
        for (uint32_t i = 0; i < n; ++i)
            Tri(c, first + i, first + (i + 1) % n);
    }

    void Ellipse(Vec2 centre, Vec2 radii, int segments, const Fill& fill)
    {
        // The point at the full turn is left out, because Fan closes the outline and a repeated
        // point would add an empty triangle. With 8 segments the points lie 45 degrees apart, from
        // 0 to 315.
        std::vector<Vec2> outline;
        for (int i = 0; i < segments; ++i) {
            const float a =
                glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            outline.push_back(centre + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
        }
        Fan(centre, outline, fill);
    }

    void RoundedRect(Vec2 centre, Vec2 size, float radius, const Fill& fill)
    {
        const Vec2 h = size * 0.5f;
        // A radius over half the shorter side would make the corner arcs cross. For size (2, 1)
        // and radius 0.8, h is (1, 0.5) and the radius becomes 0.5, which gives a pill shape.
        radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
        std::vector<Vec2> outline;
        if (radius <= 0) {
            outline = {centre + Vec2(h.x, -h.y), centre + h, centre + Vec2(-h.x, h.y), centre - h};
        } else {
            constexpr int kCorner = 6;
            // Centres of the corner arcs, counter-clockwise from the +x +y corner. The order must
            // match the angles below, where corner c covers the quarter turn starting at c * 90
            // degrees.
            const Vec2 corners[4] = {{h.x - radius, h.y - radius},
                                     {-h.x + radius, h.y - radius},
                                     {-h.x + radius, -h.y + radius},
                                     {h.x - radius, -h.y + radius}};
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= kCorner; ++i) {
                    // Both ends of each arc are emitted, 7 points a corner and 28 in all; the
                    // straight sides are the gaps between one arc's end and the next one's start.
                    // Corner 1 at i = 3 gives 90 * (1 + 0.5) = 135 degrees.
                    const float a = glm::half_pi<float>() *
                                    (static_cast<float>(c) + static_cast<float>(i) / kCorner);
                    outline.push_back(centre + corners[c] +
                                      Vec2(std::cos(a), std::sin(a)) * radius);
                }
        }
        Fan(centre, outline, fill);
    }

    // Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The
    // square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
    static float SignedArea(const std::vector<Vec2>& p)
    {
        float a = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec2 u = p[i], v = p[(i + 1) % p.size()];
            a += u.x * v.y - v.x * u.y;
        }
        return a * 0.5f;
    }
    // Twice the signed area of the triangle a, b, c: positive when c lies to the left of the
    // direction a -> b, zero when the three are in line.
    static float Cross(Vec2 a, Vec2 b, Vec2 c)
    {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }

    // Ear clipping: concave outlines (mountains, waves) fill correctly; either winding.
    void Polygon(std::vector<Vec2> pts, const Fill& fill)
    {
        if (pts.size() < 3) ctx_.Fail("a polygon of at least three points", Json(pts.size()));
        // The corner and inside tests below take left as the inner side, so the outline has to run
        // counter-clockwise. The points are taken by value so they can be reversed here.
        if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        const uint32_t first = static_cast<uint32_t>(out_.vertices.size());
        for (Vec2 p : pts)
            Vertex(p, fill);
        // The corners not yet cut off, as indices into pts; first is added when a triangle is
        // written. Vertices are never removed, only entries of this list.
        std::vector<uint32_t> left(pts.size());
        for (uint32_t i = 0; i < left.size(); ++i)
            left[i] = i;
        size_t guard = 0;
        // Each pass cuts off one ear and starts over, until three corners remain for the fan at
        // the end. An outline of 6 points takes 3 passes plus that last triangle, 4 in all. A
        // plain triangle skips the loop.
        while (left.size() > 3 && guard++ < pts.size() * pts.size()) {
            bool clipped = false;
            for (size_t i = 0; i < left.size(); ++i) {
                const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                               ic = left[(i + 1) % left.size()];
                const Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
                if (Cross(a, b, c) <= 0) continue;  // reflex corner
                bool inside = false;
                for (uint32_t k : left) {
                    if (k == ia || k == ib || k == ic) continue;
                    const Vec2 p = pts[k];
                    // A point on an edge counts as inside, so an ear that merely touches another
                    // corner is not cut.
                    if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) {
                        inside = true;
                        break;
                    }
                }
                if (inside) continue;
                Tri(first + ia, first + ib, first + ic);
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (!clipped) break;  // self-intersecting outline: fill what is left as a fan
        }
        // With three corners left this writes exactly one triangle.
        for (size_t i = 1; i + 1 < left.size(); ++i)
            Tri(first + left[0], first + left[i], first + left[i + 1]);
    }

    // Gives each segment a rectangle of its own and covers the bends with discs. The ends of an
    // open line stay flat, cut square at the first and last point.
    void Line(const std::vector<Vec2>& pts, float width, bool closed, const Fill& fill)
    {
        const float h = width * 0.5f;
        const size_t segments = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            const Vec2 d = b - a;
            const float len = glm::length(d);
            // Coinciding points have no direction, and the next line divides by len.
            if (len <= 0) continue;
            // The direction turned a quarter left and scaled to half the width. From (0, 0) to (2,
            // 0) with width 0.2, h is 0.1 and n is (0, 0.1), so the rectangle spans y from -0.1 to
            // 0.1.
            const Vec2 n = Vec2(-d.y, d.x) / len * h;
            const uint32_t v0 = Vertex(a + n, fill), v1 = Vertex(b + n, fill),
                           v2 = Vertex(b - n, fill), v3 = Vertex(a - n, fill);
            Tri(v0, v1, v2);
            Tri(v0, v2, v3);
        }
        // Round joints so bends have no notches.
        const size_t joints = closed ? pts.size() : pts.size() - 1;
        // An open line has no joint at its ends: three points give one disc, at the middle point.
        // A closed line gets one at each point.
        for (size_t i = closed ? 0 : 1; i < joints; ++i)
            Ellipse(pts[i], {h, h}, 8, fill);
    }

    // The ground under a smooth height line (engine/core/curve.h): a band "depth" thick that
    // follows the line, or everything down to the height "bottom".
    void Curve(const Json& j, const Fill& fill)
    {
        const std::vector<Vec2> knots = Points(j);
        int samples = 12;
        if (auto it = j.find("samples"); it != j.end()) {
            LoadContext::Scope at(ctx_, "samples");
            FieldCodec<int>::Read(*it, samples, ctx_);
            if (samples < 1) ctx_.Fail("at least 1 sample per span", *it);
        }
        // The presence of "depth" chooses the band, not its value, and "bottom" is then ignored.
        // With the line at y = 2, a depth of 0.5 puts the lower edge at 1.5; without "depth" it
        // lies at "bottom", by default -10.
        const bool band = j.contains("depth");
        const float depth = Number(j, "depth", 0);
        const float bottom = Number(j, "bottom", -10);
        // Level overhangs at both ends, so pieces laid end to end overlap instead of showing a
        // hairline between them.
        const float extend = Number(j, "extend", 0);
        std::vector<Vec2> line;
        if (extend > 0) line.emplace_back(knots.front().x - extend, knots.front().y);
        SampleSmoothLine(knots, samples, line);
        if (extend > 0) line.emplace_back(knots.back().x + extend, knots.back().y);
        uint32_t previousTop = 0, previousLow = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const Vec2 top = line[i];
            const Vec2 low(top.x, band ? top.y - depth : bottom);
            // Each point of the line adds an upper and a lower vertex, and from the second on two
            // triangles join the pair to the one before. Neighbouring columns share their
            // vertices, so N points make 2N vertices and 2(N - 1) triangles.
            const uint32_t t = Vertex(top, fill), l = Vertex(low, fill);
            if (i > 0) {
                Tri(previousLow, l, t);
                Tri(previousLow, t, previousTop);
            }
            previousTop = t;
            previousLow = l;
        }
    }

    void Gradient(const Json& j)
    {
        const Vec2 centre = VecAt(j, "center", {0, 0});
        const Vec2 h = VecAt(j, "size", {1, 1}) * 0.5f;
        // Without an axis of its own the gradient runs from the middle of the lower edge to the
        // middle of the upper one, so t = 0 is the bottom and t = 1 the top.
        const Vec2 from = VecAt(j, "from", {centre.x, centre.y - h.y});
        const Vec2 to = VecAt(j, "to", {centre.x, centre.y + h.y});
        auto it = j.find("stops");
        LoadContext::Scope at(ctx_, "stops");
        if (it == j.end() || !it->is_array() || it->size() < 2)
            ctx_.Fail("at least two stops [t, colour]", Json());
        std::vector<std::pair<float, Color>> stops;
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope at2(ctx_, i);
            const Json& s = (*it)[i];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number()) ctx_.Fail("[t, colour]", s);
            stops.emplace_back(s[0].get<float>(), ColorValue(s[1]));
        }
        // Bands between stops along the axis from -> to, clipped to the rectangle: with the
        // axis vertical or horizontal (the usual skies and grounds) each band is exact.
        const Vec2 d = to - from;
        // The larger component of the axis decides between level and upright bands; the smaller
        // one plays no part in where they lie.
        const bool vertical = std::abs(d.y) >= std::abs(d.x);
        // For a height of 2 centred on 0, stops at 0, 0.25 and 1 give bands from y = -1 to -0.5
        // and from -0.5 to 1. Nothing is filled before the first stop or after the last. Bands
        // share no vertices, so two stops at the same t make a hard change of colour.
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            const Vec2 p0 = from + d * stops[i].first, p1 = from + d * stops[i + 1].first;
            Fill f0, f1;
            f0.color = stops[i].second;
            f1.color = stops[i + 1].second;
            Vec2 lo = centre - h, hi = centre + h;
            uint32_t a, b, c, e;
            if (vertical) {
                const float y0 = std::clamp(p0.y, lo.y, hi.y), y1 = std::clamp(p1.y, lo.y, hi.y);
                a = Vertex({lo.x, y0}, f0), b = Vertex({hi.x, y0}, f0), c = Vertex({hi.x, y1}, f1),
                e = Vertex({lo.x, y1}, f1);
            } else {
                const float x0 = std::clamp(p0.x, lo.x, hi.x), x1 = std::clamp(p1.x, lo.x, hi.x);
                a = Vertex({x0, lo.y}, f0), b = Vertex({x1, lo.y}, f1), c = Vertex({x1, hi.y}, f1),
                e = Vertex({x0, hi.y}, f0);
            }
            Tri(a, b, c);
            Tri(a, c, e);
        }
    }

    SpriteShape& out_;
    LoadContext& ctx_;
};

// Starts from the first vertex rather than from zero, so a sprite drawn away from its origin gets
// a tight box. Without vertices the bounds stay as they were.
void ComputeBounds(SpriteShape& s)
{
    if (s.vertices.empty()) return;
    s.min = s.max = s.vertices.front().position;
    for (const SpriteVertex& v : s.vertices) {
        s.min = glm::min(s.min, v.position);
        s.max = glm::max(s.max, v.position);
    }
}

std::unique_ptr<SpriteShape> MissingSprite(std::string_view name)
{
    auto s = std::make_unique<SpriteShape>();
    s->name = std::string(name);
    const Color magenta{1, 0, 1, 1};
    for (Vec2 p : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)})
        s->vertices.push_back({p, magenta});
    s->indices = {0, 1, 2, 0, 2, 3};
    s->parts = {{0, 4, 0, 6}};
    ComputeBounds(*s);
    return s;
}

}  // namespace

// Returns a complete shape, or null with the reason in error; a half-built one is never handed
// out. Errors anywhere below arrive as a LoadError, which ends the tessellation at the first bad
// value.
std::unique_ptr<SpriteShape> TessellateSprite(std::string_view name, std::string_view jsonText,
                                              std::string& error)
{
    auto shape = std::make_unique<SpriteShape>();
    shape->name = std::string(name);
    LoadContext ctx(fmt::format("sprites/{}.json", name));
    try {
        const Json j = ParseJsonText(jsonText, ctx.File());
        if (!j.is_object() || !j.contains("shapes") || !j["shapes"].is_array())
            ctx.Fail("an object with a list of \"shapes\"", j);
        LoadContext::Scope at(ctx, "shapes");
        if (j["shapes"].size() > kMaxShapes)
            ctx.Fail(fmt::format("at most {} shapes", kMaxShapes), Json(j["shapes"].size()));
        Tessellator t(*shape, ctx);
        for (size_t i = 0; i < j["shapes"].size(); ++i) {
            LoadContext::Scope item(ctx, i);
            SpritePart part;
            // A part is the stretch of both arrays that one JSON shape added, measured before and
            // after the call. If the first shape is a plain rect, it adds 5 vertices and 12
            // indices, so the second part starts at vertex 5 and index 12.
            part.firstVertex = static_cast<uint32_t>(shape->vertices.size());
            part.firstIndex = static_cast<uint32_t>(shape->indices.size());
            t.Shape(j["shapes"][i]);
            part.vertexCount = static_cast<uint32_t>(shape->vertices.size()) - part.firstVertex;
            part.indexCount = static_cast<uint32_t>(shape->indices.size()) - part.firstIndex;
            shape->parts.push_back(part);
        }
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    ComputeBounds(*shape);
    return shape;
}

// ============================================================================
// Library
// ============================================================================

SpriteLibrary& SpriteLibrary::Get()
{
    static SpriteLibrary library;
    return library;
}

// Registers a sprite from text instead of a file, replacing one of the same name. Text that fails
// is logged and stored as the magenta square, with its error kept for Check.
void SpriteLibrary::AddInline(std::string name, std::string_view jsonText)
{
    std::string error;
    auto shape = TessellateSprite(name, jsonText, error);
    errors_.erase(name);
    if (!shape) {
        log::Error("sprite '{}': {}", name, error);
        errors_.emplace(name, error);
        shape = MissingSprite(name);
    }
    // Replaced in place, so renderers that already show it keep a valid shape.
    for (auto& s : shapes_)
        if (s->name == name) {
            *s = std::move(*shape);
            return;
        }
    shapes_.push_back(std::move(shape));
}

void SpriteLibrary::Clear()
{
    // Destroys the retired shapes as well, so references and pointers obtained from Find end here.
    shapes_.clear();
    errors_.clear();
    stamps_.clear();
    editErrors_.clear();
    retired_.clear();
}

// Returns a shape in each case, the magenta square when reading fails. The failure is logged once,
// since the square is then found by name. The reference outlives growth of the list, because the
// list holds pointers to the shapes.
const SpriteShape& SpriteLibrary::Find(std::string_view name)
{
    for (const auto& s : shapes_)
        if (s->name == name) return *s;
    std::string error;
    std::unique_ptr<SpriteShape> shape = Read(name, error);
    if (!shape) {
        log::Error("{}", error);
        errors_.emplace(std::string(name), error);
        shape = MissingSprite(name);
    }
    shapes_.push_back(std::move(shape));
    return *shapes_.back();
}

bool SpriteLibrary::Check(std::string_view name, std::string& error)
{
    // Comes before the look at errors_, because a mended file has its old error removed in there.
    if (const std::string* broken = RefreshIfEdited(name)) {
        error = *broken;
        return false;
    }
    if (auto it = errors_.find(name); it != errors_.end()) {
        error = it->second;
        return false;
    }
    for (const auto& s : shapes_)
        if (s->name == name) return true;
    std::unique_ptr<SpriteShape> shape = Read(name, error);
    if (!shape) {
        errors_.emplace(std::string(name), error);
        shape = MissingSprite(name);
    }
    // On this path the result is judged by the text alone, so the caller must pass error in empty.
    const bool ok = error.empty();
    shapes_.push_back(std::move(shape));
    return ok;
}

// A broken edit leaves the shape read before in place: the scene that goes on running keeps
// drawing and copying it, while the scene builds that check it fail until the file is mended.
const std::string* SpriteLibrary::RefreshIfEdited(std::string_view name)
{
    Engine* engine = Engine::CurrentOrNull();
    const Assets* assets = engine ? engine->GetModule<Assets>() : nullptr;
    // Files are compared only during a scene build under live reload. The name is tested before a
    // path is made from it.
    if (!assets || !assets->BuildingUnderLiveReload() || !Assets::IsValidTemplatePath(name))
        return nullptr;
    const std::string file = FileOf(name);
    assets->NoteBuildFile(file);
    const FileStamp now = StampOf(file);
    auto seen = stamps_.find(name);
    if (seen == stamps_.end()) {
        stamps_.emplace(std::string(name), now);  // read by the caller when not read yet
        return nullptr;
    }
    if (seen->second != now) {
        // The new stamp is stored before reading, so a broken file is read once per edit; later
        // checks get the stored message until the stamp changes again.
        seen->second = now;
        std::string why;
        std::unique_ptr<SpriteShape> fresh = Read(name, why);
        if (!fresh) {
            editErrors_[std::string(name)] = why;
        } else {
            // Both records go, since errors_ may still hold the failure of the very first read. In
            // that case the shape replaced below is the magenta square.
            if (auto it = editErrors_.find(name); it != editErrors_.end()) editErrors_.erase(it);
            if (auto it = errors_.find(name); it != errors_.end()) errors_.erase(it);
            Replace(std::move(fresh));
        }
    }
    const auto broken = editErrors_.find(name);
    return broken != editErrors_.end() ? &broken->second : nullptr;
}

void SpriteLibrary::Replace(std::unique_ptr<SpriteShape> fresh)
{
    for (auto& s : shapes_)
        if (s->name == fresh->name) {
            // The old shape moves to retired_ instead of being destroyed, because renderers may
            // still point to it. They go on showing it until they look the name up again, unlike
            // with AddInline, which overwrites the object they hold.
            retired_.push_back(std::move(s));
            s = std::move(fresh);
            return;
        }
    shapes_.push_back(std::move(fresh));
}

static std::string AssetsDir()
{
    // Without a running engine, or without its assets module, paths are relative to the working
    // directory.
    if (Engine* e = Engine::CurrentOrNull()) {
        if (Assets* a = e->GetModule<Assets>()) return a->Dir();
    }
    return "assets";
}

std::string SpriteLibrary::FileOf(std::string_view name)
{
    return fmt::format("{}/sprites/{}.json", AssetsDir(), name);
}

// Reads and tessellates without storing anything; Find, Check and RefreshIfEdited each decide what
// to do with a failure.
std::unique_ptr<SpriteShape> SpriteLibrary::Read(std::string_view name, std::string& error)
{
    if (!Assets::IsValidTemplatePath(name)) {
        error = fmt::format("sprite name '{}' is not a valid asset name", name);
        return nullptr;
    }
    const std::string path = FileOf(name);
    std::string text;
    switch (ReadRegularFile(path, kMaxAssetBytes, text, error)) {
        // For a refused file the text that ReadRegularFile left in error is passed on; a missing
        // one gets its own message with the path.
        case FileRead::Ok:
            break;
        case FileRead::Missing:
            error = fmt::format("no sprite file {}", path);
            return nullptr;
        case FileRead::Refused:
            return nullptr;
    }
    std::unique_ptr<SpriteShape> shape = TessellateSprite(name, text, error);
    // The message starts sprites/NAME.json.
    if (!shape) error = fmt::format("{}/{}", AssetsDir(), error);
    return shape;
}

// An empty name is accepted as it is, without a lookup. Any other name must lead to a readable
// sprite, or the load of the file that mentions it fails here.
void ReadSpriteName(const Json& j, std::string& name, LoadContext& ctx)
{
    FieldCodec<std::string>::Read(j, name, ctx);
    if (name.empty()) return;
    std::string error;
    if (!SpriteLibrary::Get().Check(name, error)) ctx.Fail(error);
}

// ============================================================================
// SpriteRenderer
// ============================================================================

void SpriteRenderer::SetSprite(std::string_view name)
{
    // Dropping the pointer forces a new lookup even when the name stays the same, which also picks
    // up a shape replaced in the meantime.
    Sprite.assign(name);
    shape_ = nullptr;
}

const SpriteShape& SpriteRenderer::Shape() const
{
    // Looked up on first use and kept while the name matches, so drawing does not search the
    // library each time. Comparing names also catches a change of Sprite that did not go through
    // SetSprite.
    if (!shape_ || shapeName_ != Sprite) {
        shape_ = &SpriteLibrary::Get().Find(Sprite);
        shapeName_ = Sprite;
    }
    return *shape_;
}

Box SpriteRenderer::LocalBounds() const
{
    const SpriteShape& s = Shape();
    Vec2 lo = s.min, hi = s.max;
    // Mirroring about the origin negates both ends and swaps them, so lo stays below hi: -1 to 3
    // becomes -3 to 1. The pair is built before either is assigned, so neither old value is lost.
    if (FlipX) std::tie(lo.x, hi.x) = std::pair(-hi.x, -lo.x);
    if (FlipY) std::tie(lo.y, hi.y) = std::pair(-hi.y, -lo.y);
    return Box::FromMinMax({lo, 0}, {hi, 0});
}

}  // namespace nr
