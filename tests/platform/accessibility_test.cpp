// The accessibility options and the player's own controls: rebound keys and pad buttons reach
// the virtual buttons (and the axes), a reset goes back to the defaults, everything survives a
// restart of the game, and a damaged stored value falls back on its own.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "engine/input/input.h"
#include "platform/accessibility.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// These tests drive a whole TestWorld the way a player would: they press a key or pad button, step
// a frame and ask the virtual button whether it went down. Bindings and options change either
// through Accessibility or, for the damaged values, by writing to Prefs behind its back. Each test
// begins with its own world, and Restart relaunches the game within it, so what is true afterwards
// had to come from stored preferences. ReboundLevel does the same in a loaded level, where the
// proof is the Jump event and not the button.
class Controls : public ::testing::Test
{
protected:
    Input& In() { return world->GetInput(); }
    Accessibility& Options() { return Accessibility::Get(); }
    // Presses and lets go of a key, stepping a frame after each.
    bool KeyPressReaches(SDL_Keycode key, const char* button)
    {
        // The answer is read between the two steps, after the frame that sees the press and before
        // the one that sees the release. The key is up again whatever the answer, so calls can
        // follow one another without a held key leaking into the next.
        world->PressKey(key);
        world->Step();
        const bool reached = In().GetButtonDown(button);
        world->ReleaseKey(key);
        world->Step();
        return reached;
    }
    bool PadPressReaches(SDL_GameControllerButton pad, const char* button)
    {
        In().ScriptPadButton(pad, true);
        world->Step();
        const bool reached = In().GetButtonDown(button);
        In().ScriptPadButton(pad, false);
        world->Step();
        return reached;
    }
    void Restart() { world->Relaunch(); }

    // Held by pointer so that a test can tear the world down and build another. The helpers go
    // through it on each call and keep no reference to the input of an earlier world.
    std::unique_ptr<testing::TestWorld> world = std::make_unique<testing::TestWorld>();
};

TEST_F(Controls, ReboundKeysAndPadButtonsReachTheVirtualButtons)
{
    struct Case
    {
        const char* button;
        SDL_Keycode newKey, oldKey;
        SDL_GameControllerButton newPad, oldPad;
    };
    // Bindings pile up from row to row, as nothing resets them. No row's new key may therefore be
    // the old key of a later row: it would be taken away before that row checks its default.
    const Case cases[] = {
        {"MainAction", SDLK_j, SDLK_SPACE, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A},
        {"Left", SDLK_q, SDLK_LEFT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
         SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"Right", SDLK_e, SDLK_d, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
         SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"Up", SDLK_i, SDLK_w, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"Down", SDLK_k, SDLK_DOWN, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(KeyPressReaches(c.oldKey, c.button)) << "the default first";
        ASSERT_TRUE(Options().RebindKey(c.button, c.newKey));
        ASSERT_TRUE(Options().RebindPadButton(c.button, c.newPad));
        EXPECT_TRUE(KeyPressReaches(c.newKey, c.button));
        EXPECT_FALSE(KeyPressReaches(c.oldKey, c.button));
        EXPECT_TRUE(PadPressReaches(c.newPad, c.button));
        EXPECT_FALSE(PadPressReaches(c.oldPad, c.button));
    }
    // The axes follow the direction buttons, so menus and steering agree.
    world->PressKey(SDLK_q);
    world->Step();
    EXPECT_EQ(In().GetAxisRaw("Horizontal"), -1.0f);
    world->ReleaseKey(SDLK_q);
    world->PressKey(SDLK_i);
    world->Step();
    EXPECT_EQ(In().GetAxisRaw("Vertical"), 1.0f);
    world->ReleaseKey(SDLK_i);
    world->Step();
}

// In a level: the character acts on the rebound key and no longer on the old one.
class ReboundLevel : public testing::LevelTest
{};

TEST_F(ReboundLevel, TheJumperJumpsOnTheReboundKeyOnly)
{
    // A fatal assertion inside a helper only leaves the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(LoadLevel("Meadow"));
    int jumps = 0;
    // The comparison adds 1 for a Jump event and 0 for any other.
    const auto id = GameEventBus::Instance().Subscribe(
        [&](const GameEvent& e) { jumps += e.EventName == "Jump"; });
    // The count of 0 for Space means something only if the character could have jumped, so the run
    // has to be in progress first.
    ASSERT_TRUE(testing::StepUntil(
        *world, [this] { return game->Status == GameManager::GameStatus::GameInProgress; }, 10));
    world->StepSeconds(0.5);  // on the ground
    // Rebound while the level is already running, with no reload afterwards: the character has to
    // pick up the new key on the fly.
    ASSERT_TRUE(Accessibility::Get().RebindKey("MainAction", SDLK_j));
    // The long wait after the release lets each tap start from the ground, so a missing jump
    // cannot be put down to still being in the air.
    const auto tap = [this](SDL_Keycode key) {
        world->PressKey(key);
        world->Step();
        world->ReleaseKey(key);
        world->StepSeconds(1.5);  // landed again
    };
    tap(SDLK_SPACE);
    EXPECT_EQ(jumps, 0) << "the old key does nothing";
    tap(SDLK_j);
    EXPECT_EQ(jumps, 1);
    GameEventBus::Instance().Unsubscribe(id);
}

TEST_F(Controls, AKeyMovesBetweenButtonsAndTheBackKeyIsNeverTaken)
{
    // Space goes to Up: the main action, left without a key, takes Up's old ones.
    ASSERT_TRUE(Options().RebindKey("Up", SDLK_SPACE));
    EXPECT_TRUE(KeyPressReaches(SDLK_SPACE, "Up"));
    EXPECT_FALSE(KeyPressReaches(SDLK_SPACE, "MainAction"));
    EXPECT_TRUE(KeyPressReaches(SDLK_w, "MainAction"));
    // The vector comparison also fixes the order: the arrow stays ahead of W, as the first key is
    // what other tests look at.
    EXPECT_EQ(Options().Binding("MainAction").keys, (std::vector<SDL_Keycode>{SDLK_UP, SDLK_w}));

    // A copy taken before the refusals, so that a refused call that still changed something would
    // show in the comparison after them. J is accepted for the main action elsewhere, so Cancel
    // and Submit refuse it because of the button, not the key.
    const ControlBinding before = Options().Binding("MainAction");
    EXPECT_FALSE(Options().RebindKey("MainAction", SDLK_ESCAPE));
    EXPECT_FALSE(Options().RebindKey("MainAction", SDLK_AC_BACK));
    EXPECT_FALSE(Options().RebindPadButton("MainAction", SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(Options().RebindKey("Cancel", SDLK_j)) << "the back path is not remappable";
    EXPECT_FALSE(Options().RebindKey("Submit", SDLK_j));
    EXPECT_EQ(Options().Binding("MainAction"), before);
    EXPECT_TRUE(KeyPressReaches(SDLK_ESCAPE, "Cancel"));
}

TEST_F(Controls, ResetGoesBackToTheDefaultsAndForgetsTheStoredBindings)
{
    const ControlBinding main = Options().Binding("MainAction");
    ASSERT_TRUE(Options().RebindKey("MainAction", SDLK_j));
    ASSERT_TRUE(Options().RebindKey("Left", SDLK_SPACE));
    // The rebinding is already stored here, with no separate save call.
    ASSERT_TRUE(Prefs::Get().HasKey(Accessibility::kBindingsKey));
    Options().ResetBindings();
    EXPECT_FALSE(Prefs::Get().HasKey(Accessibility::kBindingsKey));
    EXPECT_EQ(Options().Binding("MainAction"), main);
    EXPECT_TRUE(KeyPressReaches(SDLK_SPACE, "MainAction"));
    EXPECT_FALSE(KeyPressReaches(SDLK_SPACE, "Left"));
    EXPECT_FALSE(KeyPressReaches(SDLK_j, "MainAction"));
    EXPECT_TRUE(KeyPressReaches(SDLK_LEFT, "Left"));
    // The relaunch shows that the reset holds in storage as well as in the running game.
    Restart();
    EXPECT_TRUE(KeyPressReaches(SDLK_SPACE, "MainAction"));
}

TEST_F(Controls, EveryOptionSurvivesARestart)
{
    EXPECT_TRUE(Options().Options().screenShake) << "the defaults";
    EXPECT_FALSE(Options().Options().reducedFlashing);
    EXPECT_FALSE(Options().Options().largeHud);
    // Each switch is set to the opposite of its default, so a value lost in the restart cannot
    // pass unnoticed.
    Options().SetScreenShake(false);
    Options().SetReducedFlashing(true);
    Options().SetLargeHud(true);
    ASSERT_TRUE(Options().RebindKey("MainAction", SDLK_RETURN));
    ASSERT_TRUE(Options().RebindPadButton("Right", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    const ControlBinding main = Options().Binding("MainAction");
    const ControlBinding right = Options().Binding("Right");

    Restart();
    EXPECT_FALSE(Options().Options().screenShake);
    EXPECT_TRUE(Options().Options().reducedFlashing);
    EXPECT_TRUE(Options().Options().largeHud);
    EXPECT_EQ(Options().Binding("MainAction"), main);
    EXPECT_EQ(Options().Binding("Right"), right);
    EXPECT_TRUE(KeyPressReaches(SDLK_RETURN, "MainAction"));
    EXPECT_TRUE(PadPressReaches(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Right"));
}

std::string LongAccents()
{
    // In UTF-8 this character takes two bytes, so the text is 200 bytes long and a cut at an odd
    // offset would split one.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\u00e9";
    return text;
}

TEST_F(Controls, ADamagedStoredValueFallsBackOnItsOwn)
{
    struct Case
    {
        const char* what;
        // Writes the raw preference directly, so values that the setters would not produce can be
        // stored. The lambdas capture nothing, which lets them convert to this plain function
        // pointer.
        void (*store)(Prefs&);
        bool shake, flashing, largeHud;
        SDL_Keycode mainKey, leftKey;  // the first key of each after the restart
    };
    // Shake on, the other two off, Space and the left arrow are the defaults. Two rows expect
    // something else, because a good value stands beside the bad one and must be kept.
    const Case cases[] = {
        {"a switch out of range", [](Prefs& p) { p.SetInt("ScreenShake", 7); }, true, false, false,
         SDLK_SPACE, SDLK_LEFT},
        {"a switch as a fraction", [](Prefs& p) { p.SetFloat("ReducedFlashing", 0.5f); }, true,
         false, false, SDLK_SPACE, SDLK_LEFT},
        {"a switch as text", [](Prefs& p) { p.SetString("LargeHud", "yes"); }, true, false, false,
         SDLK_SPACE, SDLK_LEFT},
        {"good switches beside a bad one",
         [](Prefs& p) {
             // Judged one by one: 0 turns shake off, -1 is refused and leaves flashing at its
             // default of off, and 1 turns the large HUD on.
             p.SetInt("ScreenShake", 0);
             p.SetInt("ReducedFlashing", -1);
             p.SetInt("LargeHud", 1);
         },
         false, false, true, SDLK_SPACE, SDLK_LEFT},
        {"bindings that are not JSON", [](Prefs& p) { p.SetString("ControlBindings", "{J"); }, true,
         false, false, SDLK_SPACE, SDLK_LEFT},
        {"bindings as a number", [](Prefs& p) { p.SetInt("ControlBindings", 3); }, true, false,
         false, SDLK_SPACE, SDLK_LEFT},
        {"an unknown key beside a good one",
         [](Prefs& p) {
             // The fallback is per button: the main action returns to Space while Left still gets
             // its stored Q.
             p.SetString("ControlBindings",
                         R"({"MainAction": {"keys": ["NoSuchKey"]}, "Left": {"keys": ["Q"]}})");
         },
         true, false, false, SDLK_SPACE, SDLK_q},
        {"the back key taken",
         [](Prefs& p) {
             // Loading keeps the same rule as RebindKey: Escape cannot become the main action.
             p.SetString("ControlBindings", R"({"MainAction": {"keys": ["Escape"]}})");
         },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        {"a binding with nothing in it",
         [](Prefs& p) {
             // Taken literally, this would leave Left with no control at all; the defaults stand
             // in instead.
             p.SetString("ControlBindings", R"({"Left": {"keys": [], "padButtons": []}})");
         },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        {"wrong kinds",
         [](Prefs& p) {
             // Valid JSON, but with a number for an object, a string for a list and a number for a
             // key name.
             p.SetString("ControlBindings",
                         R"({"MainAction": 5, "Left": {"keys": "Q"}, "Right": {"keys": [7]}})");
         },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        {"a pad button that does not exist",
         [](Prefs& p) {
             // J alone would be fine, yet Space is expected: one bad name drops the button's whole
             // entry, keys included.
             p.SetString("ControlBindings",
                         R"({"MainAction": {"keys": ["J"], "padButtons": ["z9"]}})");
         },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        // Long enough that the message cuts them: never through the middle of a character.
        {"a long non-ASCII switch", [](Prefs& p) { p.SetString("ScreenShake", LongAccents()); },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        {"long non-ASCII bindings",
         [](Prefs& p) {
             p.SetString("ControlBindings", R"({"Left": {"keys": [")" + LongAccents() + R"("]}})");
         },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
        {"non-ASCII bindings as a whole",
         [](Prefs& p) { p.SetString("ControlBindings", Json(LongAccents()).dump()); }, true, false,
         false, SDLK_SPACE, SDLK_LEFT},
        {"bytes that are not UTF-8",
         [](Prefs& p) { p.SetString("ControlBindings", R"({"Left": {"keys": ["\xff\xfe"]}})"); },
         true, false, false, SDLK_SPACE, SDLK_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning the new world directly would build it before the old one was destroyed, and
        // two would be alive together.
        world.reset();  // one game at a time
        // Rows count on a new world starting without the previous row's preferences: one row
        // stores LargeHud as 1, and the next expects it off.
        world = std::make_unique<testing::TestWorld>();
        c.store(Prefs::Get());
        // The value went straight into Prefs, so a relaunch is what makes the game read it.
        Restart();
        const AccessibilityOptions& o = Options().Options();
        EXPECT_EQ(o.screenShake, c.shake);
        EXPECT_EQ(o.reducedFlashing, c.flashing);
        EXPECT_EQ(o.largeHud, c.largeHud);
        // Calling front() on an empty vector is undefined, so emptiness has to stop the test
        // first.
        ASSERT_FALSE(Options().Binding("MainAction").keys.empty());
        EXPECT_EQ(Options().Binding("MainAction").keys.front(), c.mainKey);
        ASSERT_FALSE(Options().Binding("Left").keys.empty());
        EXPECT_EQ(Options().Binding("Left").keys.front(), c.leftKey);
        // Beyond the stored list, the key has to work in play after the bad value was read.
        EXPECT_TRUE(KeyPressReaches(c.mainKey, "MainAction"));
    }
}

}  // namespace
}  // namespace nr
