/*
 * Declares a touch area whose public fields choose a binding and which events go out, while the
 * handlers act on the operation names derived from those fields. The names are filled in by Start,
 * so until it runs they are empty and touches send nothing. The accessors only read this state.
 */
#pragma once
// TouchZone: an invisible on-screen area bound to one action. A finger going down on it, held
// on it and lifted from it calls the input manager's operations by name ("LeftButtonDown" ...).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/event_system.h"

namespace nr {

class TouchZone : public Behaviour, public IPointerDownHandler, public IPointerUpHandler
{
    NR_COMPONENT(TouchZone, Behaviour)
public:
    // The values are explicit because they index the name table in touch_zone.cpp and must agree
    // with the EnumTraits entries below; a new action needs a line in all three.
    enum class TouchZoneActions : int32_t
    {
        MainAction = 0,
        Pause = 1,
        Left = 2,
        Right = 3,
        Up = 4,
        Down = 5
    };

    TouchZoneActions TouchZoneBinding = TouchZoneActions::MainAction;
    // Start reads these flags and the binding; later changes leave the stored names as they are.
    bool SendDownEvent = true;
    bool SendUpEvent = true;
    bool SendPressedEvent = false;

    static void Describe(Fields<TouchZone>& f)
    {
        f.Add("TouchZoneBinding", &TouchZone::TouchZoneBinding);
        f.Add("SendDownEvent", &TouchZone::SendDownEvent);
        f.Add("SendUpEvent", &TouchZone::SendUpEvent);
        f.Add("SendPressedEvent", &TouchZone::SendPressedEvent);
    }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    // Called by Update on each frame the zone is held.
    virtual void OnPointerPressed();

    bool IsPressed() const { return _zonePressed; }
    const std::string& DownAction() const { return OnPointerDownAction; }
    const std::string& UpAction() const { return OnPointerUpAction; }
    const std::string& PressedAction() const { return OnPointerPressedAction; }

protected:
    bool _zonePressed = false;
    std::string OnPointerDownAction;  // empty: nothing is sent
    std::string OnPointerUpAction;
    std::string OnPointerPressedAction;

private:
    void Send(const std::string& operation);
};

template <>
struct EnumTraits<TouchZone::TouchZoneActions>
{
    static constexpr EnumEntry entries[] = {{"MainAction", 0}, {"Pause", 1}, {"Left", 2},
                                            {"Right", 3},      {"Up", 4},    {"Down", 5}};
};

}  // namespace nr
