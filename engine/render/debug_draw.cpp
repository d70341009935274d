/*
 * Keeps world-space line segments for debug display. The draw calls all end in DebugLines::Add,
 * which drops lines while g_drawing is false or the store is full. Age must run after the lines
 * are drawn, or a line of duration 0 would vanish unseen.
 */
#include "engine/render/debug_draw.h"

#include "engine/render/debug_lines.h"

namespace nr::debug {

namespace {
bool g_drawing = false;
}

DebugLines& DebugLines::Get()
{
    static DebugLines lines;
    return lines;
}

void DebugLines::Add(const Vec3& from, const Vec3& to, const Color& color, float duration)
{
    if (!g_drawing) return;  // nothing is kept while nobody looks
    if (lines_.size() >= kMaxLines) return;
    lines_.push_back({from, to, color, duration});
}

void DebugLines::Age(float dt)
{
    // Erase first, subtract after: a line whose time runs out in this call is still drawn once
    // more and goes at the next one.
    std::erase_if(lines_, [](const Line& l) { return l.remaining <= 0; });
    for (Line& l : lines_)
        l.remaining -= dt;
}

void DrawLine(const Vec3& from, const Vec3& to, const Color& color, float duration)
{
    DebugLines::Get().Add(from, to, color, duration);
}

void DrawRay(const Vec3& origin, const Vec3& direction, const Color& color, float duration)
{
    DebugLines::Get().Add(origin, origin + direction, color, duration);
}

void DrawBox(const Vec3& c, const Vec3& e, const Color& color, float duration)
{
    // Corners 0 to 3 go round the -z face and 4 to 7 round the +z face, so corner i joins i + 4.
    const Vec3 p[8] = {c + Vec3(-e.x, -e.y, -e.z), c + Vec3(e.x, -e.y, -e.z),
                       c + Vec3(e.x, e.y, -e.z),   c + Vec3(-e.x, e.y, -e.z),
                       c + Vec3(-e.x, -e.y, e.z),  c + Vec3(e.x, -e.y, e.z),
                       c + Vec3(e.x, e.y, e.z),    c + Vec3(-e.x, e.y, e.z)};
    static constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : edges)
        DrawLine(p[edge[0]], p[edge[1]], color, duration);
}

void SetDrawing(bool on)
{
    g_drawing = on;
    if (!on) DebugLines::Get().Clear();
}

bool IsDrawing()
{
    return g_drawing;
}

}  // namespace nr::debug
