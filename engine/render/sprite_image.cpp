/*
 * Paints a tessellated sprite onto a rounded tile in plain memory. DrawSpriteImage first fills a
 * float buffer with the background colour and the tile's coverage, then maps each triangle from
 * sprite units to pixels and hands it to FillTriangle, which blends it over what is there. The
 * floats become bytes only at the end, so overlapping translucent shapes gather no byte rounding
 * between blends.
 */
#include "engine/render/sprite_image.h"

#include <algorithm>
#include <cmath>

namespace nr {

namespace {

struct Pixels
{
    int size;
    std::vector<float> rgb;  // premultiplied over an opaque tile, alpha apart
    std::vector<float> alpha;
};

// Twice the signed area of triangle a, b, p: the sign tells which side of the line a-b holds p,
// and zero means p is on it.
float Edge(Vec2 a, Vec2 b, Vec2 p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Blends one triangle over the pixels it covers at their centres, colours interpolated.
void FillTriangle(Pixels& px, const Vec2 (&p)[3], const Color (&c)[3])
{
    const float area = Edge(p[0], p[1], p[2]);
    if (std::abs(area) < 1e-9f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 =
        std::min(px.size - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 =
        std::min(px.size - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Dividing by the signed area gives weights that sum to 1 and are positive inside for
            // either winding, so triangles turned over by the y flip still fill.
            const float w0 = Edge(p[1], p[2], at) / area, w1 = Edge(p[2], p[0], at) / area,
                        w2 = Edge(p[0], p[1], at) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float a = w0 * c[0].a + w1 * c[1].a + w2 * c[2].a;
            const float rgb[3] = {w0 * c[0].r + w1 * c[1].r + w2 * c[2].r,
                                  w0 * c[0].g + w1 * c[1].g + w2 * c[2].g,
                                  w0 * c[0].b + w1 * c[1].b + w2 * c[2].b};
            const size_t i = static_cast<size_t>(y * px.size + x);
            // Only colour changes here; alpha keeps the tile's shape, so anything past the rounded
            // corners stays cut off.
            for (int k = 0; k < 3; ++k)
                px.rgb[i * 3 + k] = px.rgb[i * 3 + k] * (1 - a) + rgb[k] * a;
        }
    }
}

// 1 inside a square with corners rounded by `radius`, 0 outside, a pixel's width of ramp.
float InsideRoundedSquare(float x, float y, float size, float radius)
{
    // Nearest point of the inner square whose corners centre the arcs. With size 60 and radius 10,
    // (0.5, 30) is 9.5 from (10, 30) and gives 1; (0.5, 0.5) is about 13.4 from (10, 10) and gives
    // 0.
    const float cx = std::clamp(x, radius, size - radius),
                cy = std::clamp(y, radius, size - radius);
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

void DrawSpriteImage(const SpriteShape& sprite, int size, Color background, Image& out)
{
    Pixels px{size, std::vector<float>(static_cast<size_t>(size * size) * 3),
              std::vector<float>(static_cast<size_t>(size * size))};
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y * size + x);
            px.alpha[i] = InsideRoundedSquare(static_cast<float>(x) + 0.5f,
                                              static_cast<float>(y) + 0.5f, s, s / 6);
            px.rgb[i * 3] = background.r;
            px.rgb[i * 3 + 1] = background.g;
            px.rgb[i * 3 + 2] = background.b;
        }
    // The larger side of the sprite spans three quarters of the tile.
    const Vec2 extent = sprite.max - sprite.min, middle = (sprite.max + sprite.min) * 0.5f;
    // A 4 by 2 sprite on 64 pixels gets scale 12 and covers 48 by 24; one without extent takes 1,
    // which avoids dividing by zero.
    const float scale =
        std::max(extent.x, extent.y) > 0 ? s * 0.75f / std::max(extent.x, extent.y) : 1;
    const auto place = [&](Vec2 v) {
        return Vec2((v.x - middle.x) * scale + s / 2, s / 2 - (v.y - middle.y) * scale);
    };
    // Index order is back to front, so the triangles must be blended in this order.
    for (size_t t = 0; t + 2 < sprite.indices.size(); t += 3) {
        const SpriteVertex* v[3] = {&sprite.vertices[sprite.indices[t]],
                                    &sprite.vertices[sprite.indices[t + 1]],
                                    &sprite.vertices[sprite.indices[t + 2]]};
        FillTriangle(px, {place(v[0]->position), place(v[1]->position), place(v[2]->position)},
                     {v[0]->color, v[1]->color, v[2]->color});
    }
    out.width = out.height = size;
    out.rgba.resize(static_cast<size_t>(size * size) * 4);
    const auto byte = [](float f) {
        return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
    };
    for (size_t i = 0; i < static_cast<size_t>(size * size); ++i) {
        for (int k = 0; k < 3; ++k)
            out.rgba[i * 4 + k] = byte(px.rgb[i * 3 + k]);
        out.rgba[i * 4 + 3] = byte(px.alpha[i] * background.a);
    }
    ++out.version;
}

}  // namespace nr
