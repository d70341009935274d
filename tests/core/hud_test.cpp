// The heads-up display: the pause screen on the pause events, the hearts, the stored totals
// booked at game over, the fader's timing and the instruction overlay.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/instructions.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A level with a HUD of plain objects; gameOverText is spliced in as the game-over screen's
// children.
std::string HudScene(const std::string& gameOverChildren =
                         R"([{"name": "GameOverScreenText", "components": [{"type": "Text"}]}])")
{
    // The base scene has no level manager; a test that needs one splices it in. The argument takes
    // the place of a whole JSON array, so it must bring its own square brackets. The pause,
    // game-over, sound and fader objects start inactive, so a test that finds one active knows the
    // HUD switched it on. The hearts container's width of 300 and the manager's three lives are
    // numbers the heart tests count on.
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 3}]},
        {"name": "HUD", "components": [{"type": "GUIManager",
            "PauseScreen": {"ref": "HUD/Canvas/Pause"}, "GameOverScreen": {"ref": "HUD/Canvas/Over"},
            "HeartsContainer": {"ref": "HUD/Canvas/Hearts"}, "Fader": {"ref": "HUD/Canvas/Fader"},
            "soundPage": {"ref": "HUD/Canvas/Sound"}, "PointsText": {"ref": "HUD/Canvas/Points"}}],
         "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}]},
            {"name": "Over", "active": false, "components": [{"type": "RectTransform"}],
             "children": )" +
           gameOverChildren + R"(},
            {"name": "Hearts", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]}]},
            {"name": "Points", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Sound", "active": false, "components": [{"type": "RectTransform"}]},
            {"name": "Fader", "active": false, "components": [{"type": "RectTransform"},
                {"type": "Image", "color": "#00000000"}]}]}]}]})";
}

class Hud : public ::testing::Test
{
protected:
    // The name given here is also the key under which the level's best score is stored, which is
    // why the tests look up "Meadow" in the prefs. Loading again replaces the scene, so both
    // pointers are fetched anew each time; a pointer kept from before a reload must not be used.
    void Load(const std::string& json = HudScene(), const std::string& name = "Meadow")
    {
        world.LoadJson(json, name);
        world.Step();
        game = world.Get<GameManager>("GameManager");
        hud = world.Get<GUIManager>("HUD");
        ASSERT_NE(game, nullptr);
        ASSERT_NE(hud, nullptr);
    }
    // Reads the object's own flag and ignores its parents. The path has to exist in the scene,
    // because the result of the search is dereferenced unchecked.
    bool Shown(std::string_view path) { return world.Find(path)->ActiveSelf(); }
    UiImage* Fader() { return world.Get<UiImage>("HUD/Canvas/Fader"); }

    testing::TestWorld world;
    GameManager* game = nullptr;
    GUIManager* hud = nullptr;
};

// The events are first published by hand, which tests the HUD's listener without the game manager;
// an unrelated event in between must leave the screen as it is.
TEST_F(Hud, PauseScreenFollowsThePauseEvents)
{
    Load();
    GameEventBus::Instance().Publish("PauseOn");
    EXPECT_TRUE(Shown("HUD/Canvas/Pause"));
    GameEventBus::Instance().Publish("SomethingElse");
    EXPECT_TRUE(Shown("HUD/Canvas/Pause"));
    GameEventBus::Instance().Publish("PauseOff");
    EXPECT_FALSE(Shown("HUD/Canvas/Pause"));

    game->Pause();  // the game manager publishes the events itself
    EXPECT_TRUE(Shown("HUD/Canvas/Pause"));
    game->UnPause();
    EXPECT_FALSE(Shown("HUD/Canvas/Pause"));
}

TEST_F(Hud, ADisabledHudStopsListening)
{
    Load();
    world.Find("HUD")->SetActive(false);
    GameEventBus::Instance().Publish("PauseOn");
    // The pause object's own flag is what counts here: it would read true if the HUD had reacted,
    // even under an inactive parent. So this shows that the event was not handled, not merely that
    // nothing is visible.
    EXPECT_FALSE(Shown("HUD/Canvas/Pause"));
}

TEST_F(Hud, HeartsShowTheLivesLostFromTheFirstIconOn)
{
    Load();
    struct Case
    {
        int lives;
        std::string expected;  // per heart, from index 0: F full, E empty
    };
    // Lives are lost from index 0 on: with 2 of 3 left the first icon is empty and the other two
    // full, "EFF". The row stays three icons long outside the range too, so -1 looks like 0 and 5
    // looks like 3.
    for (const Case& c : {Case{3, "FFF"}, {2, "EFF"}, {0, "EEE"}, {-1, "EEE"}, {5, "FFF"}}) {
        game->SetLives(c.lives);
        world.Step();
        std::vector<GameObject*> hearts;  // the icons that show
        // The container may also hold icons that are switched off, so only the active children are
        // counted as hearts.
        for (Transform* icon : world.Find("HUD/Canvas/Hearts")->transform().Children())
            if (icon->GetGameObject().ActiveSelf()) hearts.push_back(&icon->GetGameObject());
        ASSERT_EQ(hearts.size(), 3u) << c.lives;
        std::string seen;
        for (size_t i = 0; i < hearts.size(); ++i) {
            GameObject& heart = *hearts[i];
            seen += heart.name == "GUIHeartEmpty" ? 'E' : 'F';
            const float width = heart.GetComponent<RectTransform>()->sizeDelta.x;
            // Index 0 sits at x = 150, half the container's width, and each further heart lies 75
            // times its own width to the left.
            EXPECT_FLOAT_EQ(heart.transform().LocalPosition().x,
                            300 * 0.5f - 75 * width * static_cast<float>(i));
        }
        EXPECT_EQ(seen, c.expected) << c.lives;
    }
}

TEST_F(Hud, LivesLostAndWonBackSwitchIconsWithoutMakingNew)
{
    Load();
    game->SetLives(3);
    world.Step();
    // A copy of the child list, taken as pointers. Comparing it later fails if an icon is created,
    // destroyed or moved to another place in the list.
    const std::vector<Transform*> icons = world.Find("HUD/Canvas/Hearts")->transform().Children();
    for (int lives : {2, 1, 0, 3}) {
        game->SetLives(lives);
        world.Step();
        EXPECT_EQ(world.Find("HUD/Canvas/Hearts")->transform().Children(), icons) << lives;
    }
}

TEST_F(Hud, GameOverBooksTheRoundedScoreIntoTheStoredTotals)
{
    struct Case
    {
        float points;
        float rounded;
    };
    // Halves go to the even neighbour.
    for (const Case& c : {Case{12.5f, 12}, {13.5f, 14}, {12.6f, 13}, {0.4f, 0}, {2.5f, 2}}) {
        // Without a clean store the best of an earlier case would remain, and the 0.4 case would
        // find a "Meadow" key it did not write.
        Prefs::Get().DeleteAll();
        Prefs::Get().SetFloat("TotalPoints", 100);
        Load();
        game->SetPoints(c.points);
        hud->SetGameOverScreen(true);
        EXPECT_TRUE(Shown("HUD/Canvas/Over"));
        EXPECT_EQ(world.Get<Text>("HUD/Canvas/Over/GameOverScreenText")->text,
                  "GAME OVER\nYOUR SCORE : " + std::to_string(static_cast<int>(c.rounded)));
        // The total grows by the rounded score, not the raw one: 12.5 gives 112 and 13.5 gives
        // 114.
        EXPECT_FLOAT_EQ(Prefs::Get().GetFloat("TotalPoints"), 100 + c.rounded) << c.points;
        // A score of 0.4 rounds to 0, which beats nothing, so no best is written; reading the
        // missing key then yields 0 as well.
        EXPECT_EQ(Prefs::Get().HasKey("Meadow"), c.rounded > 0) << c.points;
        EXPECT_EQ(Prefs::Get().GetInt("Meadow"), static_cast<int>(c.rounded));
    }
}

TEST_F(Hud, AScoreThatCannotBeSavedIsSaidOnTheGameOverScreen)
{
    Load();
    // A file that takes no writes: no table to write into.
    Prefs::Get().SetFloat("TotalPoints", 5);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(world.PrefsPath().c_str(), &db), SQLITE_OK);
    // The trigger aborts each UPDATE on the table through a second connection, so the HUD's save
    // fails while the file itself stays readable. It can only be created once the prefs table
    // exists, hence the value stored first.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER full BEFORE UPDATE ON prefs BEGIN SELECT "
                           "RAISE(ABORT, 'database or disk is full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    game->SetPoints(30);
    hud->SetGameOverScreen(true);
    EXPECT_EQ(world.Get<Text>("HUD/Canvas/Over/GameOverScreenText")->text,
              "GAME OVER\nYOUR SCORE : 30\nYOUR SCORE COULD NOT BE SAVED");
    sqlite3_exec(db, "DROP TRIGGER full", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    game->SetPoints(2);
    hud->SetGameOverScreen(true);
    EXPECT_EQ(world.Get<Text>("HUD/Canvas/Over/GameOverScreenText")->text,
              "GAME OVER\nYOUR SCORE : 2");
    // A fresh Prefs reads what reached the file: 5 + 30 + 2 = 37. The 30 that could not be saved
    // was not lost; it went in with the next save that worked.
    EXPECT_FLOAT_EQ(Prefs(world.PrefsPath()).GetFloat("TotalPoints"), 37);
}

TEST_F(Hud, TheLevelBestIsKeptOnlyWhenBeaten)
{
    Load();
    game->SetPoints(40);
    hud->SetGameOverScreen(true);
    game->SetPoints(25);
    // Each call books again, so the total takes in the weaker run too, 40 + 25 = 65, while the
    // best stays at 40.
    hud->SetGameOverScreen(true);
    EXPECT_EQ(Prefs::Get().GetInt("Meadow"), 40);
    EXPECT_FLOAT_EQ(Prefs::Get().GetFloat("TotalPoints"), 65);
    game->SetPoints(41);
    hud->SetGameOverScreen(true);
    EXPECT_EQ(Prefs::Get().GetInt("Meadow"), 41);
    EXPECT_FALSE(Prefs::Get().HasKey("Test"));  // the key is the level's own name
}

TEST_F(Hud, WithoutTheScoreLabelTheScreenShowsButNothingIsBooked)
{
    // The label is looked up by its name: a child that has a Text but is called something else
    // does not count as the score label.
    Load(HudScene(R"([{"name": "SomethingElse", "components": [{"type": "Text"}]}])"));
    game->SetPoints(30);
    hud->SetGameOverScreen(true);
    EXPECT_TRUE(Shown("HUD/Canvas/Over"));
    EXPECT_FALSE(Prefs::Get().HasKey("TotalPoints"));
    EXPECT_FALSE(Prefs::Get().HasKey("Meadow"));
}

TEST_F(Hud, TheLastLifeInHighScoreModeShowsTheGameOverScreenAndBooksOnce)
{
    const std::string scene = HudScene();
    // A level manager beside the HUD: its game-over branch calls the HUD.
    std::string withLevel = scene;
    // The search text includes the opening brace and the name field, so it matches the HUD object
    // itself and not the references to its children. The inserted piece ends in a comma to keep
    // the list valid JSON.
    withLevel.insert(withLevel.find("{\"name\": \"HUD\""),
                     R"({"name": "LevelManager", "components": [{"type": "LevelManager"}]}, )");
    Load(withLevel);
    // With the score no longer rising by itself, 7.5 is still 7.5 after the step.
    game->AutoIncrementScore(false);
    game->SetPoints(7.5f);
    game->SetLives(1);
    world.Step();  // the level keeps the frame's score, which a lost life goes back to
    world.Get<LevelManager>("LevelManager")->AllCharactersAreDead();
    EXPECT_EQ(game->Status, GameManager::GameStatus::GameOver);
    EXPECT_TRUE(Shown("HUD/Canvas/Over"));
    // 7.5 rounds to its even neighbour 8; a second booking would have made it 16.
    EXPECT_FLOAT_EQ(Prefs::Get().GetFloat("TotalPoints"), 8);
}

TEST_F(Hud, FaderReachesItsTargetAfterTheDurationAndWaitsWhilePaused)
{
    Load();
    hud->FaderOn(true, 1);
    EXPECT_TRUE(Shown("HUD/Canvas/Fader"));  // the fader's object comes on at once
    // About half of the one-second fade; the bounds are wide so that a frame more or less does not
    // matter.
    world.Step(30);
    const float half = Fader()->color.a;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);

    world.GetEngine().Time().timeScale = 0;
    world.Step(60);
    EXPECT_FLOAT_EQ(Fader()->color.a, half);  // no time, no fade

    world.GetEngine().Time().timeScale = 1;
    // Together with the 30 steps before the stop this makes 61, one more than the second needs, so
    // the colour must be exactly the target.
    world.Step(31);
    EXPECT_EQ(Fader()->color, Color::Black());

    hud->FaderOn(false, 0.5f);
    world.Step(31);
    EXPECT_EQ(Fader()->color, Color::Clear());
    EXPECT_TRUE(Shown("HUD/Canvas/Fader"));  // a transparent fader stays in place
}

TEST_F(Hud, ANewFadeTakesOverFromTheOneUnderWay)
{
    Load();
    hud->FaderOn(true, 1);
    world.Step(20);
    hud->FaderTo(Color{1, 0, 0, 0.25f}, 0.5f);
    // If the first fade were still running, it would end within these steps and leave its black
    // behind instead of the red.
    world.Step(40);  // longer than the first fade had left
    EXPECT_EQ(Fader()->color, (Color{1, 0, 0, 0.25f}));
}

TEST_F(Hud, SoundButtonsOpenAndCloseTheSoundPage)
{
    Load();
    hud->OnClickSound();
    EXPECT_TRUE(Shown("HUD/Canvas/Sound"));
    hud->OnClickCloseSound();
    EXPECT_FALSE(Shown("HUD/Canvas/Sound"));
}

// ============================================================================
// Instructions
// ============================================================================

std::string InstructionsScene(const std::string& levelText)
{
    // The text is set on the level manager, and the label starts without any, so what the label
    // shows must have come from the level. It is pasted into the JSON as it is, so it must not
    // contain quotes or backslashes.
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager",
            "InstructionsText": ")" +
           levelText + R"("}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Instructions", "components": [{"type": "RectTransform"},
            {"type": "Image", "color": "#1d2438"},
            {"type": "Instructions", "InstructionsText": {"ref": "Canvas/Instructions/Label"},
             "InstructionsPanel": {"ref": "Canvas/Instructions"}, "Duration": 3,
             "FadeDuration": 1}],
           "children": [{"name": "Label", "components": [{"type": "RectTransform"},
             {"type": "Text"}]}]}]}]})";
}

TEST(InstructionsOverlay, StaysForItsDurationFadesAndIsThenRemoved)
{
    testing::TestWorld world;
    world.LoadJson(InstructionsScene("Tap to jump"));
    world.Step();
    EXPECT_EQ(world.Get<Text>("Canvas/Instructions/Label")->text, "Tap to jump");
    // The overlay holds for 3 seconds and fades for 1. The checks fall at about 2.9 (still
    // opaque), 3.5 (mid-fade) and 4.1 seconds (gone).
    world.StepSeconds(2.9);
    EXPECT_FLOAT_EQ(world.Get<Text>("Canvas/Instructions/Label")->color.a, 1);
    world.StepSeconds(0.6);  // half way through the fade
    const float fading = world.Get<UiImage>("Canvas/Instructions")->color.a;
    EXPECT_GT(fading, 0.1f);
    EXPECT_LT(fading, 0.9f);
    // Light text fades out as itself, growing clear, never dark on its way out.
    const Color label = world.Get<Text>("Canvas/Instructions/Label")->color;
    EXPECT_FLOAT_EQ(label.r, 1);
    EXPECT_FLOAT_EQ(label.g, 1);
    EXPECT_LT(label.a, 0.9f);
    EXPECT_NE(world.Find("Canvas/Instructions"), nullptr);
    world.StepSeconds(0.6);
    EXPECT_EQ(world.Find("Canvas/Instructions"), nullptr);
}

TEST(InstructionsOverlay, ALevelWithoutInstructionsRemovesItAtOnce)
{
    testing::TestWorld world;
    world.LoadJson(InstructionsScene(""));
    // One step is far less than the 3-second duration, so the removal cannot come from the timer
    // running out.
    world.Step();
    EXPECT_EQ(world.Find("Canvas/Instructions"), nullptr);
}

}  // namespace
}  // namespace nr
