#pragma once
// Blends a background from one look into another a few seconds into the level: five seconds
// after it starts, the renderer's own material is blended towards material2 over about a second,
// each frame from the look already blended (so the change speeds up towards the end). A level
// gives each layer of its background one, with its own target look (a day sky into dusk).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/render/material.h"

namespace nr {

class Renderer;

class LerpBackground : public Behaviour
{
    NR_COMPONENT(LerpBackground, Behaviour)
public:
    Material* material1 = nullptr;  // the renderer's own material; the target once blended
    Material material2;             // the target look, set in the scene
    float t = 0;                    // blend progress, 0 to 1

    static void Describe(Fields<LerpBackground>& f)
    {
        f.Add("material2", &LerpBackground::material2);
        f.Add("t", &LerpBackground::t);
    }

    void Start() override;

    // Seconds after the start before the blend begins.
    static constexpr double kDelay = 5;

    // The share of the remaining difference one frame of dt closes at progress t: t itself at
    // 60 frames a second, and the same curve at any other rate (each frame blends from the
    // blended look, so a plain t per frame would finish far sooner at a high frame rate).
    static float FrameBlend(float t, float dt);

private:
    Routine Blend();
    Ref<Renderer> _renderer;
};

}  // namespace nr
