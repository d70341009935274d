#include "engine/input/setup.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"

namespace nr {

void RegisterInput(ComponentRegistry& /*registry*/) {}

void InstallInput(Engine& engine)
{
    InputMapping mapping = InputMapping::Defaults();
    if (Assets* assets = engine.GetModule<Assets>()) {
        const auto& settings = assets->Settings();
        if (auto it = settings.find("input"); it != settings.end())
            mapping = InputMapping::FromSettings(*it);
    }
    // Headless runs (tests, benchmarks, the bot) take scripted input only: no devices.
    engine.AddModule(std::make_unique<Input>(std::move(mapping), !engine.config.headless,
                                             engine.config.controllerMappingsFile));
}

}  // namespace nr
