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

}  // namespace
}  // namespace nr
