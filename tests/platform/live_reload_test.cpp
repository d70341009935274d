// Live reload as a level designer meets it: a copy of the assets is played with --watch, its
// files are edited between frames stepped by hand, and the game reloads, shows what is broken
// over the scene that goes on running, and carries on once the file is mended.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/assets_lookup.h"
#include "app/bot.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "platform/live_reload.h"
#include "platform/prefs.h"
#include "tests/support/assets_copy.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

namespace fs = std::filesystem;
using testing::StepUntil;
using testing::TestWorld;

// A copy of the game's assets in a temporary folder, found through the assets lookup as
// --assets finds it, and a world playing from it with live reload on.
class LiveReloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "templates/watch");
        fs::create_directories(dir / "sprites/watch");
    }
    void TearDown() override { world.reset(); }
    void Start()
    {
        const AssetsLookup found = FindAssets(dir.string(), "");
        ASSERT_EQ(found.error, "");
        RuntimeDef def;
        def.assetsDir = found.dir;
        def.watchFiles = true;
        world = std::make_unique<TestWorld>(1.0f / 60.0f, def);
        reload = world->GetEngine().GetModule<LiveReload>();
        ASSERT_NE(reload, nullptr);
    }

    std::string Read(const std::string& file) const
    {
        std::ifstream in(dir / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes as an editor saves. The time stamp moves on by a clear second, so the change is
    // seen whatever the file system's clock granularity.
    void Write(const std::string& file, const std::string& text)
    {
        const fs::path path = dir / file;
        std::error_code none;
        const auto before = fs::last_write_time(path, none);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        if (!none) fs::last_write_time(path, before + std::chrono::seconds(1));
    }
    void Replace(const std::string& file, const std::string& from, const std::string& to)
    {
        std::string text = Read(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        Write(file, text.replace(at, from.size(), to));
    }
    bool Reloaded(int times)
    {
        return StepUntil(
            *world, [&] { return reload->Reloads() >= times; }, 3);
    }
    bool ShowsError()
    {
        return StepUntil(
            *world, [&] { return !reload->Error().empty(); }, 3);
    }
    // The message on screen over the scene, "" when none shows.
    std::string Overlay()
    {
        Text* text = world->Get<Text>("LiveReloadError/Panel/Message");
        return text && text->gameObject().ActiveInHierarchy() ? text->text : "";
    }

    testing::AssetsCopy assets;
    const fs::path& dir = assets.Path();
    std::unique_ptr<TestWorld> world;
    LiveReload* reload = nullptr;
};

TEST_F(LiveReloadTest, ALevelReloadsShowsItsBrokenFileOverTheRunningSceneAndGoesOnWhenMended)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Prefs::Get().SetInt("TotalPoints", 1234);
    Prefs::Get().SetInt("Meadow", 321);
    world->LoadFile("Meadow");
    const std::string scene = "scenes/Meadow.json";
    const auto watched = [&](const std::string& file) {
        for (const std::string& f : reload->WatchedFiles())
            if (f == (dir / file).string()) return true;
        return false;
    };
    EXPECT_TRUE(watched(scene));
    EXPECT_TRUE(watched("templates/GUI/HUD.json"));
    EXPECT_TRUE(watched("templates/ui/Text.json"));        // through the HUD
    EXPECT_TRUE(watched("templates/meadow/Spikes.json"));  // a pool's field

    // A run under way, points earned.
    AutoplayBot bot(BotDef{.seed = 2});
    testing::PlayWithBot(*world, bot, 12);
    Ref<GameManager> firstRun = GameManager::TryInstance();
    ASSERT_GT(firstRun->Points, 0);

    // An edit reloads the level where the player is, and its run starts again.
    Replace(scene, "\"InitialSpeed\": 8.5", "\"InitialSpeed\": 9.5");
    ASSERT_TRUE(Reloaded(1));
    EXPECT_FALSE(firstRun) << "the old scene's run is gone";
    EXPECT_EQ(world->GetEngine().ActiveSceneName(), "Meadow");
    ASSERT_NE(LevelManager::TryInstance(), nullptr);
    EXPECT_EQ(LevelManager::TryInstance()->InitialSpeed, 9.5f);
    EXPECT_EQ(GameManager::TryInstance()->Points, 0);

    // A broken edit: the loader's message on screen, the last good scene playing on.
    Ref<LevelManager> good = LevelManager::TryInstance();
    testing::PlayWithBot(*world, bot, 6);
    Replace(scene, "\"InitialSpeed\": 9.5", "\"InitialSpeed\": \"fast\"");
    ASSERT_TRUE(ShowsError());
    const std::string shown = Overlay();
    EXPECT_NE(shown.find(scene), std::string::npos) << shown;
    EXPECT_NE(shown.find("/InitialSpeed"), std::string::npos) << "the place: " << shown;
    EXPECT_NE(shown.find("expected"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"fast\""), std::string::npos) << shown;
    ASSERT_TRUE(good) << "the last good scene goes on";
    // and takes the pointer through the message (its pause button lies under it)
    const ScreenRect panel = world->Get<RectTransform>("LiveReloadError/Panel")->GetScreenRect();
    ASSERT_GT(panel.width, 0);
    for (float x = 0.05f; x < 1; x += 0.1f) {
        GameObject* hit = UiModule::Get().Raycast({panel.x + panel.width * x, panel.y + 10});
        EXPECT_TRUE(!hit || hit->transform().Root()->GetGameObject().name != "LiveReloadError");
    }
    const float before = GameManager::TryInstance()->Points;
    testing::PlayWithBot(*world, bot, 3);
    EXPECT_GT(GameManager::TryInstance()->Points, before) << "and its run plays on";
    EXPECT_EQ(reload->Reloads(), 1);

    // Mended while the game is paused: the game goes on from the file, the message gone.
    GameManager::TryInstance()->Pause();
    ASSERT_EQ(world->GetEngine().Time().timeScale, 0);
    Replace(scene, "\"InitialSpeed\": \"fast\"", "\"InitialSpeed\": 7.5");
    ASSERT_TRUE(Reloaded(2));
    EXPECT_EQ(reload->Error(), "");
    EXPECT_EQ(Overlay(), "");
    EXPECT_FALSE(good);
    EXPECT_EQ(LevelManager::TryInstance()->InitialSpeed, 7.5f);
    world->Step();
    EXPECT_GT(world->GetEngine().Time().timeScale, 0) << "the new run is not paused";

    // Reloads book no run and change no setting.
    EXPECT_EQ(Prefs::Get().GetInt("TotalPoints"), 1234);
    EXPECT_EQ(Prefs::Get().GetInt("Meadow"), 321);
}

// Every kind of file a scene is built from is watched: the scene itself, a template it copies,
// one that template copies, one a field names, a sprite; broken in each, the message names
// that file.
TEST_F(LiveReloadTest, EveryFileTheSceneIsBuiltFromReloadsItAndNamesItselfWhenBroken)
{
    const std::string inner = R"({"name": "Inner", "components": [{"type": "TestBox"}]})";
    const std::string box =
        R"({"name": "Box", "children": [{"template": "watch/Inner"},
              {"name": "Dot", "components": [{"type": "SpriteRenderer", "Sprite": "watch/Dot"}]}],
            "components": [{"type": "SimpleObjectPool", "Template": "watch/Pooled"}]})";
    const std::string dot = R"({"shapes": [{"type": "circle", "radius": 1}]})";
    const std::string pooled = R"({"name": "Pooled"})";
    const std::string scene =
        R"({"objects": [{"template": "watch/Box"}, {"name": "Mark", "tag": "Untagged"}]})";
    struct Case
    {
        const char* file;
        const char* broken;  // the file's text that does not load; null: the file removed
        const char* says;    // in the message besides the file's name
    };
    // A FIFO in place of the file: opening it to read would wait for a writer for ever.
    static const char* const kFifo = "<fifo>";
    const Case cases[] = {
        {"scenes/Watched.json", R"({"objects": [{"name": 3}]})", "/objects/0/name"},
        {"scenes/Watched.json", R"({"objects": [)", "malformed JSON"},
        {"templates/watch/Box.json", R"({"name": "Box", "colour": 1})", "unknown key 'colour'"},
        {"templates/watch/Box.json", nullptr, "no template file"},
        {"templates/watch/Inner.json", R"({"components": [{"type": "TestBox", "Size": 2}]})",
         "/components/0/Size"},
        {"templates/watch/Pooled.json", R"({"name": )", "malformed JSON"},
        {"sprites/watch/Dot.json", R"({"shapes": [{"type": "star"}]})", "star"},
        {"scenes/Watched.json", kFifo, "not a regular file"},
        {"templates/watch/Inner.json", kFifo, "not a regular file"},
        {"sprites/watch/Dot.json", kFifo, "not a regular file"},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    testing::RegisterTestComponents();
    const std::map<std::string, std::string> good = {{"scenes/Watched.json", scene},
                                                     {"templates/watch/Box.json", box},
                                                     {"templates/watch/Inner.json", inner},
                                                     {"templates/watch/Pooled.json", pooled},
                                                     {"sprites/watch/Dot.json", dot}};
    for (const auto& [file, text] : good)
        Write(file, text);
    world->LoadFile("Watched");
    int reloads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + (c.broken ? c.broken : "removed"));
        // A good edit (one more space) reloads.
        Write(c.file, good.at(c.file) + " ");
        ASSERT_TRUE(Reloaded(++reloads));
        Ref<GameObject> mark = world->Find("Mark");
        if (c.broken == kFifo) {
            fs::remove(dir / c.file);
            ASSERT_EQ(mkfifo((dir / c.file).c_str(), 0644), 0);
        } else if (c.broken) {
            Write(c.file, c.broken);
        } else {
            fs::remove(dir / c.file);
        }
        ASSERT_TRUE(ShowsError());
        EXPECT_NE(reload->Error().find(c.file), std::string::npos) << reload->Error();
        EXPECT_NE(reload->Error().find(c.says), std::string::npos) << reload->Error();
        EXPECT_EQ(Overlay(), reload->Error());
        EXPECT_TRUE(mark) << "the last good scene stays";
        EXPECT_NE(world->Find("Box/Inner"), nullptr);
        // and copies its templates as they were when it was built
        for (const char* t : {"watch/Box", "watch/Inner", "watch/Pooled"})
            EXPECT_NE(Instantiate(TemplateRef{t}), nullptr) << t;
        // Mended, the scene loads again.
        if (c.broken == kFifo) fs::remove(dir / c.file);  // written to, it would block the test
        Write(c.file, good.at(c.file));
        ASSERT_TRUE(Reloaded(++reloads));
        EXPECT_EQ(reload->Error(), "");
        EXPECT_FALSE(mark);
        EXPECT_NE(world->Find("Mark"), nullptr);
    }
    // The new scene draws the sprite as edited; a broken edit keeps the old one drawn.
    const auto dotWidth = [&] { return world->Get<SpriteRenderer>("Box/Dot")->Shape().max.x; };
    Write("sprites/watch/Dot.json", R"({"shapes": [{"type": "circle", "radius": 2}]})");
    ASSERT_TRUE(Reloaded(++reloads));
    EXPECT_FLOAT_EQ(dotWidth(), 2);
    Write("sprites/watch/Dot.json", R"({"shapes": [{"type": "circle", "radius": "big"}]})");
    ASSERT_TRUE(ShowsError());
    EXPECT_FLOAT_EQ(dotWidth(), 2);
}

// A scene that does not load at start-up waits on screen for its mending instead of ending
// the game; an unwatched world keeps the game's own rule (tested with the command line).
TEST_F(LiveReloadTest, ASceneBrokenAtStartUpLoadsOnceMended)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Write("scenes/Watched.json", R"({"objects": [{"name": "Mark", "active": "yes"}]})");
    std::string error;
    ASSERT_FALSE(world->GetEngine().LoadSceneNow("Watched", error));
    world->Step(2);
    EXPECT_EQ(reload->SceneName(), "Watched");
    EXPECT_NE(Overlay().find("/objects/0/active"), std::string::npos) << Overlay();
    Write("scenes/Watched.json", R"({"objects": [{"name": "Mark", "active": true}]})");
    ASSERT_TRUE(Reloaded(1));
    EXPECT_NE(world->Find("Mark"), nullptr);
    EXPECT_EQ(Overlay(), "");

    // Another scene the game tries and fails to load (a level picked in the menu) has its own
    // way back: the running scene stays the watched one, with no message over it.
    Write("scenes/Other.json", R"({"objects": [{"name": "Odd", "active": "yes"}]})");
    ASSERT_FALSE(world->GetEngine().LoadSceneNow("Other", error));
    world->Step(2);
    EXPECT_EQ(reload->SceneName(), "Watched");
    EXPECT_EQ(Overlay(), "");
}

}  // namespace
}  // namespace nr
