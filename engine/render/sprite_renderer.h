#pragma once
// Draws a vector sprite, tinted by Color (times the material colour), optionally mirrored.

#include <string>
#include <string_view>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace nr {

struct SpriteShape;

class SpriteRenderer : public Renderer
{
    NR_COMPONENT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() { material.shader = ShaderKind::Unlit; }

    std::string Sprite;  // name of assets/sprites/<Sprite>.json
    Color color = Color::White();
    bool FlipX = false;
    bool FlipY = false;

    static void Describe(Fields<SpriteRenderer>& f)
    {
        f.Custom(
            "Sprite",
            [](SpriteRenderer& r, const Json& j, LoadContext& ctx) {
                ReadSpriteName(j, r.Sprite, ctx);
            },
            [](const SpriteRenderer& r) { return Json(r.Sprite); });
        f.Schema(&FieldSchema<std::string>::Of);
        f.Add("Color", &SpriteRenderer::color);
        f.Add("FlipX", &SpriteRenderer::FlipX);
        f.Add("FlipY", &SpriteRenderer::FlipY);
    }

    // Copies the name into the one kept, so that an animation switching sprites allocates
    // nothing once the longest name has been held.
    void SetSprite(std::string_view name);
    const SpriteShape& Shape() const;
    Box LocalBounds() const override;

private:
    // Not owned. Mutable so that the const Shape() can fill it in, always together with
    // shapeName_.
    mutable const SpriteShape* shape_ = nullptr;
    mutable std::string shapeName_;
};

}  // namespace nr
