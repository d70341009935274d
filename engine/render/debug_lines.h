#pragma once
// The store behind the debug line calls; the renderer draws and ages it each frame.

#include <vector>

#include "engine/core/math.h"

namespace nr::debug {

class DebugLines
{
public:
    static constexpr size_t kMaxLines = 4096;
    struct Line
    {
        Vec3 from, to;
        Color color;
        float remaining = 0;  // seconds; a line of this frame only has 0
    };

    static DebugLines& Get();
    DebugLines() { lines_.reserve(kMaxLines); }
    void Add(const Vec3& from, const Vec3& to, const Color& color, float duration);
    // Drops the lines that have been shown for their time; call after drawing.
    void Age(float dt);
    void Clear() { lines_.clear(); }
    const std::vector<Line>& Lines() const { return lines_; }

private:
    std::vector<Line> lines_;
};

}  // namespace nr::debug
