/*
 * Reads a stored switch and flips it, with Prefs as the source of truth and the toggle merely
 * following.
 */
#include "frontend/setting_toggle.h"

#include "platform/accessibility.h"
#include "platform/prefs.h"

namespace nr {

bool SettingToggle::IsOn() const
{
    return ReadStoredSwitch(Prefs::Get(), key, defaultOn);
}

void SettingToggle::OnEnable()
{
    if (Toggle* t = toggle.Get()) t->SetIsOn(IsOn());
}

void SettingToggle::OnClickSetting()
{
    // Without a key there is nowhere to store the change.
    if (key.empty()) return;
    // Flips the stored value, not what the toggle shows.
    const bool on = !IsOn();
    Prefs::Get().SetInt(key, on ? 1 : 0);
    if (Toggle* t = toggle.Get()) t->SetIsOn(on);
}

}  // namespace nr
