// From the launch scene to the menu: the splash's timing, the start screen's pause, the direct
// jump to the menu, and the whole chain with the game's own scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <functional>

#include "core/gui_manager.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "frontend/scene_flow.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Fixture that logs each scene load with its name and game time. Next is a tiny scene held in
// memory, which gives the screens under test somewhere to go without loading the real menu.
class Flow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.GetAssets().AddInlineScene("Next", R"({"objects": [{"name": "Arrived"}]})");
        loaded = world.GetEngine().OnSceneLoaded([this](const std::string& n) {
            loads.push_back({n, world.GetEngine().Time().time});
        });
    }
    // The handler captures this fixture and writes to loads, which is destroyed before world. It
    // is therefore taken off first, so that nothing can call it during the teardown.
    void TearDown() override { world.GetEngine().Unsubscribe(loaded); }
    // Builds a splash with a black fader and the given delay. The delay is written into the JSON
    // as a decimal number, for example 2.000000.
    void LoadSplash(float autoSkipDelay)
    {
        world.LoadJson(R"({"objects": [{"name": "Splash", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}, {"type": "SplashScreen", "FirstLevel": "Next", "AutoSkipDelay": )" +
                           std::to_string(autoSkipDelay) + R"(},
            {"type": "GUIManager", "Fader": {"ref": "Splash/Fader", "component": "Image"}}],
            "children": [{"name": "Fader", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#000000"}]}]}]})",
                       "Launch");
        // Loading the splash is itself reported to the handler, so the log is emptied and later
        // entries come from the splash alone.
        loads.clear();
        // Game time runs on from one loop round to the next, so load times are measured from this
        // point.
        start = world.GetEngine().Time().time;
    }
    float FaderAlpha() { return world.Get<UiImage>("Splash/Fader")->color.a; }

    struct Load
    {
        std::string scene;
        double at;
    };
    testing::TestWorld world{0.05f};
    std::vector<Load> loads;
    double start = 0;
    Subscription loaded = 0;
};

// The load comes one second after the delay, the length of the fade-out: a delay of 2 loads at 3 s
// and a delay of 5 at 6 s. A delay of 1 or less turns automatic skipping off, and DelayAfterClick
// then reports 1.
TEST_F(Flow, SplashFadesInStaysAndLoadsAfterItsDelay)
{
    struct Case
    {
        float autoSkipDelay;
        double loadAt;  // game seconds; negative: never
    };
    for (const Case c : {Case{2, 3}, Case{5, 6}, Case{1, -1}, Case{0.5f, -1}}) {
        SCOPED_TRACE(c.autoSkipDelay);
        LoadSplash(c.autoSkipDelay);
        world.StepSeconds(1.05);
        EXPECT_EQ(FaderAlpha(), 0);  // faded in over the first second
        if (c.loadAt < 0) {
            // Ten seconds is far beyond any load time in the table, so an empty log means the
            // splash is really waiting.
            world.StepSeconds(10);
            EXPECT_TRUE(loads.empty());
            EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Launch");
            EXPECT_EQ(world.Get<SplashScreen>("Splash")->DelayAfterClick(), 1);
            continue;
        }
        EXPECT_EQ(world.Get<SplashScreen>("Splash")->DelayAfterClick(), c.autoSkipDelay);
        // Stops 0.6 s before the load. For a delay of 2 that is 2.4 s, inside the fade-out that
        // started at 2 s.
        world.StepSeconds(c.loadAt - 1.05 - 0.6);
        EXPECT_GT(FaderAlpha(), 0);  // fading out
        world.StepSeconds(1);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].scene, "Next");
        // The load can land one frame of 0.05 s off; the extra thousandth absorbs rounding.
        EXPECT_NEAR(loads[0].at - start, c.loadAt, 0.051);
    }
}

// The checks at 2.9 s and 3.1 s enclose the three-second pause. The loading screen has to be
// logged first, and Next becomes active after it.
TEST_F(Flow, StartScreenMovesOnAfterThreeSecondsThroughTheLoadingScreen)
{
    world.LoadJson(
        R"({"objects": [{"name": "Start", "components": [{"type": "StartScreen", "NextLevelName": "Next"}]}]})",
        "StartScreen");
    loads.clear();
    world.StepSeconds(2.9);
    EXPECT_TRUE(loads.empty());
    world.StepSeconds(0.2);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0].scene, "LoadingScreen");
    world.StepSeconds(2);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Next");
}

// A key, a pad button or a tap skips the splash's wait (a short fade-out) and the start
// screen's pause (the load at once).
TEST_F(Flow, AKeyAPadButtonOrATapSkipsTheSplashAndTheStartScreen)
{
    struct Case
    {
        const char* what;
        std::function<void(Input&, bool)> press;
    };
    const Case cases[] = {
        {"space", [](Input& in, bool down) { in.ScriptKey(SDLK_SPACE, down); }},
        {"return", [](Input& in, bool down) { in.ScriptKey(SDLK_RETURN, down); }},
        {"pad A", [](Input& in, bool down) { in.ScriptPadButton(SDL_CONTROLLER_BUTTON_A, down); }},
        {"tap",
         [](Input& in, bool down) {
             // Down and up use the same pointer number and position, which makes the two calls one
             // tap.
             if (down)
                 in.ScriptPointerDown(1, {100, 100});
             else
                 in.ScriptPointerUp(1, {100, 100});
         }},
    };
    // A press lasting one frame followed by a frame with the input released, so a round leaves
    // nothing held down for the next.
    auto hit = [&](const Case& c) {
        c.press(world.GetInput(), true);
        world.Step();
        c.press(world.GetInput(), false);
        world.Step();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadSplash(2);
        // The press falls in the middle of the one-second fade-in, so skipping must work before
        // the picture is fully visible.
        world.StepSeconds(0.5);
        const double pressedAt = world.GetEngine().Time().time;
        hit(c);
        world.StepSeconds(SplashScreen::kSkipFade + 0.1);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].scene, "Next");
        // Left alone, this splash would load at 3 s. The limit is the short fade plus two frames
        // and a little for rounding, so an early load can only come from the press.
        EXPECT_LT(loads[0].at - pressedAt, SplashScreen::kSkipFade + 0.11);

        world.LoadJson(R"({"objects": [{"name": "Start", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}, {"type": "StartScreen", "NextLevelName": "Next"},
            {"type": "GUIManager", "Fader": {"ref": "Start/Fader", "component": "Image"}}],
            "children": [{"name": "Fader", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#000000"}]}]}]})",
                       "StartScreen");
        loads.clear();
        world.Step();
        EXPECT_GT(world.Get<UiImage>("Start/Fader")->color.a, 0.5f);  // comes out of black
        world.StepSeconds(StartScreen::kFadeIn + 0.1);
        EXPECT_EQ(world.Get<UiImage>("Start/Fader")->color.a, 0);
        // The fade-in is over and nothing has loaded, so the load after the hit is due to the
        // input and not to the three-second pause.
        EXPECT_TRUE(loads.empty());
        hit(c);
        // The two frames of the hit are all the time allowed, so the start screen can't fade out
        // before it loads.
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads[0].scene, "LoadingScreen");
        world.StepSeconds(2);
        EXPECT_EQ(world.GetEngine().ActiveSceneName(), "Next");
    }
}

TEST_F(Flow, ChangeSceneGoesStraightToTheMenu)
{
    // An empty scene takes the menu's name, so the test sees which scene is asked for without
    // building the real one.
    world.GetAssets().AddInlineScene("LevelSelection", R"({"objects": []})");
    world.LoadJson(R"({"objects": [{"name": "B", "components": [{"type": "ChangeScene"}]}]})");
    loads.clear();
    world.Get<ChangeScene>("B")->GoToMainMenu();
    world.Step();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].scene, "LevelSelection");  // no loading screen on the way
}

// Runs the real scene files in a chain. Each check falls inside a scene's stay: the start screen
// follows the splash after about 3 s, the loading screen comes about 3 s later, and the menu is up
// by 7.8 s. Changing one screen's timing can shift all the later checks.
TEST_F(Flow, LaunchSceneLeadsToTheMenu)
{
    world.LoadFile("Splash");
    loads.clear();
    world.StepSeconds(3.1);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "StartScreen");
    world.StepSeconds(3.2);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "LoadingScreen");
    world.StepSeconds(1.5);
    EXPECT_EQ(world.GetEngine().ActiveSceneName(), "LevelSelection");
    // What outlives the launch scene came along.
    EXPECT_NE(world.GetScene().Find("AdManager"), nullptr);
    EXPECT_NE(world.GetScene().Find("GameServices"), nullptr);
    EXPECT_TRUE(world.Find("Menu/Pages/Main")->ActiveInHierarchy());
}

}  // namespace
}  // namespace nr
