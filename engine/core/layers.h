#pragma once
// The 32 named object layers. Physics filters on them; scene files name them.

#include <array>
#include <string>
#include <string_view>

namespace nr {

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
