#pragma once
// On/off widgets: Toggle (a tap or submit flips it) and ToggleGroup (at most one on).

#include <vector>

#include "engine/ui/selectable.h"

namespace nr {

class Toggle;

// Toggles that name this group: switching one on switches the others off. Without
// allowSwitchOff the one that is on cannot be switched off by the player.
class ToggleGroup : public Component
{
    NR_COMPONENT(ToggleGroup, Component)

public:
    bool allowSwitchOff = false;

    static void Describe(Fields<ToggleGroup>& f)
    {
        f.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyOn(Toggle& t, bool sendCallback);
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
    NR_COMPONENT(Toggle, Selectable)

public:
    // Shown while on (the checkmark): it is enabled exactly while the toggle is on.
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    // Runs with the new state, only when the state actually changes.
    UiEvent<bool> onValueChanged;

    static void Describe(Fields<Toggle>& f)
    {
        f.Add("isOn", &Toggle::isOn_);
        f.Add("graphic", &Toggle::graphic);
        f.Add("group", &Toggle::group);
        f.Add("onValueChanged", &Toggle::onValueChanged);
    }

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Flip();
    void ShowGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> registeredGroup_;
};

}  // namespace nr
