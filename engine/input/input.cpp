/*
 * Turns SDL events and scripted calls into input state that holds still for a frame. HandleEvent,
 * the Script methods and ReleaseAll hand raw events to Push, and the queries don't see them until
 * BeginFrame has cleared the last frame's edges and applied the waiting events in order. Virtual
 * buttons are worked out again after each event that isn't a pointer's, while axes are computed
 * once, from the state left at the end. Opening a pad is the exception to the queue: it happens as
 * soon as SDL announces the device. The state vectors run parallel to the lists in the mapping, so
 * the two must change together.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/controller_mappings.h"
#include "engine/io/settings_reader.h"

namespace nr {

using Json = nlohmann::json;

namespace {

// Not an owner: the constructor sets it and the destructor of the same object clears it.
Input* g_input = nullptr;

// The pad that scripts drive; real pads use SDL's joystick instance ids, which are >= 0.
constexpr int32_t kScriptedPadId = -2;

}  // namespace

// ============================================================================
// Mapping
// ============================================================================

InputMapping InputMapping::Defaults()
{
    InputMapping m;
    const auto dir = [](SDL_GameControllerAxis axis, float sign) {
        return PadAxisDirection{axis, sign};
    };
    // Each entry gives the name, keys, pad buttons and pad axis directions, in that order. SDL's
    // vertical stick axis is negative when pushed up, hence -1 for Up and 1 for Down. Bindings may
    // share an input: pad button A holds both MainAction and Submit.
    m.buttons = {
        {"MainAction", {SDLK_SPACE}, {SDL_CONTROLLER_BUTTON_A}, {}},
        {"Left",
         {SDLK_LEFT, SDLK_a},
         {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
         {dir(SDL_CONTROLLER_AXIS_LEFTX, -1)}},
        {"Right",
         {SDLK_RIGHT, SDLK_d},
         {SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         {dir(SDL_CONTROLLER_AXIS_LEFTX, 1)}},
        {"Up",
         {SDLK_UP, SDLK_w},
         {SDL_CONTROLLER_BUTTON_DPAD_UP},
         {dir(SDL_CONTROLLER_AXIS_LEFTY, -1)}},
        {"Down",
         {SDLK_DOWN, SDLK_s},
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN},
         {dir(SDL_CONTROLLER_AXIS_LEFTY, 1)}},
        {"Submit", {SDLK_RETURN, SDLK_KP_ENTER}, {SDL_CONTROLLER_BUTTON_A}, {}},
        {"Cancel", {SDLK_ESCAPE, SDLK_AC_BACK}, {SDL_CONTROLLER_BUTTON_B}, {}},
    };
    // The order is name, negative keys, positive keys, negative pad buttons, positive pad buttons,
    // stick, inversion. Vertical is inverted because SDL reports a stick pushed up as about -1,
    // while the up key and the d-pad's up count as +1.
    m.axes = {
        {"Horizontal",
         {SDLK_LEFT, SDLK_a},
         {SDLK_RIGHT, SDLK_d},
         {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
         {SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         SDL_CONTROLLER_AXIS_LEFTX,
         false},
        {"Vertical",
         {SDLK_DOWN, SDLK_s},
         {SDLK_UP, SDLK_w},
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN},
         {SDL_CONTROLLER_BUTTON_DPAD_UP},
         SDL_CONTROLLER_AXIS_LEFTY,
         true},
    };
    return m;
}

namespace {

// Key names as SDL spells them ("Space", "Left", "A", "Keypad Enter", "Escape").
void ReadKeys(const Json& j, std::string_view what, std::vector<SDL_Keycode>& out)
{
    // Cleared before the type check, so a malformed value leaves the binding with no keys rather
    // than with earlier ones.
    out.clear();
    if (!j.is_array()) {
        log::Warning("input settings: {} should be a list of key names", what);
        return;
    }
    for (const Json& k : j) {
        // An entry that isn't a string becomes SDLK_UNKNOWN too, so a wrong type and an unknown
        // name share one warning, and the rest of the list is still read.
        const SDL_Keycode key =
            k.is_string() ? SDL_GetKeyFromName(k.get<std::string>().c_str()) : SDLK_UNKNOWN;
        if (key == SDLK_UNKNOWN) {
            log::Warning("input settings: {} has an unknown key {}", what, k.dump());
            continue;
        }
        out.push_back(key);
    }
}

// Pad button names as SDL's mapping strings spell them ("a", "b", "dpleft", "start").
void ReadPadButtons(const Json& j, std::string_view what,
                    std::vector<SDL_GameControllerButton>& out)
{
    out.clear();
    if (!j.is_array()) {
        log::Warning("input settings: {} should be a list of pad button names", what);
        return;
    }
    for (const Json& b : j) {
        // As with keys, a wrong type and an unknown name both end up as the invalid button and
        // drop just this entry.
        const SDL_GameControllerButton button =
            b.is_string() ? SDL_GameControllerGetButtonFromString(b.get<std::string>().c_str())
                          : SDL_CONTROLLER_BUTTON_INVALID;
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
            log::Warning("input settings: {} has an unknown pad button {}", what, b.dump());
            continue;
        }
        out.push_back(button);
    }
}

// "leftx" or "-lefty": a pad axis, a leading minus flips it.
bool ReadPadAxis(const Json& j, std::string_view what, SDL_GameControllerAxis& axis, float& sign)
{
    if (!j.is_string()) {
        log::Warning("input settings: {} should be a pad axis name", what);
        return false;
    }
    std::string name = j.get<std::string>();
    sign = 1;
    if (!name.empty() && (name[0] == '-' || name[0] == '+')) {
        sign = name[0] == '-' ? -1.0f : 1.0f;
        name.erase(0, 1);
    }
    // The caller's axis is overwritten even when the name is unknown, and then holds
    // SDL_CONTROLLER_AXIS_INVALID; a value that isn't a string leaves it untouched.
    axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) {
        log::Warning("input settings: {} has an unknown pad axis {}", what, j.dump());
        return false;
    }
    return true;
}

// New names go to the end, so the indexes of existing bindings don't move. The returned reference
// lasts until the list next grows, so finish with it before adding another.
template <class Binding>
Binding& FindOrAdd(std::vector<Binding>& list, const std::string& name)
{
    for (Binding& b : list)
        if (b.name == name) return b;
    list.push_back({});
    list.back().name = name;
    return list.back();
}

}  // namespace

// Starts from the defaults, so a button or axis the settings don't name keeps its default binding.
// A named one is replaced as a whole, not merged, and an unknown name adds a new binding.
InputMapping InputMapping::FromSettings(const Json& input)
{
    InputMapping m = Defaults();
    const SettingsReader section(&input, "/input", "settings.json");
    // ComputeAxes divides by 1 minus the dead zone, so the upper bound has to stay below 1.
    m.stickDeadZone = section.Float("stickDeadZone", m.stickDeadZone, 0.0f, 0.99f);
    m.stickPressThreshold =
        section.Float("stickPressThreshold", m.stickPressThreshold, 0.0f, 0.99f);

    // On a JSON value that isn't an object, find returns end(), so such a value simply leaves the
    // default bindings.
    if (auto it = input.find("buttons"); it != input.end() && it->is_object()) {
        for (const auto& [name, def] : it->items()) {
            if (!def.is_object()) {
                log::Warning("input settings: button '{}' should be an object", name);
                continue;
            }
            ButtonBinding& b = FindOrAdd(m.buttons, name);
            // Every source is emptied, not just those the entry lists. An entry for "Left" with
            // keys ["A"] alone leaves Left without its arrow key, d-pad button and stick
            // direction.
            b.keys.clear();
            b.padButtons.clear();
            b.padAxes.clear();
            const std::string what = "button '" + name + "'";
            if (auto k = def.find("keys"); k != def.end()) ReadKeys(*k, what, b.keys);
            if (auto p = def.find("padButtons"); p != def.end())
                ReadPadButtons(*p, what, b.padButtons);
            if (auto a = def.find("padAxes"); a != def.end() && a->is_array()) {
                for (const Json& entry : *a) {
                    // A fresh value for each entry: when ReadPadAxis fails it may have written an
                    // invalid axis, which is thrown away with d.
                    PadAxisDirection d;
                    if (ReadPadAxis(entry, what, d.axis, d.sign)) b.padAxes.push_back(d);
                }
            }
        }
    }
    if (auto it = input.find("axes"); it != input.end() && it->is_object()) {
        for (const auto& [name, def] : it->items()) {
            if (!def.is_object()) {
                log::Warning("input settings: axis '{}' should be an object", name);
                continue;
            }
            AxisBinding& a = FindOrAdd(m.axes, name);
            // Resets the stick and its inversion along with the lists. The name goes with them and
            // must be put back, or look-ups would no longer find the axis.
            a = AxisBinding{};
            a.name = name;
            const std::string what = "axis '" + name + "'";
            if (auto k = def.find("negativeKeys"); k != def.end())
                ReadKeys(*k, what, a.negativeKeys);
            if (auto k = def.find("positiveKeys"); k != def.end())
                ReadKeys(*k, what, a.positiveKeys);
            if (auto p = def.find("negativePadButtons"); p != def.end())
                ReadPadButtons(*p, what, a.negativePadButtons);
            if (auto p = def.find("positivePadButtons"); p != def.end())
                ReadPadButtons(*p, what, a.positivePadButtons);
            if (auto s = def.find("stick"); s != def.end()) {
                float sign = 1;
                // Only the direction is kept from the sign: "-lefty" gives the lefty axis with
                // invertStick true. After an unknown name a.stick is the invalid axis, which
                // PadAxis reads as 0.
                if (ReadPadAxis(*s, what, a.stick, sign)) a.invertStick = sign < 0;
            }
        }
    }
    return m;
}

// ============================================================================
// Module
// ============================================================================

std::string Input::KeyName(std::string_view button) const
{
    for (const ButtonBinding& binding : mapping_.buttons) {
        if (binding.name != button || binding.keys.empty()) continue;
        // The first key in the list stands for the button, so with the default mapping "Left" is
        // named after the arrow key, not A. An unknown name, or a button with no keys, gives an
        // empty string.
        return SDL_GetKeyName(binding.keys.front());
    }
    return {};
}

Input::Input(InputMapping mapping, bool openDevices, const std::string& mappingsFile)
    : mapping_(std::move(mapping)), openDevices_(openDevices)
{
    assert(!g_input && "one input module at a time");
    g_input = this;
    // Room for an ordinary load, so adding events, keys, pads or pointers allocates only when
    // these sizes are exceeded.
    queue_.reserve(64);
    applying_.reserve(64);
    carried_.reserve(16);
    deferredPointers_.reserve(8);
    keys_.reserve(32);
    pads_.reserve(4);
    pointers_.reserve(16);
    ResizeStates();
    const std::string_view platform = SDL_GetPlatform();
    touchFirst_ = platform == "Android" || platform == "iOS";
    // Pads already plugged in are announced as added devices once the subsystem is up.
    if (openDevices_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::Warning("game controllers are not available: {}", SDL_GetError());
        // Cleared on failure so that the destructor doesn't quit a subsystem that never started;
        // it also silences the report of unmapped joysticks.
        openDevices_ = false;
    }
    // Must follow the start of the subsystem. It also comes before HandleEvent can run on this
    // object, so OpenPad and ReportUnmappedJoystick already see the player's mappings.
    if (openDevices_) LoadControllerMappings(mappingsFile);
}

Input::~Input()
{
    // Controllers have to be closed while their subsystem is still up. The scripted pad has no
    // controller and is skipped.
    for (PadState& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    pads_.clear();
    if (openDevices_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (g_input == this) g_input = nullptr;
}

Input& Input::Get()
{
    assert(g_input && "no input module installed");
    return *g_input;
}

Input* Input::GetOrNull()
{
    return g_input;
}

// Button states start afresh, so an input that is still held counts as a new press: with Space
// down during the change, a button bound to it reports down again. Scripted holds are dropped, and
// axes keep their reset values until the next BeginFrame.
void Input::SetMapping(InputMapping mapping)
{
    mapping_ = std::move(mapping);
    ResizeStates();
    RefreshButtons();
}

// Entry i of each state vector belongs to entry i of the mapping's list. ComputeHeld and
// ComputeAxes index both without a check, so run this after any change to the mapping.
void Input::ResizeStates()
{
    buttonStates_.assign(mapping_.buttons.size(), ButtonState{});
    axisStates_.assign(mapping_.axes.size(), AxisState{});
}

// ============================================================================
// Queries
// ============================================================================

int Input::ButtonIndex(std::string_view name) const
{
    for (size_t i = 0; i < mapping_.buttons.size(); ++i)
        if (mapping_.buttons[i].name == name) return static_cast<int>(i);
    // Callers turn -1 into "not held" or 0, so asking for an unknown name is harmless and silent.
    return -1;
}

int Input::AxisIndex(std::string_view name) const
{
    for (size_t i = 0; i < mapping_.axes.size(); ++i)
        if (mapping_.axes[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Input::GetButton(std::string_view name) const
{
    const int i = ButtonIndex(name);
    return i >= 0 && buttonStates_[i].held;
}

bool Input::GetButtonDown(std::string_view name) const
{
    const int i = ButtonIndex(name);
    // Down and up can both be true in one frame with held false, when a button was pressed and
    // released between two calls of BeginFrame.
    return i >= 0 && buttonStates_[i].down;
}

bool Input::GetButtonUp(std::string_view name) const
{
    const int i = ButtonIndex(name);
    return i >= 0 && buttonStates_[i].up;
}

float Input::GetAxis(std::string_view name) const
{
    const int i = AxisIndex(name);
    return i >= 0 ? axisStates_[i].value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) const
{
    const int i = AxisIndex(name);
    return i >= 0 ? axisStates_[i].raw : 0.0f;
}

Input::KeyState* Input::FindKey(SDL_Keycode key)
{
    for (KeyState& k : keys_)
        if (k.key == key) return &k;
    return nullptr;
}

const Input::KeyState* Input::FindKey(SDL_Keycode key) const
{
    for (const KeyState& k : keys_)
        if (k.key == key) return &k;
    return nullptr;
}

bool Input::GetKey(SDL_Keycode key) const
{
    const KeyState* k = FindKey(key);
    return k && k->held;
}

bool Input::GetKeyDown(SDL_Keycode key) const
{
    const KeyState* k = FindKey(key);
    return k && k->down;
}

bool Input::GetKeyUp(SDL_Keycode key) const
{
    const KeyState* k = FindKey(key);
    return k && k->up;
}

SDL_Keycode Input::FirstKeyDown() const
{
    // keys_ is ordered by when each key was first seen, not by presses in this frame. If A was
    // used earlier and B and then A go down in one frame, A is returned.
    for (const KeyState& k : keys_)
        if (k.down) return k.key;
    return SDLK_UNKNOWN;
}

std::span<const Pointer> Input::Pointers() const
{
    // The span looks straight into pointers_, so it must not be kept past the next BeginFrame,
    // which erases and adds entries.
    return pointers_;
}

const Pointer* Input::FindPointer(int64_t id) const
{
    for (const Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

Pointer* Input::FindPointerMutable(int64_t id)
{
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

int Input::ConnectedPads() const
{
    int n = 0;
    // The scripted pad sits in pads_ without a controller and so isn't counted.
    for (const PadState& p : pads_)
        if (p.controller) ++n;
    return n;
}

// ============================================================================
// Feeding
// ============================================================================

void Input::ScriptButton(std::string_view button, bool down)
{
    const int i = ButtonIndex(button);
    if (i < 0) {
        log::Warning("scripted input: no virtual button '{}'", button);
        return;
    }
    // The event carries the index rather than the name, so the name is resolved against the
    // mapping in force now, not when the event is applied.
    Push({.kind = RawKind::Button, .down = down, .code = i});
}

void Input::ScriptKey(SDL_Keycode key, bool down)
{
    Push({.kind = RawKind::Key, .down = down, .code = key});
}

void Input::ScriptPointerDown(int64_t id, Vec2 position)
{
    // Id 0 is the mouse here as in HandleEvent, so a scripted pointer 0 also moves mousePosition_;
    // other ids act as touches.
    Push({.kind = RawKind::PointerDown, .pointer = id, .position = position, .isMouse = id == 0});
}

void Input::ScriptPointerMove(int64_t id, Vec2 position)
{
    Push({.kind = RawKind::PointerMove, .pointer = id, .position = position, .isMouse = id == 0});
}

void Input::ScriptPointerUp(int64_t id, Vec2 position)
{
    Push({.kind = RawKind::PointerUp, .pointer = id, .position = position, .isMouse = id == 0});
}

void Input::ScriptPadButton(SDL_GameControllerButton button, bool down)
{
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    Push({.kind = RawKind::PadButton, .down = down, .code = button, .pad = kScriptedPadId});
}

void Input::ScriptPadAxis(SDL_GameControllerAxis axis, float value)
{
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
    Push({.kind = RawKind::PadAxis,
          .code = axis,
          .pad = kScriptedPadId,
          .value = std::clamp(value, -1.0f, 1.0f)});
}

void Input::ReleaseAll()
{
    // Queued like any other event, so presses already waiting are applied first and then let go.
    Push({.kind = RawKind::ReleaseAll});
}

namespace {
// Pointer positions are drawn-picture pixels, the units the interface lays itself out in. A
// high-density screen gives its events in window points, fewer than the picture's pixels.
Vec2 WindowPointToPixels(Uint32 windowID, Vec2 point)
{
    // The point is returned unscaled when the video subsystem, the window or a usable size is
    // missing, which also avoids dividing by zero.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return point;
    SDL_Window* window = SDL_GetWindowFromID(windowID);
    if (!window) return point;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return point;
    // In a window of 800x600 points drawn at 1600x1200 pixels, the point (100, 50) becomes (200,
    // 100).
    return {point.x * static_cast<float>(pw) / static_cast<float>(w),
            point.y * static_cast<float>(ph) / static_cast<float>(h)};
}
}  // namespace

Vec2 Input::FingerToWindow(const SDL_Event& event) const
{
    int w = 0, h = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID))
            SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) {
        // Finger positions run from 0 to 1 and need a size to mean anything. With no window and no
        // engine, the middle of the screen (0.5, 0.5) becomes (640, 360).
        const Engine* engine = Engine::CurrentOrNull();
        w = engine ? engine->config.windowWidth : 1280;
        h = engine ? engine->config.windowHeight : 720;
    }
    return WindowPointToPixels(event.tfinger.windowID, {event.tfinger.x * static_cast<float>(w),
                                                        event.tfinger.y * static_cast<float>(h)});
}

namespace {
// Releases don't count as activity. A stick counts only past the threshold, so one that rests
// slightly off centre doesn't: with a threshold of 0.5, a value of 8000 is about 0.24 and is
// ignored, while 20000 is about 0.61 and counts.
bool ShowsAPlayer(const SDL_Event& event, float stickThreshold)
{
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
            return true;
        case SDL_CONTROLLERAXISMOTION:
            return std::abs(static_cast<float>(event.caxis.value) / 32767.0f) > stickThreshold;
        default:
            return false;
    }
}
}  // namespace

void Input::HandleEvent(const SDL_Event& event)
{
    // Counted before the filters below, so key repeats and SDL's mouse copies of touches raise the
    // number even though they are then dropped.
    if (ShowsAPlayer(event, mapping_.stickPressThreshold)) ++playerActivity_;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return;  // held keys stay held; repeats are no new press
            Push({.kind = RawKind::Key,
                  .down = event.type == SDL_KEYDOWN,
                  .code = event.key.keysym.sym});
            return;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them would double them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            Push({.kind =
                      event.type == SDL_MOUSEBUTTONDOWN ? RawKind::PointerDown : RawKind::PointerUp,
                  .pointer = 0,
                  .position = WindowPointToPixels(
                      event.button.windowID,
                      {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                  .isMouse = true});
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            // Sent even with no button held: ApplyPointer starts no pointer for it but still
            // updates mousePosition_.
            Push({.kind = RawKind::PointerMove,
                  .pointer = 0,
                  .position = WindowPointToPixels(
                      event.motion.windowID,
                      {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}),
                  .isMouse = true});
            return;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // mouse copies of clicks
            const RawKind kind = event.type == SDL_FINGERDOWN ? RawKind::PointerDown
                                 : event.type == SDL_FINGERUP ? RawKind::PointerUp
                                                              : RawKind::PointerMove;
            // The added 1 keeps the finger with id 0 apart from the mouse, which is pointer 0.
            Push({.kind = kind,
                  .pointer = static_cast<int64_t>(event.tfinger.fingerId) + 1,
                  .position = FingerToWindow(event)});
            return;
        }

        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; in the removal, button and axis events
            // it is the instance id. OpenPad translates one into the other.
            OpenPad(event.cdevice.which);
            return;
        case SDL_JOYDEVICEADDED:
            // A mapped pad comes again as a controller; one without a mapping is only said.
            if (openDevices_) ReportUnmappedJoystick(event.jdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Left to the queue so that button and axis events which arrived before the removal
            // still find their pad.
            Push({.kind = RawKind::PadRemoved, .pad = event.cdevice.which});
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Push({.kind = RawKind::PadButton,
                  .down = event.type == SDL_CONTROLLERBUTTONDOWN,
                  .code = event.cbutton.button,
                  .pad = event.cbutton.which});
            return;
        case SDL_CONTROLLERAXISMOTION:
            // SDL axis values go from -32768 to 32767, so the lowest one divided by 32767 falls
            // just under -1 and needs the clamp.
            Push({.kind = RawKind::PadAxis,
                  .code = event.caxis.axis,
                  .pad = event.caxis.which,
                  .value =
                      std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f)});
            return;

        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never reach us: let go of them.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseAll();
            return;
        default:
            return;
    }
}

void Input::OpenPad(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log::Warning("game controller {} could not be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Device indexes shift as devices come and go; the instance id stays with this connection, and
    // later events carry it.
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id)) {  // announced twice (start-up and hot plug): keep the first
        // SDL counts how often a device is opened, so this close gives back only the second
        // reference and the stored controller stays usable.
        SDL_GameControllerClose(controller);
        return;
    }
    PadState pad;
    pad.id = id;
    pad.controller = controller;
    pads_.push_back(pad);
    log::Info("game controller connected: {}", SDL_GameControllerName(controller));
}

void Input::ClosePad(int32_t instanceId)
{
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->id != instanceId) continue;
        if (it->controller) {
            log::Info("game controller disconnected: {}", SDL_GameControllerName(it->controller));
            SDL_GameControllerClose(it->controller);
        }
        pads_.erase(it);
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}

// ============================================================================
// Sampling
// ============================================================================

void Input::BeginFrame(Engine& /*engine*/)
{
    // Only the edges are cleared; held carries over, since SDL reports changes and not the state
    // of keys.
    for (KeyState& k : keys_)
        k.down = k.up = false;
    for (ButtonState& b : buttonStates_)
        b.down = b.up = false;
    firstPadButtonDown_ = SDL_CONTROLLER_BUTTON_INVALID;
    // A pointer that ended stays listed for the rest of that frame, so readers can see the Ended
    // phase, and is dropped here. The others count as still until an event says otherwise.
    std::erase_if(pointers_, [](const Pointer& p) { return p.phase == PointerPhase::Ended; });
    for (Pointer& p : pointers_)
        p.phase = PointerPhase::Stationary;
    // Must be empty before the replay, or the carried events would be put off again every frame.
    deferredPointers_.clear();

    // Held-back pointer events come first: they arrived before anything queued since.
    applying_.clear();
    applying_.insert(applying_.end(), carried_.begin(), carried_.end());
    applying_.insert(applying_.end(), queue_.begin(), queue_.end());
    // Emptied before the loop because Apply may push into carried_ again; what it adds there is
    // for the next frame.
    carried_.clear();
    queue_.clear();
    for (const RawEvent& e : applying_)
        Apply(e);
    applying_.clear();

    // Axes see only the state after the last event. A key pressed and released within one frame
    // marks its button as down and up but leaves the axis at 0.
    ComputeAxes();
}

void Input::Apply(const RawEvent& e)
{
    switch (e.kind) {
        case RawKind::Key: {
            // Entries are added when a key is first seen and stay after its release.
            KeyState* k = FindKey(e.code);
            if (!k) {
                keys_.push_back({.key = e.code});
                k = &keys_.back();
            }
            // Only a change of state leaves a mark, so a second down for a held key is no new
            // press, and an up for a key that isn't held does nothing.
            if (e.down && !k->held) k->held = k->down = true;
            if (!e.down && k->held) {
                k->held = false;
                k->up = true;
            }
            break;
        }
        case RawKind::Button:
            // The mapping may have changed since the script named the button.
            if (e.code >= 0 && static_cast<size_t>(e.code) < buttonStates_.size())
                buttonStates_[e.code].scripted = e.down;
            break;
        case RawKind::PadButton: {
            // Events for a real pad that isn't open are ignored; the scripted pad is made on first
            // use.
            PadState* pad = e.pad == kScriptedPadId ? &ScriptedPad() : FindPad(e.pad);
            if (pad && e.code >= 0 && e.code < SDL_CONTROLLER_BUTTON_MAX) {
                // Records the first press of the frame over all pads; a repeated down for a button
                // already held doesn't count.
                if (e.down && !pad->buttons[e.code] &&
                    firstPadButtonDown_ == SDL_CONTROLLER_BUTTON_INVALID)
                    firstPadButtonDown_ = static_cast<SDL_GameControllerButton>(e.code);
                pad->buttons[e.code] = e.down;
            }
            break;
        }
        case RawKind::PadAxis: {
            PadState* pad = e.pad == kScriptedPadId ? &ScriptedPad() : FindPad(e.pad);
            if (pad && e.code >= 0 && e.code < SDL_CONTROLLER_AXIS_MAX) pad->axes[e.code] = e.value;
            break;
        }
        case RawKind::PadRemoved:
            ClosePad(e.pad);
            break;
        case RawKind::PointerDown:
        case RawKind::PointerMove:
        case RawKind::PointerUp:
            ApplyPointer(e);
            // Returns past RefreshButtons, since no button binding depends on pointers.
            return;
        case RawKind::ReleaseAll:
            for (KeyState& k : keys_) {
                if (k.held) k.up = true;
                k.held = false;
            }
            // Only the sources are cleared here. RefreshButtons, below, then finds nothing held
            // and marks up on each button that was.
            for (ButtonState& b : buttonStates_)
                b.scripted = false;
            for (PadState& p : pads_) {
                p.buttons.fill(false);
                p.axes.fill(0);
            }
            // Ends pointers at once, even those that began this frame. An up still waiting in
            // carried_ finds no pointer next frame and is ignored.
            for (Pointer& p : pointers_)
                p.phase = PointerPhase::Ended;
            break;
    }
    // Also needed after ClosePad: buttons that only the removed pad was holding get their up here.
    RefreshButtons();
}

bool Input::IsDeferred(int64_t pointer) const
{
    return std::find(deferredPointers_.begin(), deferredPointers_.end(), pointer) !=
           deferredPointers_.end();
}

void Input::ApplyPointer(const RawEvent& e)
{
    // One pointer has one phase a frame. An event that would need a second phase (the up of a
    // pointer that began this frame, a new down after an up) waits for the next frame, and so
    // does everything after it for that pointer, to keep its order.
    if (IsDeferred(e.pointer)) {
        // Down, up, down in one frame takes three frames to play out. The first shows Began and
        // carries the rest; the second applies the up as Ended and carries the last down; the
        // third drops the old pointer and begins the new one.
        carried_.push_back(e);
        return;
    }
    Pointer* p = FindPointerMutable(e.pointer);
    if (e.isMouse) mousePosition_ = e.position;
    switch (e.kind) {
        case RawKind::PointerDown:
            if (p && p->phase == PointerPhase::Ended) {
                deferredPointers_.push_back(e.pointer);
                carried_.push_back(e);
                return;
            }
            if (p) {  // a second down without an up: treat as a move
                p->position = e.position;
                // Began is kept, or readers would never see the start of this press.
                if (p->phase != PointerPhase::Began) p->phase = PointerPhase::Moved;
                return;
            }
            pointers_.push_back({.id = e.pointer,
                                 .position = e.position,
                                 .startPosition = e.position,
                                 .phase = PointerPhase::Began,
                                 .isMouse = e.isMouse});
            return;
        case RawKind::PointerMove:
            if (!p || p->phase == PointerPhase::Ended) return;  // hover, or after the up
            // An event that doesn't change the position leaves the pointer Stationary.
            if (p->position == e.position) return;
            p->position = e.position;
            // A move in the frame of the press updates the position but leaves Began in place.
            if (p->phase == PointerPhase::Stationary) p->phase = PointerPhase::Moved;
            return;
        case RawKind::PointerUp:
            if (!p || p->phase == PointerPhase::Ended) return;
            // A quick tap would otherwise go straight to Ended with its start unseen. Began is the
            // only phase held back for; Stationary and Moved may turn into Ended in the same
            // frame.
            if (p->phase == PointerPhase::Began) {
                deferredPointers_.push_back(e.pointer);
                carried_.push_back(e);
                return;
            }
            p->position = e.position;
            p->phase = PointerPhase::Ended;
            return;
        default:
            return;
    }
}

Input::PadState* Input::FindPad(int32_t id)
{
    for (PadState& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

Input::PadState& Input::ScriptedPad()
{
    // The reference is good until pads_ next grows or shrinks, so callers look it up for each
    // event.
    if (PadState* p = FindPad(kScriptedPadId)) return *p;
    pads_.push_back({.id = kScriptedPadId});
    return pads_.back();
}

bool Input::PadButtonHeld(SDL_GameControllerButton button) const
{
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
    for (const PadState& p : pads_)
        if (p.buttons[button]) return true;
    return false;
}

// With several pads, the one pushed furthest speaks for the axis.
float Input::PadAxis(SDL_GameControllerAxis axis) const
{
    // The invalid axis lies outside the range and reads as a centred stick, so a binding with an
    // unknown axis name does nothing.
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0;
    // The comparison is strict, so on a tie the pad listed first wins: 0.5 and then -0.5 gives
    // 0.5.
    float value = 0;
    for (const PadState& p : pads_)
        if (std::fabs(p.axes[axis]) > std::fabs(value)) value = p.axes[axis];
    return value;
}

bool Input::ComputeHeld(size_t index) const
{
    // Any one source is enough, so a button is released only when all of them have let go: moving
    // from the arrow key to the d-pad without a gap gives no up and no second down.
    const ButtonBinding& b = mapping_.buttons[index];
    if (buttonStates_[index].scripted) return true;
    for (SDL_Keycode key : b.keys)
        if (GetKey(key)) return true;
    for (SDL_GameControllerButton button : b.padButtons)
        if (PadButtonHeld(button)) return true;
    // The sign makes the wanted direction positive. Left has sign -1, so a stick at -0.7 gives 0.7
    // and is held with a threshold of 0.5, while 0.7 gives -0.7 and is not.
    for (const PadAxisDirection& d : b.padAxes)
        if (PadAxis(d.axis) * d.sign > mapping_.stickPressThreshold) return true;
    return false;
}

// Runs after every raw event, so transitions inside one frame each leave their mark.
void Input::RefreshButtons()
{
    // When Space goes down and up in one frame, the pass after the first event sets down and the
    // pass after the second sets up, leaving held false. A single pass at the end of the frame
    // would miss the press.
    for (size_t i = 0; i < buttonStates_.size(); ++i) {
        ButtonState& s = buttonStates_[i];
        const bool held = ComputeHeld(i);
        if (held && !s.held) s.down = true;
        if (!held && s.held) s.up = true;
        s.held = held;
    }
}

void Input::ComputeAxes()
{
    const float dz = mapping_.stickDeadZone;
    for (size_t i = 0; i < axisStates_.size(); ++i) {
        const AxisBinding& a = mapping_.axes[i];
        float digital = 0;
        const auto anyKey = [this](const std::vector<SDL_Keycode>& keys) {
            return std::any_of(keys.begin(), keys.end(),
                               [this](SDL_Keycode k) { return GetKey(k); });
        };
        const auto anyPad = [this](const std::vector<SDL_GameControllerButton>& buttons) {
            return std::any_of(buttons.begin(), buttons.end(),
                               [this](SDL_GameControllerButton b) { return PadButtonHeld(b); });
        };
        // Several positive sources still add just 1, and opposite directions held together cancel
        // to 0.
        if (anyKey(a.positiveKeys) || anyPad(a.positivePadButtons)) digital += 1;
        if (anyKey(a.negativeKeys) || anyPad(a.negativePadButtons)) digital -= 1;

        float stick = PadAxis(a.stick);
        if (a.invertStick) stick = -stick;
        float raw = 0, scaled = 0;
        // Past the dead zone, raw is the stick as it is, while scaled is stretched to start from
        // 0, so the value doesn't jump at the edge. With a dead zone of 0.2, a stick at 0.6 gives
        // raw 0.6 and scaled (0.6 - 0.2) / 0.8 = 0.5; a full push still gives 1.
        if (std::fabs(stick) > dz) {
            raw = stick;
            scaled = std::copysign((std::fabs(stick) - dz) / (1 - dz), stick);
        }
        // Keys and stick add up: a positive key with the stick at 0.5 is held to 1, while a
        // negative key against it gives -0.5.
        axisStates_[i].raw = std::clamp(digital + raw, -1.0f, 1.0f);
        axisStates_[i].value = std::clamp(digital + scaled, -1.0f, 1.0f);
    }
}

// ============================================================================
// Vibration
// ============================================================================

bool Input::Vibrate(int milliseconds)
{
    // Counts requests, including those that no pad can carry out.
    ++vibrationRequests_;
    // Negative times become 0 before the cast; -1 as an unsigned value would ask for the longest
    // time there is.
    const Uint32 ms = static_cast<Uint32>(std::max(milliseconds, 0));
    for (PadState& p : pads_) {
        if (!p.controller || !SDL_GameControllerHasRumble(p.controller)) continue;
        // Both motors run at full strength on the first pad that accepts, and the rest are left
        // alone. A pad that refuses passes the request on to the next.
        if (SDL_GameControllerRumble(p.controller, 0xFFFF, 0xFFFF, ms) == 0) return true;
    }
    return false;
}

}  // namespace nr
