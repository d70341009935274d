#pragma once
// Input for one frame: virtual buttons and axes mapped from keys and game pads, the device
// back key, pointer and touch positions, and scripted input for tests and the autoplay bot.
// State is sampled once at the start of each frame; every query in the frame sees the same.

#include <SDL_keycode.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

union SDL_Event;

namespace nr {

enum class PointerPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Pointer
{
    int64_t id = 0;            // mouse: 0; touch: the finger id
    Vec2 position{0};          // window pixels, origin top left, y down
    Vec2 startPosition{0};     // where it went down
    PointerPhase phase = PointerPhase::Began;
    bool isMouse = false;
};

class Input : public EngineModule
{
public:
    // The input module of the current engine.
    static Input& Get();

    // ---- Virtual buttons: "MainAction", "Left", "Right", "Up", "Down", "Cancel" (back key)
    bool GetButton(std::string_view name) const;      // held this frame
    bool GetButtonDown(std::string_view name) const;  // went down this frame
    bool GetButtonUp(std::string_view name) const;    // went up this frame
    // ---- Axes: "Horizontal", "Vertical", in [-1, 1]
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;

    // ---- Keys (SDL key codes)
    bool GetKey(SDL_Keycode key) const;
    bool GetKeyDown(SDL_Keycode key) const;
    bool GetKeyUp(SDL_Keycode key) const;
    bool BackKeyDown() const { return GetKeyDown(SDLK_ESCAPE); }

    // ---- Pointers (mouse and touches) active this frame, ended ones included once
    std::span<const Pointer> Pointers() const;

    // ---- Feeding input
    // Platform events from the SDL event queue (the desktop loop passes every event here).
    void HandleEvent(const SDL_Event& event);
    // Scripted input, applied at the start of the next frame as if it came from a device.
    void ScriptButton(std::string_view button, bool down);
    void ScriptKey(SDL_Keycode key, bool down);
    void ScriptPointerDown(int64_t id, Vec2 position);
    void ScriptPointerMove(int64_t id, Vec2 position);
    void ScriptPointerUp(int64_t id, Vec2 position);
};

}  // namespace nr
