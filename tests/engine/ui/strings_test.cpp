// Texts by key from the string tables: the chosen language where it has the text, English with
// a warning where it does not, nothing (never the key) where no table has it; keyed texts in
// scenes follow a change of language, and a key English lacks fails the load.

#include "engine/io/strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/ui/text.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

class StringTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ninerun-locales-" + std::to_string(getpid()));
        fs::create_directories(dir);
        log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override
    {
        log::SetSink({});
        fs::remove_all(dir);
        // The game's own tables again, for the tests after this one.
        std::string error;
        Strings::Get().Load(DefaultAssetsDir() + "/locales", error);
    }
    void Write(const char* code, const std::string& json)
    {
        std::ofstream(dir / (std::string(code) + ".json"), std::ios::binary) << json;
    }
    int Count(std::string_view part) const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::vector<std::string> lines;
};

TEST_F(StringTables, AMissingTextIsEnglishWithOneWarningAndNeverTheKey)
{
    Write("en", R"({"language": "English", "strings": {
        "a": "Alpha", "b": "Beta", "score": "SCORE {}"}})");
    Write("xx", R"({"language": "Xish", "strings": {"a": "Alfa", "score": "PUNKTE {} {}"}})");
    Strings& s = Strings::Get();
    std::string error;
    ASSERT_TRUE(s.Load(dir.string(), error)) << error;
    EXPECT_EQ(s.Languages(), (std::vector<std::string>{"en", "xx"}));
    EXPECT_EQ(s.NameOf("xx"), "Xish");
    ASSERT_TRUE(s.SetLanguage("xx"));
    EXPECT_EQ(s.Find("a"), "Alfa");
    EXPECT_EQ(s.Find("b"), "Beta");
    EXPECT_EQ(s.Find("b"), "Beta");
    EXPECT_EQ(Count("'b' is missing in xx"), 1);
    EXPECT_EQ(s.Find("nowhere"), "");
    EXPECT_EQ(Count("no text 'nowhere'"), 1);
    // A translation whose places do not take the values shows the English one.
    EXPECT_EQ(s.Format("score", 7), "SCORE 7");
    EXPECT_FALSE(s.SetLanguage("zz"));
    EXPECT_EQ(s.Language(), "xx");
}

TEST_F(StringTables, ADamagedTableIsNamed)
{
    Write("en", R"({"language": "English", "strings": {"a": 5}})");
    std::string error;
    EXPECT_FALSE(Strings::Get().Load(dir.string(), error));
    EXPECT_NE(error.find("en.json: /strings/a: expected a text"), std::string::npos) << error;
}

TEST_F(StringTables, AKeyedTextFollowsTheLanguageAndAnUnknownKeyFailsTheLoad)
{
    testing::TestWorld world;
    Strings& s = Strings::Get();
    world.LoadJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"},
                     {"type": "Text", "key": "menu.main.play"}]}]}]})");
    world.Step();
    Text* label = world.Get<Text>("Canvas/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, s.English("menu.main.play"));
    ASSERT_TRUE(s.SetLanguage("de"));
    world.Step();
    EXPECT_EQ(label->text, s.Find("menu.main.play"));
    EXPECT_NE(label->text, s.English("menu.main.play"));
    s.SetLanguage("en");

    const std::string error = world.TryLoadJson(R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [{"name": "Label",
        "components": [{"type": "RectTransform"}, {"type": "Text", "key": "menu.main.plya"}]}]}]})");
    EXPECT_NE(error.find("a key of the English string table"), std::string::npos) << error;
}

}  // namespace
}  // namespace nr
