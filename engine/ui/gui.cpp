/*
 * Keeps the focused control's name in one function-local static that the setter and the getter
 * share.
 */
#include "engine/ui/gui.h"

namespace nr::gui {

namespace {
std::string& Focused()
{
    static std::string name;
    return name;
}
}  // namespace

void FocusControl(std::string_view name)
{
    if (Focused() != name) Focused().assign(name);
}

const std::string& GetNameOfFocusedControl()
{
    return Focused();
}

}  // namespace nr::gui
