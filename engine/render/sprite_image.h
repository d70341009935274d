#pragma once
// A sprite drawn into pixels on the processor, for what a GL context cannot serve: the
// window's icon, which the window manager wants as an image.

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"

namespace nr {

// The sprite's triangles centred on a square of `size` pixels with a rounded tile of
// `background` behind them (its vertex colours blended over it), a margin of an eighth
// around the sprite. Rows top to bottom, y up in the sprite as on screen.
void DrawSpriteImage(const SpriteShape& sprite, int size, Color background, Image& out);

}  // namespace nr
