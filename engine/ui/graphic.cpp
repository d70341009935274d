/*
 * Turns images into triangles for the draw list and keeps the tint fade that multiplies a
 * graphic's colour. UiImage::Draw works out the colour, then picks one shape: a sprite, a rounded
 * frame, a rounded fill or a plain quad. The rounded shapes share one table of corner directions,
 * while the frame and sprite helpers build their vertices in reusable static vectors. The fade
 * runs apart from drawing: CrossFadeColor sets the target, AdvanceTint moves the tint towards it,
 * and DrawnColor reads the tint as it stands.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sprite.h"

namespace nr {

namespace {

Color Multiply(const Color& a, const Color& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Reused by every drawing call: nothing is allocated once they have grown.
std::vector<UiVertex>& ScratchVertices()
{
    static std::vector<UiVertex> v;
    // Clearing keeps the capacity. Each call hands out the same vector, so a caller must be done
    // with it before the next call empties it.
    v.clear();
    return v;
}
std::vector<uint32_t>& ScratchIndices()
{
    static std::vector<uint32_t> v;
    v.clear();
    return v;
}

constexpr int kCornerSegments = 6;
// Each corner keeps both ends of its arc, 7 points for 6 segments, so 28 in all; the straight
// sides run from one corner's last point to the next corner's first.
constexpr int kRimPoints = 4 * (kCornerSegments + 1);

// The rim's directions from the corner centres, clockwise from the top right (screen y down),
// each corner sweeping 90 degrees, and the fan of triangles over them: the same for every
// rounded rectangle and frame, so they are worked out once.
struct RoundedRectFan
{
    Vec2 directions[kRimPoints];
    uint32_t indices[3 * kRimPoints];
    RoundedRectFan()
    {
        constexpr float kQuarter = 1.57079632679f;
        for (int c = 0; c < 4; ++c) {
            // Corner 0 sweeps from -90 degrees (up, as y grows downwards) to 0 (right), corner 1
            // from 0 to 90 (down), and so on round.
            const float start = -kQuarter + kQuarter * static_cast<float>(c);
            for (int s = 0; s <= kCornerSegments; ++s) {
                const float a = start + kQuarter * static_cast<float>(s) / kCornerSegments;
                directions[c * (kCornerSegments + 1) + s] = Vec2(std::cos(a), std::sin(a));
            }
        }
        for (uint32_t i = 0; i < kRimPoints; ++i) {
            indices[3 * i] = 0;
            indices[3 * i + 1] = 1 + i;
            // Vertex 0 is the centre and the rim starts at 1; the modulo closes the fan, so the
            // last triangle is 0, 28, 1.
            indices[3 * i + 2] = 1 + (i + 1) % kRimPoints;
        }
    }
};

const RoundedRectFan& Fan()
{
    static const RoundedRectFan fan;
    return fan;
}

void AddRoundedRect(UiDrawList& list, const ScreenRect& r, float radius, const Color& color)
{
    const RoundedRectFan& fan = Fan();
    UiVertex verts[1 + kRimPoints];
    const Vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    verts[0] = {center, {0, 0}, color};
    // The order must match the fan's: top right, bottom right, bottom left, top left. Rim point 7
    // is the first to use the second centre.
    const Vec2 corners[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    for (int i = 0; i < kRimPoints; ++i)
        verts[1 + i] = {
            corners[i / (kCornerSegments + 1)] + fan.directions[i] * radius, {0, 0}, color};
    list.AddTriangles(verts, 1 + kRimPoints, fan.indices, 3 * kRimPoints);
}

// The band between the rounded rectangle r and the same shape inset by width: a frame.
void AddRoundedFrame(UiDrawList& list, const ScreenRect& r, float radius, float width,
                     const Color& color)
{
    auto& verts = ScratchVertices();
    auto& idx = ScratchIndices();
    // With radius 10 and width 4 the inner radius is 6 and both arcs share a centre, which keeps
    // the band even. Once width reaches radius, the inner points of a corner fall together and the
    // inside edge is square there.
    const float inner = std::max(radius - width, 0.0f);
    const ScreenRect in{r.x + width, r.y + width, r.width - 2 * width, r.height - 2 * width};
    const RoundedRectFan& fan = Fan();
    // Outer and inner rim points in pairs, corner by corner clockwise from the top right.
    for (int c = 0; c < 4; ++c) {
        const bool right = c < 2, bottom = c == 1 || c == 2;
        const Vec2 outerCentre{right ? r.x + r.width - radius : r.x + radius,
                               bottom ? r.y + r.height - radius : r.y + radius};
        const Vec2 innerCentre{right ? in.x + in.width - inner : in.x + inner,
                               bottom ? in.y + in.height - inner : in.y + inner};
        for (int s = 0; s <= kCornerSegments; ++s) {
            const Vec2 dir = fan.directions[c * (kCornerSegments + 1) + s];
            verts.push_back({outerCentre + dir * radius, {0, 0}, color});
            verts.push_back({innerCentre + dir * inner, {0, 0}, color});
        }
    }
    const auto pairs = static_cast<uint32_t>(verts.size() / 2);
    for (uint32_t i = 0; i < pairs; ++i) {
        // Even indices are outer points, odd ones inner. Pair 0 gives the triangles 0, 2, 1 and 1,
        // 2, 3; the modulo joins the last pair back to the first.
        const uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % pairs), i1 = o1 + 1;
        for (uint32_t v : {o0, o1, i0, i0, o1, i1})
            idx.push_back(v);
    }
    list.AddTriangles(verts.data(), static_cast<uint32_t>(verts.size()), idx.data(),
                      static_cast<uint32_t>(idx.size()));
}

void AddSprite(UiDrawList& list, const SpriteShape& shape, const ScreenRect& r, bool preserveAspect,
               const Color& tint)
{
    const Vec2 size = shape.max - shape.min;
    // An empty extent would divide by zero in the scale below.
    if (size.x <= 0 || size.y <= 0 || shape.indices.empty()) return;
    Vec2 scale{r.width / size.x, r.height / size.y};
    // The smaller scale fits both ways and the origin centres the rest: a 100 x 100 shape in a 200
    // x 50 rectangle is drawn 50 x 50, 75 pixels in from the left.
    if (preserveAspect) scale = Vec2(std::min(scale.x, scale.y));
    const Vec2 drawn = size * scale;
    const Vec2 origin{r.x + (r.width - drawn.x) * 0.5f, r.y + (r.height - drawn.y) * 0.5f};
    auto& verts = ScratchVertices();
    for (const SpriteVertex& v : shape.vertices) {
        // Sprites are y up; the screen is y down.
        const Vec2 p{origin.x + (v.position.x - shape.min.x) * scale.x,
                     origin.y + (shape.max.y - v.position.y) * scale.y};
        verts.push_back({p, {0, 0}, Multiply(v.color, tint)});
    }
    list.AddTriangles(verts.data(), static_cast<uint32_t>(verts.size()), shape.indices.data(),
                      static_cast<uint32_t>(shape.indices.size()));
}

}  // namespace

void Graphic::CrossFadeColor(const Color& target, float duration, bool instant)
{
    // Asking again for the target already set lets a running fade carry on instead of restarting
    // it; instant gets past this to end the fade at once.
    if (target == tintTo_ && !instant) return;
    // Starting from the tint as shown, not from the old target, keeps an interrupted fade from
    // jumping.
    tintFrom_ = tint_;
    tintTo_ = target;
    tintTime_ = 0;
    tintDuration_ = instant ? 0 : duration;
    if (tintDuration_ <= 0) tint_ = target;
}

void Graphic::AdvanceTint(float dt)
{
    if (tint_ == tintTo_) return;
    tintTime_ += dt;
    const float t = tintDuration_ > 0 ? Clamp01(tintTime_ / tintDuration_) : 1.0f;
    // Assigning the target itself at the end makes the equality test above hold, which stops the
    // fade. After 0.025 s of a 0.1 s fade, t is 0.25.
    tint_ = t >= 1 ? tintTo_ : Lerp(tintFrom_, tintTo_, t);
}

Color Graphic::DrawnColor(float groupAlpha) const
{
    Color c = Multiply(color, tint_);
    c.a *= groupAlpha;
    return c;
}

void UiImage::Draw(UiDrawList& list, const GraphicDraw& at)
{
    const Color c = DrawnColor(at.alpha);
    if (c.a <= 0 || at.rect.width <= 0 || at.rect.height <= 0) return;
    if (!sprite.empty()) {
        AddSprite(list, SpriteLibrary::Get().Find(sprite), at.rect, preserveAspect, c);
        return;
    }
    // A radius is held to half the shorter side so that the corners cannot overlap: 30 in a 100 x
    // 40 rectangle becomes 20.
    const float radius =
        std::min(cornerRadius * at.scale, std::min(at.rect.width, at.rect.height) * 0.5f);
    const float frame = outlineWidth * at.scale;
    // A frame whose two sides would meet is drawn as a fill instead: width 12 in a 40 x 20
    // rectangle needs 24 of the 20 pixels.
    if (frame > 0 && frame * 2 < std::min(at.rect.width, at.rect.height)) {
        AddRoundedFrame(list, at.rect, std::max(radius, 0.0f), frame, c);
        return;
    }
    if (radius >= 0.5f) {
        AddRoundedRect(list, at.rect, radius, c);
        return;
    }
    list.AddQuad(at.rect, c);
}

}  // namespace nr
