/*
 * Adds the 3D physics components to the registry and gives the engine a Physics3D module built
 * from the settings.
 */
#include "engine/physics3d/setup.h"

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/physics3d/physics3d.h"

namespace nr {

void RegisterPhysics3D(ComponentRegistry& registry)
{
    registry.Add<Rigidbody>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
}

void InstallPhysics3D(Engine& engine)
{
    // Needs the Assets module to be added earlier; without it, or without a "physics" section, the
    // defaults stand.
    Physics3DDef def;
    if (Assets* assets = engine.GetModule<Assets>()) {
        const Json& settings = assets->Settings();
        if (auto it = settings.find("physics"); it != settings.end())
            def = ReadPhysics3DDef(*it, engine.Layers());
    }
    engine.AddModule(std::make_unique<Physics3D>(def));
}

}  // namespace nr
