#pragma once
// A JSON Schema checker for the part of draft-07 the file schema uses: $ref (within the same
// document), type, enum, const, properties, additionalProperties, required, items, minItems,
// maxItems, minimum, maximum, pattern, anyOf, allOf and if/then. A keyword outside that part
// is reported as a problem, so the schema cannot grow past what is checked unnoticed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nr::testing {

// Every place where value breaks schema: "<JSON pointer>: <what>". Empty when it conforms.
std::vector<std::string> SchemaProblems(const nlohmann::json& schema, const nlohmann::json& value);

}  // namespace nr::testing
