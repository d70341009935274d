#include "frontend/button_navigation.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"

namespace nr {

namespace {
// The navigations on screen, in the order they arrived.
std::vector<ButtonNavigation*>& OnScreen()
{
    static std::vector<ButtonNavigation*> list;
    return list;
}
}  // namespace

void ButtonNavigation::OnEnable()
{
    std::vector<ButtonNavigation*>& list = OnScreen();
    std::erase(list, this);
    list.push_back(this);
    const auto count = static_cast<int32_t>(ButtonList.size());
    _selectedIndex = FirstSelected >= 0 && FirstSelected < count ? FirstSelected : 0;
    _buttonPressRequired = true;
}

void ButtonNavigation::OnDisable()
{
    std::erase(OnScreen(), this);
}

bool ButtonNavigation::IsOnTop() const
{
    const ButtonNavigation* top = nullptr;
    for (const ButtonNavigation* nav : OnScreen())
        if (!top || nav->Layer >= top->Layer) top = nav;
    return top == this;
}

void ButtonNavigation::SelectIndex(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(ButtonList.size())) return;
    _selectedIndex = index;
}

int32_t ButtonNavigation::MenuSelection(const std::vector<Ref<Button>>& buttons, int32_t index,
                                        std::string_view direction)
{
    const auto count = static_cast<int32_t>(buttons.size());
    if (count == 0) return index;
    if (direction == "lower") return index >= count - 1 ? 0 : index + 1;
    if (direction == "higher") return index <= 0 ? count - 1 : index - 1;
    return index;
}

void ButtonNavigation::Update()
{
    const Input* input = Input::GetOrNull();
    if (!input || !IsOnTop()) return;
    const std::string_view axis = Axis == AxisChoices::Horizontal ? "Horizontal" : "Vertical";
    if (input->GetAxisRaw(axis) < 0) MoveMenu("lower");
    if (input->GetAxisRaw(axis) > 0) MoveMenu("higher");
}

void ButtonNavigation::MoveMenu(std::string_view direction)
{
    const float now = Time().UnscaledTime();
    if (!(now - _timeCounter > KeyboardSpeed)) return;
    _timeCounter = now;
    _selectedIndex = MenuSelection(ButtonList, _selectedIndex, direction);
    _buttonPressRequired = true;
}

void ButtonNavigation::OnGUI()
{
    if (!IsOnTop()) return;
    if (_selectedIndex < 0 || _selectedIndex >= static_cast<int32_t>(ButtonList.size())) return;
    Button* button = ButtonList[static_cast<size_t>(_selectedIndex)].Get();
    if (!button) return;
    GameObject& selected = button->gameObject();
    gui::FocusControl(selected.name);
    if (GameObject* holder = gameObject().GetScene().Find("EventSystem"))
        if (EventSystem* events = holder->GetComponent<EventSystem>();
            events && events->currentSelectedGameObject() != &selected)
            events->SetSelectedGameObject(&selected);
    if (AutoPressButtonOnFocus && _buttonPressRequired) {
        SendSubmit(selected);
        _buttonPressRequired = false;
    }
}

}  // namespace nr
