#pragma once
// The immediate-mode interface pass: behaviours' OnGUI runs once a frame after the late
// updates, then the interface module's own pass. A behaviour there can give keyboard focus to
// the control named like a scene object; the module then selects that object (when it is a
// live selectable widget), so the keyboard and pad act on it.

#include <string>
#include <string_view>

namespace nr::gui {

void FocusControl(std::string_view name);
// The name last given focus ("" for none).
const std::string& GetNameOfFocusedControl();

}  // namespace nr::gui
