/*
 * Start turns the chosen binding into operation names once, and the pointer handlers and Update
 * then pass those names to the input manager through Send. _zonePressed joins the two: pointer
 * down sets it, pointer up or disabling clears it, and Update repeats the pressed operation each
 * frame while it holds.
 */
#include "characters/touch_zone.h"

#include <array>
#include <string_view>

#include "characters/input_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace nr {

namespace {
struct BindingNames
{
    std::string_view down, up, pressed;
};
// Indexed by TouchZoneActions.
constexpr std::array<BindingNames, 6> kBindingNames{{
    {"MainActionButtonDown", "MainActionButtonUp", "MainActionButtonPressed"},
    {"PauseButtonDown", "PauseButtonUp", "PauseButtonPressed"},
    {"LeftButtonDown", "LeftButtonUp", "LeftButtonPressed"},
    {"RightButtonDown", "RightButtonUp", "RightButtonPressed"},
    {"UpButtonDown", "UpButtonUp", "UpButtonPressed"},
    {"DownButtonDown", "DownButtonUp", "DownButtonPressed"},
}};
}  // namespace

void TouchZone::Start()
{
    // Invisible, but still taking touches.
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;

    // A negative binding becomes a huge index in this cast, so the one size check catches it as
    // well as values past 5; either way the zone stays silent.
    const auto index = static_cast<size_t>(TouchZoneBinding);
    const BindingNames names = index < kBindingNames.size() ? kBindingNames[index] : BindingNames{};
    // An event switched off leaves its name empty, which Send takes as nothing to do.
    OnPointerDownAction = SendDownEvent ? names.down : "";
    OnPointerUpAction = SendUpEvent ? names.up : "";
    OnPointerPressedAction = SendPressedEvent ? names.pressed : "";
}

void TouchZone::Update()
{
    if (_zonePressed) OnPointerPressed();
}

// A hidden zone hears no more of its finger: it must not stay held until the next touch.
void TouchZone::OnDisable()
{
    _zonePressed = false;
}

void TouchZone::OnPointerDown(const PointerEventData& /*e*/)
{
    _zonePressed = true;
    Send(OnPointerDownAction);
}

void TouchZone::OnPointerUp(const PointerEventData& /*e*/)
{
    _zonePressed = false;
    Send(OnPointerUpAction);
}

void TouchZone::OnPointerPressed()
{
    Send(OnPointerPressedAction);
}

void TouchZone::Send(const std::string& operation)
{
    if (operation.empty()) return;
    InputManager::Instance().Invoke(operation);
}

}  // namespace nr
