/*
 * Turns the registered component types' field lists into two documents: a JSON Schema for scene
 * and template files, and a Markdown reference for people. SharedDefinitions builds the named
 * definitions and both documents start from it. SceneFileSchema wraps them as they are, while
 * ComponentReference reads kinds, ranges and defaults back out of them through KindText and
 * RangeText, so the two describe the same fields. Default values come from making one component of
 * each type, so producing either document runs the components' creation code.
 */
#include "engine/io/file_schema.h"

#include <fmt/format.h>

#include "engine/core/layers.h"
#include "engine/io/json_text.h"
#include "engine/io/registry.h"

namespace nr {

namespace {

// AnyComponent needs at least this draft, the first with if and then.
constexpr const char* kDraft = "http://json-schema.org/draft-07/schema#";

// Component types sit one level down, under "types", so a type that happened to be called "box" or
// "scene" could not collide with the shared definition of that name.
Json TypeRef(const std::string& type)
{
    return {{"$ref", "#/definitions/types/" + type}};
}

Json ListOf(Json items)
{
    return {{"type", "array"}, {"items", std::move(items)}};
}

// Any key left out of properties is reported as an error, which is how an editor catches a
// misspelt field. A new key that files may hold must therefore be added to the list given here.
Json Closed(Json properties)
{
    return {
        {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
}

// The fields' values of a component as made, before a file sets any.
Json Defaults(const ComponentType& type)
{
    Json out = Json::object();
    // A type that cannot be created gets an empty object, and its fields then simply have no
    // default in the schema.
    if (!type.create) return out;
    // A throwaway component, gone on return. create is given no game object, so the write
    // functions must cope with a component that stands alone.
    const std::unique_ptr<Component> made = type.create();
    const WriteContext ctx;
    for (const FieldInfo& f : type.fields)
        if (f.write) out[f.name] = f.write(*made, ctx);
    return out;
}

Json FieldSchemaOf(const FieldInfo& field, const Json& defaults)
{
    // A field without a schema starts from an empty object, which accepts any value; KindText
    // later shows it as "see the code".
    Json s = field.schema ? field.schema() : Json::object();
    if (field.range) {
        s["minimum"] = field.range->minimum;
        s["maximum"] = field.range->maximum;
    }
    if (!field.write) s["deprecated"] = true;  // an older spelling, read only
    // Fields that are only read have no entry in defaults, so they get none here.
    if (auto it = defaults.find(field.name); it != defaults.end()) s["default"] = *it;
    return s;
}

Json ComponentSchema(const ComponentType& type)
{
    const Json defaults = Defaults(type);
    Json properties = {{"type", {{"const", type.name}}},
                       {"enabled", {{"type", "boolean"}, {"default", true}}},
                       {"replaces",
                        {{"type", "string"},
                         {"description",
                          "in a template copy: the template's "
                          "component of this type is built as this one"}}}};
    // Assigned after the three common keys, so a field with one of their names would replace that
    // entry.
    for (const FieldInfo& f : type.fields)
        properties[f.name] = FieldSchemaOf(f, defaults);
    Json s = Closed(std::move(properties));
    s["required"] = {"type"};
    return s;
}

// One "if the type is X then X's fields" per type: an editor then checks and completes the
// fields of the type a component names.
Json AnyComponent(const ComponentRegistry& registry)
{
    Json names = Json::array();
    Json cases = Json::array();
    for (const auto& [name, type] : registry.Types()) {
        names.push_back(name);
        // "required" inside the "if" matters: "properties" alone also holds when the key is
        // absent, and a component with no type would then be checked against the fields of every
        // type at once.
        cases.push_back(
            {{"if", {{"properties", {{"type", {{"const", name}}}}}, {"required", {"type"}}}},
             {"then", TypeRef(name)}});
    }
    // The enum of names is what rejects an unknown type. Without it such a component would match
    // none of the cases, and allOf would let it through.
    return {{"type", "object"},
            {"required", {"type"}},
            {"properties", {{"type", {{"enum", std::move(names)}}}}},
            {"allOf", std::move(cases)}};
}

Json LayerNames(const LayerTable& layers)
{
    Json names = Json::array();
    for (int layer = 0; layer < LayerTable::kCount; ++layer)
        if (const std::string_view name = layers.LayerToName(layer); !name.empty())
            names.push_back(std::string(name));
    // An empty enum would accept nothing, so with no named layers any string is allowed.
    if (names.empty()) return {{"type", "string"}};
    return {{"enum", std::move(names)}};
}

// The keys of the result are the names passed to SchemaRef in this file, such as "object" and
// "layerName"; renaming one means changing those calls too.
Json SharedDefinitions(const ComponentRegistry& registry, const LayerTable& layers)
{
    const Json vec3 = FieldSchema<Vec3>::Of();
    Json types = Json::object();
    for (const auto& [name, type] : registry.Types())
        types[name] = ComponentSchema(type);
    // "$schema" is listed because the object is closed: without it, a file that names its schema
    // for an editor would be reported as wrong.
    Json scene =
        Closed({{"$schema", {{"type", "string"}}}, {"objects", ListOf(SchemaRef("object"))}});
    // Children and overrides point back to "object" by reference, which allows nesting to any
    // depth; building the schema in place would never end.
    Json object = Closed({
        {"$schema", {{"type", "string"}}},
        {"name", {{"type", "string"}}},
        {"tag", {{"type", "string"}}},
        {"layer",
         {{"anyOf",
           {{{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}, SchemaRef("layerName")}}}},
        {"active", {{"type", "boolean"}, {"default", true}}},
        {"surviveLoads", {{"type", "boolean"}, {"default", false}}},
        {"transform", SchemaRef("transform")},
        {"components", ListOf(SchemaRef("component"))},
        {"children", ListOf(SchemaRef("object"))},
        {"overrides", {{"type", "object"}, {"additionalProperties", SchemaRef("object")}}},
        {"template", SchemaRef("templatePath")},
    });
    return {
        {"scene", std::move(scene)},
        {"object", std::move(object)},
        {"transform",
         Closed({{"position", vec3}, {"rotation", FieldSchema<Quat>::Of()}, {"scale", vec3}})},
        {"component", AnyComponent(registry)},
        {"types", std::move(types)},
        {"reference",
         {{"anyOf",
           {{{"type", "null"}},
            {{"type", "string"}},
            [] {
                // Closed leaves each key optional, so "ref" is made required afterwards, while
                // "component" stays optional.
                Json r =
                    Closed({{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}});
                r["required"] = {"ref"};
                return r;
            }()}}}},
        {"colour",
         {{"anyOf",
           {{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
            NumberList(3, 4)}}}},
        {"box", Closed({{"center", vec3}, {"extents", vec3}})},
        {"layerName", LayerNames(layers)},
        {"layerMask", {{"anyOf", {FieldSchema<uint32_t>::Of(), ListOf(SchemaRef("layerName"))}}}},
        {"templatePath",
         {{"type", "string"},
          {"pattern", "^[A-Za-z0-9_-][A-Za-z0-9_.-]*(/[A-Za-z0-9_-][A-Za-z0-9_.-]*)*$"}}},
    };
}

// ---- The reference

// A field's kind in words, read back from its schema.
std::string KindText(const Json& s)
{
    if (s.contains("$ref")) {
        // Keeps what follows the last slash, so a reference ending in "/colour" becomes
        // "*colour*", the name used in the table of kinds. With no slash, rfind gives npos, adding
        // 1 wraps to 0 and the whole text is kept.
        const std::string ref = s["$ref"].get<std::string>();
        return "*" + ref.substr(ref.rfind('/') + 1) + "*";
    }
    if (s.contains("enum")) {
        std::string names;
        // An enum's schema lists the names and then their numbers; the numbers are skipped.
        // ["SingleButton", "LeftRight", 0, 1] gives "one of SingleButton, LeftRight".
        for (const Json& v : s["enum"])
            if (v.is_string()) names += (names.empty() ? "" : ", ") + v.get<std::string>();
        return "one of " + names;
    }
    if (s.contains("anyOf")) {
        std::string out;
        for (const Json& option : s["anyOf"])
            out += (out.empty() ? "" : " or ") + KindText(option);
        return out;
    }
    // The empty default keeps the get below from failing on a schema without a type, and leads to
    // the last return.
    const Json kind = s.value("type", Json(""));
    if (kind.is_array()) {
        std::string out;
        // Each name is wrapped in a small schema of its own to go through this function again:
        // ["integer", "string"] gives "whole number or text".
        for (const Json& one : kind)
            out += (out.empty() ? "" : " or ") + KindText({{"type", one}});
        return out;
    }
    const std::string type = kind.get<std::string>();
    if (type == "null") return "null";
    if (type == "array") {
        if (s.contains("minItems") &&
            s.value("items", Json::object()).value("type", "") == "number") {
            // A number list with minItems must also have maxItems, as a const lookup of an absent
            // key is not allowed. 3 and 3 give "3 numbers", 3 and 4 give "3 to 4 numbers".
            const int fewest = s["minItems"], most = s["maxItems"];
            return fewest == most ? fmt::format("{} numbers", most)
                                  : fmt::format("{} to {} numbers", fewest, most);
        }
        return s.contains("items") ? "list of " + KindText(s["items"]) : "list";
    }
    if (type == "object" && s.contains("properties")) {
        std::string keys;
        for (const auto& [key, value] : s["properties"].items())
            keys += (keys.empty() ? "" : ", ") + key;
        return "{" + keys + "}";
    }
    if (type == "object") return "object";
    if (type == "integer") return "whole number";
    if (type == "boolean") return "true or false";
    if (type == "string") return "text";
    if (type == "number") return "number";
    return "see the code";
}

// A bare bar would end the table cell and a line break would end the row, so "a|b" becomes "a\|b"
// and a break becomes a space.
std::string Cell(std::string text)
{
    std::string out;
    for (const char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string RangeText(const Json& s)
{
    const bool low = s.contains("minimum"), high = s.contains("maximum");
    if (!low && !high) return "";
    // The whole numbers' own limits say nothing a designer needs.
    if (s.value("type", Json("")) == "integer" && low && high &&
        (s["maximum"] == INT32_MAX || s["maximum"] == UINT32_MAX))
        return "";
    // A FieldRange holds doubles and dump keeps the decimal point, so a range of 0 to 1 reads "0.0
    // to 1.0". It sets both ends, so a single bound can only come from the field's own schema.
    if (low && high) return fmt::format("{} to {}", s["minimum"].dump(), s["maximum"].dump());
    return low ? "from " + s["minimum"].dump() : "up to " + s["maximum"].dump();
}

}  // namespace

// For 2 this gives "../../" and then the file name; 0 or less gives the name alone.
std::string SchemaPathFrom(int foldersBelowAssets)
{
    std::string out;
    for (int i = 0; i < foldersBelowAssets; ++i)
        out += "../";
    return out + kSceneSchemaFile;
}

Json SceneFileSchema(const ComponentRegistry& registry, const LayerTable& layers)
{
    return {{"$schema", kDraft},
            {"title", "Nine Runs scene or template file"},
            {"description",
             "A scene {\"objects\": [...]} or a template (one object). Made by `ninerun schema` "
             "from the components' field lists."},
            {"anyOf", {SchemaRef("scene"), SchemaRef("object")}},
            {"definitions", SharedDefinitions(registry, layers)}};
}

std::string ComponentReference(const ComponentRegistry& registry, const LayerTable& layers)
{
    // Const, so the lookups below cannot add keys. They rely on ComponentSchema having made a
    // property for each field of each registered type.
    const Json definitions = SharedDefinitions(registry, layers);
    std::string out =
        "# Component reference\n\n"
        "Every component type a scene or template file can name, with its fields under the "
        "names the files use, their kinds and their values when a file leaves them out. Made "
        "from the components' own field lists by `ninerun schema --reference "
        "docs/components.md`; a test fails when it is out of date. Every component also takes "
        "`enabled` (true or false) and, in the copy of a template, `replaces`.\n\n"
        "## Kinds of values\n\n"
        "| Kind | What a file writes |\n|---|---|\n"
        "| *reference* | `{\"ref\": \"Path/To/Object\"}`, with `\"component\": \"Type\"` for one "
        "of "
        "its components; `\".\"` and `\"./Child\"` start at a template's own root; `null` for none "
        "|\n"
        "| *colour* | `\"#rrggbb\"`, `\"#rrggbbaa\"` or `[r, g, b]` / `[r, g, b, a]` from 0 to 1 "
        "|\n"
        "| *box* | `{\"center\": [x, y, z], \"extents\": [x, y, z]}` |\n"
        "| *layerName* | " +
        Cell(KindText(definitions["layerName"])) +
        " (the layers of settings.json) |\n"
        "| *layerMask* | a list of layer names, or the mask as a number |\n"
        "| *templatePath* | a path under `templates/` without `.json`, e.g. `\"GUI/HUD\"` |\n"
        "| 3 numbers (a rotation) | Euler angles in degrees |\n";
    for (const auto& [name, type] : registry.Types()) {
        out += fmt::format("\n## {}\n\n", name);
        const Json& properties = definitions["types"][name]["properties"];
        size_t shown = 0;
        // Rows are gathered first, because the table heading is written only if the type turns out
        // to have fields.
        std::string rows;
        for (const FieldInfo& f : type.fields) {
            const Json& s = properties[f.name];
            const std::string range = RangeText(s);
            const std::string kind =
                fmt::format("{}{}{}", KindText(s), range.empty() ? "" : ", ", range);
            // An older spelling has no default, so its last cell stays empty and the backticks are
            // left out with it.
            const std::string value = s.contains("default") ? JsonSnippet(s["default"], 60) : "";
            rows += fmt::format("| `{}` | {}{} | {}{}{} |\n", f.name, Cell(kind),
                                f.write ? "" : " (older spelling, read only)",
                                value.empty() ? "" : "`", Cell(value), value.empty() ? "" : "`");
            ++shown;
        }
        if (shown == 0)
            out += "No fields of its own.\n";
        else
            out += "| Field | Kind | When left out |\n|---|---|---|\n" + rows;
    }
    return out;
}

}  // namespace nr
