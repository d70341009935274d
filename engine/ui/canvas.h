#pragma once
// Canvases and what shapes a whole branch of the interface: the scaler that fits a canvas
// designed at a reference resolution to the real screen, canvas groups (alpha, interactable,
// raycast blocking for everything below), the safe-area panel and the rectangular mask.

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/rect_transform.h"

namespace nr {

// The root of an on-screen interface, drawn over the world in screen space. Canvases draw
// in ascending sortingOrder (ties: the order they were enabled); inside a canvas, later
// siblings draw over earlier ones and children over parents.
class Canvas : public Component
{
    NR_COMPONENT(Canvas, Component)

public:
    int sortingOrder = 0;

    static void Describe(Fields<Canvas>& f) { f.Add("sortingOrder", &Canvas::sortingOrder); }

    // Screen pixels per canvas unit (from the CanvasScaler beside it; 1 without one).
    float ScaleFactor() const;
    // The canvas' size in canvas units (the screen size ÷ the scale factor).
    Vec2 Size() const;
    // The root canvas above this one (itself when it is a root).
    Canvas* RootCanvas() const;

    // Lays every canvas out now (after code moved things and wants rectangles this frame).
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiModule;
    uint64_t enableIndex_ = 0;
};

enum class ScaleMode : uint8_t
{
    ConstantPixelSize,
    ScaleWithScreenSize
};

template <>
struct EnumTraits<ScaleMode>
{
    static constexpr EnumEntry entries[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
};

// Beside a Canvas: how canvas units map to screen pixels. With ScaleWithScreenSize the canvas
// is designed at referenceResolution and scaled to the screen, matching its width
// (matchWidthOrHeight 0), its height (1) or a blend in between (logarithmic, as usual).
class CanvasScaler : public Component
{
    NR_COMPONENT(CanvasScaler, Component)

public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    // In place of the match: the smaller of the width and height scales, so the canvas is never
    // smaller than the reference resolution either way and a layout made for it fits any shape.
    bool expand = false;
    float scaleFactor = 1;  // ConstantPixelSize
    // Multiplies the scale of either mode: a player's "larger interface" option.
    float sizeMultiplier = 1;

    static void Describe(Fields<CanvasScaler>& f)
    {
        f.Add("uiScaleMode", &CanvasScaler::uiScaleMode);
        f.Add("referenceResolution", &CanvasScaler::referenceResolution);
        f.Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
        f.Add("expand", &CanvasScaler::expand);
        f.Add("scaleFactor", &CanvasScaler::scaleFactor);
        f.Add("sizeMultiplier", &CanvasScaler::sizeMultiplier);
    }

    float ScaleFor(Vec2 screenSize) const;

private:
    float BaseScaleFor(Vec2 screenSize) const;
};

// Applies to its object and everything below: alpha multiplies the drawn colours; with
// interactable false no widget below reacts; with blocksRaycasts false pointers pass through
// everything below as if it were not there. ignoreParentGroups starts afresh from here.
class CanvasGroup : public Component
{
    NR_COMPONENT(CanvasGroup, Component)

public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(Fields<CanvasGroup>& f)
    {
        f.Add("alpha", &CanvasGroup::alpha);
        f.Add("interactable", &CanvasGroup::interactable);
        f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// What the canvas groups from an object up to its canvas allow, all combined.
struct GroupState
{
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState ComputeGroupState(const GameObject& object);

// Keeps its RectTransform on the screen's safe area (away from notches and rounded corners):
// put it on a full-screen panel under the canvas and the HUD's corners below it.
class SafeArea : public Component
{
    NR_COMPONENT(SafeArea, Component)
};

// Clips the drawing and the pointer hits of everything below it to its rectangle.
class RectMask2D : public Component
{
    NR_COMPONENT(RectMask2D, Component)
};

}  // namespace nr
