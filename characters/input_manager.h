#pragma once
// InputManager: the one way input reaches the characters. The keyboard and pad (through the
// virtual buttons), the on-screen touch zones and the swipe zone all end in the button
// operations below, and each of those calls the matching action on every current character.
// After game over the main-action press (or, in the left/right scheme, the left press) restarts
// instead; after a lost life any of the controls of the level's scheme starts the next life. Touch
// zones call the operations by name, through the table in Operations().

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "platform/singleton.h"

namespace nr {

class GameObject;
class PlayableCharacter;

class InputManager : public SceneSingleton<InputManager>
{
    NR_COMPONENT(InputManager, Behaviour)
public:
    // While this is showing, the pause press is ignored.
    Ref<GameObject> gameOverScreen;

    static void Describe(Fields<InputManager>& f)
    {
        f.Add("gameOverScreen", &InputManager::gameOverScreen);
    }

    void Update() override;
    virtual void HandleKeyboard();

    virtual void PauseButtonDown();
    virtual void PauseButtonUp() {}
    virtual void PauseButtonPressed() {}
    virtual void MainActionButtonDown();
    virtual void MainActionButtonUp();
    virtual void MainActionButtonPressed();
    virtual void LeftButtonDown();
    virtual void LeftButtonUp();
    virtual void LeftButtonPressed();
    virtual void RightButtonDown();
    virtual void RightButtonUp();
    virtual void RightButtonPressed();
    virtual void DownButtonDown();
    virtual void DownButtonUp();
    virtual void DownButtonPressed();
    virtual void UpButtonDown();
    virtual void UpButtonUp();
    virtual void UpButtonPressed();

    // The button presses, as the restart rule tells them apart.
    enum class Press : uint8_t
    {
        MainAction,
        Left,
        Right,
        Up,
        Down
    };

    // ---- Operations by name
    using Operation = void (InputManager::*)();
    struct NamedOperation
    {
        std::string_view name;
        Operation operation;
    };
    // All eighteen button operations, by the names touch zones and scenes use.
    static std::span<const NamedOperation> Operations();
    static Operation FindOperation(std::string_view name);
    // Runs the operation of that name; false (and logged) for a name that is none.
    bool Invoke(std::string_view name);

private:
    using Action = void (PlayableCharacter::*)();
    // Calls the action on every current character; the list is read again at each step so a
    // character that leaves it during the loop is not called.
    void Dispatch(Action action);
    // True when the press restarted the run instead: after game over the scheme's restart
    // press, after a lost life any of the scheme's controls.
    bool Restarted(Press press);
    // A button's down operation: the restart rule, else the action on every character.
    void PressDown(Press press, Action action);
};

}  // namespace nr
