/*
 * Starts a headless runtime just to have the registered component types and the layer table at
 * hand, generates the schema and the optional reference from them, and writes each out.
 */
#include "app/schema_command.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/bench_command.h"
#include "app/runtime.h"
#include "engine/io/file_schema.h"
#include "engine/io/registry.h"

namespace nr {

namespace {

// Closing flushes the buffered text, so the stream is tested only afterwards; a failed open ends
// in the same message.
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    std::fprintf(stderr, "ninerun schema: could not write %s\n", path.c_str());
    return false;
}

}  // namespace

int RunSchemaCommand(const SchemaDef& def)
{
    // The layers' names come from the settings, and writing the fields' defaults wants an engine.
    const ThrowAwayPrefs prefs("");
    RuntimeDef rdef;
    rdef.headless = true;
    rdef.prefsPath = prefs.Path();
    rdef.assetsDir = def.assetsDir;
    // Declared after prefs, so the engine is gone before its preferences file is removed.
    const std::unique_ptr<Runtime> runtime = MakeRuntime(rdef, "ninerun schema");
    if (!runtime) return 2;
    const ComponentRegistry& registry = ComponentRegistry::Global();
    const LayerTable& layers = runtime->GetEngine().Layers();

    const std::string schema = SceneFileSchema(registry, layers).dump(2) + "\n";
    if (def.out.empty())
        std::fputs(schema.c_str(), stdout);
    else if (!WriteText(def.out, schema))
        return 2;
    // By now the schema is already out, so a failure here returns 2 but leaves it written.
    if (!def.reference.empty() && !WriteText(def.reference, ComponentReference(registry, layers)))
        return 2;
    return 0;
}

}  // namespace nr
