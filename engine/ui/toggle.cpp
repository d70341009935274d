/*
 * Keeps a toggle's state, its graphic and its group's one-on rule in step. Clicks and submits pass
 * through Flip, which checks interactability, then join the code setters in Set, where the group
 * may refuse before anything changes. Membership lasts from OnEnable to OnDisable, and Set
 * consults the group registered then, not the public group field.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace nr {

// ============================================================================
// Group
// ============================================================================

void ToggleGroup::Register(Toggle& t)
{
    for (const Ref<Toggle>& r : toggles_)
        if (r.Get() == &t) return;
    toggles_.push_back(&t);
}

void ToggleGroup::Unregister(Toggle& t)
{
    // Empty references are swept out along with t, so dead entries do not pile up.
    std::erase_if(toggles_, [&t](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool allow = allowSwitchOff;
    // Set refuses to turn off the last toggle on while this is false, so it is raised for the loop
    // and then put back.
    allowSwitchOff = true;
    for (const Ref<Toggle>& r : toggles_)
        if (Toggle* t = r.Get()) t->Set(false, sendCallback);
    allowSwitchOff = allow;
}

void ToggleGroup::NotifyOn(Toggle& on, bool sendCallback)
{
    for (const Ref<Toggle>& r : toggles_) {
        Toggle* t = r.Get();
        if (t && t != &on && t->IsOn()) {
            // Written directly, without Set, so the group's rule is not consulted again.
            t->isOn_ = false;
            t->ShowGraphic();
            if (sendCallback) t->onValueChanged.Invoke(false);
        }
    }
}

// ============================================================================
// Toggle
// ============================================================================

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

void Toggle::Set(bool on, bool notify)
{
    if (on == isOn_) return;
    ToggleGroup* g = registeredGroup_.Get();
    // The last toggle on in a group stays on unless the group lets it go.
    if (!on && g && g->IsActiveAndEnabled() && !g->allowSwitchOff) {
        bool otherOn = false;
        for (const Ref<Toggle>& r : g->toggles_)
            otherOn = otherOn || (r && r.Get() != this && r->IsOn());
        if (!otherOn) return;
    }
    // Stored before anyone is told. When B replaces A, A's listeners hear false first and already
    // see B on; B's own hear true last.
    isOn_ = on;
    ShowGraphic();
    if (on && g && g->IsActiveAndEnabled()) g->NotifyOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Flip()
{
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    Flip();
}

void Toggle::OnSubmit()
{
    if (!IsInteractable()) return;
    Flip();
    FlashPressed();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) {
        g->Register(*this);
        registeredGroup_ = g;
        // Joining a group that already has one on: a second one on gives way.
        if (isOn_) {
            // The field is written directly, so giving way raises no event.
            for (const Ref<Toggle>& r : g->toggles_)
                if (r && r.Get() != this && r->IsOn()) {
                    isOn_ = false;
                    break;
                }
        }
    }
    ShowGraphic();
}

void Toggle::OnDisable()
{
    // Leaves the group it joined, even if the group field has been changed since.
    if (ToggleGroup* g = registeredGroup_.Get()) g->Unregister(*this);
    registeredGroup_.Reset();
    Selectable::OnDisable();
}

}  // namespace nr
