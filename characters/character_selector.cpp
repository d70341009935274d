/*
 * Hands the button's character to the selector manager, and does so before the scene load when
 * moving on.
 */
#include "characters/character_selector.h"

#include "core/character_selector_manager.h"
#include "platform/scene_loader.h"

namespace nr {

void CharacterSelector::StoreCharacterSelection()
{
    CharacterSelectorManager::Instance().StoreSelectedCharacter(Character);
}

void CharacterSelector::LoadNextScene()
{
    StoreCharacterSelection();
    SceneLoader::Load(DestinationSceneName);
}

}  // namespace nr
