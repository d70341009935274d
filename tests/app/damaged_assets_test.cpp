// Damaged asset files a scene names (a sprite, a sound, a pool's template) fail the scene's load
// with the damaged file's own name, instead of a square, silence or an empty pool later on.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runtime.h"
#include "engine/io/assets.h"
#include "engine/io/file_read.h"

namespace nr {
namespace {

namespace fs = std::filesystem;

class DamagedAssets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ninerun-damaged-" + std::to_string(getpid()));
        for (const char* sub : {"scenes", "sprites", "sounds", "templates/test"})
            fs::create_directories(dir / sub);
        fs::copy_file(DefaultAssetsDir() + "/settings.json", dir / "settings.json");
        Write("sprites/Good.json", R"({"shapes": [{"type": "circle", "radius": 1}]})");
        Write("sprites/Huge.json", R"({"shapes": [{"type": "circle", "radius": 1e999}]})");
        Write("sprites/Shapeless.json", R"({"shapes": [{"type": "star"}]})");
        Write("sounds/good.json", R"({"kind": "sfx", "frequency": 440, "sustain": 0.1})");
        Write("sounds/huge.json", R"({"kind": "sfx", "frequency": 1e999})");
        Write("sounds/cut.json", R"({"kind": "sfx", "freq)");
        Write("templates/test/Cut.json", R"({"name": "Coin", "components": [)");
        Write("templates/test/Good.json", R"({"name": "Coin"})");
        // Parses, but its copies cannot be made: the sound they play is damaged.
        Write("templates/test/CutSound.json",
              R"({"name": "Coin", "components": [{"type": "AudioSource", "clip": "cut"}]})");
        RuntimeDef def;
        def.headless = true;
        def.assetsDir = dir.string();
        def.prefsPath = ":memory:";
        runtime = std::make_unique<Runtime>(def);
    }
    void TearDown() override
    {
        runtime.reset();
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& text)
    {
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    std::string Load(const std::string& objectJson)
    {
        runtime->GetAssets().AddInlineScene("Damaged", R"({"objects": [)" + objectJson + "]}");
        std::string error;
        runtime->GetEngine().LoadSceneNow("Damaged", error);
        return error;
    }

    fs::path dir;
    std::unique_ptr<Runtime> runtime;
};

// What may stand where a file belongs: each must be refused with its name, never waited on
// (a FIFO blocks an open for ever) or read until memory runs out (/dev/zero never ends).
enum class Odd
{
    Fifo,
    EndlessDevice,
    Folder,
    TooLarge,
};

void MakeOdd(const fs::path& file, Odd odd)
{
    switch (odd) {
        case Odd::Fifo:
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0) << file;
            break;
        case Odd::EndlessDevice:
            fs::create_symlink("/dev/zero", file);
            break;
        case Odd::Folder:
            fs::create_directories(file);
            break;
        case Odd::TooLarge:
            std::ofstream(file, std::ios::binary) << "{}";
            fs::resize_file(file, kMaxAssetBytes + 1);  // sparse: costs no disk
            break;
    }
}

TEST_F(DamagedAssets, WhatIsNoRegularFileOrTooLargeIsRefusedByName)
{
    struct Kind
    {
        const char* file;    // under the assets folder; NAME is the file's own name
        const char* object;  // a scene object that reads it; "" for the scene file itself
    };
    const Kind kinds[] = {
        {"scenes/NAME.json", ""},
        {"templates/test/NAME.json",
         R"({"components": [{"type": "SimpleObjectPool", "Template": "test/NAME"}]})"},
        {"sprites/NAME.json", R"({"components": [{"type": "SpriteRenderer", "Sprite": "NAME"}]})"},
        {"sounds/NAME.json", R"({"components": [{"type": "AudioSource", "clip": "NAME"}]})"},
    };
    const std::pair<Odd, const char*> odds[] = {{Odd::Fifo, "not a regular file"},
                                                {Odd::EndlessDevice, "not a regular file"},
                                                {Odd::Folder, "not a regular file"},
                                                {Odd::TooLarge, "too large"}};
    const auto named = [](std::string text, const std::string& name) {
        for (size_t at; (at = text.find("NAME")) != std::string::npos;)
            text.replace(at, 4, name);
        return text;
    };
    for (const Kind& kind : kinds) {
        int n = 0;
        for (const auto& [odd, why] : odds) {
            // A name of its own each time: libraries remember a file that failed.
            const std::string name = "Odd" + std::to_string(n++);
            const fs::path file = dir / named(kind.file, name);
            SCOPED_TRACE(file.string() + ": " + why);
            MakeOdd(file, odd);
            std::string error;
            if (*kind.object)
                error = Load(named(kind.object, name));
            else
                runtime->GetEngine().LoadSceneNow(name, error);
            EXPECT_NE(error.find(file.string() + ": " + why), std::string::npos) << error;
            fs::remove_all(file);
        }
    }
}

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
        {R"({"components": [{"type": "SimpleObjectPool", "Template": "test/CutSound"}]})",
         "sounds/cut.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        const std::string error = Load(c.object);
        if (std::string(c.mentions).empty()) {
            EXPECT_EQ(error, "") << c.object;
            continue;
        }
        EXPECT_NE(error.find("Damaged.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos)
            << "got: " << error << "\n  wanted: " << c.mentions;
    }
}

}  // namespace
}  // namespace nr
