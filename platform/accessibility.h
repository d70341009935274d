#pragma once
// Accessibility options, stored with the other settings:
//
//   "ScreenShake"      1 the camera shakes when asked (default), 0 it never does
//   "ReducedFlashing"  1 blinks and flickers become a steady tint, 0 they blink (default)
//   "LargeHud"         1 the in-level HUD is drawn larger, 0 normal size (default)
//   "ControlBindings"  the player's own keys and pad buttons for the game's virtual buttons,
//                      JSON: {"MainAction": {"keys": ["J"], "padButtons": ["x"]}, ...}; a button
//                      not named keeps the binding of settings.json
//
// Stored values are read back through the typed settings reader, one key at a time: a damaged,
// foreign or out-of-range value is logged and that one setting falls back to its default.
//
//   if (!AccessibilityOptions::Current().screenShake) return;
//   Accessibility::Get().RebindKey("MainAction", SDLK_j);

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace nr {

class Prefs;

// A stored on/off setting: 1 on, 0 off. Anything else (another number, text) is logged and reads
// as the fallback, as does a missing key.
bool ReadStoredSwitch(const Prefs& prefs, std::string_view key, bool fallback);

struct AccessibilityOptions
{
    bool screenShake = true;
    bool reducedFlashing = false;
    bool largeHud = false;

    // The options in force: the installed module's, or the defaults without one.
    static const AccessibilityOptions& Current();
};

// The keys and pad buttons of one virtual button.
struct ControlBinding
{
    std::vector<SDL_Keycode> keys;
    std::vector<SDL_GameControllerButton> padButtons;
    friend bool operator==(const ControlBinding&, const ControlBinding&) = default;
};

class Accessibility : public EngineModule
{
public:
    static constexpr const char* kScreenShakeKey = "ScreenShake";
    static constexpr const char* kReducedFlashingKey = "ReducedFlashing";
    static constexpr const char* kLargeHudKey = "LargeHud";
    static constexpr const char* kBindingsKey = "ControlBindings";
    // The virtual buttons the player may rebind. Submit and Cancel stay as they are, so the
    // menus can always be worked and left.
    static constexpr std::array<const char*, 5> kRemappable = {"MainAction", "Left", "Right", "Up",
                                                               "Down"};

    // base: the mapping of settings.json, which a reset goes back to.
    Accessibility(Prefs& prefs, Input* input, InputMapping base);
    ~Accessibility() override;

    static Accessibility& Get();
    static Accessibility* TryGet();

    const AccessibilityOptions& Options() const { return options_; }
    void SetScreenShake(bool on);
    void SetReducedFlashing(bool on);
    void SetLargeHud(bool on);

    // What the button answers to now (the base binding unless the player changed it).
    ControlBinding Binding(std::string_view button) const;
    // The button answers to this key alone from now on (its pad buttons stay); another button
    // that had the key loses it. False, and nothing changes, for a button that is not
    // remappable or a key that is reserved (the back key).
    bool RebindKey(std::string_view button, SDL_Keycode key);
    bool RebindPadButton(std::string_view button, SDL_GameControllerButton padButton);
    // Every button back to settings.json's binding; the stored bindings are removed.
    void ResetBindings();

    static bool IsRemappable(std::string_view button);
    static bool IsReservedKey(SDL_Keycode key);
    static bool IsReservedPadButton(SDL_GameControllerButton button);

    // Reads every stored option again (at start-up, and after the store changed underneath).
    void Load();
    // The switches are flipped by the menu's setting toggles straight in the store: each scene
    // starts with them as stored.
    void SceneLoaded(Engine&) override { LoadOptions(); }
    // base with the player's bindings; the direction buttons carry their keys into the axes.
    InputMapping EffectiveMapping() const;

private:
    template <class T>
    bool Rebind(std::string_view button, T value, std::vector<T> ControlBinding::*list);
    void LoadOptions();
    void StoreBindings();
    void ApplyBindings();
    ControlBinding& Editable(std::string_view button);

    Prefs& prefs_;
    Input* input_ = nullptr;
    InputMapping base_;
    AccessibilityOptions options_;
    std::map<std::string, ControlBinding, std::less<>> bindings_;  // only the changed buttons
};

// Adds the module over the engine's store and input (installed after both).
Accessibility& InstallAccessibility(Engine& engine);

}  // namespace nr
