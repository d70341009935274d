/*
 * Feeds scripted or SDL input into a test world and checks what game code reads back from Input.
 * The tests share one rhythm: queue key, pad or pointer changes, call Step to turn them into the
 * state of one frame, then query. Down and up last a single frame, held lasts as long as a binding
 * is pressed, and pointers go through phases in the same way. Device events enter through
 * HandleEvent and end in the same queries as scripted input. Each test builds its own world, so no
 * pressed key or changed mapping carries over.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace nr {
namespace {

using testing::TestWorld;

// The three answers about a button in one frame, kept together so that a whole sequence of frames
// can be compared in one check.
struct ButtonFrame
{
    bool down, held, up;
    friend bool operator==(const ButtonFrame&, const ButtonFrame&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print failed comparisons
// readably, so it has to stay in the namespace of ButtonFrame.
std::ostream& operator<<(std::ostream& os, const ButtonFrame& f)
{
    return os << "{down " << f.down << ", held " << f.held << ", up " << f.up << "}";
}

// The order of the calls must match the member order down, held, up. Call it once after each Step,
// as the answers belong to the current frame.
ButtonFrame Sample(const Input& in, std::string_view button)
{
    return {in.GetButtonDown(button), in.GetButton(button), in.GetButtonUp(button)};
}

// ---- Buttons over frames

TEST(Input, KeyHeldOverSeveralFramesGivesOneDownHeldEachFrameAndOneUp)
{
    TestWorld w;
    Input& in = w.GetInput();
    std::vector<ButtonFrame> frames;
    w.PressKey(SDLK_SPACE);
    // The key is pressed once before the loop and no further event follows, so the held state has
    // to carry from frame to frame by itself.
    for (int i = 0; i < 4; ++i) {
        w.Step();
        frames.push_back(Sample(in, "MainAction"));
    }
    w.ReleaseKey(SDLK_SPACE);
    w.Step();
    frames.push_back(Sample(in, "MainAction"));
    w.Step();
    frames.push_back(Sample(in, "MainAction"));

    const std::vector<ButtonFrame> expected = {{true, true, false},  {false, true, false},
                                               {false, true, false}, {false, true, false},
                                               {false, false, true}, {false, false, false}};
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(in.GetKey(SDLK_SPACE));
}

TEST(Input, PressAndReleaseInsideOneFrameGiveOneDownAndOneUp)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PressKey(SDLK_SPACE);
    w.ReleaseKey(SDLK_SPACE);
    w.Step();
    // Held is false because the key is up again by the end of the frame, yet both edges are
    // reported. A game that polls once per frame therefore does not miss a quick press.
    EXPECT_EQ(Sample(in, "MainAction"), (ButtonFrame{true, false, true}));
    EXPECT_TRUE(in.GetKeyDown(SDLK_SPACE));
    EXPECT_TRUE(in.GetKeyUp(SDLK_SPACE));
    w.Step();
    EXPECT_EQ(Sample(in, "MainAction"), (ButtonFrame{false, false, false}));
}

TEST(Input, SecondKeyOfAButtonDoesNotPressItAgain)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PressKey(SDLK_LEFT);
    w.Step();
    w.PressKey(SDLK_a);
    w.Step();
    // Left has both the arrow and A bound. The edge belongs to the button and not to the key, so A
    // joining in gives no second down.
    EXPECT_EQ(Sample(in, "Left"), (ButtonFrame{false, true, false}));
    w.ReleaseKey(SDLK_LEFT);
    w.Step();
    EXPECT_EQ(Sample(in, "Left"), (ButtonFrame{false, true, false}));  // A still holds it
    w.ReleaseKey(SDLK_a);
    w.Step();
    // The up edge comes only when the last key holding the button is released.
    EXPECT_EQ(Sample(in, "Left"), (ButtonFrame{false, false, true}));
}

TEST(Input, QueriesInsideAFrameAgreeWhateverArrivesMeanwhile)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PressButton("Up");
    w.Step();
    // Scripted input that arrives during a frame (an autoplay bot) waits for the next one.
    w.ReleaseButton("Up");
    // The release has already been queued, but the queries answer from the state fixed at the last
    // Step.
    EXPECT_EQ(Sample(in, "Up"), (ButtonFrame{true, true, false}));
    w.Step();
    EXPECT_EQ(Sample(in, "Up"), (ButtonFrame{false, false, true}));
}

TEST(Input, DefaultMappingCoversKeysAndPad)
{
    struct Case
    {
        const char* button;
        SDL_Keycode key;
    };
    const Case cases[] = {{"MainAction", SDLK_SPACE},
                          {"Left", SDLK_a},
                          {"Right", SDLK_RIGHT},
                          {"Right", SDLK_d},
                          {"Up", SDLK_w},
                          {"Down", SDLK_DOWN},
                          {"Submit", SDLK_RETURN},
                          {"Submit", SDLK_KP_ENTER},
                          {"Cancel", SDLK_ESCAPE}};
    TestWorld w;
    Input& in = w.GetInput();
    for (const Case& c : cases) {
        w.PressKey(c.key);
        w.Step();
        EXPECT_TRUE(in.GetButtonDown(c.button)) << c.button << " by " << SDL_GetKeyName(c.key);
        w.ReleaseKey(c.key);
        // This step takes in the release, so the button is up again before the next case. Without
        // it the second key for Right or Submit would find its button still held and give no down
        // edge.
        w.Step();
    }
    w.PressKey(SDLK_ESCAPE);
    w.Step();
    // Escape serves both as the Cancel button and as the back key.
    EXPECT_TRUE(in.BackKeyDown());
    w.ReleaseKey(SDLK_ESCAPE);

    w.GetInput().ScriptPadButton(SDL_CONTROLLER_BUTTON_A, true);
    w.Step();
    // One pad button may drive several buttons: A triggers both of these.
    EXPECT_TRUE(in.GetButtonDown("MainAction"));
    EXPECT_TRUE(in.GetButtonDown("Submit"));
    w.GetInput().ScriptPadButton(SDL_CONTROLLER_BUTTON_B, true);
    w.GetInput().ScriptPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    w.Step();
    EXPECT_TRUE(in.GetButtonDown("Cancel"));
    EXPECT_TRUE(in.GetButtonDown("Down"));
    // The D-pad feeds the axis as well as the button, and down is negative.
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Vertical"), -1.0f);
}

TEST(Input, UnknownNamesReadAsReleased)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PressButton("Jetpack");  // logged and ignored
    w.Step();
    EXPECT_FALSE(in.GetButton("Jetpack"));
    EXPECT_FALSE(in.GetButtonDown("Jetpack"));
    // An unknown axis reads as 0, so a misspelt name gives a dead control and not a failure.
    EXPECT_EQ(in.GetAxis("Sideways"), 0.0f);
}

// ---- Axes

TEST(Input, AxesFromKeys)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PressKey(SDLK_RIGHT);
    w.PressKey(SDLK_UP);
    w.Step();
    // Keys give the full value in the first frame, without easing in.
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.GetAxis("Vertical"), 1.0f);  // up is positive
    w.PressKey(SDLK_LEFT);                    // both ways at once cancel out
    w.ReleaseKey(SDLK_UP);
    w.PressKey(SDLK_s);
    w.Step();
    // Right is still held from the first step, so +1 and -1 add up to 0.
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), -1.0f);
}

TEST(Input, StickAxesWithDeadZone)
{
    // Defaults: dead zone 0.2, direction buttons held beyond 0.5.
    struct Case
    {
        float stickX;
        float axis, raw;
        bool left, right;
    };
    // Outside the dead zone the axis is rescaled to start from 0: (|x| - 0.2) / 0.8 with the sign
    // kept, so 0.6 gives 0.4 / 0.8 = 0.5 and -0.51 gives -0.3875. The raw value skips the
    // rescaling but is still 0 inside the zone. Both limits are exclusive: 0.2 still reads 0, and
    // 0.5 does not yet hold a button while 0.51 does.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, false, false},        {0.2f, 0.0f, 0.0f, false, false},
        {-0.15f, 0.0f, 0.0f, false, false},      {0.6f, 0.5f, 0.6f, false, true},
        {-1.0f, -1.0f, -1.0f, true, false},      {0.5f, 0.375f, 0.5f, false, false},
        {-0.51f, -0.3875f, -0.51f, true, false},
    };
    TestWorld w;
    Input& in = w.GetInput();
    for (const Case& c : cases) {
        // A scripted axis keeps its value until it is set again, so each case simply replaces the
        // previous one.
        in.ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
        w.Step();
        EXPECT_NEAR(in.GetAxis("Horizontal"), c.axis, 1e-5f) << "stick " << c.stickX;
        EXPECT_NEAR(in.GetAxisRaw("Horizontal"), c.raw, 1e-5f) << "stick " << c.stickX;
        EXPECT_EQ(in.GetButton("Left"), c.left) << "stick " << c.stickX;
        EXPECT_EQ(in.GetButton("Right"), c.right) << "stick " << c.stickX;
    }
    // SDL's stick y grows downwards; pushed up it reads positive and holds "Up".
    in.ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    in.ScriptPadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    w.Step();
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(in.GetButtonDown("Up"));
}

// ---- Pointers

TEST(Input, PointerPhasesOverFrames)
{
    TestWorld w;
    Input& in = w.GetInput();
    EXPECT_TRUE(in.Pointers().empty());

    w.PointerDown({100, 200}, 3);
    w.Step();
    ASSERT_EQ(in.Pointers().size(), 1u);
    EXPECT_EQ(in.Pointers()[0].phase, PointerPhase::Began);
    EXPECT_EQ(in.Pointers()[0].startPosition, Vec2(100, 200));
    EXPECT_FALSE(in.Pointers()[0].isMouse);

    w.Step();
    // A frame without news for the pointer turns Began into Stationary; the pointer stays listed
    // as long as it is down.
    EXPECT_EQ(in.FindPointer(3)->phase, PointerPhase::Stationary);

    w.PointerMove({130, 180}, 3);
    w.Step();
    EXPECT_EQ(in.FindPointer(3)->phase, PointerPhase::Moved);
    EXPECT_EQ(in.FindPointer(3)->position, Vec2(130, 180));
    // The start position does not follow the movement, so a drag distance can be taken from the
    // two: here (30, -20).
    EXPECT_EQ(in.FindPointer(3)->startPosition, Vec2(100, 200));

    w.PointerUp({140, 170}, 3);
    w.Step();
    // A lifted pointer stays listed for one more frame, with phase Ended and its last position, so
    // that polling code gets to see the release. The next Step removes it.
    ASSERT_NE(in.FindPointer(3), nullptr);
    EXPECT_EQ(in.FindPointer(3)->phase, PointerPhase::Ended);
    EXPECT_EQ(in.FindPointer(3)->position, Vec2(140, 170));

    w.Step();
    EXPECT_TRUE(in.Pointers().empty());
}

TEST(Input, TapInsideOneFrameIsSeenAsBeganThenEnded)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.Tap({50, 60}, 1);
    w.PointerDown({10, 10}, 0);  // the mouse, independent of the finger
    w.Step();
    ASSERT_NE(in.FindPointer(1), nullptr);
    // Both ends of the tap arrived before this Step, but a pointer has only one phase per frame,
    // so Ended is put off to the next one. Keys differ: they report down and up in the same frame.
    EXPECT_EQ(in.FindPointer(1)->phase, PointerPhase::Began);
    ASSERT_NE(in.FindPointer(0), nullptr);
    EXPECT_TRUE(in.FindPointer(0)->isMouse);
    w.Step();
    EXPECT_EQ(in.FindPointer(1)->phase, PointerPhase::Ended);
    // The finger's end leaves the mouse alone; it has simply not moved since it went down.
    EXPECT_EQ(in.FindPointer(0)->phase, PointerPhase::Stationary);
    w.Step();
    EXPECT_EQ(in.FindPointer(1), nullptr);
}

TEST(Input, TwoFingersAtOnce)
{
    TestWorld w;
    Input& in = w.GetInput();
    w.PointerDown({10, 10}, 1);
    w.PointerDown({300, 10}, 2);
    w.Step();
    EXPECT_EQ(in.Pointers().size(), 2u);
    w.PointerUp({10, 10}, 1);
    w.PointerMove({310, 20}, 2);
    w.Step();
    EXPECT_EQ(in.FindPointer(1)->phase, PointerPhase::Ended);
    EXPECT_EQ(in.FindPointer(2)->phase, PointerPhase::Moved);
    w.Step();
    ASSERT_EQ(in.Pointers().size(), 1u);
    // Finger 2 keeps the id it began with after the other one is gone.
    EXPECT_EQ(in.Pointers()[0].id, 2);
}

// ---- Device events (the path the desktop loop takes)

SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    // SDL marks the key-downs it sends while a key stays held with this flag, which sets them
    // apart from a fresh press.
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, and not pixels.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(Input, KeyboardEventsAndRepeats)
{
    TestWorld w;
    Input& in = w.GetInput();
    in.HandleEvent(KeyEvent(SDLK_SPACE, true));
    w.Step();
    EXPECT_TRUE(in.GetButtonDown("MainAction"));
    in.HandleEvent(KeyEvent(SDLK_SPACE, true, /*repeat=*/true));
    w.Step();
    // The repeated event must not count as a new press, or holding a key would trigger its action
    // over and over.
    EXPECT_FALSE(in.GetButtonDown("MainAction"));
    EXPECT_TRUE(in.GetButton("MainAction"));
    in.HandleEvent(KeyEvent(SDLK_SPACE, false));
    w.Step();
    EXPECT_TRUE(in.GetButtonUp("MainAction"));
}

TEST(Input, FocusLostLetsGoOfHeldKeys)
{
    TestWorld w;
    Input& in = w.GetInput();
    in.HandleEvent(KeyEvent(SDLK_RIGHT, true));
    w.Step();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up is sent here: losing the focus has to release the key by itself. Otherwise a key
    // let go while another window has the focus would stay held.
    in.HandleEvent(focus);
    w.Step();
    // The forced release looks like a normal one to the game, with an up edge.
    EXPECT_TRUE(in.GetButtonUp("Right"));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

TEST(Input, FingerCoordinatesBecomeWindowPixels)
{
    TestWorld w;  // headless: no window, so the configured size (1280 x 720) applies
    Input& in = w.GetInput();
    in.HandleEvent(FingerEvent(SDL_FINGERDOWN, 0, 0.5f, 0.25f));
    w.Step();
    const Pointer* p = in.FindPointer(1);  // finger 0 is pointer 1: the mouse keeps 0
    ASSERT_NE(p, nullptr);
    // 0.5 x 1280 = 640 and 0.25 x 720 = 180.
    EXPECT_EQ(p->position, Vec2(640, 180));
    in.HandleEvent(FingerEvent(SDL_FINGERMOTION, 0, 1.0f, 1.0f));
    w.Step();
    // The far corner maps to the full window size, not to the last pixel.
    EXPECT_EQ(p->position, Vec2(1280, 720));
    EXPECT_EQ(p->phase, PointerPhase::Moved);
    in.HandleEvent(FingerEvent(SDL_FINGERUP, 0, 1.0f, 1.0f));
    w.Step();
    EXPECT_EQ(in.FindPointer(1)->phase, PointerPhase::Ended);
}

TEST(Input, MouseCopiesOfTouchesAreIgnored)
{
    TestWorld w;
    Input& in = w.GetInput();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL can send a made-up mouse event along with a touch, marked with this id. Accepting it
    // would make one finger count as two pointers.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    in.HandleEvent(e);
    // The same event again, now from a real mouse. One pointer at (7, 9) then proves that the
    // first event was dropped and this one was taken.
    e.button.which = 0;
    e.button.x = 7;
    e.button.y = 9;
    in.HandleEvent(e);
    w.Step();
    ASSERT_EQ(in.Pointers().size(), 1u);
    EXPECT_TRUE(in.Pointers()[0].isMouse);
    EXPECT_EQ(in.Pointers()[0].position, Vec2(7, 9));
}

// ---- Mapping from settings

TEST(Input, MappingFromSettings)
{
    // Keys and pad inputs are given by their SDL names. The Broken entry holds names SDL does not
    // know; they must bind nothing and leave the other entries working.
    const auto settings = nlohmann::json::parse(R"({
        "stickDeadZone": 0.3,
        "buttons": {
            "MainAction": {"keys": ["Z", "Up"], "padButtons": ["x"]},
            "Boost": {"keys": ["Left Shift"], "padAxes": ["righttrigger"]},
            "Broken": {"keys": ["NoSuchKey"], "padButtons": ["nosuchbutton"]}
        },
        "axes": {"Horizontal": {"negativeKeys": ["J"], "positiveKeys": ["L"], "stick": "rightx"}}
    })");
    TestWorld w;
    Input& in = w.GetInput();
    // A button named in the settings has its bindings replaced, not extended, which is why Space
    // no longer triggers MainAction below. The up arrow is now bound to it instead.
    in.SetMapping(InputMapping::FromSettings(settings));
    EXPECT_FLOAT_EQ(in.Mapping().stickDeadZone, 0.3f);

    struct Case
    {
        SDL_Keycode key;
        const char* button;
        bool expected;
    };
    const Case cases[] = {{SDLK_z, "MainAction", true},      {SDLK_UP, "MainAction", true},
                          {SDLK_SPACE, "MainAction", false}, {SDLK_LSHIFT, "Boost", true},
                          {SDLK_LEFT, "Left", true},  // untouched buttons keep their defaults
                          {SDLK_z, "Broken", false}};
    // Each key is released and stepped before the next case, so a result comes from one key alone.
    for (const Case& c : cases) {
        w.PressKey(c.key);
        w.Step();
        EXPECT_EQ(in.GetButton(c.button), c.expected)
            << c.button << " by " << SDL_GetKeyName(c.key);
        w.ReleaseKey(c.key);
        w.Step();
    }
    in.ScriptPadButton(SDL_CONTROLLER_BUTTON_X, true);
    // A trigger is an axis, but bound under padAxes it acts as a button once pulled far enough.
    in.ScriptPadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
    w.Step();
    EXPECT_TRUE(in.GetButtonDown("MainAction"));
    EXPECT_TRUE(in.GetButtonDown("Boost"));

    w.PressKey(SDLK_l);
    w.Step();
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
    w.ReleaseKey(SDLK_l);
    w.PressKey(SDLK_RIGHT);  // the replaced axis no longer listens to the arrows
    // With the default dead zone of 0.2 this would read -0.05 / 0.8 = -0.0625, so the 0 below also
    // shows that the setting of 0.3 is in force.
    in.ScriptPadAxis(SDL_CONTROLLER_AXIS_RIGHTX, -0.25f);  // inside the wider dead zone
    w.Step();
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

TEST(Input, ShippedSettingsMatchTheDefaults)
{
    TestWorld w;
    const auto& settings = w.GetAssets().Settings();
    // Has to stop the test on failure: settings is const, and indexing a const JSON object with a
    // missing key is undefined.
    ASSERT_TRUE(settings.contains("input"));
    const InputMapping shipped = InputMapping::FromSettings(settings["input"]);
    const InputMapping defaults = InputMapping::Defaults();
    // The loop walks both lists by one index, so equal sizes must be certain first. The order of
    // the buttons counts as well, since entries are compared by position.
    ASSERT_EQ(shipped.buttons.size(), defaults.buttons.size());
    for (size_t i = 0; i < defaults.buttons.size(); ++i) {
        EXPECT_EQ(shipped.buttons[i].name, defaults.buttons[i].name);
        EXPECT_EQ(shipped.buttons[i].keys, defaults.buttons[i].keys) << defaults.buttons[i].name;
        EXPECT_EQ(shipped.buttons[i].padButtons, defaults.buttons[i].padButtons)
            << defaults.buttons[i].name;
        EXPECT_EQ(shipped.buttons[i].padAxes.size(), defaults.buttons[i].padAxes.size())
            << defaults.buttons[i].name;
    }
    EXPECT_FLOAT_EQ(shipped.stickDeadZone, defaults.stickDeadZone);
}

// ---- Vibration

TEST(Input, VibrationWithoutRumbleIsALoggedNoOp)
{
    TestWorld w;
    Input& in = w.GetInput();
    EXPECT_EQ(in.ConnectedPads(), 0);
    in.Vibrate(200);
    // The request is counted although no pad is there to play it, so a test can check that
    // vibration was asked for without any hardware.
    EXPECT_EQ(in.VibrationRequests(), 1);
}

}  // namespace
}  // namespace nr
