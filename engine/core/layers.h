#pragma once
// The 32 named object layers. Physics filters on them; scene files name them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nr {

// A set of layers, one bit each; in files a list of layer names or a number.
struct LayerMask
{
    uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask All() { return {0xffffffffu}; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class LayerTable
{
public:
    static constexpr int kCount = 32;
    LayerTable();
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    std::string_view LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // Bit mask of the named layers; unknown names are skipped.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kCount> names_;
};

}  // namespace nr
