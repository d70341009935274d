#pragma once
// The level's instruction text over the start of a level: shown for a while, faded out, then
// removed. A level without instructions removes it at once.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace nr {

class Instructions : public Behaviour
{
    NR_COMPONENT(Instructions, Behaviour)
public:
    Ref<Text> InstructionsText;
    Ref<UiImage> InstructionsPanel;
    int32_t Duration = 0;    // seconds the text stays before it fades
    float FadeDuration = 0;  // seconds of the fade

    static void Describe(Fields<Instructions>& f)
    {
        f.Add("InstructionsText", &Instructions::InstructionsText);
        f.Add("InstructionsPanel", &Instructions::InstructionsPanel);
        f.Add("Duration", &Instructions::Duration);
        f.Add("FadeDuration", &Instructions::FadeDuration);
    }

    void Awake() override;
    void Start() override;
    void Disappear();
    void DestroyInstructions();
};

}  // namespace nr
