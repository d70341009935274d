#include "app/runtime.h"

#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"

#ifndef NR_ASSETS_DIR
#define NR_ASSETS_DIR "assets"
#endif

namespace nr {

std::string DefaultAssetsDir() { return NR_ASSETS_DIR; }

void RegisterAllComponents()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Each folder registers its own component types here.
}

Runtime::Runtime(const RuntimeDef& def) : def_(def)
{
    RegisterAllComponents();
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.Rng().SetSeed(def_.seed);
    assets_ = &InstallAssets(e, def_.assetsDir.empty() ? DefaultAssetsDir() : def_.assetsDir);
}

Runtime::~Runtime() = default;

void Runtime::Step(float unscaledDeltaTime) { engine_->Frame(unscaledDeltaTime); }

}  // namespace nr
