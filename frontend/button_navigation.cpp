#include "frontend/button_navigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"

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

int32_t ButtonNavigation::MenuSelection(const std::vector<Ref<Selectable>>& buttons, int32_t index,
                                        std::string_view direction)
{
    const auto count = static_cast<int32_t>(buttons.size());
    if (count == 0) return index;
    if (direction == "lower") return index >= count - 1 ? 0 : index + 1;
    if (direction == "higher") return index <= 0 ? count - 1 : index - 1;
    return index;
}

Selectable* ButtonNavigation::Selected() const
{
    if (_selectedIndex < 0 || _selectedIndex >= static_cast<int32_t>(ButtonList.size()))
        return nullptr;
    return ButtonList[static_cast<size_t>(_selectedIndex)].Get();
}

namespace {
int PushOf(float axisValue)
{
    return axisValue < 0 ? -1 : axisValue > 0 ? 1 : 0;
}
const char* DirectionOf(int push)
{
    return push < 0 ? "lower" : "higher";
}
}  // namespace

// A fresh push of an axis (each key press, a stick leaving the middle) moves the focus at once;
// the repeat delay paces only a push that is held.
void ButtonNavigation::Update()
{
    const Input* input = Input::GetOrNull();
    if (!input || !IsOnTop()) return;
    PressByMainAction(*input);
    const bool horizontal = Axis == AxisChoices::Horizontal;
    const int along = PushOf(input->GetAxisRaw(horizontal ? "Horizontal" : "Vertical"));
    const int across = PushOf(input->GetAxisRaw(horizontal ? "Vertical" : "Horizontal"));
    const bool freshAlong = along != alongHeld_, freshAcross = across != acrossHeld_;
    alongHeld_ = along;
    acrossHeld_ = across;
    if (along != 0 && freshAlong)
        Step(DirectionOf(along));
    else if (along != 0)
        MoveMenu(DirectionOf(along));

    // A focused slider of a vertical list takes the other axis.
    if (auto* slider = Selected() ? Selected()->As<Slider>() : nullptr; slider && !horizontal) {
        if (across == 0) {
            sliderTime_ = -1;  // a new push steps at once
            return;
        }
        StepSlider(*slider, static_cast<float>(across));
        return;
    }
    // Otherwise the other axis moves to the entry that lies that way on screen.
    if (across != 0 && (freshAcross || RepeatDue()))
        StepAcross(horizontal ? Vec2(0, float(across)) : Vec2(float(across), 0));
}

bool ButtonNavigation::RepeatDue() const
{
    return Time().UnscaledTime() - _timeCounter > KeyboardSpeed;
}

void ButtonNavigation::Step(std::string_view direction)
{
    _timeCounter = Time().UnscaledTime();
    _selectedIndex = MenuSelection(ButtonList, _selectedIndex, direction);
    _buttonPressRequired = true;
}

// The nearest entry whose centre lies that way from the focused one, straight lines first; none
// that way leaves the focus where it is.
void ButtonNavigation::StepAcross(Vec2 way)
{
    _timeCounter = Time().UnscaledTime();
    const Selectable* current = Selected();
    const auto* from = current ? current->GetComponent<RectTransform>() : nullptr;
    if (!from) return;
    const Vec2 origin = from->CanvasRect().Center();
    const Vec2 side(-way.y, way.x);
    int32_t best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < ButtonList.size(); ++i) {
        const Selectable* entry = ButtonList[i].Get();
        if (!entry || entry == current || !entry->gameObject().ActiveInHierarchy()) continue;
        const auto* rect = entry->GetComponent<RectTransform>();
        if (!rect) continue;
        const Vec2 offset = rect->CanvasRect().Center() - origin;
        const float ahead = glm::dot(offset, way);
        if (ahead < 1) continue;
        const float score = ahead + 2 * std::fabs(glm::dot(offset, side));
        if (best >= 0 && score >= bestScore) continue;
        best = static_cast<int32_t>(i);
        bestScore = score;
    }
    if (best < 0) return;
    _selectedIndex = best;
    _buttonPressRequired = true;
}

void ButtonNavigation::PressByMainAction(const Input& input)
{
    if (!MainActionPresses || !input.GetButtonDown("MainAction")) return;
    // A pad's A is the submit button as well: one press, one click.
    if (input.GetButtonDown("Submit")) return;
    Selectable* selected = Selected();
    if (selected && selected->gameObject().ActiveInHierarchy()) SendSubmit(selected->gameObject());
}

void ButtonNavigation::StepSlider(Slider& slider, float direction)
{
    const float now = Time().UnscaledTime();
    if (sliderTime_ >= 0 && !(now - sliderTime_ > KeyboardSpeed)) return;
    sliderTime_ = now;
    if (!slider.IsInteractable()) return;
    const float range = slider.maxValue - slider.minValue;
    const float step = slider.wholeNumbers ? 1.0f : range * kSliderStep;
    // Steps land on whole tenths, so ten presses always reach an end exactly.
    const float steps = std::round((slider.Value() - slider.minValue) / step) + direction;
    slider.SetValue(slider.minValue + steps * step);
}

// A tap or click selects what it presses; when that is one of this list's entries, the keys
// carry on from there instead of pulling the focus back to where they left it.
void ButtonNavigation::AdoptPointerSelection()
{
    const EventSystem* events = EventSystem::current();
    const GameObject* chosen = events ? events->currentSelectedGameObject() : nullptr;
    // Only a selection made since this navigation last gave the focus counts; the interface
    // pass focuses controls by name, so an entry named like the focused one is its echo.
    if (!chosen || chosen == appliedSelection_.Get()) return;
    if (const Selectable* current = Selected();
        current && current->gameObject().name == chosen->name)
        return;
    for (size_t i = 0; i < ButtonList.size(); ++i) {
        const Selectable* entry = ButtonList[i].Get();
        if (!entry || &entry->gameObject() != chosen) continue;
        _selectedIndex = static_cast<int32_t>(i);
        return;
    }
}

void ButtonNavigation::LateUpdate()
{
    PlaceFocusFrame();
}

// The frame sits in the focused button as its last child, stretched just beyond its edge, so it
// follows the button wherever it moves and is drawn over it.
void ButtonNavigation::PlaceFocusFrame()
{
    constexpr float kOutside = 7, kWidth = 5;
    constexpr Color kColour{1.0f, 0.84f, 0.30f, 1.0f};
    Selectable* focused = IsOnTop() ? Selected() : nullptr;
    GameObject* frame = focusFrame_.Get();
    if (!focused || !focused->gameObject().ActiveInHierarchy()) {
        if (frame) frame->SetActive(false);
        return;
    }
    if (!frame) {
        frame = &gameObject().GetScene().CreateObject("FocusFrame", &focused->transform());
        frame->AddComponent<RectTransform>();
        auto& image = frame->AddComponent<UiImage>();
        image.raycastTarget = false;
        image.outlineWidth = kWidth;
        image.color = kColour;
        focusFrame_ = frame;
    }
    if (&frame->transform().Parent()->GetGameObject() != &focused->gameObject()) {
        frame->transform().SetParent(&focused->transform(), false);
    }
    const auto* face = focused->GetComponent<UiImage>();
    frame->GetComponent<UiImage>()->cornerRadius = (face ? face->cornerRadius : 0) + kOutside;
    frame->GetComponent<RectTransform>()->Stretch(-kOutside, -kOutside, -kOutside, -kOutside);
    frame->SetActive(true);
}

void ButtonNavigation::MoveMenu(std::string_view direction)
{
    if (!RepeatDue()) return;
    Step(direction);
}

void ButtonNavigation::OnGUI()
{
    if (!IsOnTop()) return;
    AdoptPointerSelection();
    if (_selectedIndex < 0 || _selectedIndex >= static_cast<int32_t>(ButtonList.size())) return;
    Selectable* button = ButtonList[static_cast<size_t>(_selectedIndex)].Get();
    if (!button) return;
    GameObject& selected = button->gameObject();
    gui::FocusControl(selected.name);
    if (GameObject* holder = gameObject().GetScene().Find("EventSystem"))
        if (EventSystem* events = holder->GetComponent<EventSystem>();
            events && events->currentSelectedGameObject() != &selected)
            events->SetSelectedGameObject(&selected);
    appliedSelection_ = &selected;
    if (AutoPressButtonOnFocus && _buttonPressRequired) {
        SendSubmit(selected);
        _buttonPressRequired = false;
    }
}

}  // namespace nr
