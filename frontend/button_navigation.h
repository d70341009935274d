#pragma once
// Moves the selection through a list of on-screen buttons with a keyboard or game pad axis:
// one way selects the next button, the other the previous, wrapping at both ends, at most once
// per KeyboardSpeed seconds of real time (so it works while the game is paused).
//
// Screens stack: of the navigations on screen only the top one moves and shows its focus, so a
// popup over a page takes the keys and gives them back when it closes. The top one has the
// highest Layer; among equal layers, the one that came on screen last. Each arrival focuses the
// entry FirstSelected of the list.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/selectable.h"

namespace nr {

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
    std::vector<Ref<Button>> ButtonList;
    float KeyboardSpeed = 0.3f;
    AxisChoices Axis = AxisChoices::Vertical;
    bool AutoPressButtonOnFocus = false;
    int32_t Layer = 0;  // a popup that can open over another screen's navigation lies higher
    int32_t FirstSelected = 0;

    static void Describe(Fields<ButtonNavigation>& f)
    {
        f.Add("ButtonList", &ButtonNavigation::ButtonList);
        f.Add("KeyboardSpeed", &ButtonNavigation::KeyboardSpeed);
        f.Add("Axis", &ButtonNavigation::Axis);
        f.Add("AutoPressButtonOnFocus", &ButtonNavigation::AutoPressButtonOnFocus);
        f.Add("Layer", &ButtonNavigation::Layer);
        f.Add("FirstSelected", &ButtonNavigation::FirstSelected);
    }

    // "lower" walks forward, "higher" backward, both wrapping; any other direction keeps index.
    virtual int32_t MenuSelection(const std::vector<Ref<Button>>& buttons, int32_t index,
                                  std::string_view direction);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    virtual void MoveMenu(std::string_view direction);
    void OnGUI() override;

    int32_t SelectedIndex() const { return _selectedIndex; }
    // Selects that entry of the list (a click or a card that takes the focus itself).
    void SelectIndex(int32_t index);
    // True when this navigation is the one that takes the keys.
    bool IsOnTop() const;

protected:
    int32_t _selectedIndex = 0;
    float _timeCounter = 0;
    bool _buttonPressRequired = true;
};

}  // namespace nr
