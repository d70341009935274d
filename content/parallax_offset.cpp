/*
 * Start picks one target, the renderer before the raw image; Update then advances a single running
 * offset and writes it to that target's material.
 */
#include "content/parallax_offset.h"

#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/raw_image.h"

namespace nr {

void ParallaxOffset::Start()
{
    _renderer = GetComponent<Renderer>();
    if (!_renderer) _rawImage = GetComponent<RawImage>();
}

void ParallaxOffset::Update()
{
    Renderer* renderer = _renderer.Get();
    RawImage* rawImage = _rawImage.Get();
    if (!renderer && !rawImage) return;
    // Speed 30 at level speed 10 gives one repeat a second; without a level, a tenth.
    float step = Speed / 300.0f * Time().deltaTime;
    if (const LevelManager* level = LevelManager::TryInstance()) step *= level->Speed;
    // Only the upper end wraps: a negative speed runs the offset down without bound.
    _position += step;
    // Subtracting keeps the overshoot: 1.02 becomes 0.02, not 0.
    if (_position > 1) _position -= 1;
    _newOffset = {_position, yOffset};
    (renderer ? renderer->GetMaterial() : rawImage->GetMaterial()).textureOffset = _newOffset;
}

}  // namespace nr
