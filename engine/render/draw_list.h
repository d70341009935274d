#pragma once
// Screen-space drawing handed from the user interface to the renderer: coloured, textured
// triangles in pixels (origin top left, y down), in painter's order, plus the CPU images they
// sample. The renderer uploads an image once and again whenever its version changes.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nr {

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
    uint32_t version = 0;       // bump after changing the pixels
    uint32_t id = NextId();     // stable identity for the renderer's texture cache

    static uint32_t NextId()
    {
        static uint32_t next = 1;
        return next++;
    }
};

struct ScreenRect
{
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const
    {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

struct UiVertex
{
    Vec2 position;  // pixels
    Vec2 uv;
    Color color;
};

struct UiDrawCommand
{
    const Image* image = nullptr;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    ScreenRect clip;  // width 0: no clipping
};

class UiDrawList
{
public:
    void Clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        clip_ = {};  // a clip left over from the last frame would cut the next one
    }
    // An axis-aligned quad; uv from (u0, v0) at the top left to (u1, v1) at the bottom right.
    void AddQuad(const ScreenRect& r, const Color& color, const Image* image = nullptr,
                 Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    // Triangles with their own vertices (rounded shapes, rotated images).
    void AddTriangles(const UiVertex* verts, uint32_t vertexCount, const uint32_t* idx,
                      uint32_t indexCount, const Image* image = nullptr);
    void SetClip(const ScreenRect& clip) { clip_ = clip; }

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

private:
    UiDrawCommand& CommandFor(const Image* image);
    ScreenRect clip_;
};

inline UiDrawCommand& UiDrawList::CommandFor(const Image* image)
{
    if (commands.empty() || commands.back().image != image || commands.back().clip.x != clip_.x ||
        commands.back().clip.y != clip_.y || commands.back().clip.width != clip_.width ||
        commands.back().clip.height != clip_.height)
        commands.push_back({image, static_cast<uint32_t>(indices.size()), 0, clip_});
    return commands.back();
}

inline void UiDrawList::AddQuad(const ScreenRect& r, const Color& color, const Image* image,
                                Vec2 uv0, Vec2 uv1)
{
    const UiVertex corners[4] = {{{r.x, r.y}, {uv0.x, uv0.y}, color},
                                 {{r.x + r.width, r.y}, {uv1.x, uv0.y}, color},
                                 {{r.x + r.width, r.y + r.height}, {uv1.x, uv1.y}, color},
                                 {{r.x, r.y + r.height}, {uv0.x, uv1.y}, color}};
    static constexpr uint32_t kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(corners, 4, kTwoTriangles, 6, image);
}

inline void UiDrawList::AddTriangles(const UiVertex* verts, uint32_t vertexCount,
                                     const uint32_t* idx, uint32_t indexCount, const Image* image)
{
    UiDrawCommand& cmd = CommandFor(image);
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    // Grown once and written in one pass (a loop of push_back checks room at every index).
    const size_t at = indices.size();
    indices.resize(at + indexCount);
    uint32_t* out = indices.data() + at;
    for (uint32_t i = 0; i < indexCount; ++i)
        out[i] = base + idx[i];
    cmd.indexCount += indexCount;
}

}  // namespace nr
