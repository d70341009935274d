/*
 * Swaps the renderers' own colours for a mix with a fixed pale tint, keeping each original beside
 * a reference to its renderer in a list that Restore writes back and then empties.
 */
#include "platform/steady_tint.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace nr {

namespace {

constexpr Color kTint{0.6f, 0.92f, 1.0f, 1.0f};
constexpr float kTintShare = 0.55f;

// Sprites carry their colour on the renderer, meshes on their material.
Color& ColorOf(Renderer& r)
{
    if (auto* sprite = r.As<SpriteRenderer>()) return sprite->color;
    return r.GetMaterial().color;
}

}  // namespace

Color SteadyTintOf(const Color& own)
{
    // An own red of 1.0 shows as 1.0 * 0.45 + 0.6 * 0.55 = 0.78.
    return {glm::mix(own.r, kTint.r, kTintShare), glm::mix(own.g, kTint.g, kTintShare),
            glm::mix(own.b, kTint.b, kTintShare), own.a};
}

void SteadyTint::Apply(GameObject& root)
{
    // Otherwise a second Apply would save tinted colours as the renderers' own.
    Restore();
    std::vector<Renderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (Renderer* r : renderers) {
        Color& c = ColorOf(*r);
        saved_.emplace_back(r, c);
        c = SteadyTintOf(c);
    }
}

void SteadyTint::Restore()
{
    for (auto& [renderer, own] : saved_)
        if (Renderer* r = renderer.Get()) ColorOf(*r) = own;
    saved_.clear();
}

}  // namespace nr
