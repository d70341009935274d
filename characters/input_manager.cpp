/*
 * Turns button input into actions on the level's current characters. Each frame the keyboard and
 * pad are polled through a table of virtual buttons, while callers that hold only a name reach the
 * same button operations through Invoke. A down operation first passes the restart rule, which may
 * use up the press to restart a run or start the next life; otherwise it is dispatched. Up and
 * held operations skip that rule and go straight to Dispatch. Game status, control scheme and
 * character list are read from the managers at each call, so no copy here can go stale.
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

// The pointers name virtual functions, so an override in a derived manager is what runs. Keep the
// stated size equal to the number of rows: a missing row would still compile and leave an entry
// with an empty name and a null operation.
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
// Order matters when two buttons go down in one frame: Right is polled after Left, so a
// FreeLeftToRightMovement is set to −1 and then to +1, and ends up steering right. Pause has no
// row, so this polling never pauses the game.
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

using Press = InputManager::Press;

// The presses a control scheme plays with are bits of a mask.
constexpr uint8_t Bit(Press p)
{
    // Left has value 1 and gives 2; Down has value 4 and gives 16.
    return static_cast<uint8_t>(1u << static_cast<unsigned>(p));
}
// The five bits 1 + 2 + 4 + 8 + 16, one for each Press value; a sixth value would need a wider
// mask.
constexpr uint8_t kEveryPress = 0x1f;

// The press that leaves the game-over screen for a new run.
bool RestartsAfterGameOver(Controls scheme, Press press)
{
    // Narrower than the rule for a lost life: in the left/right scheme a Right press does nothing
    // here.
    return press == (scheme == Controls::LeftRight ? Press::Left : Press::MainAction);
}

// A lost life waits for the player: any of the level's own controls starts the next one, so the
// lane runner played with the arrows never waits for Space.
bool StartsNextLife(Controls scheme, Press press)
{
    // The scheme masks replace this default instead of adding to it. With LeftRight the mask is 2
    // | 4 = 6, so Right (4) matches and MainAction (1) does not.
    uint8_t presses = Bit(Press::MainAction);
    if (scheme == Controls::LeftRight) presses = Bit(Press::Left) | Bit(Press::Right);
    if (scheme == Controls::Swipe) presses = kEveryPress;
    return (presses & Bit(press)) != 0;
}
}  // namespace

// ============================================================================
// Operations by name
// ============================================================================

std::span<const InputManager::NamedOperation> InputManager::Operations()
{
    return kOperations;
}

InputManager::Operation InputManager::FindOperation(std::string_view name)
{
    for (const NamedOperation& op : kOperations)
        if (op.name == name) return op.operation;
    // Null means an unknown name; check it before calling through the result.
    return nullptr;
}

bool InputManager::Invoke(std::string_view name)
{
    const Operation op = FindOperation(name);
    if (!op) {
        log::Error("input manager has no operation '{}'", name);
        return false;
    }
    (this->*op)();
    // Tells only that the name was found and its operation called; the operation may still have
    // ignored the press.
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
    if (!input) return;
    for (const PolledButton& b : kPolledButtons) {
        // Down, up, then held: a button that reads as both down and held in one frame starts its
        // action before continuing it.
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
    for (size_t i = 0;; ++i) {
        LevelManager* level = LevelManager::TryInstance();
        // The loop's only exit. Level and size are checked again before each access because the
        // action just called may have changed either.
        if (!level || i >= level->CurrentPlayableCharacters.size()) return;
        LevelCharacter* entry = level->CurrentPlayableCharacters[i].Get();
        // Empty references and entries that are not a PlayableCharacter are passed over.
        if (auto* character = entry ? entry->As<PlayableCharacter>() : nullptr)
            (character->*action)();
    }
}

bool InputManager::Restarted(Press pressed)
{
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    if (!game || !level) return false;
    if (game->Status == GameStatus::GameOver &&
        RestartsAfterGameOver(level->ControlScheme, pressed)) {
        // Returning at once keeps one press from also being tested against the lost-life rule,
        // should this call change the status.
        level->GameOverAction();
        return true;
    }
    if (game->Status == GameStatus::LifeLost && StartsNextLife(level->ControlScheme, pressed)) {
        level->LifeLostAction();
        return true;
    }
    return false;
}

void InputManager::PauseButtonDown()
{
    // With no screen assigned this check is passed over and pausing stays possible.
    if (const GameObject* screen = gameOverScreen.Get(); screen && screen->ActiveInHierarchy())
        return;
    // Un-pausing the continue offer would hand out a run with no lives left.
    if (GUIManager::ContinueOfferPending()) return;
    if (GameManager* game = GameManager::TryInstance()) game->Pause();
}

// A press restarts the run when the rule says so, else it reaches the characters.
void InputManager::PressDown(Press press, Action action)
{
    // A press that restarts is used up, so the characters don't also get it as a flap or a steer.
    if (Restarted(press)) return;
    Dispatch(action);
}

void InputManager::MainActionButtonDown()
{
    PressDown(Press::MainAction, &PlayableCharacter::MainActionStart);
}
void InputManager::LeftButtonDown()
{
    PressDown(Press::Left, &PlayableCharacter::LeftStart);
}
void InputManager::RightButtonDown()
{
    PressDown(Press::Right, &PlayableCharacter::RightStart);
}
void InputManager::UpButtonDown()
{
    PressDown(Press::Up, &PlayableCharacter::UpStart);
}
void InputManager::DownButtonDown()
{
    PressDown(Press::Down, &PlayableCharacter::DownStart);
}

// clang-format off
void InputManager::MainActionButtonUp()      { Dispatch(&PlayableCharacter::MainActionEnd); }
void InputManager::MainActionButtonPressed() { Dispatch(&PlayableCharacter::MainActionOngoing); }
void InputManager::LeftButtonUp()            { Dispatch(&PlayableCharacter::LeftEnd); }
void InputManager::LeftButtonPressed()       { Dispatch(&PlayableCharacter::LeftOngoing); }
void InputManager::RightButtonUp()           { Dispatch(&PlayableCharacter::RightEnd); }
void InputManager::RightButtonPressed()      { Dispatch(&PlayableCharacter::RightOngoing); }
void InputManager::DownButtonUp()            { Dispatch(&PlayableCharacter::DownEnd); }
void InputManager::DownButtonPressed()       { Dispatch(&PlayableCharacter::DownOngoing); }
void InputManager::UpButtonUp()              { Dispatch(&PlayableCharacter::UpEnd); }
void InputManager::UpButtonPressed()         { Dispatch(&PlayableCharacter::UpOngoing); }
// clang-format on

}  // namespace nr
