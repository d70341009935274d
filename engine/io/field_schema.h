#pragma once
// What a scene file may hold for each kind of field, as JSON Schema: the schema of the files
// (`ninerun schema`) and their reference are made from these and the components' own field
// lists, so they follow the code. A kind without one here accepts anything in the schema; a
// codec defined elsewhere gives its kind one beside it.
//
//   template <> struct FieldSchema<ColorBlock> { static nlohmann::json Of(); };
//
// Shared shapes are named "#/definitions/<name>" (reference, colour, box, layerName ...), which
// the file schema defines once.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/bounds.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/io/template_ref.h"

namespace nr {

template <class V>
struct FieldSchema;

// {"$ref": "#/definitions/<name>"}
inline nlohmann::json SchemaRef(const char* name)
{
    return {{"$ref", std::string("#/definitions/") + name}};
}

// A list of count numbers, or from fewest to count.
inline nlohmann::json NumberList(int fewest, int count)
{
    return {{"type", "array"},
            {"items", {{"type", "number"}}},
            {"minItems", fewest},
            {"maxItems", count}};
}

template <>
struct FieldSchema<bool>
{
    static nlohmann::json Of() { return {{"type", "boolean"}}; }
};
template <>
struct FieldSchema<int>
{
    static nlohmann::json Of()
    {
        return {{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}};
    }
};
template <>
struct FieldSchema<uint32_t>
{
    static nlohmann::json Of()
    {
        return {{"type", "integer"}, {"minimum", 0}, {"maximum", UINT32_MAX}};
    }
};
template <>
struct FieldSchema<float>
{
    static nlohmann::json Of() { return {{"type", "number"}}; }
};
template <>
struct FieldSchema<double>
{
    static nlohmann::json Of() { return {{"type", "number"}}; }
};
template <>
struct FieldSchema<std::string>
{
    static nlohmann::json Of() { return {{"type", "string"}}; }
};
template <>
struct FieldSchema<Vec2>
{
    static nlohmann::json Of() { return NumberList(2, 2); }
};
template <>
struct FieldSchema<Vec3>
{
    static nlohmann::json Of() { return NumberList(2, 3); }  // [x, y] leaves z at 0
};
template <>
struct FieldSchema<Vec4>
{
    static nlohmann::json Of() { return NumberList(4, 4); }
};
template <>
struct FieldSchema<Quat>
{
    static nlohmann::json Of() { return NumberList(3, 3); }  // Euler angles in degrees
};
template <>
struct FieldSchema<Color>
{
    static nlohmann::json Of() { return SchemaRef("colour"); }
};
template <>
struct FieldSchema<Box>
{
    static nlohmann::json Of() { return SchemaRef("box"); }
};
template <>
struct FieldSchema<LayerMask>
{
    static nlohmann::json Of() { return SchemaRef("layerMask"); }
};
template <>
struct FieldSchema<TemplateRef>
{
    // A field may name none.
    static nlohmann::json Of()
    {
        return {{"anyOf", {SchemaRef("templatePath"), {{"type", "null"}}}}};
    }
};

}  // namespace nr
