// Every text of the game that tells the player to tap goes through the one prompt mechanism, so
// on desktop it names the key instead.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace nr::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// "TAP" as a word of its own (not in "TAPE" or "UNTAPPED"). No <regex>: GCC 12 warns inside it
// under the sanitizers, and warnings fail the build.
bool SaysTap(const std::string& text)
{
    const auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find("TAP"); at != std::string::npos; at = text.find("TAP", at + 1)) {
        const bool before = at > 0 && isLetter(text[at - 1]);
        const bool after = at + 3 < text.size() && isLetter(text[at + 3]);
        if (!before && !after) return true;
    }
    return false;
}

// Objects whose Text says TAP without an InputPrompt beside it, as "file: object".
void FindBareTaps(const Json& object, const std::string& where, std::vector<std::string>& out)
{
    if (!object.is_object()) return;
    bool taps = false, prompted = false;
    if (const auto c = object.find("components"); c != object.end() && c->is_array())
        for (const Json& component : *c) {
            const std::string type = component.value("type", "");
            if (type == "InputPrompt") prompted = true;
            if (type == "Text" && SaysTap(component.value("text", ""))) taps = true;
        }
    if (taps && !prompted) out.push_back(where + ": " + object.value("name", "?"));
    for (const char* list : {"children", "objects"})
        if (const auto c = object.find(list); c != object.end() && c->is_array())
            for (const Json& child : *c)
                FindBareTaps(child, where, out);
}

TEST(InputPromptAssets, NoSceneOrTemplateSaysTapWithoutThePrompt)
{
    TestWorld world;
    const fs::path assets = world.GetAssets().Dir();
    std::vector<std::string> bare;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const fs::path& path = entry.path();
        const std::string folder = path.parent_path().string();
        if (path.extension() != ".json" || (folder.find("scenes") == std::string::npos &&
                                            folder.find("templates") == std::string::npos))
            continue;
        std::ifstream in(path);
        const Json json = Json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << path;
        FindBareTaps(json, path.filename().string(), bare);
        ++files;
    }
    EXPECT_GT(files, 20) << "the game's scenes and templates were read";
    EXPECT_TRUE(bare.empty()) << ::testing::PrintToString(bare);
}

}  // namespace
}  // namespace nr::testing
