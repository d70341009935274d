// Loading scenes by name through the loading screen, and what happens when the destination is
// missing or broken: the player always ends in a working scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "platform/scene_loader.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

class Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Error) errors.emplace_back(line);
        });
        Assets& assets = world.GetAssets();
        // A small loading screen of the test's own, so these tests do not depend on the looks.
        assets.AddInlineScene("LoadingScreen", R"({"objects": [{"name": "Loading",
            "components": [{"type": "LoadingScreen", "MinimumDisplayTime": 0.5, "ProgressBar": "Loading/Bar"}],
            "children": [{"name": "Bar", "transform": {"scale": [4, 1, 1]}}]}]})");
        assets.AddInlineScene("Menu", R"({"objects": [{"name": "MenuThing"}]})");
        assets.AddInlineScene("Level", R"({"objects": [{"name": "LevelThing"}]})");
        assets.AddInlineScene(
            "Broken", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
        world.LoadJson(R"({"objects": [{"name": "StartThing"}]})", "Start");
        loaded =
            world.GetEngine().OnSceneLoaded([this](const std::string& n) { loads.push_back(n); });
    }
    void TearDown() override
    {
        world.GetEngine().Unsubscribe(loaded);
        log::SetSink(nullptr);
    }
    const std::string& Active() { return world.GetEngine().ActiveSceneName(); }
    float BarScale() { return world.Find("Bar")->transform().LocalScale().x; }

    testing::TestWorld world{1.0f / 60.0f};
    std::vector<std::string> errors;
    std::vector<std::string> loads;
    Subscription loaded = 0;
};

TEST_F(Loader, GoesThroughTheLoadingScreenWhichFillsAndIsSeen)
{
    ASSERT_TRUE(SceneLoader::Load("Level"));
    EXPECT_EQ(Active(), "Start");  // loads happen at the end of the frame
    world.Step();
    ASSERT_EQ(Active(), "LoadingScreen");
    EXPECT_EQ(SceneLoader::TryGet()->Target(), "Level");
    EXPECT_EQ(BarScale(), 0.0f);

    auto* screen = world.Get<LoadingScreen>("Loading");
    float last = -1;
    int framesShown = 0;
    while (Active() == "LoadingScreen" && framesShown < 200) {
        world.Step();
        ++framesShown;
        if (Active() != "LoadingScreen") break;
        EXPECT_GE(screen->Progress(), last);
        last = screen->Progress();
        EXPECT_NEAR(BarScale(), 4 * last, 1e-5);  // the bar grows to its width in the scene
    }
    EXPECT_EQ(Active(), "Level");
    EXPECT_GE(framesShown, 30);  // at least half a second at 60 frames a second
    EXPECT_LE(framesShown, 31);
    EXPECT_GT(last, 0.9f);
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", "Level"}));
    EXPECT_EQ(SceneLoader::TryGet()->Target(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Loader, WorksWhileTheGameIsPaused)
{
    world.GetEngine().Time().timeScale = 0;
    SceneLoader::Load("Level");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Level");
}

TEST_F(Loader, AMissingSceneIsRefusedBeforeLeaving)
{
    for (const char* name : {"NoSuchLevel", "", "../secrets", "LoadingScreen"}) {
        errors.clear();
        EXPECT_FALSE(SceneLoader::Load(name)) << name;
        EXPECT_FALSE(errors.empty()) << name;
        EXPECT_FALSE(SceneLoader::TryGet()->LastError().empty());
    }
    EXPECT_FALSE(SceneLoader::LoadDirect("NoSuchLevel"));
    world.Step(5);
    EXPECT_EQ(Active(), "Start");
    EXPECT_NE(world.Find("StartThing"), nullptr);
    EXPECT_TRUE(loads.empty());
}

TEST_F(Loader, ASceneThatFailsToBuildSendsThePlayerBack)
{
    SceneLoader::Load("Broken");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Start");  // back where the load started, not left on the loading screen
    EXPECT_NE(world.Find("StartThing"), nullptr);
    EXPECT_NE(SceneLoader::TryGet()->LastError().find("NoSuchType"), std::string::npos);
    EXPECT_FALSE(errors.empty());

    // With a fallback set, the player goes there instead.
    SceneLoader::TryGet()->FallbackScene = "Menu";
    SceneLoader::Load("Broken");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Menu");
    // And the loader still works afterwards.
    SceneLoader::Load("Level");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Level");
}

// The loading screen shown with nowhere to go (opened by hand, or its trip forgotten): it goes on
// to the fallback scene, or, without one, stays and says so.
TEST_F(Loader, ALoadingScreenWithNoDestinationGoesToTheFallback)
{
    world.GetEngine().LoadScene("LoadingScreen");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "LoadingScreen");
    EXPECT_FALSE(errors.empty());

    SceneLoader::TryGet()->FallbackScene = "Menu";
    world.GetEngine().LoadScene("LoadingScreen");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_NE(world.Find("MenuThing"), nullptr);
}

TEST_F(Loader, ABrokenLoadingScreenLoadsTheDestinationDirectly)
{
    world.GetAssets().AddInlineScene(
        "LoadingScreen", R"({"objects": [{"name": "L", "components": [{"type": "Nope"}]}]})");
    SceneLoader::Load("Level");
    world.Step(3);
    EXPECT_EQ(Active(), "Level");
}

TEST_F(Loader, ANewDestinationWhileLoadingReplacesTheOld)
{
    SceneLoader::Load("Level");
    world.Step(2);
    ASSERT_EQ(Active(), "LoadingScreen");
    EXPECT_TRUE(SceneLoader::Load("Menu"));
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", "Menu"}));
}

TEST_F(Loader, DirectLoadSkipsTheLoadingScreen)
{
    EXPECT_TRUE(SceneLoader::LoadDirect("Menu"));
    world.Step();
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "Menu");
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu"}));
}

// The game's own loading screen, as the player sees it.
TEST(GameLoadingScreen, ShowsTheFillingPercentageAndArrives)
{
    testing::TestWorld world{1.0f / 60.0f};
    world.GetAssets().AddInlineScene("Level", R"({"objects": [{"name": "LevelThing"}]})");
    world.LoadJson(R"({"objects": []})", "Start");
    ASSERT_TRUE(SceneLoader::Load("Level"));
    world.Step();
    ASSERT_EQ(world.GetEngine().ActiveSceneName(), "LoadingScreen");
    auto* screen = world.Get<LoadingScreen>("LoadingScreen");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProgressLabel.Get(), nullptr);
    ASSERT_NE(screen->ProgressBar.Get(), nullptr);
    EXPECT_EQ(screen->ProgressLabel->text, "Loading\u2026 0%");
    world.StepSeconds(0.3);
    const std::string midway = screen->ProgressLabel->text;
    EXPECT_NE(midway, "Loading\u2026 0%");
    EXPECT_NE(midway, "Loading\u2026 100%");
    EXPECT_GT(screen->ProgressBar->transform().LocalScale().x, 0.2f);
    EXPECT_LT(screen->ProgressBar->transform().LocalScale().x, 0.6f);
    world.StepSeconds(0.6);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Level");
}

}  // namespace
}  // namespace nr
