#pragma once
// FitToText: a backing (a chip behind a label) as wide as its label's words plus a padding on
// each side, so a short name does not sit in a long empty bar. It fits again whenever the
// words change; its height and anchors stay as laid out.
//
//   {"type": "FitToText", "Label": {"ref": "Level/Label", "component": "Text"}, "Padding": 22}

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class Text;

class FitToText : public Behaviour
{
    NR_COMPONENT(FitToText, Behaviour)
public:
    Ref<Text> Label;
    float Padding = 20;  // canvas units beside the words, each side
    float MinimumWidth = 0;

    static void Describe(Fields<FitToText>& f)
    {
        f.Add("Label", &FitToText::Label);
        f.Add("Padding", &FitToText::Padding);
        f.Add("MinimumWidth", &FitToText::MinimumWidth);
    }

    void LateUpdate() override;

private:
    std::string fitted_;  // the words the width was last fitted to
    bool fittedOnce_ = false;
};

}  // namespace nr
