#pragma once
// Live objects back to the files they are read from: an object (components, fields, children)
// as the loader reads it, one described field of a live component set through the loader's own
// reading, and a template written under assets/templates/ by a checked path.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/io/fields.h"

namespace nr {

class Assets;
struct ComponentType;

// The object as a template file holds it: name, tag, layer, active flag, local transform,
// every registered component with all its described fields, and its children. References
// into the object are written from it ("./Child"), others by their scene path.
Json WriteObject(const GameObject& object);

// {"type": ..., "enabled": ..., fields...}; ctx says what references are relative to.
Json WriteComponent(const Component& component, const ComponentType& type, const WriteContext& ctx);

// The registry's description of the component's type, or null for a type no file can name.
const ComponentType* DescribedType(const Component& component);

// Sets one field of a live component from a value as a file would give it, through the same
// reading the loader does (references resolve from the component's object, then the scene).
// False, with the loader's message and nothing changed, when the value does not fit.
bool EditField(Component& component, std::string_view field, const Json& value, std::string& error);

// Writes object as assets/templates/<path>.json, so "template": "<path>" copies it. The path
// is names joined by '/' (letters, digits, '_', '-', '.'; none starting with '.'), must stay
// inside the templates folder after links are followed, and never replaces a link. The file
// is written aside and moved in place, and the loader's cached copy is dropped. False with
// the reason otherwise.
bool SaveTemplate(Assets& assets, std::string_view path, const Json& object, std::string& error);

// Writes text as the file (aside, then moved in place, never through a link), and drops the
// loader's parsed copy when it is one of its templates. False with the reason otherwise.
bool WriteFileText(Assets& assets, const std::string& file, const std::string& text,
                   std::string& error);

}  // namespace nr
