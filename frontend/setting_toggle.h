#pragma once
// An on/off setting of a settings panel: the stored int at `key` (1 on, 0 off; `defaultOn`
// while never written) shown by a toggle and flipped by a tap. Put it on the switch the tap
// lands on, so each switch reaches its own setting.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/toggle.h"

namespace nr {

class SettingToggle : public Behaviour
{
    NR_COMPONENT(SettingToggle, Behaviour)
public:
    std::string key;
    bool defaultOn = true;
    Ref<Toggle> toggle;

    static void Describe(Fields<SettingToggle>& f)
    {
        f.Add("key", &SettingToggle::key);
        f.Add("defaultOn", &SettingToggle::defaultOn);
        f.Add("toggle", &SettingToggle::toggle);
    }

    // The page may be hidden at the start of the scene: the toggle is set whenever it shows.
    void OnEnable() override;
    bool IsOn() const;
    // Flips the setting and its toggle: bind it to a tap that does not also flip the toggle.
    void OnClickSetting();
};

}  // namespace nr
