/*
 * Connects this folder to the engine: one function adds its component types to a registry, the
 * other installs its modules. They share no state, but the loading screen needs both, since the
 * registered LoadingScreen component hands over to the installed scene loader and logs an error
 * without it.
 */
#include "platform/setup.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "platform/accessibility.h"
#include "platform/body_adapter.h"
#include "platform/effect_pools.h"
#include "platform/follow_target.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/vibration.h"
#include "platform/web_browser.h"

namespace nr {

void RegisterPlatform(ComponentRegistry& registry)
{
    registry.Add<SimpleObjectPool>();
    registry.Add<MultipleObjectPool>();
    registry.Add<PooledObject>();
    registry.Add<LoadingScreen>();
    registry.Add<BodyAdapter>();
    registry.Add<FollowTarget>();
}

void InstallPlatform(Engine& engine)
{
    InstallPrefs(engine);
    InstallAccessibility(engine);
    InstallSceneLoader(engine);
    InstallEffectPools(engine);
    InstallScenePoolFiller(engine);
    InstallVibration(engine);
    InstallWebBrowser(engine);
}

}  // namespace nr
