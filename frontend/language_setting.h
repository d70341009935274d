#pragma once
// The Settings page's language button: it names the language spoken ("Language: Deutsch"), and
// a press moves on to the next one, kept for the next start. The menu is built again in the new
// language, so every text on it (the ones the code writes too) speaks it.

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/text.h"

namespace nr {

class LanguageSetting : public Behaviour
{
    NR_COMPONENT(LanguageSetting, Behaviour)
public:
    Ref<Text> label;

    static void Describe(Fields<LanguageSetting>& f) { f.Add("label", &LanguageSetting::label); }

    void OnEnable() override;
    void OnClickLanguage();
};

}  // namespace nr
