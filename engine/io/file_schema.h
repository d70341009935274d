#pragma once
// The JSON Schema of scene and template files and the component reference of the docs, both
// made from the registry's field lists (names, kinds, defaults, allowed values and ranges), so
// neither can drift from what the loader reads. `ninerun schema` writes them; the shipped
// files name the schema ("$schema"), so an editor checks and completes them.

#include <nlohmann/json.hpp>
#include <string>

namespace nr {

class ComponentRegistry;
class LayerTable;

// The schema's file in the assets folder, and how a file at this depth below the assets
// folder names it ("../scene.schema.json" from scenes/, "../../scene.schema.json" from
// templates/GUI/).
inline constexpr const char* kSceneSchemaFile = "scene.schema.json";
std::string SchemaPathFrom(int foldersBelowAssets);

// Draft-07 JSON Schema: a scene {"objects": [...]} or a template (one object).
nlohmann::json SceneFileSchema(const ComponentRegistry& registry, const LayerTable& layers);

// Markdown: the shared kinds of values, then every component type with its fields.
std::string ComponentReference(const ComponentRegistry& registry, const LayerTable& layers);

}  // namespace nr
