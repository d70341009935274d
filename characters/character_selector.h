#pragma once
// CharacterSelector: a menu button's choice of character. It hands its template to the
// character store, and can go on to the level it leads to.

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/io/template_ref.h"

namespace nr {

class CharacterSelector : public Behaviour
{
    NR_COMPONENT(CharacterSelector, Behaviour)
public:
    std::string DestinationSceneName;
    TemplateRef Character;

    static void Describe(Fields<CharacterSelector>& f)
    {
        f.Add("DestinationSceneName", &CharacterSelector::DestinationSceneName);
        f.Add("Character", &CharacterSelector::Character);
    }

    virtual void StoreCharacterSelection();
    virtual void LoadNextScene();
};

}  // namespace nr
