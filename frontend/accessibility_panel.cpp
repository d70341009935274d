/*
 * Shows the current key and pad bindings as row texts and lets the player replace one at a time. A
 * click on a cell opens the prompt and records which virtual button is waiting and for which
 * device; Update then polls the input each frame and hands the first acceptable press to
 * Accessibility. A non-empty waitingFor_ is the whole "prompt is open" state, so opening, closing
 * and polling all hinge on it. The bindings live in Accessibility, and the texts are rebuilt from
 * there after each change made here.
 */
#include "frontend/accessibility_panel.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/io/strings.h"
#include "engine/ui/event_system.h"
#include "platform/accessibility.h"

namespace nr {

namespace {

// Pairs a lookup id with the text shown for it: a string table key for the virtual buttons, the
// literal wording for the pad buttons.
struct Named
{
    const char* id;
    const char* title;
};

// The rows' own texts name the buttons in the prompt too.
constexpr Named kButtonTitles[] = {
    {"MainAction", "menu.accessibility.mainActionRow"},
    {"Left", "menu.accessibility.leftRow"},
    {"Right", "menu.accessibility.rightRow"},
    {"Up", "menu.accessibility.upRow"},
    {"Down", "menu.accessibility.downRow"},
};

// SDL's pad button names as a player reads them.
constexpr Named kPadTitles[] = {
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"back", "Back"},
    {"guide", "Guide"},
    {"start", "Start"},
    {"leftstick", "Left stick"},
    {"rightstick", "Right stick"},
    {"leftshoulder", "LB"},
    {"rightshoulder", "RB"},
    {"dpup", "D-pad ↑"},
    {"dpdown", "D-pad ↓"},
    {"dpleft", "D-pad ←"},
    {"dpright", "D-pad →"},
};

}  // namespace

// ============================================================================
// Texts
// ============================================================================

std::string AccessibilityPanel::ButtonTitle(std::string_view button)
{
    for (const Named& n : kButtonTitles)
        if (button == n.id) return Tr(n.title);
    // A name without a row is shown as it stands.
    return std::string(button);
}

// Joins the key names in list order: the codes for A and Left give "A / Left".
std::string AccessibilityPanel::KeysText(const std::vector<int32_t>& keys)
{
    if (keys.empty()) return "none";
    std::string out;
    for (int32_t key : keys) {
        if (!out.empty()) out += " / ";
        // Appended at once because SDL may reuse the returned buffer on its next call.
        out += SDL_GetKeyName(key);
    }
    return out;
}

std::string AccessibilityPanel::PadButtonText(int padButton)
{
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(padButton));
    // SDL returns null for a value that is no pad button.
    if (!name) return "none";
    for (const Named& n : kPadTitles)
        if (std::strcmp(name, n.id) == 0) return n.title;
    // Buttons missing from the table keep SDL's own name.
    return name;
}

// ============================================================================
// Page
// ============================================================================

void AccessibilityPanel::OnEnable()
{
    // Enabling the page again drops any rebind that was still waiting.
    ClosePrompt();
    Refresh();
}

void AccessibilityPanel::Refresh()
{
    const Accessibility* a = Accessibility::TryGet();
    for (size_t i = 0; i < Accessibility::kRemappable.size(); ++i) {
        // Without the accessibility module each row shows an empty binding.
        const ControlBinding b = a ? a->Binding(Accessibility::kRemappable[i]) : ControlBinding{};
        // The scene may list fewer texts than there are remappable buttons; the surplus is
        // skipped.
        if (i < KeyTexts.size())
            if (Text* t = KeyTexts[i].Get()) t->text = KeysText(b.keys);
        if (i < PadTexts.size())
            if (Text* t = PadTexts[i].Get())
                t->text = b.padButtons.empty() ? Tr("menu.accessibility.none")
                                               : PadButtonText(b.padButtons.front());
    }
}

void AccessibilityPanel::OnClickResetControls()
{
    if (Accessibility* a = Accessibility::TryGet()) a->ResetBindings();
    Refresh();
}

// ============================================================================
// "Press a key"
// ============================================================================

void AccessibilityPanel::OnClickRebindKey(std::string_view button)
{
    OpenPrompt(button, false);
}

void AccessibilityPanel::OnClickRebindPadButton(std::string_view button)
{
    OpenPrompt(button, true);
}

void AccessibilityPanel::CancelRebind()
{
    ClosePrompt();
}

void AccessibilityPanel::OpenPrompt(std::string_view button, bool pad)
{
    // Checked before any state changes, so an unknown name leaves the panel as it was.
    if (!Accessibility::IsRemappable(button)) return;
    // Copied, since the view may not outlive the click while the answer comes frames later.
    waitingFor_ = std::string(button);
    waitingForPad_ = pad;
    promptFrame_ = Time().frameCount;
    if (Text* t = PromptText.Get())
        t->text = Strings::Get().Format(pad ? "menu.prompt.padFor" : "menu.prompt.keyFor",
                                        ButtonTitle(button));
    if (GameObject* p = Prompt.Get()) p->SetActive(true);
    // No button keeps the focus under the prompt, so Return or pad A can be the answer.
    if (GameObject* holder = gameObject().GetScene().Find("EventSystem"))
        if (EventSystem* events = holder->GetComponent<EventSystem>())
            events->SetSelectedGameObject(nullptr);
}

void AccessibilityPanel::ClosePrompt()
{
    waitingFor_.clear();
    if (GameObject* p = Prompt.Get()) p->SetActive(false);
}

void AccessibilityPanel::Update()
{
    // A prompt opened in frame 120 takes answers from frame 121 on.
    if (waitingFor_.empty() || Time().frameCount == promptFrame_) return;
    const Input* input = Input::GetOrNull();
    Accessibility* a = Accessibility::TryGet();
    if (!input || !a) return;
    // The back key is never an answer: it reaches the prompt's Cancel through the back path.
    bool done = false;
    if (waitingForPad_) {
        const SDL_GameControllerButton pad = input->FirstPadButtonDown();
        if (pad != SDL_CONTROLLER_BUTTON_INVALID && !Accessibility::IsReservedPadButton(pad))
            done = a->RebindPadButton(waitingFor_, pad);
    } else {
        const SDL_Keycode key = input->FirstKeyDown();
        if (key != SDLK_UNKNOWN && !Accessibility::IsReservedKey(key))
            done = a->RebindKey(waitingFor_, key);
    }
    // No press, a reserved one or a refused rebind keeps the prompt open for another try.
    if (!done) return;
    // Comes after the rebind, which still needs the name that closing clears.
    ClosePrompt();
    Refresh();
}

}  // namespace nr
