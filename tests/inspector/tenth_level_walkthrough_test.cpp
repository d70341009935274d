// The README's "Make a tenth level", step by step, on a copy of the assets: copy Meadow, change
// it, add the table row, see it on the strip, tune it live with --watch and the inspector's
// saving, undo.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/assets_lookup.h"
#include "engine/io/object_file.h"
#include "engine/io/registry.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frontend/level_selection.h"
#include "frontend/level_selector.h"
#include "inspector/scene_editor.h"
#include "platform/live_reload.h"
#include "platform/prefs.h"
#include "tests/support/assets_copy.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Read(const fs::path& file)
{
    std::string text;
    EXPECT_TRUE(ReadTextFile(file.string(), text)) << file;
    return text;
}

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

Component* ComponentOf(GameObject* o, std::string_view type)
{
    if (!o) return nullptr;
    for (const auto& c : o->Components())
        if (c->TypeName() == type) return c.get();
    return nullptr;
}

TEST(TenthLevelWalkthrough, FromACopyToATunedLevelOnTheStrip)
{
    testing::AssetsCopy assets;
    const fs::path& dir = assets.Path();
    const fs::path orchard = dir / "scenes/Orchard.json";

    // 1. Copy a level.
    fs::copy_file(dir / "scenes/Meadow.json", orchard);
    // 2. Change it: a faster start.
    std::string text = Read(orchard);
    const size_t at = text.find("\"InitialSpeed\": 8.5");
    ASSERT_NE(at, std::string::npos);
    Write(orchard, text.replace(at, 19, "\"InitialSpeed\": 10"));
    // 3. Its row at the end of the level table.
    Json settings = Json::parse(Read(dir / "settings.json"));
    settings["levels"].push_back(Json::parse(
        R"({"scene": "Orchard", "title": "Orchard", "points": 40000, "leaderboard": "nineruns_board_10_orchard"})"));
    Write(dir / "settings.json", settings.dump(2));

    RuntimeDef def;
    def.assetsDir = FindAssets(dir.string(), "").dir;
    def.watchFiles = true;  // 5. --watch
    testing::TestWorld world(1.0f / 60.0f, def);
    std::string error;
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Orchard", error)) << error;  // 2. it loads

    // 4. On the strip: card 10 on a fourth slide, locked with the way there.
    Prefs::Get().SetFloat("TotalPoints", 0);
    world.LoadFile("LevelSelection");
    world.Step();
    world.Get<Button>("Menu/Pages/Main/Play")->Press();
    world.Get<Button>("Menu/Pages/Mode/HighScore/Choose")->Press();
    world.Step();
    const std::string card = "Menu/Pages/Levels/Viewport/Strip/Slide4/Level10";
    ASSERT_NE(world.Find(card), nullptr);
    EXPECT_EQ(world.Find(card + "/Title")->GetComponent<Text>()->text, "Orchard");
    EXPECT_EQ(world.Find(card + "/Number")->GetComponent<Text>()->text, "10");
    EXPECT_EQ(world.Get<LevelSelector>(card)->LevelName, "Orchard");
    GameObject* lock = world.Find("Menu/Pages/Levels/Viewport/Strip/Slide4/Mask10");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_EQ(lock->Find("Caption")->GetComponent<Text>()->text, "0 / 40 000 points");

    // 5. Tune it live: the ground spawner's gap, through the inspector's saving.
    world.LoadFile("Orchard");
    world.Step();
    LiveReload* reload = world.GetEngine().GetModule<LiveReload>();
    ASSERT_NE(reload, nullptr);
    Component* spawner = ComponentOf(world.Find("GroundSpawner"), "DistanceSpawner");
    ASSERT_NE(spawner, nullptr);
    const FieldInfo* gap = DescribedType(*spawner)->Field("MinimumGap");
    ASSERT_NE(gap, nullptr);
    const std::string before = Read(orchard);
    SceneEditor editor(world.GetAssets());
    ASSERT_TRUE(editor.SetField(*spawner, *gap, Json::parse("[2.5, -1.0, 0]"), error)) << error;

    // 6. Saved: that value alone, and --watch builds the level again with it.
    const std::string after = Read(orchard);
    std::string expected = before;
    const size_t gapAt =
        expected.find("\"MinimumGap\": [\n      1.4,\n      -1.0,\n      0\n     ]");
    ASSERT_NE(gapAt, std::string::npos);
    expected.replace(
        gapAt, std::string("\"MinimumGap\": [\n      1.4,\n      -1.0,\n      0\n     ]").size(),
        "\"MinimumGap\": [2.5,-1.0,0]");
    EXPECT_EQ(after, expected);
    ASSERT_TRUE(testing::StepUntil(
        world, [&] { return reload->Reloads() >= 1; }, 3));
    spawner = ComponentOf(world.Find("GroundSpawner"), "DistanceSpawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(gap->write(*spawner, {}), Json::parse("[2.5, -1.0, 0.0]"));
    EXPECT_EQ(LevelManager::TryInstance()->InitialSpeed, 10.0f);

    // Undo puts the file back as it was.
    ASSERT_TRUE(editor.Undo(error)) << error;
    EXPECT_EQ(Read(orchard), before);
}

}  // namespace
}  // namespace nr
