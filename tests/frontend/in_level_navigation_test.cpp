// Buttons that leave or restart a level, the level map and the in-level back key; a target
// scene that does not exist leaves the player in a level that still runs.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/level_selector.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// Registered under the name Meadow as well as loaded directly, so that a restart can find the
// level by name. Both fades last 0.5 s, and the step times in the tests are chosen around that:
// 0.6 s is past a fade, 0.25 s is in the middle of one.
constexpr const char* kLevel = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 3}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "IntroFadeDuration": 0.5,
        "OutroFadeDuration": 0.5, "watchAdScreen": {"ref": "HUD/Canvas/WatchAdScreen"}}]},
    {"template": "GUI/HUD", "name": "HUD"},
    {"name": "Selector", "components": [{"type": "LevelSelector", "LevelName": "Other"}]}]})";

// The three component pointers belong to the scene that was active when Grab ran. A test that
// changes the scene and then needs them again has to call Load or Grab first, as the loops over
// several cases do.
class InLevelNavigation : public ::testing::Test
{
protected:
    // RunState is reached through a static Get, so its flag outlives a fixture; it is cleared
    // before and after each test to keep one test from deciding another. The scenes are registered
    // by name because the buttons name their targets instead of holding them.
    void SetUp() override
    {
        RunState::Get().boolNoAd = false;
        world.GetAssets().AddInlineScene("Other", R"({"objects": [{"name": "OtherScene"}]})");
        world.GetAssets().AddInlineScene("StartScreen", R"({"objects": [{"name": "Start"}]})");
        world.GetAssets().AddInlineScene("Meadow", kLevel);
    }
    void TearDown() override { RunState::Get().boolNoAd = false; }

    void Load()
    {
        world.LoadJson(kLevel, "Meadow");
        world.StepSeconds(0.6);  // the fade-in is over
        Grab();
    }
    void Grab()
    {
        game = world.Get<GameManager>("GameManager");
        level = world.Get<LevelManager>("LevelManager");
        selector = world.Get<LevelSelector>("Selector");
    }
    // Between two levels this is "LoadingScreen", so a check of the final scene has to come after
    // Settle.
    const std::string& Scene() { return world.GetEngine().ActiveSceneName(); }
    // Steps through the fade and the loading screen.
    void Settle() { world.StepSeconds(3); }
    // Press must report success, so a button that refuses the press fails here. The assertion
    // returns from this helper only; the test that called it goes on.
    void Press(std::string_view path) { ASSERT_TRUE(world.Get<Button>(path)->Press()) << path; }
    // Counts the parents too: a panel that is active itself but sits under a hidden screen is not
    // shown. The path must name an existing object, since the result of Find is used directly.
    bool Shown(std::string_view path) { return world.Find(path)->ActiveInHierarchy(); }

    testing::TestWorld world;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
    LevelSelector* selector = nullptr;
};

TEST_F(InLevelNavigation, EachButtonClearsOrKeepsTheDeclineFlagAndLoadsItsScene)
{
    struct Case
    {
        const char* what;
        void (LevelSelector::*press)();
        const char* levelName;
        const char* endsIn;
        bool noAdAfter;
    };
    // The flag starts as true in each case, so false means the handler cleared it. Going to a
    // level and restarting after a game over clear it; restart, resume and the score reset keep
    // it. An empty LevelName leads to StartScreen, and the last four handlers ignore the name
    // Other and end in Meadow.
    const Case cases[] = {
        {"go to level", &LevelSelector::GoToLevel, "Other", "Other", false},
        {"go to an unnamed level", &LevelSelector::GoToLevel, "", "StartScreen", false},
        {"restart after game over", &LevelSelector::RestartLevelGameOver, "Other", "Meadow", false},
        {"restart", &LevelSelector::RestartLevel, "Other", "Meadow", true},
        {"resume", &LevelSelector::Resume, "Other", "Meadow", true},
        {"reset the high score", &LevelSelector::ResetScore, "Other", "Meadow", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        RunState::Get().boolNoAd = true;
        selector->LevelName = c.levelName;
        (selector->*c.press)();
        // Checked before any frame is stepped: the handler itself changes the flag, not the scene
        // load that follows.
        EXPECT_EQ(RunState::Get().boolNoAd, c.noAdAfter);
        Settle();
        EXPECT_EQ(Scene(), c.endsIn);
    }
}

TEST_F(InLevelNavigation, TheLevelFadesInAtItsStartAndOutBeforeItIsLeft)
{
    // Load would wait out the fade-in that is measured here, so the scene is loaded by hand and
    // one frame is stepped before the components are fetched.
    world.LoadJson(kLevel, "Meadow");
    world.Step();
    Grab();
    UiImage* fader = world.Get<UiImage>("HUD/Canvas/Fader");
    const float starting = fader->color.a;  // opaque black as laid out, fading in
    EXPECT_GT(starting, 0.9f);
    world.StepSeconds(0.25);
    EXPECT_LT(fader->color.a, starting);
    EXPECT_GT(fader->color.a, 0);
    // 0.25 s and 0.3 s make 0.55 s, just past the 0.5 s fade, so the fader must have reached fully
    // clear, colour included.
    world.StepSeconds(0.3);
    EXPECT_EQ(fader->color, Color::Clear());

    selector->GoToLevel();  // "Other", after a fade to black of 0.5 s
    world.StepSeconds(0.25);
    EXPECT_GT(fader->color.a, 0.1f);
    EXPECT_LT(fader->color.a, 0.9f);
    EXPECT_EQ(Scene(), "Meadow");  // still fading
    world.StepSeconds(0.3);
    EXPECT_NE(Scene(), "Meadow");
    Settle();
    EXPECT_EQ(Scene(), "Other");
}

TEST_F(InLevelNavigation, RestartWhilePausedUnpausesAndLoadsWithoutWaitingForTheFade)
{
    Load();
    game->Pause();
    Press("HUD/Canvas/PauseScreen/Panel/Restart");
    // A single frame is far shorter than the 0.5 s fade-out, so finding the loading screen after
    // it shows that a restart from the pause screen skips the fade.
    world.Step();
    EXPECT_EQ(world.GetEngine().Time().timeScale, 1);
    EXPECT_EQ(Scene(), "LoadingScreen");
    Settle();
    EXPECT_EQ(Scene(), "Meadow");
}

TEST_F(InLevelNavigation, AMissingSceneLeavesTheLevelRunningWithANotice)
{
    Load();
    game->Pause();
    world.Get<LevelSelector>("HUD/Canvas/PauseScreen/Panel/Menu")->LevelName = "NoSuchScene";
    Press("HUD/Canvas/PauseScreen/Panel/Menu");
    // 1.5 s covers the 0.5 s fade-out and the return to the level, and must stay shorter than the
    // time the notice is shown, because the notice is checked next.
    world.StepSeconds(1.5);
    EXPECT_EQ(Scene(), "Meadow");
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_FALSE(Shown("HUD/Canvas/PauseScreen"));
    EXPECT_EQ(world.Get<UiImage>("HUD/Canvas/Fader")->color.a, 0);  // the picture is back
    ASSERT_TRUE(Shown("HUD/Canvas/Notice"));
    EXPECT_EQ(world.Get<Text>("HUD/Canvas/Notice")->text, "NoSuchScene is not available");
    const float points = game->Points;
    world.StepSeconds(0.5);
    EXPECT_GT(game->Points, points);  // still playing
    world.StepSeconds(GUIManager::kNoticeSeconds);
    EXPECT_FALSE(Shown("HUD/Canvas/Notice"));
}

TEST_F(InLevelNavigation, ResumeEndsAnOrdinaryPause)
{
    Load();
    game->Pause();
    Press("HUD/Canvas/PauseScreen/Panel/Resume");
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_FALSE(Shown("HUD/Canvas/PauseScreen"));
}

TEST_F(InLevelNavigation, TheBackKeyClosesTheSoundPageElsePausesElseResumes)
{
    Load();
    // Down and up each get a frame of their own, so the next call is seen as a new press and not
    // as a key still held.
    auto back = [&] {
        world.PressKey(SDLK_ESCAPE);
        world.Step();
        world.ReleaseKey(SDLK_ESCAPE);
        world.Step();
    };
    back();  // playing: the pause button is on screen
    EXPECT_EQ(game->Status, GameStatus::Paused);
    EXPECT_TRUE(Shown("HUD/Canvas/PauseScreen"));

    world.Find("HUD/Canvas/SoundPage")->SetActive(true);
    back();  // the sound page goes first
    EXPECT_FALSE(Shown("HUD/Canvas/SoundPage"));
    EXPECT_EQ(game->Status, GameStatus::Paused);

    world.Find("HUD/Canvas/PauseButton")->SetActive(false);
    back();  // only the resume button is showing
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);

    // The pause button is still off from the step above, so with Resume off too the key finds no
    // button and the status must not move.
    world.Find("HUD/Canvas/PauseScreen/Panel/Resume")->SetActive(false);
    back();  // nothing showing: nothing happens
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
}

// What a player without a touch screen presses: keyboard keys or pad buttons.
enum class Device
{
    Keyboard,
    Pad
};
// The order matters: Hit uses the value as an index into its keyboard and pad tables. Submit is 3,
// which gives SDLK_RETURN in one and button A in the other. A new key needs an entry at the same
// position in both.
enum class Key
{
    Back,
    Up,
    Down,
    Submit,
    Left,
    Right
};

// Plays one whole press: a frame with the key down, a frame with it up, then a pause, so that
// calls in a row each count once.
void Hit(testing::TestWorld& world, Device device, Key key)
{
    constexpr SDL_Keycode keys[] = {SDLK_ESCAPE, SDLK_UP,   SDLK_DOWN,
                                    SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT};
    constexpr SDL_GameControllerButton pad[] = {
        SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    const auto i = static_cast<size_t>(key);
    for (bool down : {true, false}) {
        if (device == Device::Keyboard)
            world.GetInput().ScriptKey(keys[i], down);
        else
            world.GetInput().ScriptPadButton(pad[i], down);
        world.Step();
    }
    world.StepSeconds(0.35);  // past the navigation's repeat delay
}

TEST_F(InLevelNavigation, EveryScreenOfTheLevelWorksByKeyboardAndByPad)
{
    Prefs::Get().SetInt("NormalMode", 1);
    for (Device device : {Device::Keyboard, Device::Pad}) {
        SCOPED_TRACE(device == Device::Keyboard ? "keyboard" : "pad");
        Load();
        auto hit = [&](Key key) { Hit(world, device, key); };
        auto focused = [&](std::string_view path) {
            return world.Get<Button>(std::string("HUD/Canvas/") + std::string(path))->IsSelected();
        };
        hit(Key::Back);  // pauses
        ASSERT_EQ(game->Status, GameStatus::Paused);
        EXPECT_TRUE(focused("PauseScreen/Panel/Resume"));
        hit(Key::Down);
        EXPECT_TRUE(focused("PauseScreen/Panel/Restart"));
        // The first Up goes from Restart to Resume, the second from Resume past the top to Sound,
        // the last button.
        hit(Key::Up);
        hit(Key::Up);  // wraps to the last
        EXPECT_TRUE(focused("PauseScreen/Panel/Sound"));
        hit(Key::Submit);
        ASSERT_TRUE(Shown("HUD/Canvas/SoundPage"));
        EXPECT_TRUE(focused("SoundPage/Panel/SoundRow/Switch"));  // the popup takes the keys
        EXPECT_FALSE(focused("PauseScreen/Panel/Sound"));
        hit(Key::Down);  // moves the popup's focus only, to the volume
        auto* volume = world.Get<Slider>("HUD/Canvas/SoundPage/Panel/Volume");
        EXPECT_TRUE(volume->IsSelected());
        // Left and Right move the volume by 0.1 and back, so the stored preference ends where it
        // began and the pad pass meets the same starting value.
        const float before = volume->Value();
        hit(Key::Left);  // a step down, the focus stays
        EXPECT_NEAR(volume->Value(), before - 0.1f, 1e-4f);
        EXPECT_NEAR(Prefs::Get().GetFloat("GlobalVolume"), before - 0.1f, 1e-4f);
        hit(Key::Right);
        EXPECT_NEAR(volume->Value(), before, 1e-4f);
        EXPECT_TRUE(volume->IsSelected());
        hit(Key::Down);
        EXPECT_TRUE(focused("SoundPage/Panel/VibrationRow/Switch"));
        hit(Key::Back);  // one layer
        EXPECT_FALSE(Shown("HUD/Canvas/SoundPage"));
        EXPECT_TRUE(Shown("HUD/Canvas/PauseScreen"));
        EXPECT_TRUE(focused("PauseScreen/Panel/Sound"));  // back where it was
        // The panel holds Resume, Restart, Menu and Sound, so three steps up from Sound reach
        // Resume.
        hit(Key::Up);
        hit(Key::Up);
        hit(Key::Up);
        hit(Key::Submit);  // resume
        EXPECT_EQ(game->Status, GameStatus::GameInProgress);

        game->CurrentLives = 1;
        level->AllCharactersAreDead();  // the last life: the continue offer
        ASSERT_TRUE(Shown("HUD/Canvas/WatchAdScreen"));
        world.Step();
        EXPECT_TRUE(focused("WatchAdScreen/Panel/Watch"));
        hit(Key::Back);  // declines
        ASSERT_EQ(game->Status, GameStatus::GameOver);
        EXPECT_TRUE(focused("GameOverScreen/Panel/PlayAgain"));
        EXPECT_NE(world.Get<Text>("HUD/Canvas/GameOverScreen/RunProgress")->text.find("TOTAL"),
                  std::string::npos);  // where the run leaves the player, under the score
        hit(Key::Down);
        EXPECT_TRUE(focused("GameOverScreen/Panel/Menu"));
        hit(Key::Up);
        hit(Key::Submit);  // play again
        Settle();
        EXPECT_EQ(Scene(), "Meadow");
        // Play Again has cleared the flag. Load does not reset it, so the next pass relies on
        // this.
        EXPECT_FALSE(RunState::Get().boolNoAd);
    }
}

TEST_F(InLevelNavigation, TheContinueOfferTakesReturnOnItsFocusedButton)
{
    Prefs::Get().SetInt("NormalMode", 1);
    Load();
    game->CurrentLives = 1;
    level->AllCharactersAreDead();
    Hit(world, Device::Keyboard, Key::Down);
    Hit(world, Device::Keyboard, Key::Submit);  // "no thanks"
    EXPECT_EQ(game->Status, GameStatus::GameOver);
    EXPECT_TRUE(RunState::Get().boolNoAd);
}

TEST_F(InLevelNavigation, EveryScreenOfTheLevelIsOpaqueAndTheOnesOverOthersHideThem)
{
    Load();
    for (const char* panel : {"HUD/Canvas/PauseScreen/Panel", "HUD/Canvas/WatchAdScreen/Panel",
                              "HUD/Canvas/GameOverScreen/Panel", "HUD/Canvas/SoundPage/Panel"})
        EXPECT_EQ(world.Get<UiImage>(panel)->color.a, 1) << panel;
    // The offer and the sound page open over the pause screen: their dim all but hides it.
    for (const char* dim : {"HUD/Canvas/WatchAdScreen", "HUD/Canvas/SoundPage/Backdrop"})
        EXPECT_GE(world.Get<UiImage>(dim)->color.a, 0.85f) << dim;
}

TEST_F(InLevelNavigation, ATapOnThePauseButtonPausesOverTheFullScreenControls)
{
    Load();
    // Only with the full-screen control active does the tap have a rival to win against, so its
    // absence stops the test.
    ASSERT_TRUE(Shown("HUD/Canvas/MainActionButton"));  // the level's control scheme
    world.Tap({1228, 52});  // the pause button, top right of a 1280×720 window
    world.Step(2);
    EXPECT_EQ(game->Status, GameStatus::Paused);
    world.Tap({640, 200});  // the dim of the pause screen takes taps meant for the controls
    world.Step(2);
    EXPECT_EQ(game->Status, GameStatus::Paused);
}

TEST_F(InLevelNavigation, TheSoundPageOfTheLevelMutesAndRestoresTheSound)
{
    Load();
    world.Get<GUIManager>("HUD")->OnClickSound();
    Press("HUD/Canvas/SoundPage/Panel/SoundRow/Switch");
    EXPECT_EQ(Prefs::Get().GetFloat("GlobalVolume"), 0);
    Press("HUD/Canvas/SoundPage/Panel/SoundRow/Switch");
    EXPECT_GT(Prefs::Get().GetFloat("GlobalVolume"), 0);
    Press("HUD/Canvas/SoundPage/Panel/Back");
    EXPECT_FALSE(Shown("HUD/Canvas/SoundPage"));
}

TEST_F(InLevelNavigation, ThePauseButtonDoesNothingOverTheGameOverScreen)
{
    Load();
    // Only the screen is switched on, without a death. Press asserts success, so the button itself
    // accepts the press and the refusal lies in what it calls.
    world.Get<GUIManager>("HUD")->SetGameOverScreen(true);
    Press("HUD/Canvas/PauseButton");
    EXPECT_NE(game->Status, GameStatus::Paused);
}

// ============================================================================
// Level map
// ============================================================================

constexpr const char* kMapScene = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Map", "components": [{"type": "Map", "LevelNameText": {"ref": "Label"}}]},
    {"name": "Label", "components": [{"type": "Text", "text": "Other"}]},
    {"name": "Button", "components": [{"type": "MapButton", "LevelName": "StartScreen"}]}]})";

TEST_F(InLevelNavigation, TheMainActionLoadsTheSceneTheMapNamesOncePerPress)
{
    world.LoadJson(kMapScene, "MapScene");
    world.PressButton("MainAction");
    world.Step();
    EXPECT_EQ(Scene(), "LoadingScreen");  // at once: no fade
    Settle();
    EXPECT_EQ(Scene(), "Other");

    // MainAction is never released, so it is held through both loads; a map that looked at the
    // held state instead of the press would leave at once.
    world.LoadJson(kMapScene, "MapScene");
    world.Step(5);  // still held from before: no new press
    EXPECT_EQ(Scene(), "MapScene");
}

TEST_F(InLevelNavigation, MapButtonsAndTheMapRestart)
{
    world.LoadJson(kMapScene, "MapScene");
    world.Step();
    world.Get<MapButton>("Button")->PressMapButton();
    Settle();
    EXPECT_EQ(Scene(), "StartScreen");

    // The first half ended in StartScreen, so the map is loaded again. Pausing before the restart
    // makes the time scale check meaningful.
    world.LoadJson(kMapScene, "MapScene");
    world.Step();
    world.Get<GameManager>("GameManager")->Pause();
    world.Get<Map>("Map")->RestartLevel();
    EXPECT_EQ(world.GetEngine().Time().timeScale, 1);  // unpaused before the load
    Settle();
    EXPECT_EQ(Scene(), "MapScene");
}

}  // namespace
}  // namespace nr
