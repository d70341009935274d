#pragma once
// Fades as routines, for game code to start on its own behaviours:
//
//   StartRoutine(Fade(fader, Color::Black(), 1.0f));       // the HUD's fader to black in 1 s
//   StartRoutine(FadeAlpha(pauseButtonGroup, 1.0f, 0.5f));  // a canvas group in, real time
//
// Colour fades (images and texts) run in scaled time, so a pause freezes them: the graphic
// takes the target's red, green and blue at once and its alpha moves from the start value to
// the target's along a smooth-step, the curve's parameter advancing by frame time ÷ duration
// each frame; at the end the graphic has exactly the target colour. Canvas-group fades run in
// unscaled time (they work while the game is paused). A fade whose target is destroyed ends.
// Each fade sets its first value in the frame it starts.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace nr {

// From the graphic's current colour.
Routine Fade(Ref<Graphic> graphic, Color to, float duration);
Routine Fade(Ref<Graphic> graphic, Color from, Color to, float duration);

// From the group's current alpha.
Routine FadeAlpha(Ref<CanvasGroup> group, float to, float duration);
Routine FadeAlpha(Ref<CanvasGroup> group, float from, float to, float duration);

}  // namespace nr
