#pragma once
// Things drawn on a canvas: the Graphic base (colour, raycast target, the tint that widgets
// put on it) and UiImage ("Image" in scene files), a coloured rectangle with optional rounded
// corners.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace nr {

// What the layout pass hands to a graphic when it draws.
struct GraphicDraw
{
    ScreenRect rect;  // laid-out rectangle, pixels
    float scale = 1;  // screen pixels per canvas unit
    float alpha = 1;  // canvas groups' alpha
};

// Any image or text.
class Graphic : public Component
{
    NR_COMPONENT(Graphic, Component)

public:
    Color color = Color::White();
    // Pointer hits stop at this graphic (and go to the widget it belongs to).
    bool raycastTarget = true;

    // Widgets tint their target graphic by state; the tint multiplies color when drawn and
    // eases to the target over duration seconds of real time.
    void CrossFadeColor(const Color& target, float duration, bool instant = false);
    const Color& Tint() const { return tint_; }
    // color × tint × the canvas groups' alpha, as last drawn or hit-tested.
    Color DrawnColor(float groupAlpha) const;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // Called by the drawing pass: append this graphic's triangles.
    virtual void Draw(UiDrawList& list, const GraphicDraw& at) = 0;
    // Does a pointer at p (pixels) hit it? The rectangle by default.
    virtual bool HitTest(Vec2 p, const ScreenRect& rect) const { return rect.Contains(p); }

    // Advances the tint fade; the module calls it once a frame.
    void AdvanceTint(float unscaledDeltaTime);

protected:
    static void Describe(Fields<Graphic>& f)
    {
        f.Add("color", &Graphic::color);
        f.Add("raycastTarget", &Graphic::raycastTarget);
    }

private:
    Color tint_ = Color::White();
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    float tintTime_ = 0;
    float tintDuration_ = 0;
};

// Written "Image" in scene files; UiImage in code, beside the renderer's nr::Image bitmaps.
class UiImage : public Graphic
{
    NR_COMPONENT_NAMED(UiImage, Graphic, "Image")

public:
    float cornerRadius = 0;  // canvas units; 0: square corners
    // Canvas units; above 0 only a frame of this width along the edge is drawn, not the fill.
    float outlineWidth = 0;
    // A vector sprite from assets/sprites/ drawn to fill the rectangle instead of a plain
    // rectangle ("" for none); its colours are multiplied by color.
    std::string sprite;
    bool preserveAspect = false;

    static void Describe(Fields<UiImage>& f)
    {
        f.Add("cornerRadius", &UiImage::cornerRadius);
        f.Add("outlineWidth", &UiImage::outlineWidth);
        f.Custom(
            "sprite",
            [](UiImage& image, const Json& j, LoadContext& ctx) {
                ReadSpriteName(j, image.sprite, ctx);
            },
            [](const UiImage& image) { return Json(image.sprite); });
        f.Schema(&FieldSchema<std::string>::Of);
        f.Add("preserveAspect", &UiImage::preserveAspect);
    }

    void Draw(UiDrawList& list, const GraphicDraw& at) override;
};

}  // namespace nr
