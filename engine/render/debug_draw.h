#pragma once
// Debug lines in the world, for rays and bounds. Game code calls these freely; the lines are
// kept (a fixed number at most) and drawn only while debug drawing is on.

#include "engine/core/math.h"

namespace nr::debug {

// A line that shows for duration seconds (0: this frame only).
void DrawLine(const Vec3& from, const Vec3& to, const Color& color = Color::White(),
              float duration = 0);
void DrawRay(const Vec3& origin, const Vec3& direction, const Color& color = Color::White(),
             float duration = 0);
void DrawBox(const Vec3& center, const Vec3& extents, const Color& color = Color::White(),
             float duration = 0);

void SetDrawing(bool on);
bool IsDrawing();

}  // namespace nr::debug
