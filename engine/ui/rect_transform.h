#pragma once
// The rectangle of a user-interface object, laid out against its parent's rectangle the way
// level designers know it: anchors (fractions of the parent), a pivot (fraction of itself),
// an anchored position (pivot from the anchor point) and a size delta (size beyond the anchors'
// span). Canvas units are the canvas' own, y up; screen rectangles are pixels, y down.
//
// The object's Transform local position adds to the anchored position and its local scale
// scales the rectangle about its pivot, so code that moves or scales a UI object through its
// transform sees it move on screen.

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"

namespace nr {

class Canvas;

// A rectangle in canvas units, y up: (x, y) is the lower left corner.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component
{
    NR_COMPONENT(RectTransform, Component)

public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    static void Describe(Fields<RectTransform>& f)
    {
        f.Add("anchorMin", &RectTransform::anchorMin);
        f.Add("anchorMax", &RectTransform::anchorMax);
        f.Add("pivot", &RectTransform::pivot);
        f.Add("anchoredPosition", &RectTransform::anchoredPosition);
        f.Add("sizeDelta", &RectTransform::sizeDelta);
    }

    // The rectangle relative to the pivot, in canvas units (as "rect" in the editor): x and y
    // are the offsets of the lower left corner from the pivot. Computed now from the current
    // anchors of this object and its parents, so it is right also before the first frame.
    Rect rect() const;
    // The rectangle in canvas units from the canvas' lower left corner; computed now.
    Rect CanvasRect() const;
    // The rectangle in screen pixels; computed now.
    ScreenRect GetScreenRect() const;

    // The rectangle in screen pixels as of the last layout pass (each frame before pointer
    // events and again before drawing), as hit tests and drawing see it.
    const ScreenRect& LaidOutScreenRect() const { return screenRect_; }

    // The canvas this object is laid out in (the nearest canvas at or above it), or null.
    Canvas* GetCanvas() const;

    // Sets the size along one axis (0 x, 1 y) with the anchors kept, as sizeDelta allows.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches to the parent's rectangle with these margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle this object takes in a parent rectangle (canvas units).
    Rect Place(const Rect& parent, Vec2 parentScale) const;

private:
    friend class UiModule;
    ScreenRect screenRect_;
};

// The rectangle of any object in a canvas: its own RectTransform's, or else its parent's
// (an object without one fills its parent). False when no canvas is above it.
bool ComputeCanvasRect(const GameObject& object, Rect& out, Vec2* scale = nullptr);

}  // namespace nr
