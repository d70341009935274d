/*
 * Waits out the delay in a routine, then changes the renderer's material in place, frame by frame,
 * towards the target.
 */
#include "content/lerp_background.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace nr {

namespace {
constexpr float kReferenceFrameTime = 1.0f / 60.0f;
}  // namespace

void LerpBackground::Start()
{
    Renderer* renderer = GetComponent<Renderer>();
    if (!renderer) return;
    _renderer = renderer;
    material1 = &renderer->GetMaterial();
    StartRoutine(Blend());
}

float LerpBackground::FrameBlend(float t, float dt)
{
    if (t >= 1) return 1;
    if (t <= 0 || dt <= 0) return 0;
    // At t = 0.5 a 1/30 s frame closes 1 - 0.5^2 = 0.75, the same as two 1/60 s frames closing
    // half each.
    return 1 - std::pow(1 - t, dt / kReferenceFrameTime);
}

Routine LerpBackground::Blend()
{
    co_await Seconds(kDelay);
    while (t < 1) {
        // The material came from the renderer, so the blend ends if that is gone.
        if (!_renderer.Get()) co_return;
        const float dt = Time().deltaTime;
        t += dt;
        material1->LerpTowards(material2, FrameBlend(t, dt));
        co_await NextFrame();
    }
    material1 = &material2;
}

}  // namespace nr
