/*
 * Connects the rendering code to the rest of the engine: one function fills the component
 * registry, the other ties animator poses to sprite renderers and hands the engine its graphics
 * module.
 */
#include "engine/render/setup.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/registry.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace nr {

void RegisterRender(ComponentRegistry& registry)
{
    registry.Add<Camera>();
    registry.Add<SpriteRenderer>();
    registry.Add<MeshRenderer>();
    registry.Add<ParticleSystem>();
    registry.Add<Light>();
    registry.Add<RenderSettings>();
    RegisterAnimator(registry);
}

void InstallRender(Engine& engine)
{
    // Poses that name a sprite switch the target's sprite renderer.
    SetAnimatorSpriteSink([](GameObject& target, const std::string& sprite) {
        // A target without a SpriteRenderer is skipped, so a pose that names a sprite changes
        // nothing there.
        if (auto* r = target.GetComponent<SpriteRenderer>()) r->SetSprite(sprite);
    });
    engine.AddModule(std::make_unique<Graphics>(engine));
}

}  // namespace nr
