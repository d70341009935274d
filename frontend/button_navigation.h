#pragma once
// Moves the selection through a list of on-screen buttons with a keyboard or game pad axis:
// one way selects the next button, the other the previous, wrapping at both ends. Each press
// moves once; a push held moves again every KeyboardSpeed seconds of real time (so it works
// while the game is paused). The other axis moves to the entry lying that way on screen.
//
// Screens stack: of the navigations on screen only the top one moves and shows its focus, so a
// popup over a page takes the keys and gives them back when it closes. The top one has the
// highest Layer; among equal layers, the one that came on screen last. Each arrival focuses the
// entry FirstSelected of the list.
//
// The focused button of the top navigation wears a bright frame just outside its edge, the same
// on every screen, so the focus reads as a highlight whatever the button's own colour. A
// focused slider takes Left and Right (or the d-pad) to change its value in steps.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace nr {

class Input;

enum class AxisChoices : int32_t
{
    Vertical = 0,
    Horizontal = 1
};

template <>
struct EnumTraits<AxisChoices>
{
    static constexpr EnumEntry entries[] = {{"Vertical", 0}, {"Horizontal", 1}};
};

class ButtonNavigation : public Behaviour
{
    NR_COMPONENT(ButtonNavigation, Behaviour)
public:
    std::vector<Ref<Selectable>> ButtonList;
    float KeyboardSpeed = 0.3f;
    AxisChoices Axis = AxisChoices::Vertical;
    bool AutoPressButtonOnFocus = false;
    int32_t Layer = 0;  // a popup that can open over another screen's navigation lies higher
    int32_t FirstSelected = 0;
    // The main action (Space, pad A) presses the focused entry too, as the submit key does: on
    // a screen that comes up in play, where the player's finger is already on it.
    bool MainActionPresses = false;

    static void Describe(Fields<ButtonNavigation>& f)
    {
        f.Add("ButtonList", &ButtonNavigation::ButtonList);
        f.Add("KeyboardSpeed", &ButtonNavigation::KeyboardSpeed);
        f.Add("Axis", &ButtonNavigation::Axis);
        f.Add("AutoPressButtonOnFocus", &ButtonNavigation::AutoPressButtonOnFocus);
        f.Add("Layer", &ButtonNavigation::Layer);
        f.Add("FirstSelected", &ButtonNavigation::FirstSelected);
        f.Add("MainActionPresses", &ButtonNavigation::MainActionPresses);
    }

    // "lower" walks forward, "higher" backward, both wrapping; any other direction keeps index.
    virtual int32_t MenuSelection(const std::vector<Ref<Selectable>>& buttons, int32_t index,
                                  std::string_view direction);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    virtual void MoveMenu(std::string_view direction);
    void OnGUI() override;

    int32_t SelectedIndex() const { return _selectedIndex; }
    // Selects that entry of the list (a click or a card that takes the focus itself).
    void SelectIndex(int32_t index);
    // True when this navigation is the one that takes the keys.
    bool IsOnTop() const;
    // The frame drawn around the focused entry while this navigation is on top, or null.
    GameObject* FocusFrame() const { return focusFrame_.Get(); }

    static constexpr float kSliderStep = 0.1f;  // of the slider's range, per step

protected:
    int32_t _selectedIndex = 0;
    float _timeCounter = 0;
    bool _buttonPressRequired = true;

private:
    Selectable* Selected() const;
    void AdoptPointerSelection();
    void StepSlider(Slider& slider, float direction);
    void PlaceFocusFrame();
    void PressByMainAction(const Input& input);
    bool RepeatDue() const;
    void Step(std::string_view direction);
    void StepAcross(Vec2 way);
    Ref<GameObject> focusFrame_;
    Ref<GameObject> appliedSelection_;  // what this navigation last made the selected object
    float sliderTime_ = -1;
    int alongHeld_ = 0, acrossHeld_ = 0;  // the pushes of the two axes last frame
};

}  // namespace nr
