#pragma once
// Widgets the player presses: the Selectable base (interactable flag, colour tint of its target
// graphic by state, selection) and Button.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace nr {

enum class Transition : uint8_t
{
    None,
    ColorTint
};

template <>
struct EnumTraits<Transition>
{
    static constexpr EnumEntry entries[] = {{"None", 0}, {"ColorTint", 1}};
};

// Tints by state, multiplied by colorMultiplier; fades take fadeDuration seconds of real time.
struct ColorBlock
{
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

template <>
struct FieldCodec<ColorBlock>
{
    static void Read(const Json& j, ColorBlock& v, LoadContext& ctx);
    static Json Write(const ColorBlock& v, const WriteContext& ctx);
};
template <>
struct FieldSchema<ColorBlock>
{
    static Json Of();
};

enum class SelectionState : uint8_t
{
    Normal,
    Highlighted,
    Pressed,
    Selected,
    Disabled
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
    NR_COMPONENT(Selectable, Component)

public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by state; the Image or Text on the same object when left empty.
    Ref<Graphic> targetGraphic;

    // Its own flag and every canvas group above it allow interaction, and it is live.
    bool IsInteractable() const;
    // Makes it the event system's selected object.
    void Select();
    bool IsSelected() const { return selected_; }
    bool IsPressed() const { return pressed_ && hovered_; }
    bool IsHighlighted() const { return hovered_; }
    SelectionState CurrentState() const;

    // Re-applies the tint for the current state; the module calls it each frame, so changes
    // of interactable (own or a canvas group's) show without a call.
    void RefreshState(bool instant = false);

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every live selectable, in the order they became live.
    static const std::vector<Selectable*>& AllSelectables();

protected:
    static void Describe(Fields<Selectable>& f)
    {
        f.Add("interactable", &Selectable::interactable);
        f.Add("transition", &Selectable::transition);
        f.Add("colors", &Selectable::colors);
        f.Add("targetGraphic", &Selectable::targetGraphic);
    }
    // A short pressed flash for presses that are not pointer presses (submit).
    void FlashPressed();

private:
    bool hovered_ = false;
    bool pressed_ = false;
    bool selected_ = false;
    bool hasApplied_ = false;
    SelectionState applied_ = SelectionState::Normal;
    double flashUntil_ = 0;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
    NR_COMPONENT(Button, Selectable)

public:
    UiEvent<> onClick;

    static void Describe(Fields<Button>& f) { f.Add("onClick", &Button::onClick); }

    // Clicks it from code: the listeners run when it is interactable, as for a tap or a submit.
    // False when it is not interactable.
    bool Press();

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
};

}  // namespace nr
