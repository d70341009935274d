/*
 * Works out where interface objects lie, from the root canvas down. ComputeCanvasRect climbs to
 * the root canvas, then places each object in its parent's rectangle on the way back, carrying the
 * accumulated scale. The other queries build on it and store nothing, so each call walks the
 * parents again. Canvas rectangles are y up and screen rectangles y down, so the conversions
 * between them flip y.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"

namespace nr {

namespace {

const GameObject* ParentObject(const GameObject& o)
{
    const Transform* p = o.transform().Parent();
    return p ? &p->GetGameObject() : nullptr;
}

bool IsRootCanvas(const GameObject& o)
{
    if (!o.GetComponent<Canvas>()) return false;
    for (const GameObject* p = ParentObject(o); p; p = ParentObject(*p))
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

// The screen's safe area in the canvas units of a root canvas.
Rect SafeAreaInCanvas(const Canvas& root)
{
    const UiModule* ui = UiModule::GetOrNull();
    const Vec2 screen = ui ? ui->ScreenSize() : Vec2(0);
    const ScreenRect safe = ui ? ui->SafeAreaRect() : ScreenRect{};
    const float s = root.ScaleFactor();
    // The flip measures from the bottom: on a screen 1000 high, a safe area at y 50 and 900 high
    // leaves 50 below it, or 25 units at scale factor 2.
    return {safe.x / s, (screen.y - safe.y - safe.height) / s, safe.width / s, safe.height / s};
}

}  // namespace

Rect RectTransform::Place(const Rect& parent, Vec2 parentScale) const
{
    const Vec2 a = parent.Min() + parent.Size() * anchorMin;
    const Vec2 b = parent.Min() + parent.Size() * anchorMax;
    const Vec3& local = gameObject().transform().LocalPosition();
    const Vec3& localScale = gameObject().transform().LocalScale();
    const Vec2 ownScale{localScale.x, localScale.y};
    // The object's own scale is left out here and applied to the size alone, so scaling leaves the
    // pivot where it is. In a 200 x 100 parent with the default fields the pivot is at (100, 50)
    // and the lower left corner at (50, 0); at local scale 2 that corner moves to (0, -50).
    const Vec2 pivotPoint =
        a + (b - a) * pivot + (anchoredPosition + Vec2(local.x, local.y)) * parentScale;
    const Vec2 size = ((b - a) + sizeDelta * parentScale) * ownScale;
    const Vec2 min = pivotPoint - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

bool ComputeCanvasRect(const GameObject& object, Rect& out, Vec2* scale)
{
    if (IsRootCanvas(object)) {
        const Canvas* canvas = object.GetComponent<Canvas>();
        const Vec2 size = canvas->Size();
        out = {0, 0, size.x, size.y};
        if (scale) *scale = Vec2(1);
        return true;
    }
    const GameObject* parent = ParentObject(object);
    if (!parent) return false;
    Rect parentRect;
    Vec2 parentScale(1);
    if (!ComputeCanvasRect(*parent, parentRect, &parentScale)) return false;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // A SafeArea object takes the safe area whatever its anchors and its parent's rectangle say.
    if (object.GetComponent<SafeArea>()) {
        out = SafeAreaInCanvas(*object.GetComponent<RectTransform>()->GetCanvas()->RootCanvas());
    } else {
        out = rt ? rt->Place(parentRect, parentScale) : parentRect;
    }
    if (scale) {
        const Vec3& s = object.transform().LocalScale();
        *scale = rt ? parentScale * Vec2(s.x, s.y) : parentScale;
    }
    return true;
}

Rect RectTransform::CanvasRect() const
{
    Rect r;
    // With no canvas above there is nothing to anchor to, so sizeDelta alone serves as the size.
    if (!ComputeCanvasRect(gameObject(), r)) r = {0, 0, sizeDelta.x, sizeDelta.y};
    return r;
}

Rect RectTransform::rect() const
{
    const Rect r = CanvasRect();
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

ScreenRect RectTransform::GetScreenRect() const
{
    const Rect r = CanvasRect();
    const Canvas* canvas = GetCanvas();
    if (!canvas) return {r.x, r.y, r.width, r.height};
    const Canvas* root = canvas->RootCanvas();
    const float s = root->ScaleFactor();
    const float h = root->Size().y * s;
    // The upper edge in canvas units becomes the screen y: with a canvas 600 high at scale 2, a
    // rectangle at y 50 and 100 high starts at 1200 - 300 = 900.
    return {r.x * s, h - (r.y + r.height) * s, r.width * s, r.height * s};
}

Canvas* RectTransform::GetCanvas() const
{
    return gameObject().GetComponentInParent<Canvas>();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    const GameObject* parent = ParentObject(gameObject());
    Rect pr;
    const Vec2 parentSize = parent && ComputeCanvasRect(*parent, pr) ? pr.Size() : Vec2(0);
    const int i = axis == 0 ? 0 : 1;
    // The anchors already span part of the parent: for size 300 in a parent 400 wide with anchors
    // 0.25 and 0.75, sizeDelta becomes 300 - 200 = 100.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::Stretch(float left, float bottom, float right, float top)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    // The centred pivot shifts by half the difference of the margins: left 10 and right 30 in a
    // width of 200 give a width of 160 centred at 90, so from 10 to 170.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace nr
