#pragma once
// Moves the selection through a list of on-screen buttons with a keyboard or game pad axis:
// one way selects the next button, the other the previous, wrapping at both ends, at most once
// per KeyboardSpeed seconds of real time (so it works while the game is paused).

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

    static void Describe(Fields<ButtonNavigation>& f)
    {
        f.Add("ButtonList", &ButtonNavigation::ButtonList);
        f.Add("KeyboardSpeed", &ButtonNavigation::KeyboardSpeed);
        f.Add("Axis", &ButtonNavigation::Axis);
        f.Add("AutoPressButtonOnFocus", &ButtonNavigation::AutoPressButtonOnFocus);
    }

    // "lower" walks forward, "higher" backward, both wrapping; any other direction keeps index.
    virtual int32_t MenuSelection(const std::vector<Ref<Button>>& buttons, int32_t index,
                                  std::string_view direction);
    void Update() override;
    virtual void MoveMenu(std::string_view direction);
    void OnGUI() override;

    int32_t SelectedIndex() const { return _selectedIndex; }

protected:
    int32_t _selectedIndex = 0;
    float _timeCounter = 0;
    bool _buttonPressRequired = true;
};

}  // namespace nr
