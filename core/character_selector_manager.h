#pragma once
// CharacterSelectorManager: carries the character chosen in a menu into the levels that follow.
// One per process: it survives scene loads, and a second one arriving with a scene removes
// itself.

#include "engine/io/fields.h"
#include "engine/io/template_ref.h"
#include "platform/singleton.h"

namespace nr {

class CharacterSelectorManager : public PersistentSingleton<CharacterSelectorManager>
{
    NR_COMPONENT(CharacterSelectorManager, Behaviour)
public:
    TemplateRef StoredCharacter;  // empty: the level's own characters

    static void Describe(Fields<CharacterSelectorManager>& f)
    {
        f.Add("StoredCharacter", &CharacterSelectorManager::StoredCharacter);
    }

    void StoreSelectedCharacter(const TemplateRef& character) { StoredCharacter = character; }
    void ClearSelectedCharacter() { StoredCharacter = {}; }

    // The character chosen for the levels, or an empty reference when none was chosen (or
    // there is no store).
    static TemplateRef Stored()
    {
        const CharacterSelectorManager* store = TryInstance();
        return store ? store->StoredCharacter : TemplateRef{};
    }
};

}  // namespace nr
