#pragma once
// The device back key in the menu scene. It never acts on its own: it presses the on-screen
// button of the top open panel, so each panel keeps one definition of what closing it means.

#include <array>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class BackButton : public Behaviour
{
    NR_COMPONENT(BackButton, Behaviour)
public:
    // ---- Fields, in declaration order; each holds an on-screen button
    Ref<GameObject> quitGame;
    Ref<GameObject> quitNo;
    Ref<GameObject> backSettings;
    Ref<GameObject> backSound;
    Ref<GameObject> backModeSelection;
    Ref<GameObject> backLevelSelection;
    Ref<GameObject> backPopUpPointsNeeded;
    Ref<GameObject> backCredits;
    Ref<GameObject> closeNormalModePopUp;
    Ref<GameObject> closeHighModePopUp;
    Ref<GameObject> closeHowToPlay;
    Ref<GameObject> cancelControlPrompt;
    Ref<GameObject> backAccessibility;

    static void Describe(Fields<BackButton>& f);

    // The buttons in the order the back key tries them (not the declaration order): a popup
    // before the page it lies on, so one press closes one layer.
    std::array<const Ref<GameObject>*, 13> PriorityOrder() const;

    void Update() override;
};

}  // namespace nr
