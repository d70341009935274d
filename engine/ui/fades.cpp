/*
 * Steps a colour or an alpha once per frame inside coroutines. The overloads without a start value
 * read the current one when called, then hand over to the full versions.
 */
#include "engine/ui/fades.h"

#include "engine/core/engine.h"

namespace nr {

Routine Fade(Ref<Graphic> graphic, Color from, Color to, float duration)
{
    if (!graphic) co_return;
    if (duration <= 0) {
        graphic->color = to;
        co_return;
    }
    float t = 0;
    while (t < 1) {
        // Looked up again each frame, because the graphic may have been destroyed during the wait.
        Graphic* g = graphic.Get();
        if (!g) co_return;
        // For a 0.5 s fade at 0.2 s frames, t runs 0.4, 0.8, 1.2, and the third step ends it.
        t += Time().deltaTime / duration;
        g->color = {to.r, to.g, to.b, SmoothStep(from.a, to.a, t)};
        if (t >= 1) break;
        co_await NextFrame();
    }
    if (Graphic* g = graphic.Get()) g->color = to;
}

Routine Fade(Ref<Graphic> graphic, Color to, float duration)
{
    // A null graphic has no colour to read; this routine ends at its first check.
    if (!graphic) return Fade(graphic, to, to, 0);
    return Fade(graphic, graphic->color, to, duration);
}

Routine FadeAlpha(Ref<CanvasGroup> group, float from, float to, float duration)
{
    if (!group) co_return;
    if (duration <= 0) {
        group->alpha = to;
        co_return;
    }
    float t = 0;
    while (t < 1) {
        CanvasGroup* g = group.Get();
        if (!g) co_return;
        t += Time().unscaledDeltaTime / duration;
        g->alpha = SmoothStep(from, to, t);
        if (t >= 1) break;
        co_await NextFrame();
    }
    if (CanvasGroup* g = group.Get()) g->alpha = to;
}

Routine FadeAlpha(Ref<CanvasGroup> group, float to, float duration)
{
    const float from = group ? group->alpha : to;
    return FadeAlpha(group, from, to, duration);
}

}  // namespace nr
