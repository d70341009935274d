#pragma once
// Materials: how a renderer's surface looks. Every renderer owns its own copy, so code that
// changes a colour or a texture offset changes that one object only.
//
// In scene files a material is an object:
//   {"shader": "Lit", "color": "#3080ff", "texture": "waves", "textureScale": [4, 1],
//    "textureOffset": [0, 0], "floats": {"_FlowSpeedY": 0.2}, "colors": {"_WaveColor": "#ffffff"},
//    "additive": false}
// Shaders: "Unlit" (flat colour), "Lit" (directional light and fog), "Water" (a texture that
// flows by "_FlowSpeedX"/"_FlowSpeedY", tinted by "_WaveColor"), "Gradient" (vertical blend
// from "_BottomColor" to "_TopColor", e.g. skies). "_EmissionColor" adds light of its own.
// Textures are generated, by name: "white", "checker", "stripes", "noise", "waves", "clouds",
// "dots", "particle".

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

enum class ShaderKind : uint8_t
{
    Unlit,
    Lit,
    Water,
    Gradient
};

struct Material
{
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::White();
    std::string texture;  // a generated texture name; empty: plain colour
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};  // the main texture offset, in texture repeats
    bool additive = false;     // glowing particles and flames

    struct FloatProperty
    {
        std::string name;
        float value = 0;
    };
    struct ColorProperty
    {
        std::string name;
        Color value;
    };
    std::vector<FloatProperty> floats;
    std::vector<ColorProperty> colors;

    // Flow of the "Water" shader integrated over time, so a changing speed never jumps.
    Vec2 flowPhase{0, 0};

    // ---- Named properties ("_FlowSpeedY", "_EmissionColor"); a missing one reads as 0 / clear
    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool HasColor(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);

    // Blends every property towards b by t (0: this, 1: b; beyond the ends it stops at them);
    // texture and shader switch to b's once t reaches 1. Properties that only b has are blended
    // from their zero value. Repeated each frame it turns one look into another (a day sky
    // into dusk).
    void LerpTowards(const Material& b, float t);

    bool IsTransparent() const { return additive || color.a < 0.999f; }
};

template <>
struct EnumTraits<ShaderKind>
{
    static constexpr EnumEntry entries[] = {
        {"Unlit", 0}, {"Lit", 1}, {"Water", 2}, {"Gradient", 3}};
};

template <>
struct FieldCodec<Material>
{
    static void Read(const Json& j, Material& v, LoadContext& ctx);
    static Json Write(const Material& v, const WriteContext& ctx);
};
template <>
struct FieldSchema<Material>
{
    static Json Of();
};

}  // namespace nr
