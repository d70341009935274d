/*
 * Sends 2D and 3D trigger contacts through one check, TriggerEnter, which needs both the tag and a
 * PlayableCharacter on the touching object itself before it asks the level manager for the kill.
 */
#include "content/kills_player_on_touch.h"

#include "characters/playable_character.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"

namespace nr {

void KillsPlayerOnTouch::OnTriggerEnter2D(Component& other)
{
    TriggerEnter(other.gameObject());
}

void KillsPlayerOnTouch::OnTriggerEnter(Component& other)
{
    TriggerEnter(other.gameObject());
}

void KillsPlayerOnTouch::TriggerEnter(GameObject& collidingObject)
{
    if (!collidingObject.CompareTag("Player")) return;
    PlayableCharacter* character = collidingObject.GetComponent<PlayableCharacter>();
    if (!character) return;
    if (LevelManager* level = LevelManager::TryInstance()) level->KillCharacter(character);
}

}  // namespace nr
