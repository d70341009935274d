/*
 * Registers the 2D component types and adds the 2D physics module, configured from the "physics"
 * section of the settings.
 */
#include "engine/physics2d/setup.h"

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/physics2d/physics2d.h"

namespace nr {

void RegisterPhysics2D(ComponentRegistry& registry)
{
    registry.Add<Rigidbody2D>();
    registry.Add<BoxCollider2D>();
    registry.Add<CircleCollider2D>();
    registry.Add<PolygonCollider2D>();
    registry.Add<EdgeCollider2D>();
}

void InstallPhysics2D(Engine& engine)
{
    // Without an Assets module or a physics section these defaults stand, so Assets has to be
    // added before this runs.
    Physics2DDef def;
    if (Assets* assets = engine.GetModule<Assets>()) {
        const Json& settings = assets->Settings();
        if (auto it = settings.find("physics"); it != settings.end())
            def = ReadPhysics2DDef(*it, engine.Layers());  // throws LoadError on a bad value
    }
    engine.AddModule(std::make_unique<Physics2D>(def));
}

}  // namespace nr
