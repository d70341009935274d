/*
 * Holds the player's on/off options and control bindings in memory and mirrors each change into
 * Prefs. Construction runs Load, which reads the switches and the binding overrides and then hands
 * Input a finished mapping. bindings_ holds just what differs from base_, and base_ stays as it
 * was given, so a lookup tries the override first and the base second. A rebind goes through one
 * path: edit bindings_, write them to the store, rebuild the mapping. A stored value that fails to
 * read costs that one setting or button and does not stop the load.
 */
#include "platform/accessibility.h"

#include <SDL_keyboard.h>
#include <fmt/format.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/load_context.h"
#include "engine/io/settings_reader.h"
#include "platform/prefs.h"

namespace nr {

using Json = nlohmann::json;

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so it is null while no
// module exists.
Accessibility* g_accessibility = nullptr;

constexpr const char* kStoreName = "stored preferences";

// A stored value as the settings reader sees it: a whole number, another number, or text.
Json StoredValue(const Prefs& prefs, std::string_view key)
{
    // NaN serves as the fallback, so getting NaN back means the key gave no number and the value
    // is read as text instead.
    const float f = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(f)) return prefs.GetString(key);
    // Whole numbers become JSON integers: 1.0f turns into 1, while 0.5f stays a fraction and fails
    // a whole-number read. The limit of 1e9 keeps the cast well inside int64_t.
    if (std::isfinite(f) && f == std::round(f) && std::abs(f) < 1e9f)
        return static_cast<int64_t>(f);
    return f;
}

// A binding as stored: key and pad button names as SDL spells them. Throws LoadError.
ControlBinding ReadBinding(const SettingsReader& entry, std::string_view button)
{
    ControlBinding b;
    for (const char* list : {"keys", "padButtons"}) {
        const Json* names = entry.Find(list);
        if (!names) continue;
        // An empty list passes here; whether the binding as a whole is empty is checked after both
        // lists are read.
        if (!names->is_array() || names->size() > 8)
            entry.Fail(list, "a list of up to 8 names", *names);
        for (size_t i = 0; i < names->size(); ++i) {
            const std::string at = std::string(list) + "/" + std::to_string(i);
            const std::string name = entry.TextValue((*names)[i], at);
            // The first letter tells "keys" from "padButtons", the two names this loop runs over.
            if (list[0] == 'k') {
                const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
                // RebindKey refuses reserved keys, but the stored text can be edited by hand, so
                // the same rule is applied again on reading.
                if (key == SDLK_UNKNOWN || Accessibility::IsReservedKey(key))
                    entry.Fail(at, "a key name other than the back key", (*names)[i]);
                b.keys.push_back(key);
            } else {
                const SDL_GameControllerButton pad =
                    SDL_GameControllerGetButtonFromString(name.c_str());
                if (pad == SDL_CONTROLLER_BUTTON_INVALID || Accessibility::IsReservedPadButton(pad))
                    entry.Fail(at, "a pad button name other than the back button", (*names)[i]);
                b.padButtons.push_back(pad);
            }
        }
    }
    // One empty list is fine, two are not: {"keys": [], "padButtons": []} would leave the button
    // unreachable, so it is refused and the caller keeps the default.
    if (b.keys.empty() && b.padButtons.empty())
        entry.Fail("keys", fmt::format("at least one key or pad button for {}", button), Json());
    return b;
}

// The inverse of ReadBinding: SDL's names are stored rather than its numeric codes. A pad button
// for which SDL has no name is left out, because its name pointer is null.
Json WriteBinding(const ControlBinding& b)
{
    Json keys = Json::array(), pads = Json::array();
    for (SDL_Keycode k : b.keys)
        keys.push_back(SDL_GetKeyName(k));
    for (SDL_GameControllerButton p : b.padButtons)
        if (const char* name = SDL_GameControllerGetStringForButton(p)) pads.push_back(name);
    return Json{{"keys", keys}, {"padButtons", pads}};
}

template <class T>
void Remove(std::vector<T>& list, T value)
{
    std::erase(list, value);
}

template <class T>
bool Contains(const std::vector<T>& list, T value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Takes the list by value, so the caller's own list is left as it was.
template <class T>
std::vector<T> Without(std::vector<T> list, T value)
{
    std::erase(list, value);
    return list;
}

}  // namespace

// ============================================================================
// Options
// ============================================================================

bool ReadStoredSwitch(const Prefs& prefs, std::string_view key, bool fallback)
{
    if (!prefs.HasKey(key)) return fallback;
    // The reader looks values up by name in an object, so the single value is wrapped as {key:
    // value}. The reader gets a pointer to it, so it has to outlive the reader.
    const Json stored = {{std::string(key), StoredValue(prefs, key)}};
    const SettingsReader reader(&stored, "", kStoreName);
    try {
        return reader.Whole(key, fallback ? 1 : 0, 0, 1) == 1;
    } catch (const std::exception& e) {  // LoadError, or JSON of a value stored by hand
        log::Warning("{}; using the default", e.what());
        return fallback;
    }
}

const AccessibilityOptions& AccessibilityOptions::Current()
{
    // Static because a reference is returned; a local object would be gone by the time the caller
    // reads it.
    static const AccessibilityOptions defaults;
    return g_accessibility ? g_accessibility->Options() : defaults;
}

// Load runs last because it needs the members set above and already pushes a mapping into input.
// prefs and a non-null input are held by reference and pointer, so they must outlive the module.
Accessibility::Accessibility(Prefs& prefs, Input* input, InputMapping base)
    : prefs_(prefs), input_(input), base_(std::move(base))
{
    assert(!g_accessibility && "one accessibility module at a time");
    g_accessibility = this;
    Load();
}

Accessibility::~Accessibility()
{
    if (g_accessibility == this) g_accessibility = nullptr;
}

Accessibility& Accessibility::Get()
{
    assert(g_accessibility && "no accessibility module installed");
    return *g_accessibility;
}

Accessibility* Accessibility::TryGet()
{
    return g_accessibility;
}

// Like the other two setters, changes memory and store together, so the LoadOptions at the next
// scene start reads the same value back. The store gets 1 or 0, the two numbers ReadStoredSwitch
// accepts.
void Accessibility::SetScreenShake(bool on)
{
    options_.screenShake = on;
    prefs_.SetInt(kScreenShakeKey, on ? 1 : 0);
}

void Accessibility::SetReducedFlashing(bool on)
{
    options_.reducedFlashing = on;
    prefs_.SetInt(kReducedFlashingKey, on ? 1 : 0);
}

void Accessibility::SetLargeHud(bool on)
{
    options_.largeHud = on;
    prefs_.SetInt(kLargeHudKey, on ? 1 : 0);
}

// ============================================================================
// Reading back
// ============================================================================

void Accessibility::LoadOptions()
{
    // Fallbacks come from a fresh object, not from options_, so a key deleted from the store
    // returns to its default instead of keeping its last value.
    const AccessibilityOptions defaults;
    options_.screenShake = ReadStoredSwitch(prefs_, kScreenShakeKey, defaults.screenShake);
    options_.reducedFlashing =
        ReadStoredSwitch(prefs_, kReducedFlashingKey, defaults.reducedFlashing);
    options_.largeHud = ReadStoredSwitch(prefs_, kLargeHudKey, defaults.largeHud);
}

void Accessibility::Load()
{
    LoadOptions();
    // Cleared first, so a repeated Load drops overrides that are no longer in the store.
    bindings_.clear();
    if (prefs_.HasKey(kBindingsKey)) {
        // With exceptions turned off, broken text yields a discarded value. That is not an object,
        // so it takes the same path as valid JSON of the wrong shape.
        const Json all = Json::parse(prefs_.GetString(kBindingsKey), nullptr, false);
        if (!all.is_object()) {
            log::Warning(
                "{}: {}: expected the control bindings as a JSON object; using the "
                "defaults",
                kStoreName, kBindingsKey);
        } else {
            const SettingsReader top(&all, std::string("/") + kBindingsKey, kStoreName);
            // Walks the remappable names rather than the stored ones, so other names in the JSON,
            // such as "Submit", have no effect.
            for (const char* button : kRemappable) {
                if (!top.Has(button)) continue;
                try {
                    // The right side is evaluated before bindings_[button] creates an entry. If
                    // ReadBinding throws, no empty entry is left behind to hide the default
                    // binding.
                    bindings_[button] = ReadBinding(top.Section(button), button);
                } catch (const std::exception& e) {  // LoadError, or JSON stored by hand
                    log::Warning("{}; {} keeps its default binding", e.what(), button);
                }
            }
        }
    }
    // Runs without stored bindings too, so after a reload Input goes back to the plain base
    // mapping.
    ApplyBindings();
}

// ============================================================================
// Bindings
// ============================================================================

bool Accessibility::IsRemappable(std::string_view button)
{
    return std::find(kRemappable.begin(), kRemappable.end(), button) != kRemappable.end();
}

bool Accessibility::IsReservedKey(SDL_Keycode key)
{
    // SDLK_UNKNOWN counts as reserved, so a failed key lookup cannot be bound either.
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_UNKNOWN;
}

bool Accessibility::IsReservedPadButton(SDL_GameControllerButton button)
{
    return button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_INVALID;
}

ControlBinding Accessibility::Binding(std::string_view button) const
{
    if (auto it = bindings_.find(button); it != bindings_.end()) return it->second;
    for (const ButtonBinding& b : base_.buttons)
        if (b.name == button) return {b.keys, b.padButtons};
    return {};
}

ControlBinding& Accessibility::Editable(std::string_view button)
{
    auto it = bindings_.find(button);
    // The first change copies the whole current binding. Rebinding the keys alone therefore keeps
    // the base pad buttons, which an entry starting empty would lose.
    if (it == bindings_.end()) it = bindings_.emplace(std::string(button), Binding(button)).first;
    return it->second;
}

bool Accessibility::RebindKey(std::string_view button, SDL_Keycode key)
{
    if (IsReservedKey(key)) return false;
    return Rebind(button, key, &ControlBinding::keys);
}

bool Accessibility::RebindPadButton(std::string_view button, SDL_GameControllerButton padButton)
{
    if (IsReservedPadButton(padButton)) return false;
    return Rebind(button, padButton, &ControlBinding::padButtons);
}

// The value moves to button alone; another button that loses its last key (or pad button)
// takes the ones button had, so no control is ever left without one.
template <class T>
bool Accessibility::Rebind(std::string_view button, T value, std::vector<T> ControlBinding::*list)
{
    if (!IsRemappable(button)) return false;
    // A copy taken before the loop edits anything; it supplies the replacement for a button that
    // loses its last key.
    const ControlBinding before = Binding(button);
    for (const char* other : kRemappable) {
        if (other == button || !Contains(Binding(other).*list, value)) continue;
        std::vector<T>& values = Editable(other).*list;
        Remove(values, value);
        // Example: MainAction has Space, Left has A, and MainAction is rebound to A. Left becomes
        // empty and receives Space, then MainAction becomes {A}. Had Left held A and J, it would
        // just keep J. The new value is filtered out so that it does not return to the button that
        // just lost it.
        if (values.empty()) values = Without(before.*list, value);
    }
    Editable(button).*list = {value};
    // Stored once after the edits, so both sides of a swap reach the store in the same write.
    StoreBindings();
    ApplyBindings();
    return true;
}

void Accessibility::ResetBindings()
{
    bindings_.clear();
    prefs_.DeleteKey(kBindingsKey);
    ApplyBindings();
}

void Accessibility::StoreBindings()
{
    // Starts as an object so that an empty map is written as {} and not null, which Load would
    // reject. The write replaces the whole stored text, so entries that failed to load disappear
    // with the next rebind.
    Json all = Json::object();
    for (const auto& [button, binding] : bindings_)
        all[button] = WriteBinding(binding);
    prefs_.SetString(kBindingsKey, all.dump());
}

InputMapping Accessibility::EffectiveMapping() const
{
    InputMapping m = base_;
    for (ButtonBinding& b : m.buttons) {
        auto it = bindings_.find(b.name);
        if (it == bindings_.end()) continue;
        // Replaces both lists instead of adding to them, so the base keys stop answering once the
        // player has chosen others.
        b.keys = it->second.keys;
        b.padButtons = it->second.padButtons;
    }
    // The axes answer to the same keys as the direction buttons, so a menu moved by the axis
    // and a level steered by the buttons follow one rebinding.
    const auto carry = [this](std::string_view button, std::vector<SDL_Keycode>& keys,
                              std::vector<SDL_GameControllerButton>& pads) {
        // A direction the player has not changed leaves its side of the axis alone, whatever keys
        // the base gives that axis.
        auto it = bindings_.find(button);
        if (it == bindings_.end()) return;
        keys = it->second.keys;
        pads = it->second.padButtons;
    };
    for (AxisBinding& a : m.axes) {
        // With Left rebound to J, the negative side of Horizontal answers to J while the positive
        // side keeps its keys until Right changes.
        if (a.name == "Horizontal") {
            carry("Left", a.negativeKeys, a.negativePadButtons);
            carry("Right", a.positiveKeys, a.positivePadButtons);
        } else if (a.name == "Vertical") {
            carry("Down", a.negativeKeys, a.negativePadButtons);
            carry("Up", a.positiveKeys, a.positivePadButtons);
        }
    }
    return m;
}

void Accessibility::ApplyBindings()
{
    // Without an Input the bindings are still kept and stored; there is just nothing to apply them
    // to.
    if (input_) input_->SetMapping(EffectiveMapping());
}

Accessibility& InstallAccessibility(Engine& engine)
{
    Input* input = engine.GetModule<Input>();
    // Read before the module is built, since its constructor replaces Input's mapping. Read
    // afterwards, the player's own bindings would pass for the base and a reset would return to
    // them.
    InputMapping base = input ? input->Mapping() : InputMapping::Defaults();
    auto module = std::make_unique<Accessibility>(Prefs::Get(), input, std::move(base));
    Accessibility& a = *module;
    engine.AddModule(std::move(module));
    return a;
}

}  // namespace nr
