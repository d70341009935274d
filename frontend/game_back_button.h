#pragma once
// The back key in a level: closes the sound panel, declines the continue offer, pauses the run,
// or resumes it, whichever of those buttons is on screen, exactly as tapping it would.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class GameObject;

class GameBackButton : public Behaviour
{
    NR_COMPONENT(GameBackButton, Behaviour)
public:
    Ref<GameObject> pause;       // the HUD's pause button
    Ref<GameObject> resume;      // the pause screen's resume button
    Ref<GameObject> closeSound;  // the close button of the in-level sound panel
    Ref<GameObject> decline;     // the continue offer's "no thanks" button

    static void Describe(Fields<GameBackButton>& f)
    {
        f.Add("pause", &GameBackButton::pause);
        f.Add("resume", &GameBackButton::resume);
        f.Add("closeSound", &GameBackButton::closeSound);
        f.Add("decline", &GameBackButton::decline);
    }

    void Update() override;
};

}  // namespace nr
