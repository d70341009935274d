/*
 * Passes a buzz to the game pad and to the platform's service held by an engine module, while the
 * player's setting is read separately, so callers ask Enabled before Buzz.
 */
#include "platform/vibration.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "platform/prefs.h"

namespace nr {

void DesktopVibration::Vibrate(int milliseconds)
{
    ++requests_;
    lastMilliseconds_ = milliseconds;
    log::Info("vibrate {} ms (request {})", milliseconds, requests_);
}

Vibration* Vibration::TryGet()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<Vibration>() : nullptr;
}

bool Vibration::Enabled()
{
    // Without preferences the vibration counts as off.
    const Prefs* prefs = Prefs::TryGet();
    return prefs && prefs->GetInt(kStateKey) == 1;
}

void Vibration::Buzz(int milliseconds)
{
    // The two halves are independent: a missing input layer, module or service skips its own half.
    if (Input* input = Input::GetOrNull()) input->Vibrate(milliseconds);
    if (Vibration* module = TryGet())
        if (VibrationService* service = module->Service()) service->Vibrate(milliseconds);
}

Vibration& InstallVibration(Engine& engine)
{
    Vibration& module = engine.AddModule(std::make_unique<Vibration>());
    module.SetService(std::make_unique<DesktopVibration>());
    return module;
}

}  // namespace nr
