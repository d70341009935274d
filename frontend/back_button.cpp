/*
 * Turns a press of the back key into a press of one on-screen button. Update walks the slots in
 * PriorityOrder and stops at the first whose object is active in the hierarchy, so the order alone
 * decides which panel reacts when several are open.
 */
#include "frontend/back_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"

namespace nr {

void BackButton::Describe(Fields<BackButton>& f)
{
    f.Add("quitGame", &BackButton::quitGame);
    f.Add("quitNo", &BackButton::quitNo);
    f.Add("backSettings", &BackButton::backSettings);
    f.Add("backSound", &BackButton::backSound);
    f.Add("backModeSelection", &BackButton::backModeSelection);
    f.Add("backLevelSelection", &BackButton::backLevelSelection);
    f.Add("backPopUpPointsNeeded", &BackButton::backPopUpPointsNeeded);
    f.Add("backCredits", &BackButton::backCredits);
    f.Add("closeNormalModePopUp", &BackButton::closeNormalModePopUp);
    f.Add("closeHighModePopUp", &BackButton::closeHighModePopUp);
    f.Add("closeHowToPlay", &BackButton::closeHowToPlay);
    f.Add("cancelControlPrompt", &BackButton::cancelControlPrompt);
    f.Add("backAccessibility", &BackButton::backAccessibility);
}

// The pointers refer to this component's own fields and are valid only while it lives. The array
// size must match the list: a larger size would leave null entries, which Update dereferences. As
// an example of the order, with the key prompt open over the accessibility page,
// cancelControlPrompt comes before backAccessibility, so the first press cancels the prompt and
// the page stays.
std::array<const Ref<GameObject>*, 13> BackButton::PriorityOrder() const
{
    return {&quitNo,         &backSound,          &cancelControlPrompt,  &backAccessibility,
            &closeHowToPlay, &closeHighModePopUp, &closeNormalModePopUp, &backPopUpPointsNeeded,
            &quitGame,       &backSettings,       &backModeSelection,    &backLevelSelection,
            &backCredits};
}

void BackButton::Update()
{
    const Input* input = Input::GetOrNull();
    if (!input || !input->BackKeyDown()) return;
    for (const Ref<GameObject>* slot : PriorityOrder()) {
        GameObject* object = slot->Get();
        // Unset slots and buttons on hidden panels are passed over.
        if (!object || !object->ActiveInHierarchy()) continue;
        // Pressed as a tap would press it, then no other button for this key press.
        if (Button* button = object->GetComponent<Button>())
            button->Press();
        else
            log::Warning("back key: {} has no button to press", object->Path());
        // Also reached after the warning, so an active object without a Button still uses up the
        // press and nothing beneath it closes.
        return;
    }
}

}  // namespace nr
