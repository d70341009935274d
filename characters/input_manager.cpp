/*
 * Button events arrive here by two routes, a per-frame poll of virtual buttons and a lookup by
 * name, and both end in the same virtual operations through member pointers, so an override in a
 * derived class is reached either way. An operation then passes a character action to Dispatch,
 * except that pausing goes to the game manager and some presses may restart the run first. The
 * level and game managers are looked up again at each use instead of being stored, so either may
 * be absent or replaced between calls.
 */
#include "characters/input_manager.h"

#include <array>

#include "characters/playable_character.h"
#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace nr {

namespace {
using Controls = LevelManager::Controls;
using GameStatus = GameManager::GameStatus;

// The size is written out, so a new operation needs both a row and a higher count. Too many rows
// do not compile, but too few leave a blank last entry with a null operation.
constexpr std::array<InputManager::NamedOperation, 18> kOperations{{
    {"PauseButtonDown", &InputManager::PauseButtonDown},
    {"PauseButtonUp", &InputManager::PauseButtonUp},
    {"PauseButtonPressed", &InputManager::PauseButtonPressed},
    {"MainActionButtonDown", &InputManager::MainActionButtonDown},
    {"MainActionButtonUp", &InputManager::MainActionButtonUp},
    {"MainActionButtonPressed", &InputManager::MainActionButtonPressed},
    {"LeftButtonDown", &InputManager::LeftButtonDown},
    {"LeftButtonUp", &InputManager::LeftButtonUp},
    {"LeftButtonPressed", &InputManager::LeftButtonPressed},
    {"RightButtonDown", &InputManager::RightButtonDown},
    {"RightButtonUp", &InputManager::RightButtonUp},
    {"RightButtonPressed", &InputManager::RightButtonPressed},
    {"DownButtonDown", &InputManager::DownButtonDown},
    {"DownButtonUp", &InputManager::DownButtonUp},
    {"DownButtonPressed", &InputManager::DownButtonPressed},
    {"UpButtonDown", &InputManager::UpButtonDown},
    {"UpButtonUp", &InputManager::UpButtonUp},
    {"UpButtonPressed", &InputManager::UpButtonPressed},
}};

// The virtual buttons the keyboard and pad drive, in polling order, with their operations.
struct PolledButton
{
    std::string_view button;
    InputManager::Operation down, up, pressed;
};
// Order matters when two buttons go down in the same frame: Right comes after Left, so a free
// left-to-right mover, where the last direction wins, goes right. Pause is not polled here; its
// operations are reached by name or by a direct call.
constexpr std::array<PolledButton, 5> kPolledButtons{{
    {"MainAction", &InputManager::MainActionButtonDown, &InputManager::MainActionButtonUp,
     &InputManager::MainActionButtonPressed},
    {"Left", &InputManager::LeftButtonDown, &InputManager::LeftButtonUp,
     &InputManager::LeftButtonPressed},
    {"Right", &InputManager::RightButtonDown, &InputManager::RightButtonUp,
     &InputManager::RightButtonPressed},
    {"Up", &InputManager::UpButtonDown, &InputManager::UpButtonUp, &InputManager::UpButtonPressed},
    {"Down", &InputManager::DownButtonDown, &InputManager::DownButtonUp,
     &InputManager::DownButtonPressed},
}};

// The single-button default without a level cannot cause a restart, since Restarted needs a level
// as well.
Controls CurrentScheme()
{
    const LevelManager* level = LevelManager::TryInstance();
    return level ? level->ControlScheme : Controls::SingleButton;
}
}  // namespace

// ============================================================================
// Operations by name
// ============================================================================

std::span<const InputManager::NamedOperation> InputManager::Operations()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kOperations;
}

InputManager::Operation InputManager::FindOperation(std::string_view name)
{
    // The match is exact, including case.
    for (const NamedOperation& op : kOperations)
        if (op.name == name) return op.operation;
    return nullptr;
}

// True means that the operation ran, not that a character reacted: PauseButtonUp does nothing and
// still returns true.
bool InputManager::Invoke(std::string_view name)
{
    const Operation op = FindOperation(name);
    if (!op) {
        log::Error("input manager has no operation '{}'", name);
        return false;
    }
    (this->*op)();
    return true;
}

// ============================================================================
// Keyboard and pad
// ============================================================================

void InputManager::Update()
{
    HandleKeyboard();
}

void InputManager::HandleKeyboard()
{
    const Input* input = Input::GetOrNull();
    // Without an input object only the polling stops; operations can still be invoked by name.
    if (!input) return;
    for (const PolledButton& b : kPolledButtons) {
        // Three separate tests, not a chain, because one frame can report several states. A tap
        // that starts and ends within a frame is sent as start, then end, so a steered character
        // is left at rest.
        if (input->GetButtonDown(b.button)) (this->*b.down)();
        if (input->GetButtonUp(b.button)) (this->*b.up)();
        if (input->GetButton(b.button)) (this->*b.pressed)();
    }
}

// ============================================================================
// Dispatch and the restart rule
// ============================================================================

void InputManager::Dispatch(Action action)
{
    // The loop has no condition of its own because an action may change the list or remove the
    // level; both are tested again before each access. An index also survives a change that would
    // invalidate an iterator.
    for (size_t i = 0;; ++i) {
        LevelManager* level = LevelManager::TryInstance();
        if (!level || i >= level->CurrentPlayableCharacters.size()) return;
        LevelCharacter* entry = level->CurrentPlayableCharacters[i].Get();
        // Empty references and level characters that are not playable are passed over, and the
        // loop goes on.
        if (auto* character = entry ? entry->As<PlayableCharacter>() : nullptr)
            (character->*action)();
    }
}

// Has a side effect: in the two death states it runs the level's matching action. In any other
// state, or with either manager absent, it returns false and the caller treats the press as a
// normal one.
bool InputManager::Restarted()
{
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    if (!game || !level) return false;
    if (game->Status == GameStatus::GameOver) {
        level->GameOverAction();
        return true;
    }
    if (game->Status == GameStatus::LifeLost) {
        level->LifeLostAction();
        return true;
    }
    return false;
}

void InputManager::PauseButtonDown()
{
    // Only a screen that is actually showing blocks the pause; an unset or hidden one does not.
    if (const GameObject* screen = gameOverScreen.Get(); screen && screen->ActiveInHierarchy())
        return;
    // Un-pausing the continue offer would hand out a run with no lives left.
    if (GUIManager::ContinueOfferPending()) return;
    if (GameManager* game = GameManager::TryInstance()) game->Pause();
}

void InputManager::MainActionButtonDown()
{
    const Controls scheme = CurrentScheme();
    const bool restarts = scheme == Controls::SingleButton || scheme == Controls::Swipe;
    // The scheme must be tested first, since calling Restarted can already restart the run.
    // Returning here keeps the same press from also starting the characters' main action.
    if (restarts && Restarted()) return;
    Dispatch(&PlayableCharacter::MainActionStart);
}

void InputManager::LeftButtonDown()
{
    // The left press has this role only in the left/right scheme; in the others it goes straight
    // to the characters, even after a death.
    if (CurrentScheme() == Controls::LeftRight && Restarted()) return;
    Dispatch(&PlayableCharacter::LeftStart);
}

// clang-format off
void InputManager::MainActionButtonUp()      { Dispatch(&PlayableCharacter::MainActionEnd); }
// Holds and releases skip the restart test, so a button kept down through a death does not restart
// the run; a new press is needed.
void InputManager::MainActionButtonPressed() { Dispatch(&PlayableCharacter::MainActionOngoing); }
void InputManager::LeftButtonUp()            { Dispatch(&PlayableCharacter::LeftEnd); }
void InputManager::LeftButtonPressed()       { Dispatch(&PlayableCharacter::LeftOngoing); }
// Unlike the left press, this one has no restart role in any scheme.
void InputManager::RightButtonDown()         { Dispatch(&PlayableCharacter::RightStart); }
void InputManager::RightButtonUp()           { Dispatch(&PlayableCharacter::RightEnd); }
void InputManager::RightButtonPressed()      { Dispatch(&PlayableCharacter::RightOngoing); }
void InputManager::DownButtonDown()          { Dispatch(&PlayableCharacter::DownStart); }
void InputManager::DownButtonUp()            { Dispatch(&PlayableCharacter::DownEnd); }
void InputManager::DownButtonPressed()       { Dispatch(&PlayableCharacter::DownOngoing); }
void InputManager::UpButtonDown()            { Dispatch(&PlayableCharacter::UpStart); }
void InputManager::UpButtonUp()              { Dispatch(&PlayableCharacter::UpEnd); }
void InputManager::UpButtonPressed()         { Dispatch(&PlayableCharacter::UpOngoing); }
// clang-format on

}  // namespace nr
