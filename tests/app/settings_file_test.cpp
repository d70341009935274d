// A damaged settings file stops the game at start-up with a message naming the file and the key,
// never an abort, a frozen frame or a game without its layers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/runtime.h"
#include "engine/io/load_context.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Writes variants of the shipped settings into a temporary folder, starts a headless Runtime there
// and checks the message it stops with. With changes a value in the parsed JSON, Replaced edits
// the raw text, and StartWith turns the outcome of the start into a string that the tests can
// search.
std::string ShippedSettings()
{
    std::ifstream in(DefaultAssetsDir() + "/settings.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped settings with one value replaced.
std::string With(const char* pointer, const nlohmann::json& value)
{
    nlohmann::json j = nlohmann::json::parse(ShippedSettings());
    // Replaces whatever the pointer names as a whole, and adds a member that is absent. The
    // "/render" case therefore leaves a section holding nothing but sortingLayers.
    j[nlohmann::json::json_pointer(pointer)] = value;
    return j.dump(2);
}

// Works on the text because some input cannot pass through a parsed value: 1e999 overflows a
// double, and the parser refuses it. Only the first match is changed; when there is none, the test
// is marked failed and the text comes back as it was.
std::string Replaced(const std::string& from, const std::string& to)
{
    std::string text = ShippedSettings();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// 100 "é": longer than an error message shows, so the snippet cuts it.
std::string LongAccents()
{
    // Each accent takes two bytes in UTF-8, 200 in all, so a cut made by byte count can land
    // inside a character.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\u00e9";
    return text;
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("ninerun-settings-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The message the game stops with ("" when it starts).
    std::string StartWith(const std::string& settingsText)
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // Runtime reads it. Opening it also empties the file left by the previous case.
        std::ofstream(dir / "settings.json", std::ios::binary) << settingsText;
        RuntimeDef def;
        def.headless = true;
        def.assetsDir = dir.string();
        def.prefsPath = ":memory:";
        try {
            Runtime runtime(def);
        } catch (const LoadError& e) {
            return e.what();
        } catch (const std::exception& e) {
            // The prefix shows in the test output that something other than a LoadError came out
            // of the start.
            return std::string("escaped: ") + e.what();
        }
        return "";
    }
    fs::path dir;
};

TEST_F(SettingsFile, TheShippedSettingsStart)
{
    // The control for the cases below: the folder holds only settings.json, so their errors come
    // from the changed value and not from the bare folder.
    EXPECT_EQ(StartWith(ShippedSettings()), "");
}

TEST_F(SettingsFile, AWrongValueStopsTheGameNamingTheKey)
{
    struct Case
    {
        std::string settings;
        const char* mentions;
    };
    const Case cases[] = {
        {"{\"layers\": ", "settings.json: malformed JSON"},
        {"[]", "settings.json: /: expected an object"},
        {Replaced("\"velocityIterations\": 8", "\"velocityIterations\": 1e999"),
         "settings.json: malformed JSON"},
        {With("/physics/velocityIterations", 2000000000), "/physics/velocityIterations"},
        {With("/physics/gravity2D", "down"), "/physics/gravity2D"},
        {With("/physics/gravity3D", {0, 0}), "/physics/gravity3D"},
        {With("/gameServices/signIn", "yes"), "/gameServices/signIn: expected true or false"},
        {With("/gameServices/playerName", 7), "/gameServices/playerName: expected a string"},
        {With("/ads/desktop/videosReady", "yes"), "/ads/desktop/videosReady"},
        {With("/ads/desktop/videoSeconds", -1), "/ads/desktop/videoSeconds"},
        {With("/ads/gameId", false), "/ads/gameId"},
        {With("/levels/1/points", "many"), "/levels/1/points: expected a whole number"},
        {With("/levels/2/scene", "../x"), "/levels/2/scene"},
        {With("/layers/40", "Lava"), "/layers/40"},
        {With("/layers/8", 8), "/layers/8: expected a string"},
        {With("/input/stickDeadZone", 5), "/input/stickDeadZone"},
        {With("/render", {{"sortingLayers", {1}}}), "/render/sortingLayers/0"},
        {With("/ui", {{"fontDir", 3}}), "/ui/fontDir"},
        {With("/privacyPolicyUrl", 3), "/privacyPolicyUrl"},
        {With("/ads/desktop/videoSeconds", LongAccents()),
         "/ads/desktop/videoSeconds: expected a number"},
    };
    for (const Case& c : cases) {
        const std::string error = StartWith(c.settings);
        // A start that succeeds gives an empty message, which contains none of the wanted texts
        // and so fails. The check does not end the test, so the remaining cases still run.
        EXPECT_NE(error.find(c.mentions), std::string::npos)
            << "got: '" << error << "'\n  wanted: " << c.mentions;
    }
}

}  // namespace
}  // namespace nr
