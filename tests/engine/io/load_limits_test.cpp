// Damaged and hostile scene files: deep nesting, numbers out of range, templates that multiply.
// Each must end in a load error that names the file, never in a crash or an endless build.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/json_text.h"
#include "engine/io/load_context.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

std::string Repeat(std::string_view part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

void ExpectMentions(const std::string& error, std::initializer_list<const char*> mentions)
{
    EXPECT_NE(error, "");
    for (const char* m : mentions)
        EXPECT_NE(error.find(m), std::string::npos) << error << "\n  lacks: " << m;
}

TEST(LoadLimits, DeepNestingAndHugeNumbersAreMalformedJson)
{
    testing::TestWorld world;
    // Nested far past what the stack holds when the value is walked (copied, printed, freed).
    const std::string deepList = R"({"objects": [{"name": )" + Repeat("[", 200000) + "]}]}";
    ExpectMentions(world.TryLoadJson(deepList), {"Test.json", "nested deeper than 64"});
    ExpectMentions(world.TryLoadJson(R"({"objects": [{"transform": {"position": [1e999]}}]})"),
                   {"Test.json", "malformed JSON"});
    // Just under the limit still parses (a value nested 64 deep).
    EXPECT_NO_THROW(ParseJsonText(Repeat("[", 64) + Repeat("]", 64), "ok.json"));
    EXPECT_THROW(ParseJsonText(Repeat("[", 65) + Repeat("]", 65), "deep.json"), LoadError);
}

TEST(LoadLimits, ObjectsNestedThroughTemplatesStopAtALimit)
{
    testing::TestWorld world;
    // Each template nests twenty objects and ends in the next template: 100 levels in all,
    // every file well within the JSON limit.
    for (int t = 0; t < 5; ++t) {
        const std::string inner = t == 4
                                      ? R"({"name": "End"})"
                                      : R"({"template": "deep/T)" + std::to_string(t + 1) + "\"}";
        std::string text = inner;
        for (int level = 0; level < 20; ++level)
            text = R"({"name": "L", "children": [)" + text + "]}";
        world.AddTemplate("deep/T" + std::to_string(t), text);
    }
    ExpectMentions(world.TryLoadJson(R"({"objects": [{"template": "deep/T0"}]})"),
                   {"deep/T", "nested more than 64"});
}

TEST(LoadLimits, TemplatesThatMultiplyStopAtAnObjectLimit)
{
    testing::TestWorld world;
    // Eight levels of ten children each would be a hundred million objects from under 1 KB.
    for (int t = 0; t < 8; ++t) {
        const std::string child = t == 7 ? R"({"name": "Leaf"})"
                                         : R"({"template": "fan/T)" + std::to_string(t + 1) + "\"}";
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += (i ? ", " : "") + child;
        world.AddTemplate("fan/T" + std::to_string(t),
                          R"({"name": "N", "children": [)" + children + "]}");
    }
    const size_t before = world.GetScene().ObjectCount();
    ExpectMentions(world.TryLoadJson(R"({"objects": [{"template": "fan/T0"}]})"),
                   {"more than 50000 objects"});
    EXPECT_EQ(world.GetScene().ObjectCount(), before);
}

TEST(LoadLimits, ErrorSnippetsStayShortWhateverTheValue)
{
    testing::TestWorld world;
    const std::string bigList = "[" + Repeat("1, ", 100000) + "1]";
    const std::string error = world.TryLoadJson(R"({"objects": [{"name": )" + bigList + "}]}");
    ExpectMentions(error, {"/objects/0/name", "expected a string, got [1, 1"});
    EXPECT_LT(error.size(), 300u);
    EXPECT_EQ(JsonSnippet(nlohmann::json(std::string(1000, 'x')), 20), "\"xxxxxxxxxxxxxxxx...");
    EXPECT_EQ(JsonSnippet(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a": [1, 2]})");
}

// Text from outside of any length and bytes: the snippet is cut on a whole UTF-8 character and
// bytes that are not UTF-8 show as U+FFFD, so the message itself never throws.
TEST(LoadLimits, SnippetsOfAnyTextAreWholeUtf8)
{
    std::string accents;  // two bytes a character
    for (int i = 0; i < 100; ++i)
        accents += "\u00e9";
    const std::string euro = Repeat("\u20ac", 40);  // three bytes a character
    struct Case
    {
        nlohmann::json value;
        size_t maxChars;
    };
    const Case cases[] = {
        {accents, 60},
        {accents, 61},
        {euro, 60},
        {euro, 23},
        {nlohmann::json{{"key", accents}}, 60},
        {nlohmann::json{{accents, 1}}, 30},
        {nlohmann::json::array({euro, accents}), 47},
        {std::string("\xff\xfe bad bytes"), 60},
        {std::string(70, 'x') + "\xc3", 60},
    };
    for (const Case& c : cases) {
        std::string snippet;
        ASSERT_NO_THROW(snippet = JsonSnippet(c.value, c.maxChars)) << c.maxChars;
        EXPECT_LE(snippet.size(), c.maxChars);
        // Valid UTF-8 throughout: it dumps as JSON with the strict handler.
        EXPECT_NO_THROW((void)nlohmann::json(snippet).dump()) << snippet;
    }
    // And in a scene, the message keeps its place.
    testing::TestWorld world;
    ExpectMentions(world.TryLoadJson(R"({"objects": [{"name": ")" + accents + R"(", "layer": ")" +
                                     accents + R"("}]})"),
                   {"Test.json", "/objects/0/layer", "expected a layer named"});
}

// Every number a designer writes has a range: a field's own, or the bound every float field
// keeps. Each value below once passed silently (or allocated without end, or drew a billion
// triangles); each must fail the load naming the place and the range.
TEST(LoadLimits, NumbersOutOfTheirRangeFailTheLoad)
{
    struct Case
    {
        std::string components;
        const char* mentions;  // "" for a load that works
    };
    const Case cases[] = {
        {R"({"type": "GameManager", "TotalLives": 3})", ""},
        {R"({"type": "GameManager", "TotalLives": 2000000000})",
         "TotalLives (object 'A'): expected a number from 1 to 99"},
        {R"({"type": "GameManager", "TotalLives": 100000})",
         "TotalLives (object 'A'): expected a number from 1 to 99"},
        {R"({"type": "GameManager", "TotalLives": 0})",
         "TotalLives (object 'A'): expected a number from 1 to 99"},
        {R"({"type": "GameManager", "TotalLives": -5})",
         "TotalLives (object 'A'): expected a number from 1 to 99"},
        {R"({"type": "GameManager", "TimeScale": 0})",
         "TimeScale (object 'A'): expected a number from 0.01"},
        {R"({"type": "Camera", "OrthographicSize": 0})",
         "OrthographicSize (object 'A'): expected a number from 0.01"},
        {R"({"type": "Camera", "OrthographicSize": -5})",
         "OrthographicSize (object 'A'): expected a number from 0.01"},
        {R"({"type": "Camera", "FieldOfView": 180})",
         "FieldOfView (object 'A'): expected a number from 1 to 179"},
        {R"({"type": "Camera", "NearClipPlane": 0})",
         "NearClipPlane (object 'A'): expected a number from 0.001"},
        {R"({"type": "LevelManager", "InitialSpeed": -1})",
         "InitialSpeed (object 'A'): expected a number from 0"},
        {R"({"type": "LevelManager", "MaximumSpeed": 1e38})",
         "MaximumSpeed (object 'A'): expected a number from 0"},
        // The bound of every float: 1e38 is still a float, but breaks whatever adds to it.
        {R"({"type": "Camera", "BackgroundColor": [1e38, 0, 0]})",
         "BackgroundColor/0 (object 'A'): expected a number from -1000000000"},
        {R"({"type": "LevelManager", "DeathBounds": {"center": [0, 0, 0], "extents": [1e300, 1, 1]}})",
         "extents/0 (object 'A'): expected a number from -1000000000"},
    };
    for (const Case& c : cases) {
        testing::TestWorld world;
        const std::string error = world.TryLoadJson(
            R"({"objects": [{"name": "A", "components": [)" + c.components + "]}]}");
        if (!*c.mentions) {
            EXPECT_EQ(error, "") << c.components;
            continue;
        }
        ExpectMentions(error, {"Test.json", "/objects/0/components/0/", c.mentions});
    }
    // And in the transform, which no component describes.
    for (const char* transform : {R"({"position": [1e38, 0, 0]})", R"({"scale": [1, -1e30, 1]})",
                                  R"({"rotation": [0, 0, 1e20]})"}) {
        testing::TestWorld world;
        ExpectMentions(
            world.TryLoadJson(std::string(R"({"objects": [{"name": "A", "transform": )") +
                              transform + "}]}"),
            {"/objects/0/transform/", "expected a number from -1000000000"});
    }
}

}  // namespace
}  // namespace nr
