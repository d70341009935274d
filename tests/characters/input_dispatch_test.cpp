// Input reaching the characters: the restart rule of each control scheme, keyboard polling
// (down, held, up), the pause press, touch zones calling the manager's operations by name, and
// swipes and taps on the swipe zone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/input_manager.h"
#include "characters/playable_character.h"
#include "characters/touch_zone.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/io/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"
#include "platform/swipe_detector.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using Controls = LevelManager::Controls;
using GameStatus = GameManager::GameStatus;

// Both recorders write into this one list, so an expected value fixes the order of calls between
// A, B and the level as well as their number; a dispatch sent twice fails the comparison. It
// outlives a single test, so SetUp and Load empty it, and a test with several phases must clear it
// between them.
std::vector<std::string> calls;  // what reached the characters and the level, in order

// Stands in for a real character in the scene: each action hook only leaves a note, and the empty
// Update keeps the base class's frame work out of the results. A new action hook needs an override
// here, or its dispatch leaves no trace in the list.
class RecordingCharacter : public PlayableCharacter
{
    NR_COMPONENT(RecordingCharacter, PlayableCharacter)
public:
    void Update() override {}
    // Joins the object's name and the action, so LeftStart on object A is recorded as
    // "A.LeftStart".
    void Note(const char* action) { calls.push_back(gameObject().name + "." + action); }
    void MainActionStart() override { Note("MainActionStart"); }
    void MainActionEnd() override { Note("MainActionEnd"); }
    void MainActionOngoing() override { Note("MainActionOngoing"); }
    void LeftStart() override { Note("LeftStart"); }
    void LeftEnd() override { Note("LeftEnd"); }
    void LeftOngoing() override { Note("LeftOngoing"); }
    void RightStart() override { Note("RightStart"); }
    void RightEnd() override { Note("RightEnd"); }
    void RightOngoing() override { Note("RightOngoing"); }
    void UpStart() override { Note("UpStart"); }
    void UpEnd() override { Note("UpEnd"); }
    void UpOngoing() override { Note("UpOngoing"); }
    void DownStart() override { Note("DownStart"); }
    void DownEnd() override { Note("DownEnd"); }
    void DownOngoing() override { Note("DownOngoing"); }
};

// Records the two restart actions in place of the level's own handling. The overrides leave the
// game status alone, so a status set by a test still holds after a restart press and a second
// press can be checked against it.
class RecordingLevel : public LevelManager
{
    NR_COMPONENT(RecordingLevel, LevelManager)
public:
    static void Describe(Fields<RecordingLevel>& f)
    {
        // Lets the JSON in Load set the scheme by this key on the recording type; the member
        // itself belongs to LevelManager.
        f.Add("ControlScheme", &LevelManager::ControlScheme);
    }
    void GameOverAction() override { calls.push_back("GameOverAction"); }
    void LifeLostAction() override { calls.push_back("LifeLostAction"); }
};

using Calls = std::vector<std::string>;

class InputDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Notes left by the previous test would otherwise count towards this one.
        calls.clear();
        // The scene JSON names both recorders by type, so they have to be registered before the
        // first Load.
        ComponentRegistry::Global().Add<RecordingCharacter>();
        ComponentRegistry::Global().Add<RecordingLevel>();
        // Pointer positions and box sizes in the tests are worked out for this screen: {640, 360}
        // is its centre, and a 1280 by 720 box covers it.
        UiModule::Get().SetScreenSize({1280, 720});
    }

    // A level with two characters A and B; canvas holds extra interface objects.
    void Load(Controls scheme, const std::string& canvas = "")
    {
        // Indexed by the enumerator's number, so the order here must follow the Controls enum. A
        // new scheme needs its name added, or the index runs past the end.
        const char* names[] = {"SingleButton", "LeftRight", "Swipe"};
        // The scheme name and the extra interface objects are spliced into the text. The canvas
        // argument lands inside a JSON array, so it must be one object or several separated by
        // commas; the default leaves the Canvas without children. GameOverScreen starts inactive,
        // which is the state in which a pause press is accepted.
        world.LoadJson(std::string(R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "GameOverScreen", "active": false},
            {"name": "InputManager", "components": [{"type": "InputManager",
                "gameOverScreen": {"ref": "GameOverScreen"}}]},
            {"name": "LevelManager", "components": [{"type": "RecordingLevel", "ControlScheme": ")") +
                       names[static_cast<int>(scheme)] + R"("}]},
            {"name": "A", "components": [{"type": "RecordingCharacter"}]},
            {"name": "B", "components": [{"type": "RecordingCharacter"}]},
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                       canvas + "]}]}");
        // One frame runs before the components are looked up. Whatever it records is dropped by
        // the clear at the end of Load.
        world.Step();
        level = world.Get<RecordingLevel>("LevelManager");
        game = world.Get<GameManager>("GameManager");
        input = world.Get<InputManager>("InputManager");
        // The characters are entered by hand, A before B, and the expected lists rely on that
        // order.
        for (const char* n : {"A", "B"})
            level->CurrentPlayableCharacters.push_back(world.Get<RecordingCharacter>(n));
        calls.clear();
    }

    // The pointers below are null until Load fills them, and each further Load in a table test
    // points them at the new scene's components. They own nothing.
    testing::TestWorld world;
    RecordingLevel* level = nullptr;
    GameManager* game = nullptr;
    InputManager* input = nullptr;
};

// ============================================================================
// Restart rule
// ============================================================================

TEST_F(InputDispatch, TheRestartPressDependsOnTheSchemeAndTheStatus)
{
    struct Case
    {
        Controls scheme;
        GameStatus status;
        const char* operation;
        Calls expected;
    };
    // A restart press is used up by the level: rows that expect GameOverAction or LifeLostAction
    // expect no character call beside it. The restart press is the main action for SingleButton
    // and Swipe, and left for LeftRight. So under LeftRight after game over, left gives
    // GameOverAction while right goes through as A.RightStart, B.RightStart. The Paused row shows
    // that a pause does not hold back a direction press.
    const Case cases[] = {
        {Controls::SingleButton, GameStatus::GameOver, "MainActionButtonDown", {"GameOverAction"}},
        {Controls::SingleButton, GameStatus::LifeLost, "MainActionButtonDown", {"LifeLostAction"}},
        {Controls::SingleButton,
         GameStatus::GameInProgress,
         "MainActionButtonDown",
         {"A.MainActionStart", "B.MainActionStart"}},
        {Controls::SingleButton,
         GameStatus::GameOver,
         "LeftButtonDown",
         {"A.LeftStart", "B.LeftStart"}},
        {Controls::LeftRight, GameStatus::GameOver, "LeftButtonDown", {"GameOverAction"}},
        {Controls::LeftRight, GameStatus::LifeLost, "LeftButtonDown", {"LifeLostAction"}},
        {Controls::LeftRight,
         GameStatus::GameOver,
         "RightButtonDown",
         {"A.RightStart", "B.RightStart"}},
        {Controls::LeftRight,
         GameStatus::LifeLost,
         "MainActionButtonDown",
         {"A.MainActionStart", "B.MainActionStart"}},
        {Controls::Swipe, GameStatus::LifeLost, "MainActionButtonDown", {"LifeLostAction"}},
        {Controls::Swipe, GameStatus::GameOver, "MainActionButtonDown", {"GameOverAction"}},
        {Controls::Swipe, GameStatus::Paused, "UpButtonDown", {"A.UpStart", "B.UpStart"}},
        // After a lost life any of the scheme's own controls starts the next one; after game
        // over only the scheme's restart press leaves it.
        {Controls::Swipe, GameStatus::LifeLost, "LeftButtonDown", {"LifeLostAction"}},
        {Controls::Swipe, GameStatus::LifeLost, "RightButtonDown", {"LifeLostAction"}},
        {Controls::Swipe, GameStatus::LifeLost, "DownButtonDown", {"LifeLostAction"}},
        {Controls::Swipe,
         GameStatus::GameOver,
         "RightButtonDown",
         {"A.RightStart", "B.RightStart"}},
        {Controls::LeftRight, GameStatus::LifeLost, "RightButtonDown", {"LifeLostAction"}},
        {Controls::SingleButton,
         GameStatus::LifeLost,
         "RightButtonDown",
         {"A.RightStart", "B.RightStart"}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each row, so the status and calls of one row cannot reach the next.
        Load(c.scheme);
        game->SetStatus(c.status);
        // Cleared after the status change, so the list holds the result of the one operation below
        // and nothing the change itself may have caused.
        calls.clear();
        EXPECT_TRUE(input->Invoke(c.operation));
        EXPECT_EQ(calls, c.expected) << c.operation << " in scheme " << static_cast<int>(c.scheme)
                                     << ", status " << static_cast<int>(c.status);
    }
}

// Each name runs its own operation during play: the action reaches every character, once, and
// the pause press pauses.
TEST_F(InputDispatch, EveryOperationNameRunsItsOperationAndUnknownNamesRunNothing)
{
    // Rows that leave out the last value get GameInProgress, meaning the operation must not change
    // the status. Only the pause press names another one.
    struct Case
    {
        const char* name;
        const char* action;  // on each character; null for the pause operations
        GameStatus after = GameStatus::GameInProgress;
    };
    const Case cases[] = {
        {"PauseButtonDown", nullptr, GameStatus::Paused},
        {"PauseButtonUp", nullptr},
        {"PauseButtonPressed", nullptr},
        {"MainActionButtonDown", "MainActionStart"},
        {"MainActionButtonUp", "MainActionEnd"},
        {"MainActionButtonPressed", "MainActionOngoing"},
        {"LeftButtonDown", "LeftStart"},
        {"LeftButtonUp", "LeftEnd"},
        {"LeftButtonPressed", "LeftOngoing"},
        {"RightButtonDown", "RightStart"},
        {"RightButtonUp", "RightEnd"},
        {"RightButtonPressed", "RightOngoing"},
        {"DownButtonDown", "DownStart"},
        {"DownButtonUp", "DownEnd"},
        {"DownButtonPressed", "DownOngoing"},
        {"UpButtonDown", "UpStart"},
        {"UpButtonUp", "UpEnd"},
        {"UpButtonPressed", "UpOngoing"},
    };
    // Ties the table to the manager's own list: an operation added there without a row here fails
    // at this count.
    EXPECT_EQ(InputManager::Operations().size(), std::size(cases));
    for (const Case& c : cases) {
        Load(Controls::SingleButton);
        // The pause press toggles, so its row proves a pause only when the game starts out in
        // progress; from Paused the same press would resume.
        ASSERT_EQ(game->Status, GameStatus::GameInProgress);
        EXPECT_TRUE(input->Invoke(c.name)) << c.name;
        // A null action becomes an empty list, so the pause operations are also checked for not
        // reaching the characters.
        const Calls expected =
            c.action ? Calls{std::string("A.") + c.action, std::string("B.") + c.action} : Calls{};
        EXPECT_EQ(calls, expected) << c.name;
        EXPECT_EQ(game->Status, c.after) << c.name;
    }
    Load(Controls::SingleButton);
    // Invoke reports an unknown name by returning false, and no character is called.
    EXPECT_FALSE(input->Invoke("JumpButtonDown"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputDispatch, AnEmptyOrMissingListDispatchesNothing)
{
    Load(Controls::SingleButton);
    // First case: the level exists but lists no characters.
    level->CurrentPlayableCharacters.clear();
    input->MainActionButtonDown();
    // Second case: no level at all. The step lets the destruction finish before the press. From
    // here on the level pointer must not be used.
    world.GetScene().Destroy(level->gameObject());
    world.Step();
    input->MainActionButtonDown();
    EXPECT_TRUE(calls.empty());
}

// ============================================================================
// Keyboard and pause
// ============================================================================

TEST_F(InputDispatch, AHeldKeyGivesOneDownAPressEachFrameAndOneUp)
{
    Load(Controls::SingleButton);
    // The frame of the press gives the start and, after it, the first ongoing call. The two held
    // frames that follow give one ongoing call per character each, and the frame of the release
    // gives the end alone, with no last ongoing.
    world.PressButton("MainAction");
    world.Step();
    EXPECT_EQ(calls, (Calls{"A.MainActionStart", "B.MainActionStart", "A.MainActionOngoing",
                            "B.MainActionOngoing"}));
    calls.clear();
    world.Step(2);
    EXPECT_EQ(calls, (Calls{"A.MainActionOngoing", "B.MainActionOngoing", "A.MainActionOngoing",
                            "B.MainActionOngoing"}));
    calls.clear();
    world.ReleaseButton("MainAction");
    world.Step();
    EXPECT_EQ(calls, (Calls{"A.MainActionEnd", "B.MainActionEnd"}));
}

TEST_F(InputDispatch, PauseTogglesUnlessTheGameOverScreenShows)
{
    Load(Controls::SingleButton);
    input->PauseButtonDown();
    EXPECT_EQ(game->Status, GameStatus::Paused);
    input->PauseButtonDown();
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);

    // With the screen showing, the press must change neither the status nor the clock. The time
    // scale of 1 also shows that the resume above set time running again.
    world.Find("GameOverScreen")->SetActive(true);
    input->PauseButtonDown();
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(world.GetEngine().Time().timeScale, 1.0f);
}

// ============================================================================
// Touch zones
// ============================================================================

TEST_F(InputDispatch, TouchZonesSendTheirBindingsOperationsByName)
{
    // What is expected in three successive frames: the one with the touch, one with the finger
    // resting, and the one with the release.
    struct Case
    {
        const char* zone;
        Calls down, held, up;
    };
    // The rows also pin the defaults. Without SendPressedEvent a resting finger sends nothing;
    // with it, the frame of the touch already carries an ongoing call after the start. The last
    // row names no binding and gets the main action, and switching off its down event leaves the
    // end call in place.
    const Case cases[] = {
        {R"({"type": "TouchZone", "TouchZoneBinding": "Left"})",
         {"A.LeftStart", "B.LeftStart"},
         {},
         {"A.LeftEnd", "B.LeftEnd"}},
        {R"({"type": "TouchZone", "TouchZoneBinding": "Left", "SendPressedEvent": true})",
         {"A.LeftStart", "B.LeftStart", "A.LeftOngoing", "B.LeftOngoing"},
         {"A.LeftOngoing", "B.LeftOngoing"},
         {"A.LeftEnd", "B.LeftEnd"}},
        {R"({"type": "TouchZone", "SendDownEvent": false})",
         {},
         {},
         {"A.MainActionEnd", "B.MainActionEnd"}},
    };
    for (const Case& c : cases) {
        Load(Controls::SingleButton, testing::Box("Zone", 200, 200, 400, 400,
                                                  std::string(R"({"type": "Image"}, )") + c.zone));
        world.Step();
        const auto* zone = world.Get<TouchZone>("Canvas/Zone");
        EXPECT_EQ(world.Get<CanvasGroup>("Canvas/Zone")->alpha, 0.0f);  // invisible, yet touched
        calls.clear();
        // Pointer y counts down from the top of the screen, so 520 lies 200 above the bottom edge
        // of a 720 high screen, which is the y given to the box.
        world.PointerDown({200, 520});
        world.Step();
        EXPECT_TRUE(zone->IsPressed());
        EXPECT_EQ(calls, c.down) << c.zone;
        calls.clear();
        world.Step();
        EXPECT_EQ(calls, c.held) << c.zone;
        calls.clear();
        world.PointerUp({200, 520});
        world.Step();
        EXPECT_FALSE(zone->IsPressed());
        EXPECT_EQ(calls, c.up) << c.zone;
    }
}

TEST_F(InputDispatch, AZoneNamesItsOperationsFromItsBindingWhateverTheSceneSaid)
{
    Load(Controls::SingleButton,
         testing::Box("Zone", 200, 200, 400, 400,
                      R"({"type": "Image"}, {"type": "TouchZone", "TouchZoneBinding": "Pause",
                          "SendUpEvent": false, "SendPressedEvent": true})"));
    world.Step();
    const auto* zone = world.Get<TouchZone>("Canvas/Zone");
    // The names are put together from the binding and the event: Pause gives PauseButtonDown and
    // PauseButtonPressed, which are names that Invoke knows.
    EXPECT_EQ(zone->DownAction(), "PauseButtonDown");
    EXPECT_EQ(zone->UpAction(), "");
    EXPECT_EQ(zone->PressedAction(), "PauseButtonPressed");
    world.Tap({200, 520});
    world.Step(2);
    // Since the pause press toggles, ending up paused shows that the tap sent it an odd number of
    // times. The held event, on in this scene, does not toggle.
    EXPECT_EQ(game->Status, GameStatus::Paused);
}

TEST_F(InputDispatch, TheControlTemplatesOfTheThreeSchemesTakeTaps)
{
    struct Case
    {
        const char* control;
        Vec2 tap;
        Calls expected;
    };
    // x 300 falls in the left half of the 1280 wide screen and x 1000 in the right half. A tap on
    // the swipe zone gives the start of the main action without an end, unlike the main action
    // zone.
    const Case cases[] = {
        {"characters/MainActionZone",
         {640, 360},
         {"A.MainActionStart", "B.MainActionStart", "A.MainActionEnd", "B.MainActionEnd"}},
        // The steering zones also send the held operation every frame the finger is down, as
        // a held key does: a mover that acts while held needs it.
        {"characters/LeftRightZones",
         {300, 360},
         {"A.LeftStart", "B.LeftStart", "A.LeftOngoing", "B.LeftOngoing", "A.LeftEnd",
          "B.LeftEnd"}},
        {"characters/LeftRightZones",
         {1000, 360},
         {"A.RightStart", "B.RightStart", "A.RightOngoing", "B.RightOngoing", "A.RightEnd",
          "B.RightEnd"}},
        {"characters/SwipeZone", {640, 360}, {"A.MainActionStart", "B.MainActionStart"}},
    };
    for (const Case& c : cases) {
        Load(Controls::SingleButton, std::string(R"({"template": ")") + c.control + R"("})");
        world.Step();
        calls.clear();
        world.Tap(c.tap);
        // Two frames let both halves of the tap, touch and release, be handled before the list is
        // compared.
        world.Step(2);
        EXPECT_EQ(calls, c.expected) << c.control << " at " << c.tap.x;
    }
}

// ============================================================================
// Swipes
// ============================================================================

TEST(SwipeRules, StrokesAreSwipesPressesOrNothing)
{
    struct Case
    {
        Vec2 delta;  // screen pixels, y down
        std::optional<SwipeDirection> swipe;
        bool press;
    };
    // The lengths passed below are 50 for a swipe and 10 for a press, and both limits are strict:
    // more than 50 is a swipe, less than 10 is a press, and 10 to 50 is neither. The diagonal {40,
    // -40} is about 56.6 long, so it counts as a swipe although neither part reaches 50.
    const Case cases[] = {
        {{50, 0}, std::nullopt, false},  // exactly the swipe length: no swipe
        {{51, 0}, SwipeDirection::Right, false},
        {{0, -51}, SwipeDirection::Up, false},
        {{-51, 0}, SwipeDirection::Left, false},
        {{0, 51}, SwipeDirection::Down, false},
        {{40, -40}, SwipeDirection::Up, false},  // 45 degrees
        {{10, 0}, std::nullopt, false},          // exactly the press length: no press
        {{0, 9}, std::nullopt, true},
        {{0, 0}, std::nullopt, true},
        {{30, 0}, std::nullopt, false},  // neither: ignored
    };
    for (const Case& c : cases) {
        const SwipeResult r = ClassifyStroke(c.delta, 50, 10);
        EXPECT_EQ(r.swipe, c.swipe) << c.delta.x << ", " << c.delta.y;
        EXPECT_EQ(r.press, c.press) << c.delta.x << ", " << c.delta.y;
    }
}

TEST(SwipeRules, AnglesRunCounterClockwiseFromTheRight)
{
    // Each direction owns a quarter turn centred on its axis, with the lower bound included and
    // the upper one left out: 44.9 is still right, 45 is up. Right is split by the wrap, from 315
    // up to 360 and from 0 up to 45.
    const struct
    {
        float angle;
        SwipeDirection direction;
    } bounds[] = {{0, SwipeDirection::Right},   {44.9f, SwipeDirection::Right},
                  {45, SwipeDirection::Up},     {134.9f, SwipeDirection::Up},
                  {135, SwipeDirection::Left},  {224.9f, SwipeDirection::Left},
                  {225, SwipeDirection::Down},  {314.9f, SwipeDirection::Down},
                  {315, SwipeDirection::Right}, {359.9f, SwipeDirection::Right}};
    for (const auto& b : bounds)
        EXPECT_EQ(SwipeDirectionAt(b.angle), b.direction) << b.angle;
    // Screen y grows downwards while the angle grows counter-clockwise, so y changes sign: {0, -1}
    // gives 90. Angles stay positive, so straight down is 270 and not -90, as the bounds above
    // need.
    EXPECT_FLOAT_EQ(SwipeAngle({1, 0}), 0);
    EXPECT_FLOAT_EQ(SwipeAngle({0, -1}), 90);  // up the screen
    EXPECT_FLOAT_EQ(SwipeAngle({-1, 0}), 180);
    EXPECT_FLOAT_EQ(SwipeAngle({0, 1}), 270);
}

TEST_F(InputDispatch, OnTheSwipeZoneATapOrASwipeRestartsAndASwipePressesOnce)
{
    Load(Controls::Swipe, testing::Box("SwipeZone", 640, 360, 1280, 720,
                                       R"({"type": "Image"}, {"type": "SwipeZone"})"));
    game->SetStatus(GameStatus::LifeLost);
    world.Tap({600, 300});
    world.Step(2);
    EXPECT_EQ(calls, Calls{"LifeLostAction"});

    // The whole stroke runs from {600, 300} to {500, 310}, a delta of {-100, 10}: about 100 long
    // at roughly 186 degrees, inside the left quarter of 135 to 225. The move is already more than
    // 50 from the start, so the stroke is long enough to be a swipe before the finger lifts.
    const auto swipeLeft = [&] {
        calls.clear();
        world.PointerDown({600, 300});
        world.Step();
        world.PointerMove({530, 310});
        world.Step();
        world.PointerUp({500, 310});
        world.Step(2);
    };
    swipeLeft();  // a swipe is the scheme's control too: it starts the next life
    EXPECT_EQ(calls, Calls{"LifeLostAction"});
    // The recorded LifeLostAction did not change the status, so the test sets it by hand; now the
    // same swipe goes to the characters.
    game->SetStatus(GameStatus::GameInProgress);
    swipeLeft();
    EXPECT_EQ(calls, (Calls{"A.LeftStart", "B.LeftStart"}));  // the up and the leave: one stroke

    calls.clear();
    world.PointerDown({600, 300});
    world.Step();
    // No move comes between touch and release, so the release position has to count: the delta is
    // {0, -100}, which is 90 degrees and therefore up.
    world.PointerUp({600, 200});  // up the screen
    world.Step(2);
    EXPECT_EQ(calls, (Calls{"A.UpStart", "B.UpStart"}));
}

}  // namespace
}  // namespace nr
