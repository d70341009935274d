// The schema of scene and template files and the component reference: both follow the code,
// every shipped file names the schema and conforms to it, and the schema refuses what the
// loader refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime.h"
#include "engine/io/file_schema.h"
#include "engine/io/registry.h"
#include "tests/support/schema_check.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Builds a JSON schema and a Markdown reference from a component registry and the engine's layers,
// then holds them against the checked-in files and against JSON written to pass or to break. The
// fixture's world has to exist before Schema() is called, because the layers come from its engine.
// Two tests read the shipped schema from disk, while the others build theirs afresh. The last test
// uses a private registry with one small component, so its expected output does not shift when the
// game's components change. A file that cannot be opened reads as empty text, which Json::parse
// then rejects by throwing.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts each problem on a line of its own and stops after twelve, so a badly broken file does not
// flood the test output.
std::string Problems(const std::vector<std::string>& problems)
{
    std::string out;
    for (size_t i = 0; i < problems.size() && i < 12; ++i)
        out += "\n  " + problems[i];
    return out;
}

class SceneSchema : public ::testing::Test
{
protected:
    const fs::path assets = DefaultAssetsDir();
    testing::TestWorld world;  // the game's component types and the settings' layers
    Json Schema()
    {
        return SceneFileSchema(ComponentRegistry::Global(), world.GetEngine().Layers());
    }
};

TEST_F(SceneSchema, TheShippedSchemaAndReferenceAreThoseOfThisBuild)
{
    const char* remake =
        "out of date: run build/ninerun schema --out assets/scene.schema.json --reference "
        "docs/components.md";
    // Both sides are compared as parsed JSON, so indentation and key order in the shipped file do
    // not matter. The reference below is compared as text, where one changed space is enough to
    // fail.
    EXPECT_EQ(Json::parse(ReadText(assets / kSceneSchemaFile)), Schema()) << remake;
    EXPECT_EQ(ReadText(assets.parent_path() / "docs/components.md"),
              ComponentReference(ComponentRegistry::Global(), world.GetEngine().Layers()))
        << remake;
}

TEST_F(SceneSchema, EveryShippedSceneAndTemplateNamesItAndConforms)
{
    const Json schema = Json::parse(ReadText(assets / kSceneSchemaFile));
    int files = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
            // Files with another extension may lie in these folders; they are neither parsed nor
            // counted.
            if (entry.path().extension() != ".json") continue;
            const fs::path rel = fs::relative(entry.path(), assets);
            SCOPED_TRACE(rel.string());
            const Json file = Json::parse(ReadText(entry.path()));
            // Counts the folders between the assets folder and the file: scenes/Meadow.json has
            // two path parts, which gives 1, and templates/GUI/HUD.json has three, which gives 2.
            // The file's "$schema" entry must climb that many levels.
            const int depth = static_cast<int>(std::distance(rel.begin(), rel.end())) - 1;
            EXPECT_EQ(file.value("$schema", ""), SchemaPathFrom(depth));
            const auto problems = testing::SchemaProblems(schema, file);
            EXPECT_TRUE(problems.empty()) << Problems(problems);
            ++files;
        }
    // Without a floor on the count, a walk that found no files would pass with nothing checked.
    EXPECT_GT(files, 100);
}

// Each breaks a file the way a designer might; the schema says so, as the loader would.
TEST_F(SceneSchema, RefusesWhatTheLoaderRefuses)
{
    // Generated here instead of read from the assets, so these cases judge the current code even
    // while the shipped schema is out of date.
    const Json schema = Schema();
    struct Case
    {
        const char* json;
        const char* problem;  // "" when it conforms
    };
    // Two root shapes occur here: a scene with an "objects" list, and a template that is a single
    // object. The expected texts start with the JSON path of the bad value, so a complaint about
    // the wrong place does not count.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "LevelManager", "InitialSpeed": 8,
            "DeathBounds": {"center": [0, 0, 0], "extents": [20, 10, 5]}}]}]})",
         ""},
        {R"({"name": "T", "template": "GUI/HUD", "layer": "UI", "overrides": {"Canvas": {"active": false}}})",
         ""},
        {R"({"objects": [{"components": [{"type": "LevelManager", "InitialSped": 8}]}]})",
         "/objects/0/components/0/InitialSped: nothing is allowed"},
        {R"({"objects": [{"components": [{"type": "LevelManager", "InitialSpeed": "8"}]}]})",
         "/objects/0/components/0/InitialSpeed: expected \"number\""},
        {R"({"objects": [{"components": [{"type": "LevelManger"}]}]})",
         "/objects/0/components/0/type: \"LevelManger\" is none of"},
        {R"({"objects": [{"components": [{"type": "LevelManager", "ControlScheme": "Tilt"}]}]})",
         "/objects/0/components/0/ControlScheme: \"Tilt\" is none of"},
        {R"({"objects": [{"components": [{"type": "LevelManager", "StartCountdown": 1.5}]}]})",
         "/objects/0/components/0/StartCountdown: expected \"integer\""},
        {R"({"objects": [{"components": [{"type": "SpriteRenderer", "Color": "#12345"}]}]})",
         "/objects/0/components/0/Color: matches none"},
        {R"({"objects": [{"components": [{"type": "MultipleObjectPool", "Pool": [{"PoolSize": 3}]}]}]})",
         "/objects/0/components/0/Pool/0: lacks \"Template\""},
        {R"({"objects": [{"layer": "Lava"}]})", "/objects/0/layer: matches none"},
        {R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae: nothing is allowed"},
        {R"({"objects": [{"transform": {"position": [1]}}]})",
         "/objects/0/transform/position: fewer than 2"},
        {R"({"objects": [{"template": "../secrets"}]})",
         "/objects/0/template: \"../secrets\" does not match"},
        {R"({"things": []})", "/things: nothing is allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::vector<std::string> problems =
            testing::SchemaProblems(schema, Json::parse(c.json));
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty()) << Problems(problems);
            continue;
        }
        // One matching message is enough. The checker may report more than one problem for the
        // same mistake, and the others are only printed on failure.
        bool said = false;
        for (const std::string& p : problems)
            said = said || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(said) << "lacks: " << c.problem << Problems(problems);
    }
}

// A component of this test alone, in a registry of its own.
class Kite : public Behaviour
{
    NR_COMPONENT(Kite, Behaviour)
public:
    float Tension = 0.5f;
    int Knots = 3;
    // Tension is given a range and Knots none, so both forms of a field reach the schema and the
    // reference.
    static void Describe(Fields<Kite>& f)
    {
        f.Add("Tension", &Kite::Tension, {0, 1});
        f.Add("Knots", &Kite::Knots);
    }
};

TEST_F(SceneSchema, TypesDefaultsAndRangesComeFromTheFieldLists)
{
    // Separate from the global registry, so Kite never gets into the schema that the other tests
    // compare with the shipped file.
    ComponentRegistry registry;
    registry.Add<Kite>();
    const Json schema = SceneFileSchema(registry, world.GetEngine().Layers());
    const Json& kite = schema["definitions"]["types"]["Kite"]["properties"];
    // The whole object must match, so an extra or missing key fails too. 0.5 is exact in a float,
    // so the default compares equal without rounding.
    EXPECT_EQ(kite["Tension"], Json::parse(R"({"type": "number", "minimum": 0.0, "maximum": 1.0,
                                               "default": 0.5})"));
    EXPECT_EQ(kite["Knots"]["type"], "integer");
    EXPECT_EQ(kite["Knots"]["default"], 3);
    // 1.5 lies above the maximum of 1 taken from the field's range, so at least one problem must
    // come back.
    EXPECT_FALSE(testing::SchemaProblems(
                     schema, Json::parse(R"({"components": [{"type": "Kite", "Tension": 1.5}]})"))
                     .empty());

    const std::string reference = ComponentReference(registry, world.GetEngine().Layers());
    // The heading, the table head and both rows are sought as one unbroken piece of text, which
    // also fixes the row order to that of Describe.
    EXPECT_NE(reference.find("## Kite\n\n| Field | Kind | When left out |\n|---|---|---|\n"
                             "| `Tension` | number, 0.0 to 1.0 | `0.5` |\n"
                             "| `Knots` | whole number | `3` |\n"),
              std::string::npos)
        << reference;
}

}  // namespace
}  // namespace nr
