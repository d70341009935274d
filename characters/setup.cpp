/*
 * Makes the character components known to the component registry and gives buttons a table of
 * operations they can call by name. The registry is handed in by the caller, while the actions go
 * into one global table. Both are filled by the same call.
 */
#include "characters/setup.h"

#include "characters/cave_racer.h"
#include "characters/cave_racer_squaddie.h"
#include "characters/albatross_controller.h"
#include "characters/character_selector.h"
#include "characters/control_hint.h"
#include "characters/dragon.h"
#include "characters/flappy.h"
#include "characters/free_left_to_right_movement.h"
#include "characters/hill_rider.h"
#include "characters/input_manager.h"
#include "characters/jumper.h"
#include "characters/lane_runner.h"
#include "characters/left_right_move.h"
#include "characters/playable_character.h"
#include "characters/rocket.h"
#include "characters/stick_to_hill.h"
#include "characters/swipe_zone.h"
#include "characters/touch_zone.h"
#include "characters/vertical_character.h"
#include "core/character_selector_manager.h"
#include "core/starting_position.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_event.h"

namespace nr {

// A new component type of this folder needs its header included above and a line here.
void RegisterCharacters(ComponentRegistry& registry)
{
    registry.Add<PlayableCharacter>();
    registry.Add<Jumper>();
    registry.Add<Flappy>();
    registry.Add<VerticalCharacter>();
    registry.Add<Rocket>();
    registry.Add<CaveRacer>();
    registry.Add<CaveRacerSquaddie>();
    registry.Add<LaneRunner>();
    registry.Add<FreeLeftToRightMovement>();
    registry.Add<AlbatrossController>();
    registry.Add<HillRider>();
    registry.Add<StickToHill>();
    registry.Add<Dragon>();
    registry.Add<LeftRightMove>();
    registry.Add<InputManager>();
    registry.Add<TouchZone>();
    registry.Add<ControlHint>();
    registry.Add<SwipeDetector>();
    registry.Add<SwipeZone>();
    registry.Add<CharacterSelector>();
    // This type and StartingPosition come from the core folder but are registered together with
    // the characters.
    registry.Add<CharacterSelectorManager>();
    registry.Add<StartingPosition>();

    // Buttons may call the input manager's operations and the character choice by name.
    UiActions& actions = UiActions::Global();
    // The names come from the input manager's own list, so an operation added there reaches
    // buttons without a change here.
    for (const InputManager::NamedOperation& op : InputManager::Operations())
        actions.Add<InputManager>(op.name, op.operation);
    // The text is the name buttons use, so it has to stay the same even if the method is renamed.
    actions.Add("StoreCharacterSelection", &CharacterSelector::StoreCharacterSelection);
    actions.Add("LoadNextScene", &CharacterSelector::LoadNextScene);
}

// Nothing to install: the engine is left untouched.
void InstallCharacters(Engine& /*engine*/) {}

}  // namespace nr
