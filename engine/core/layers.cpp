/*
 * Maps layer numbers to names and back through a fixed table, where an unnamed layer is an empty
 * string.
 */
#include "engine/core/layers.h"

namespace nr {

LayerTable::LayerTable()
{
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int LayerTable::NameToLayer(std::string_view name) const
{
    // The lowest match wins. Unnamed slots are skipped, so looking up an empty name gives -1.
    for (int i = 0; i < kCount; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) const
{
    if (layer < 0 || layer >= kCount) return {};
    return names_[layer];
}

void LayerTable::SetName(int layer, std::string name)
{
    if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const
{
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // With the default names, Default and UI give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace nr
