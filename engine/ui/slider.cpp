/*
 * Keeps one number within its limits and mirrors it in the anchors of the fill and handle. Pointer
 * presses and drags become a fraction of the track, then a value, and pass through the same Set as
 * calls from code, so clamping, redrawing and notifying happen in one place.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace nr {

float Slider::Clamp(float v) const
{
    // The limits may be given in either order; std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v)
{
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v)
{
    Set(v, false);
}

void Slider::Set(float v, bool notify)
{
    v = Clamp(v);
    // An equal value stops here, which also keeps a listener that sets the same value again from
    // looping.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const
{
    // Equal limits would divide by zero. Swapped limits work: from 10 to 0, value 7 gives -3 / -10
    // = 0.3.
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t)
{
    SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::UpdateVisuals()
{
    const float t = NormalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Only the anchors on this axis are written; the other axis keeps its own layout. At t = 0.25
    // a reversed fill spans 0.75 to 1 and its handle sits at 0.75.
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[axis] = reversed ? 1 - t : 0;
        fill->anchorMax[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
    }
}

// The value follows the pointer along the area the handle (or else the fill) moves in.
void Slider::SetFromPointer(Vec2 screen)
{
    // The parent is measured, not the handle or fill itself, since those move with the value. The
    // slider's own rectangle is the last resort.
    const RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get(); h && h->transform().Parent())
        area = h->transform().Parent()->GetGameObject().GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* f = fillRect.Get(); f && f->transform().Parent())
            area = f->transform().Parent()->GetGameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const ScreenRect r = area->LaidOutScreenRect();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (screen.x - r.x) / r.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? 1 - (screen.x - r.x) / r.width : 0;
            break;
        // Screen y grows downwards, hence the flip: in a track at y 100, 200 high, a pointer at
        // 150 gives 1 - 0.25 = 0.75.
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? 1 - (screen.y - r.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? (screen.y - r.y) / r.height : 0;
            break;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnBeginDrag(const PointerEventData& e)
{
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e)
{
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Awake()
{
    Selectable::Awake();
    // Loading writes value_ directly, past Set, so it is clamped and shown here, without notifying
    // listeners.
    value_ = Clamp(value_);
    UpdateVisuals();
}

}  // namespace nr
