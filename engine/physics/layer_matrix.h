#pragma once
// The collision matrix of settings.json, shared by the 2D and 3D layers (header only):
//   "physics": {"ignoreLayerCollisions": [["Pickables", "Ground"], ...]}
// Each layer starts colliding with every layer; a listed pair stops in both directions.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/layers.h"
#include "engine/io/settings_reader.h"

namespace nr {

// Gravity in settings beyond this is a typo, not a level (m/s², either sign).
inline constexpr double kMaxSettingsGravity = 1000;

using LayerCollisionMasks = std::array<uint32_t, LayerTable::kCount>;

inline LayerCollisionMasks ReadIgnoredLayerPairs(const SettingsReader& physics,
                                                 const LayerTable& layers)
{
    LayerCollisionMasks masks;
    masks.fill(0xffffffffu);
    const nlohmann::json* list = physics.Find("ignoreLayerCollisions");
    if (!list) return masks;
    if (!list->is_array())
        physics.Fail("ignoreLayerCollisions", "a list of layer-name pairs", *list);
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& pair = (*list)[i];
        const std::string at = "ignoreLayerCollisions/" + std::to_string(i);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            physics.Fail(at, "a pair of layer names", pair);
        const int a = layers.NameToLayer(pair[0].get<std::string>());
        const int b = layers.NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) physics.Fail(at, "layers named in /layers", pair);
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    }
    return masks;
}

inline bool LayersCollide(const LayerCollisionMasks& masks, int a, int b)
{
    return ((masks[a] >> b) & 1u) && ((masks[b] >> a) & 1u);
}

inline bool IsLayer(int layer)
{
    return layer >= 0 && layer < LayerTable::kCount;
}

// Stops (or starts again) the pair colliding in both directions; false, changing nothing, for
// a layer out of range.
inline bool SetLayersIgnored(LayerCollisionMasks& masks, int a, int b, bool ignore)
{
    if (!IsLayer(a) || !IsLayer(b)) return false;
    if (ignore) {
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    } else {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
    return true;
}

}  // namespace nr
