#pragma once
// InputPrompt: a text that tells the player what to press in the words of the device they play
// on: "TAP TO PLAY ON" on a touch screen, "PRESS SPACE TO PLAY ON" with keys and pads. The key
// text names virtual buttons in braces ("PRESS {MainAction}") and gets the name of each one's
// first key, so a key moved in the settings is named as it is. Written on the Text of the
// same object every time the object is enabled.
//
//   {"type": "InputPrompt", "Touch": "TAP TO PLAY ON", "Keys": "PRESS {MainAction} TO PLAY ON",
//    "UpperCaseKeys": true}

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace nr {

class InputPrompt : public Behaviour
{
    NR_COMPONENT(InputPrompt, Behaviour)
public:
    std::string Touch;           // shown where the platform plays by touch
    std::string Keys;            // shown with keys; {Button} becomes the button's key name
    bool UpperCaseKeys = false;  // key names in capitals ("SPACE"), for a text in capitals

    static void Describe(Fields<InputPrompt>& f)
    {
        f.AddShownText("Touch", &InputPrompt::Touch);
        f.AddShownText("Keys", &InputPrompt::Keys);
        f.Add("UpperCaseKeys", &InputPrompt::UpperCaseKeys);
    }

    void OnEnable() override;

    // The text for the present platform and key mapping.
    std::string Wording() const;
};

}  // namespace nr
