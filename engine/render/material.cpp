/*
 * Stores a material's named properties, blends one material into another, and turns materials into
 * JSON and back. Floats and colours sit in plain lists searched by name; the setters add a name
 * only when it is missing, which lets a lookup stop at the first match. Blending and loading both
 * go through those setters. The schema, reader and writer share one set of keys and must change
 * together.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace nr {

namespace {

// Works on const and mutable lists alike, the pointer's constness following the list's. The
// pointer may dangle once the list grows, so finish with it before any push_back.
template <class List>
auto FindByName(List& list, std::string_view name) -> decltype(&list[0])
{
    for (auto& p : list)
        if (p.name == name) return &p;
    return nullptr;
}

Vec2 LerpVec(Vec2 a, Vec2 b, float t)
{
    return a + (b - a) * t;
}

}  // namespace

// Tells a property stored as 0 from a missing one, which GetFloat cannot.
bool Material::HasFloat(std::string_view name) const
{
    return FindByName(floats, name) != nullptr;
}

float Material::GetFloat(std::string_view name) const
{
    const FloatProperty* p = FindByName(floats, name);
    return p ? p->value : 0.0f;
}

void Material::SetFloat(std::string_view name, float value)
{
    if (FloatProperty* p = FindByName(floats, name)) {
        p->value = value;
        return;
    }
    floats.push_back({std::string(name), value});
}

bool Material::HasColor(std::string_view name) const
{
    return FindByName(colors, name) != nullptr;
}

Color Material::GetColor(std::string_view name) const
{
    const ColorProperty* p = FindByName(colors, name);
    return p ? p->value : Color::Clear();
}

void Material::SetColor(std::string_view name, const Color& value)
{
    if (ColorProperty* p = FindByName(colors, name)) {
        p->value = value;
        return;
    }
    colors.push_back({std::string(name), value});
}

// Walks b's properties, so those that only this material has keep their values even at t 1, and
// flowPhase is not touched. A float of 0.2 moving to 1.0 at t 0.25 becomes 0.4; had it been
// missing, it would start at 0 and become 0.25.
void Material::LerpTowards(const Material& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    color = Lerp(color, b.color, t);
    textureScale = LerpVec(textureScale, b.textureScale, t);
    textureOffset = LerpVec(textureOffset, b.textureOffset, t);
    for (const FloatProperty& p : b.floats)
        SetFloat(p.name, GetFloat(p.name) + (p.value - GetFloat(p.name)) * t);
    for (const ColorProperty& p : b.colors)
        SetColor(p.name, Lerp(GetColor(p.name), p.value, t));
    // These have no halfway value. Repeated calls with t 0.1 close in on b's numbers but never get
    // here, so it takes a call with t 1 to switch them.
    if (t >= 1) {
        shader = b.shader;
        texture = b.texture;
        additive = b.additive;
    }
}

// No key is required, and unknown ones are refused, as in Read. Inside floats and colors any name
// is allowed and only its value is constrained.
Json FieldSchema<Material>::Of()
{
    const Json colour = FieldSchema<Color>::Of();
    return {{"type", "object"},
            {"additionalProperties", false},
            {"properties",
             {{"shader", FieldSchema<ShaderKind>::Of()},
              {"color", colour},
              {"texture", FieldSchema<std::string>::Of()},
              {"textureScale", FieldSchema<Vec2>::Of()},
              {"textureOffset", FieldSchema<Vec2>::Of()},
              {"additive", FieldSchema<bool>::Of()},
              {"floats", {{"type", "object"}, {"additionalProperties", FieldSchema<float>::Of()}}},
              {"colors", {{"type", "object"}, {"additionalProperties", colour}}}}}};
}

// Changes only what the JSON names: absent keys keep the value v came with, and floats and colors
// are merged into the existing properties by name.
void FieldCodec<Material>::Read(const Json& j, Material& v, LoadContext& ctx)
{
    if (!j.is_object()) ctx.Fail("a material {\"shader\": ..., \"color\": ...}", j);
    for (const auto& [key, value] : j.items()) {
        LoadContext::Scope at(ctx, key);
        if (key == "shader") {
            FieldCodec<ShaderKind>::Read(value, v.shader, ctx);
        } else if (key == "color") {
            FieldCodec<Color>::Read(value, v.color, ctx);
        } else if (key == "texture") {
            FieldCodec<std::string>::Read(value, v.texture, ctx);
        } else if (key == "textureScale") {
            FieldCodec<Vec2>::Read(value, v.textureScale, ctx);
        } else if (key == "textureOffset") {
            FieldCodec<Vec2>::Read(value, v.textureOffset, ctx);
        } else if (key == "additive") {
            FieldCodec<bool>::Read(value, v.additive, ctx);
        } else if (key == "floats" || key == "colors") {
            if (!value.is_object()) ctx.Fail("an object of named properties", value);
            for (const auto& [name, pv] : value.items()) {
                LoadContext::Scope inner(ctx, name);
                if (key == "floats") {
                    float f = 0;
                    FieldCodec<float>::Read(pv, f, ctx);
                    v.SetFloat(name, f);
                } else {
                    Color c;
                    FieldCodec<Color>::Read(pv, c, ctx);
                    v.SetColor(name, c);
                }
            }
        } else {
            ctx.Fail(
                "one of shader, color, texture, textureScale, textureOffset, additive, floats, "
                "colors",
                Json(key));
        }
    }
}

Json FieldCodec<Material>::Write(const Material& v, const WriteContext& ctx)
{
    // Made as objects explicitly: a default Json is null, so a material without properties would
    // write a value that Read reports as an error.
    Json floats = Json::object(), colors = Json::object();
    for (const Material::FloatProperty& p : v.floats)
        floats[p.name] = FieldCodec<float>::Write(p.value, ctx);
    for (const Material::ColorProperty& p : v.colors)
        colors[p.name] = FieldCodec<Color>::Write(p.value, ctx);
    return {{"shader", FieldCodec<ShaderKind>::Write(v.shader, ctx)},
            {"color", FieldCodec<Color>::Write(v.color, ctx)},
            {"texture", v.texture},
            {"textureScale", FieldCodec<Vec2>::Write(v.textureScale, ctx)},
            {"textureOffset", FieldCodec<Vec2>::Write(v.textureOffset, ctx)},
            {"additive", v.additive},
            {"floats", floats},
            {"colors", colors}};
}

}  // namespace nr
