#pragma once
// `ninerun schema`: writes the JSON Schema of scene and template files (to a file, or to the
// standard output), and with --reference the component reference of the docs, both from the
// component types this build registers and the layers of the assets' settings.

#include <string>

namespace nr {

struct SchemaDef
{
    std::string out;        // empty: the standard output
    std::string reference;  // empty: none written
    std::string assetsDir;
};

// 0 when everything asked for was written; 2, with the reason printed, otherwise.
int RunSchemaCommand(const SchemaDef& def);

}  // namespace nr
