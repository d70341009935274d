/*
 * Labels the button on enable; a press passes NextLanguage to ChooseLanguage and reloads the
 * active scene.
 */
#include "frontend/language_setting.h"

#include "engine/core/engine.h"
#include "engine/io/strings.h"
#include "platform/language.h"

namespace nr {

void LanguageSetting::OnEnable()
{
    Strings& strings = Strings::Get();
    if (Text* t = label.Get())
        t->text =
            strings.Format("menu.settings.languageButton", strings.NameOf(strings.Language()));
}

void LanguageSetting::OnClickLanguage()
{
    // If ChooseLanguage returns false, nothing is reloaded and the label stays.
    if (!ChooseLanguage(NextLanguage())) return;
    Engine& engine = Engine::Current();
    engine.LoadScene(engine.ActiveSceneName());
}

}  // namespace nr
