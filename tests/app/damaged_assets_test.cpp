// Damaged asset files a scene names (a sprite, a sound, a pool's template) fail the scene's load
// with the damaged file's own name, instead of a square, silence or an empty pool later on.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runtime.h"
#include "engine/io/assets.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway assets directory with good and broken files side by side and starts a
// headless runtime on it for each test. Load wraps one object in an inline scene and hands back
// the engine's error text, which is empty when the load works. The table pairs each object with
// the text its error must contain. The files are written before the runtime is built and removed
// once it is gone.
class DamagedAssets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("ninerun-damaged-" + std::to_string(getpid()));
        for (const char* sub : {"sprites", "sounds", "templates/test"})
            fs::create_directories(dir / sub);
        fs::copy_file(DefaultAssetsDir() + "/settings.json", dir / "settings.json");
        Write("sprites/Good.json", R"({"shapes": [{"type": "circle", "radius": 1}]})");
        // 1e999 fits the JSON grammar but lies far beyond the largest double, about 1.8e308, so
        // the number itself has to make the read fail.
        Write("sprites/Huge.json", R"({"shapes": [{"type": "circle", "radius": 1e999}]})");
        Write("sprites/Shapeless.json", R"({"shapes": [{"type": "star"}]})");
        Write("sounds/good.json", R"({"kind": "sfx", "frequency": 440, "sustain": 0.1})");
        Write("sounds/huge.json", R"({"kind": "sfx", "frequency": 1e999})");
        Write("sounds/cut.json", R"({"kind": "sfx", "freq)");
        Write("templates/test/Cut.json", R"({"name": "Coin", "components": [)");
        Write("templates/test/Good.json", R"({"name": "Coin"})");
        RuntimeDef def;
        def.headless = true;
        def.assetsDir = dir.string();
        def.prefsPath = ":memory:";
        runtime = std::make_unique<Runtime>(def);
    }
    void TearDown() override
    {
        // The runtime goes first, so that it is destroyed while its assets directory still exists.
        runtime.reset();
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next step. A stream creates no directories, which is why SetUp makes the subfolders
        // first.
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    std::string Load(const std::string& objectJson)
    {
        // Each call registers its scene under the same name, so the table depends on the latest
        // registration being the one that loads.
        runtime->GetAssets().AddInlineScene("Damaged", R"({"objects": [)" + objectJson + "]}");
        std::string error;
        runtime->GetEngine().LoadSceneNow("Damaged", error);
        return error;
    }

    fs::path dir;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(DamagedAssets, ADamagedFileFailsTheLoadNamingItself)
{
    struct Case
    {
        const char* object;
        const char* mentions;  // "" for a load that works
    };
    const Case cases[] = {
        {R"({"components": [{"type": "SpriteRenderer", "Sprite": "Good"}]})", ""},
        {R"({"components": [{"type": "SpriteRenderer", "Sprite": "Huge"}]})",
         "sprites/Huge.json: malformed JSON"},
        {R"({"components": [{"type": "SpriteRenderer", "Sprite": "Shapeless"}]})",
         "sprites/Shapeless.json"},
        {R"({"components": [{"type": "SpriteRenderer", "Sprite": "Missing"}]})", "no sprite file"},
        {R"({"components": [{"type": "AudioSource", "clip": "good"}]})", ""},
        {R"({"components": [{"type": "AudioSource", "clip": "huge"}]})",
         "sounds/huge.json: malformed JSON"},
        {R"({"components": [{"type": "AudioSource", "clip": "cut"}]})",
         "sounds/cut.json: malformed JSON"},
        {R"({"components": [{"type": "SimpleObjectPool", "Template": "test/Good"}]})", ""},
        {R"({"components": [{"type": "SimpleObjectPool", "Template": "test/Cut"}]})",
         "templates/test/Cut.json: malformed JSON"},
    };
    // One runtime serves all the cases, so a good row after a refused one also shows that a failed
    // load leaves the engine able to load again.
    for (const Case& c : cases) {
        const std::string error = Load(c.object);
        if (std::string(c.mentions).empty()) {
            EXPECT_EQ(error, "") << c.object;
            continue;
        }
        // The error has to name the scene as well as the damaged file, so that a reader can tell
        // which scene asked for it.
        EXPECT_NE(error.find("Damaged.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos)
            << "got: " << error << "\n  wanted: " << c.mentions;
    }
}

}  // namespace
}  // namespace nr
