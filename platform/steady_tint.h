#pragma once
// A steady tint in place of a blink or a flicker, for players who asked for reduced flashing:
// every renderer under an object takes a pale tint until Restore gives back its own colours.
//
//   if (AccessibilityOptions::Current().reducedFlashing) { tint.Apply(player); ... tint.Restore();
//   }

#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace nr {

class GameObject;
class Renderer;

// The colour a renderer of colour own shows while tinted: lighter and cooler, same opacity.
Color SteadyTintOf(const Color& own);

class SteadyTint
{
public:
    // Tints the renderers under root (itself included); a second Apply first restores.
    void Apply(GameObject& root);
    // Every tinted renderer still alive gets its own colour back.
    void Restore();

private:
    std::vector<std::pair<Ref<Renderer>, Color>> saved_;
};

}  // namespace nr
