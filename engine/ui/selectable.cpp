/*
 * Turns pointer, selection and submit events into one visual state per widget, tints the target
 * graphic for it, and runs a button's listeners. Event handlers only set flags; the state is
 * worked out from those flags, the interactable check and a flash deadline, and a new tint fade
 * starts when the result differs from the last one applied. Enabled widgets share one list, which
 * they join on enable and leave on disable. The colour block's JSON reading, writing and schema
 * are here too, and their key names must stay in step.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"

namespace nr {

namespace {

// Non-owning pointers, valid because OnDisable takes each widget out again. The static sits inside
// the function so that it is built on first use, whatever the order of static initialisation.
std::vector<Selectable*>& Live()
{
    static std::vector<Selectable*> list;
    return list;
}

constexpr double kSubmitFlashSeconds = 0.1;

// Unscaled time, so a flash still runs out while game time is slowed or stopped.
double Now()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Time().unscaledTime : 0;
}

// Alpha is multiplied as well: a disabled alpha of 0.5 with a multiplier of 2 gives 1.
Color Scaled(const Color& c, float m)
{
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

}  // namespace

Json FieldCodec<ColorBlock>::Write(const ColorBlock& v, const WriteContext& ctx)
{
    return {{"normalColor", FieldCodec<Color>::Write(v.normalColor, ctx)},
            {"highlightedColor", FieldCodec<Color>::Write(v.highlightedColor, ctx)},
            {"pressedColor", FieldCodec<Color>::Write(v.pressedColor, ctx)},
            {"selectedColor", FieldCodec<Color>::Write(v.selectedColor, ctx)},
            {"disabledColor", FieldCodec<Color>::Write(v.disabledColor, ctx)},
            {"colorMultiplier", FieldCodec<float>::Write(v.colorMultiplier, ctx)},
            {"fadeDuration", FieldCodec<float>::Write(v.fadeDuration, ctx)}};
}

Json FieldSchema<ColorBlock>::Of()
{
    const Json colour = FieldSchema<Color>::Of(), number = FieldSchema<float>::Of();
    return {{"type", "object"},
            {"additionalProperties", false},
            {"properties",
             {{"normalColor", colour},
              {"highlightedColor", colour},
              {"pressedColor", colour},
              {"selectedColor", colour},
              {"disabledColor", colour},
              {"colorMultiplier", number},
              {"fadeDuration", number}}}};
}

// Keys that are absent leave the value already in v, so a scene can override a single colour.
void FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& v, LoadContext& ctx)
{
    if (!j.is_object()) ctx.Fail("an object of colours (normalColor, highlightedColor, ...)", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope at(ctx, it.key());
        const std::string& k = it.key();
        if (k == "normalColor")
            FieldCodec<Color>::Read(*it, v.normalColor, ctx);
        else if (k == "highlightedColor")
            FieldCodec<Color>::Read(*it, v.highlightedColor, ctx);
        else if (k == "pressedColor")
            FieldCodec<Color>::Read(*it, v.pressedColor, ctx);
        else if (k == "selectedColor")
            FieldCodec<Color>::Read(*it, v.selectedColor, ctx);
        else if (k == "disabledColor")
            FieldCodec<Color>::Read(*it, v.disabledColor, ctx);
        else if (k == "colorMultiplier")
            FieldCodec<float>::Read(*it, v.colorMultiplier, ctx);
        else if (k == "fadeDuration")
            FieldCodec<float>::Read(*it, v.fadeDuration, ctx);
        else
            ctx.Fail(
                "one of normalColor, highlightedColor, pressedColor, selectedColor, disabledColor, "
                "colorMultiplier, fadeDuration");
    }
}

// This is the live list itself, not a copy: enabling or disabling a widget while iterating over it
// can invalidate the iterators.
const std::vector<Selectable*>& Selectable::AllSelectables()
{
    return Live();
}

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && ComputeGroupState(gameObject()).interactable;
}

void Selectable::Select()
{
    if (UiModule* ui = UiModule::GetOrNull()) ui->SetSelected(&gameObject());
}

// The order of the tests is the priority. A held widget that is also selected shows Pressed; when
// the pointer slides off, pressed_ stays set but hovered_ clears, so it falls back to Selected.
SelectionState Selectable::CurrentState() const
{
    if (!IsInteractable()) return SelectionState::Disabled;
    if ((pressed_ && hovered_) || Now() < flashUntil_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant)
{
    const SelectionState state = CurrentState();
    // Without this return the call made each frame would restart the fade every time. It also
    // means that edited colours show only at the next state change or instant refresh.
    if (hasApplied_ && state == applied_ && !instant) return;
    hasApplied_ = true;
    applied_ = state;
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    g->CrossFadeColor(Scaled(tint, colors.colorMultiplier), colors.fadeDuration, instant);
}

void Selectable::FlashPressed()
{
    // Nothing clears this deadline when it passes: flashed at 5.0, the widget reads as Pressed
    // until 5.1, and the next refresh after that fades it back.
    flashUntil_ = Now() + kSubmitFlashSeconds;
    RefreshState();
}

void Selectable::OnPointerEnter(const PointerEventData&)
{
    // No refresh here; the tint follows at the module's next per-frame RefreshState.
    hovered_ = true;
}

void Selectable::OnPointerExit(const PointerEventData&)
{
    hovered_ = false;
}

void Selectable::OnPointerDown(const PointerEventData&)
{
    if (!IsInteractable()) return;
    // Set before Select(), so a refresh caused by the selection already sees the press.
    pressed_ = true;
    Select();
    RefreshState();
}

void Selectable::OnPointerUp(const PointerEventData&)
{
    // Cleared without an interactable check, so a widget disabled while held does not stay
    // pressed.
    pressed_ = false;
    RefreshState();
}

void Selectable::OnSelect()
{
    selected_ = true;
    RefreshState();
}

void Selectable::OnDeselect()
{
    selected_ = false;
    RefreshState();
}

void Selectable::Awake()
{
    if (targetGraphic) return;
    targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    Live().push_back(this);
    // Forces the first refresh to apply a tint, at once rather than as a fade from an old state.
    hasApplied_ = false;
    if (UiModule* ui = UiModule::GetOrNull()) selected_ = ui->Selected() == &gameObject();
    RefreshState(true);
}

void Selectable::OnDisable()
{
    std::erase(Live(), this);
    hovered_ = pressed_ = false;
    if (UiModule* ui = UiModule::GetOrNull(); ui && ui->Selected() == &gameObject())
        ui->SetSelected(nullptr);
    // Reset after SetSelected, since an OnDeselect arriving from it would refresh and set
    // hasApplied_ again.
    selected_ = false;
    flashUntil_ = 0;
    hasApplied_ = false;
    // The target may belong to another object that is still drawn, so it is not left with a
    // pressed or disabled tint.
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Scaled(colors.normalColor, colors.colorMultiplier), 0, true);
}

// ============================================================================
// Button
// ============================================================================

bool Button::Press()
{
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&)
{
    Press();
}

void Button::OnSubmit()
{
    // A submit has no pointer press to show, so the flash stands in for it, and only when the
    // press was accepted.
    if (!Press()) return;
    FlashPressed();
}

}  // namespace nr
