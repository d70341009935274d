#pragma once
// The collision matrix of settings.json, shared by the 2D and 3D layers (header only):
//   "physics": {"ignoreLayerCollisions": [["Pickables", "Ground"], ...]}
// Each layer starts colliding with every layer; a listed pair stops in both directions.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace nr {

using LayerCollisionMasks = std::array<uint32_t, LayerTable::kCount>;

inline LayerCollisionMasks ReadIgnoredLayerPairs(const nlohmann::json& section,
                                                 const LayerTable& layers)
{
    LayerCollisionMasks masks;
    masks.fill(0xffffffffu);
    auto it = section.find("ignoreLayerCollisions");
    if (it == section.end() || !it->is_array()) return masks;
    for (const nlohmann::json& pair : *it) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            log::Error(
                "settings.json: /physics/ignoreLayerCollisions: expected pairs of layer names");
            continue;
        }
        const int a = layers.NameToLayer(pair[0].get<std::string>());
        const int b = layers.NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            log::Error("settings.json: /physics/ignoreLayerCollisions: unknown layer in {}",
                       pair.dump());
            continue;
        }
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    }
    return masks;
}

}  // namespace nr
