#pragma once
// The menu's accessibility page: one row per remappable virtual button showing its keys and pad
// buttons (the page's switches for screen shake, reduced flashing and the larger HUD are setting
// toggles). Pressing a
// key or pad cell opens a "press a key" prompt; the next key (or pad button) pressed becomes the
// binding, the back key or the prompt's Cancel leaves it unchanged. Reset puts every control
// back to the game's defaults. Everything is stored at once through the accessibility module.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"

namespace nr {

class AccessibilityPanel : public Behaviour
{
    NR_COMPONENT(AccessibilityPanel, Behaviour)
public:
    // One per remappable button, in the order of Accessibility::kRemappable.
    std::vector<Ref<Text>> KeyTexts;
    std::vector<Ref<Text>> PadTexts;
    Ref<GameObject> Prompt;
    Ref<Text> PromptText;

    static void Describe(Fields<AccessibilityPanel>& f)
    {
        f.Add("KeyTexts", &AccessibilityPanel::KeyTexts);
        f.Add("PadTexts", &AccessibilityPanel::PadTexts);
        f.Add("Prompt", &AccessibilityPanel::Prompt);
        f.Add("PromptText", &AccessibilityPanel::PromptText);
    }

    void OnEnable() override;
    void Update() override;

    // button: a virtual button's name ("MainAction", "Left" ...).
    void OnClickRebindKey(std::string_view button);
    void OnClickRebindPadButton(std::string_view button);
    void CancelRebind();
    void OnClickResetControls();

    // What the player reads for a virtual button, a key list and a pad button list.
    static std::string ButtonTitle(std::string_view button);
    static std::string KeysText(const std::vector<int32_t>& keys);  // SDL key codes
    static std::string PadButtonText(int padButton);

private:
    void Refresh();
    void OpenPrompt(std::string_view button, bool pad);
    void ClosePrompt();

    std::string waitingFor_;  // the button being rebound, "" when no prompt is open
    bool waitingForPad_ = false;
    uint64_t promptFrame_ = 0;  // the press that opened the prompt is not its answer
};

}  // namespace nr
