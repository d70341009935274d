#pragma once
// RawImage: a canvas rectangle that shows a texture through a material of its own, tiled by
// the material's texture scale and shifted by its texture offset, so a menu or HUD backdrop
// can scroll (ParallaxOffset moves the offset) as a world-space renderer's texture does.

#include "engine/io/fields.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"

namespace nr {

class RawImage : public Graphic
{
    NR_COMPONENT(RawImage, Graphic)

public:
    // Its texture (one of the generated ones), colour, scale and offset; color of the Graphic
    // multiplies the material's colour.
    Material material;

    static void Describe(Fields<RawImage>& f) { f.Add("material", &RawImage::material); }

    Material& GetMaterial() { return material; }
    const Material& GetMaterial() const { return material; }

    // More repeats than this along an axis are drawn as this many.
    static constexpr float kMostRepeats = 16;

    void Draw(UiDrawList& list, const GraphicDraw& at) override;
};

}  // namespace nr
