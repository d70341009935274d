#pragma once
// Input for one frame: virtual buttons and axes mapped from keys and game pads, the device
// back key, pointer and touch positions, and scripted input for tests and the autoplay bot.
// State is sampled once at the start of each frame; every query in the frame sees the same.
//
// Device events and scripted calls go into one queue that BeginFrame replays in arrival order,
// so a press and a release that land in the same frame still give one down and one up, and a
// script cannot be told apart from a keyboard, a pad or a finger.

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

union SDL_Event;

namespace nr {

enum class PointerPhase : uint8_t
{
    Began,
    Moved,
    Stationary,
    Ended
};

struct Pointer
{
    int64_t id = 0;         // mouse: 0; touch: the finger id + 1 (so no finger is ever 0)
    Vec2 position{0};       // window pixels, origin top left, y down
    Vec2 startPosition{0};  // where it went down
    PointerPhase phase = PointerPhase::Began;
    bool isMouse = false;
};

// ---- Mapping (settings.json "input"; defaults when absent)

// A pad stick direction that counts as a button press: axis value × sign above the threshold.
struct PadAxisDirection
{
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    float sign = 1;
};

struct ButtonBinding
{
    std::string name;
    std::vector<SDL_Keycode> keys;
    std::vector<SDL_GameControllerButton> padButtons;
    std::vector<PadAxisDirection> padAxes;
};

struct AxisBinding
{
    std::string name;
    std::vector<SDL_Keycode> negativeKeys, positiveKeys;
    std::vector<SDL_GameControllerButton> negativePadButtons, positivePadButtons;
    SDL_GameControllerAxis stick = SDL_CONTROLLER_AXIS_INVALID;
    bool invertStick = false;  // SDL's stick y grows downwards; "Vertical" is up-positive
};

struct InputMapping
{
    float stickDeadZone = 0.2f;        // |stick| at or below this reads as 0
    float stickPressThreshold = 0.5f;  // |stick| above this holds the direction buttons
    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;

    static InputMapping Defaults();
    // Defaults, then each button or axis named in the settings replaces the default of that
    // name (or adds one). Names it cannot read are logged and skipped, never fatal.
    static InputMapping FromSettings(const nlohmann::json& input);
};

class Input : public EngineModule
{
public:
    // With openDevices, plugged-in pads are opened, after the player's own mappings are added
    // from mappingsFile (a gamecontrollerdb.txt; none when empty) and SDL_GAMECONTROLLERCONFIG.
    explicit Input(InputMapping mapping = InputMapping::Defaults(), bool openDevices = false,
                   const std::string& mappingsFile = {});
    ~Input() override;

    // The input module of the current engine.
    static Input& Get();
    static Input* GetOrNull();

    // ---- Virtual buttons: "MainAction", "Left", "Right", "Up", "Down", "Submit", "Cancel"
    bool GetButton(std::string_view name) const;      // held this frame
    bool GetButtonDown(std::string_view name) const;  // went down this frame
    bool GetButtonUp(std::string_view name) const;    // went up this frame
    // ---- Axes: "Horizontal", "Vertical", in [-1, 1], right and up positive.
    // Keys and the d-pad give -1, 0 or 1. The stick reads 0 inside the dead zone; GetAxis
    // rescales the rest to start at 0, GetAxisRaw passes it through. No smoothing, so the
    // value never depends on the frame rate.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;

    // ---- Keys (SDL key codes)
    bool GetKey(SDL_Keycode key) const;
    bool GetKeyDown(SDL_Keycode key) const;
    bool GetKeyUp(SDL_Keycode key) const;
    // The first key and pad button that went down this frame, whatever they are bound to
    // (SDLK_UNKNOWN / SDL_CONTROLLER_BUTTON_INVALID when none did): for "press a key" prompts.
    SDL_Keycode FirstKeyDown() const;
    SDL_GameControllerButton FirstPadButtonDown() const { return firstPadButtonDown_; }
    // Escape, pad B and the device's back key, all through the "Cancel" button.
    bool BackKeyDown() const { return GetButtonDown("Cancel"); }

    // ---- Pointers (mouse and touches) active this frame, ended ones included once.
    // A pointer that goes down and up between two frames is Began in one frame and Ended in
    // the next, so every tap is seen by whoever reads the phases.
    std::span<const Pointer> Pointers() const;
    const Pointer* FindPointer(int64_t id) const;
    Vec2 MousePosition() const { return mousePosition_; }

    // ---- Feeding input
    // Platform events from the SDL event queue (the desktop loop passes every event here).
    void HandleEvent(const SDL_Event& event);
    // Device events that show someone at the controls (a key or button pressed, the mouse or a
    // finger moved or pressed, a stick pushed), counted since start; scripted input never
    // counts, so an attract mode can tell the player from its own bot.
    uint64_t PlayerActivity() const { return playerActivity_; }
    // Scripted input, applied at the start of the next frame as if it came from a device.
    void ScriptButton(std::string_view button, bool down);
    void ScriptKey(SDL_Keycode key, bool down);
    void ScriptPointerDown(int64_t id, Vec2 position);
    void ScriptPointerMove(int64_t id, Vec2 position);
    void ScriptPointerUp(int64_t id, Vec2 position);
    // A scripted game pad, mapped like a real one.
    void ScriptPadButton(SDL_GameControllerButton button, bool down);
    void ScriptPadAxis(SDL_GameControllerAxis axis, float value);  // value in [-1, 1]
    // Lets go of every key, button, pad and pointer (focus lost, scene tests).
    void ReleaseAll();

    // ---- Vibration: rumble on the first game controller that has it; false without one (the
    // phone's own motor is the platform's vibration service).
    bool Vibrate(int milliseconds);
    int VibrationRequests() const { return vibrationRequests_; }
    int ConnectedPads() const;

    // ---- What the player plays with. A phone's prompts say "TAP"; a desktop's name the key.
    // Decided by the platform at start (Android and iOS play by touch); tests switch it.
    bool TouchFirst() const { return touchFirst_; }
    void SetTouchFirst(bool touchFirst) { touchFirst_ = touchFirst; }
    // The name of the first key bound to a virtual button, as SDL spells it ("Space"); empty
    // when the button has no key.
    std::string KeyName(std::string_view button) const;

    const InputMapping& Mapping() const { return mapping_; }
    void SetMapping(InputMapping mapping);

    void BeginFrame(Engine& engine) override;

private:
    enum class RawKind : uint8_t
    {
        Key,
        Button,
        PadButton,
        PadAxis,
        PadRemoved,
        PointerDown,
        PointerMove,
        PointerUp,
        ReleaseAll
    };
    struct RawEvent
    {
        RawKind kind = RawKind::Key;
        bool down = false;
        int32_t code = 0;  // key code, button index, pad button or pad axis
        int32_t pad = 0;   // joystick instance id
        float value = 0;
        int64_t pointer = 0;
        Vec2 position{0};
        bool isMouse = false;
    };
    struct KeyState
    {
        SDL_Keycode key = 0;
        bool held = false, down = false, up = false;
    };
    struct ButtonState
    {
        bool held = false, down = false, up = false, scripted = false;
    };
    struct AxisState
    {
        float value = 0, raw = 0;
    };
    struct PadState
    {
        int32_t id = 0;
        SDL_GameController* controller = nullptr;  // null for the scripted pad
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    };

    void Push(const RawEvent& e) { queue_.push_back(e); }
    void Apply(const RawEvent& e);
    void ApplyPointer(const RawEvent& e);
    void RefreshButtons();
    bool ComputeHeld(size_t button) const;
    void ComputeAxes();
    void ResizeStates();

    int ButtonIndex(std::string_view name) const;
    int AxisIndex(std::string_view name) const;
    KeyState* FindKey(SDL_Keycode key);
    const KeyState* FindKey(SDL_Keycode key) const;
    PadState* FindPad(int32_t id);
    PadState& ScriptedPad();
    bool PadButtonHeld(SDL_GameControllerButton button) const;
    float PadAxis(SDL_GameControllerAxis axis) const;
    Pointer* FindPointerMutable(int64_t id);
    bool IsDeferred(int64_t pointer) const;

    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instanceId);
    Vec2 FingerToWindow(const SDL_Event& event) const;

    InputMapping mapping_;
    bool touchFirst_ = false;
    bool openDevices_ = false;

    std::vector<RawEvent> queue_;     // arrived since the last BeginFrame
    std::vector<RawEvent> applying_;  // swapped with queue_ while replaying
    std::vector<RawEvent> carried_;   // pointer events held back to the next frame
    std::vector<int64_t> deferredPointers_;

    std::vector<KeyState> keys_;
    std::vector<ButtonState> buttonStates_;
    std::vector<AxisState> axisStates_;
    std::vector<PadState> pads_;
    std::vector<Pointer> pointers_;
    Vec2 mousePosition_{0};
    SDL_GameControllerButton firstPadButtonDown_ = SDL_CONTROLLER_BUTTON_INVALID;
    int vibrationRequests_ = 0;
    uint64_t playerActivity_ = 0;
};

}  // namespace nr
