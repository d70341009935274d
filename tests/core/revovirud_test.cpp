// The cave level's managers: the title screen with the instructions or the stored high score,
// the pause screen's high-score controls, the high-score game over, the continue offer in both
// game modes with its narrower death bounds, the background pick and the score pop.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/revovirud_gui_manager.h"
#include "core/revovirud_level_manager.h"
#include "core/run_state.h"
#include "core/single_high_score_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// A canvas element with a canvas group, and optionally a text.
std::string Element(const std::string& name, bool text = false, float alpha = 1)
{
    // The alpha is written as plain decimal text such as 1.000000, which JSON accepts as a number.
    // The text component, when asked for, joins the same component list.
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": )" +
           std::to_string(alpha) + "}" + (text ? R"(, {"type": "Text"})" : "") + "]}";
}

// This has no canvas group, so Alpha cannot be used on a label made here. Use Element for anything
// whose fading is checked.
std::string Label(const std::string& name)
{
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
}

// levelExtra follows the last property of the level manager, so it must begin with a comma when it
// is not empty.
std::string CaveScene(const std::string& levelExtra = "")
{
    // References go by path, so renaming or moving an object in the tree below means changing its
    // references too. The normal death bounds and the shrunk ones have different extents, (20, 10,
    // 5) and (2, 2, 5), so a test can tell which are in force.
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 2}]},
        {"name": "Sky", "active": false}, {"name": "Dusk"}, {"name": "Deep"},
        {"name": "LevelManager", "components": [{"type": "RevOvirudLevelManager",
            "InitialSpeed": 5, "SpeedAcceleration": 0, "IntroFadeDuration": 0,
            "watchAdScreen": {"ref": "HUD/Canvas/WatchAd"},
            "DeathBounds": {"center": [0, 0, 0], "extents": [20, 10, 5]},
            "tempBounds": {"center": [0, 0, 0], "extents": [20, 10, 5]},
            "shrinkBounds": {"center": [0, 0, 0], "extents": [2, 2, 5]})" +
           levelExtra + R"(}]},
        {"name": "HUD", "components": [{"type": "RevOvirudGUIManager",
            "PauseScreen": {"ref": "HUD/Canvas/Pause"}, "GameOverScreen": {"ref": "HUD/Canvas/Over"},
            "PointsText": {"ref": "HUD/Canvas/Points"},
            "UnderGUIFader": {"ref": "HUD/Canvas/Under"}, "Logo": {"ref": "HUD/Canvas/Logo"},
            "TapToFly": {"ref": "HUD/Canvas/Tap"}, "PauseButton": {"ref": "HUD/Canvas/PauseButton"},
            "Instructions": {"ref": "HUD/Canvas/Instructions"},
            "HomeHighscore": {"ref": "HUD/Canvas/Home"},
            "HomeHighScoreTitle": {"ref": "HUD/Canvas/Home/Title"},
            "HomeHighScoreDisplay": {"ref": "HUD/Canvas/Home/Value"},
            "NewRecordImage": {"ref": "HUD/Canvas/Over/NewRecord"},
            "ScoreTitle": {"ref": "HUD/Canvas/Over/ScoreTitle"},
            "ScoreDisplay": {"ref": "HUD/Canvas/Over/Score"},
            "HighscoreTitle": {"ref": "HUD/Canvas/Over/BestTitle"},
            "HighscoreDisplay": {"ref": "HUD/Canvas/Over/Best"},
            "StartAgainImage": {"ref": "HUD/Canvas/Over/Again"},
            "GameOverScore": {"ref": "HUD/Canvas/Over/Panel"},
            "ResetHighScoreText": {"ref": "HUD/Canvas/Pause/Reset"}}],
         "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Under", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            )" +
           Element("Points", true) + "," + Element("Logo") + "," + Element("Tap") + "," +
           Element("PauseButton") + "," + Element("Instructions", true) + R"(,
            {"name": "Home", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}],
             "children": [)" +
           Label("Title") + "," + Label("Value") + R"(]},
            {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}],
             "children": [)" +
           Element("Reset") + R"(]},
            {"name": "WatchAd", "active": false, "components": [{"type": "RectTransform"}]},
            {"name": "Over", "active": false, "components": [{"type": "RectTransform"}],
             "children": [)" +
           Element("NewRecord", false, 0) + "," + Label("ScoreTitle") + "," + Label("Score") + "," +
           Label("BestTitle") + "," + Label("Best") + "," + Element("Again") + "," +
           Element("Panel") + "]}]}]}]}";
}

class CaveLevel : public ::testing::Test
{
protected:
    // RunState is shared by the whole process. A declined offer left in it would make later tests
    // end the run without an offer.
    void TearDown() override { RunState::Reset(); }

    void Load(const std::string& levelExtra = "")
    {
        // The scene name matters to the game-over test, which checks that no preference is stored
        // under it.
        world.LoadJson(CaveScene(levelExtra), "RevOvirud");
        world.Step();
        game = world.Get<GameManager>("GameManager");
        level = world.Get<RevOvirudLevelManager>("LevelManager");
        hud = world.Get<RevOvirudGUIManager>("HUD");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(hud, nullptr);
    }
    // The path is relative to the canvas, and the element needs a canvas group.
    float Alpha(const std::string& path)
    {
        return world.Get<CanvasGroup>("HUD/Canvas/" + path)->alpha;
    }
    std::string TextOf(const std::string& path)
    {
        return world.Get<Text>("HUD/Canvas/" + path)->text;
    }
    // Loses every life at once, the last one included.
    void LoseLastLife()
    {
        while (game->CurrentLives > 0) {
            // The cave level ignores a death while a life is already lost, so play must be resumed
            // before each one. Without this line the lives would stop at 1 and the loop would
            // never end. With 2 lives it runs twice.
            game->SetStatus(GameStatus::GameInProgress);
            level->AllCharactersAreDead();
        }
    }

    testing::TestWorld world;
    GameManager* game = nullptr;
    RevOvirudLevelManager* level = nullptr;
    RevOvirudGUIManager* hud = nullptr;
};

TEST_F(CaveLevel, TheTitleShowsTheInstructionsOrTheStoredHighScore)
{
    Load();
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);  // no countdown: waits for a tap
    EXPECT_EQ(Alpha("Instructions"), 1);
    EXPECT_EQ(Alpha("Home"), 0);
    EXPECT_EQ(Alpha("Logo"), 1);
    EXPECT_EQ(Alpha("PauseButton"), 0);
    EXPECT_EQ(Alpha("Points"), 0);
    // The event is published by hand, so the HUD reacts as it would to a pause while the game's
    // status is left alone.
    GameEventBus::Instance().Publish("PauseOn");
    EXPECT_EQ(Alpha("Pause/Reset"), 0);  // nothing to reset yet

    Prefs::Get().SetFloat(SingleHighScoreManager::kKey, 1234.5f);
    // The scene is loaded again so that the title is built with a high score in the preferences.
    Load();
    EXPECT_EQ(Alpha("Instructions"), 0);
    EXPECT_EQ(Alpha("Home"), 1);
    EXPECT_EQ(TextOf("Home/Title"), "HIGHSCORE");
    EXPECT_EQ(TextOf("Home/Value"), "1234.5");
    SingleHighScoreManager::ResetHighScore();
    // No frame is stepped after the reset, so the title has to react to it at once.
    EXPECT_EQ(Alpha("Home"), 0);
}

TEST_F(CaveLevel, TitleElementsSlideInAndOutAndPlayShowsTheScore)
{
    Load();
    GameObject* logo = world.Find("HUD/Canvas/Logo");  // placed at the canvas centre
    // Load has run a single frame, so the slide is still under way and the logo is above its
    // resting place.
    EXPECT_GT(logo->transform().Position().y, 0);      // comes down from above the screen
    // This is longer than the slide takes. The logo must then rest exactly at its place, with no
    // remainder from the movement.
    world.StepSeconds(0.7);
    EXPECT_EQ(logo->transform().Position(), Vec3(0));
    const Vec3 rest = logo->transform().Position();

    // Called directly, this starts play without a simulated tap. The logo then leaves the way it
    // came, upwards by the slide distance, while the pause button and the score fade in.
    level->LevelStart();
    world.StepSeconds(0.7);
    EXPECT_NEAR(Alpha("PauseButton"), 1, 1e-5f);
    EXPECT_NEAR(Alpha("Points"), 1, 1e-5f);
    EXPECT_NEAR(logo->transform().Position().y - rest.y, RevOvirudGUIManager::kSlideDistance,
                1e-2f);
    EXPECT_NEAR(world.Get<UiImage>("HUD/Canvas/Under")->color.a, 0, 1e-5f);
}

TEST_F(CaveLevel, TheLastLifeOffersTheContinueInBothModesWithNarrowBounds)
{
    // Unlike the plain level, where mode 0 ends the run at the last life, the cave level makes the
    // offer in both modes.
    for (const int normalMode : {0, 1}) {
        Prefs::Get().SetInt("NormalMode", normalMode);
        Load();
        LoseLastLife();
        EXPECT_TRUE(world.Find("HUD/Canvas/WatchAd")->ActiveSelf()) << normalMode;
        EXPECT_EQ(game->Status, GameStatus::Paused) << normalMode;
        // The narrow bounds from the scene hold while the offer is open. Declining it below brings
        // back the full (20, 10, 5).
        EXPECT_EQ(level->DeathBounds.extents, Vec3(2, 2, 5)) << normalMode;
        EXPECT_FALSE(world.Find("HUD/Canvas/Over")->ActiveSelf());
        level->OnClickContinueNoAd();
        EXPECT_EQ(game->Status, GameStatus::GameOver) << normalMode;
        EXPECT_EQ(level->DeathBounds.extents, Vec3(20, 10, 5)) << normalMode;
        EXPECT_TRUE(world.Find("HUD/Canvas/Over")->ActiveSelf());
        // Declining sets the flag that suppresses later offers. Without this reset the second mode
        // would go straight to game over.
        RunState::Reset();
    }
}

TEST_F(CaveLevel, ALifeLostOrAFinishedRunIsNotLostAgain)
{
    Load();
    // With no countdown the level waits for a tap, so the test puts the game in progress itself.
    // Otherwise the death would not come from live play.
    game->SetStatus(GameStatus::GameInProgress);
    game->SetPoints(50);
    level->AllCharactersAreDead();
    ASSERT_EQ(game->Status, GameStatus::LifeLost);
    ASSERT_EQ(game->CurrentLives, 1);
    // One life is left, so a death that was wrongly counted in either state would show as 0.
    for (const GameStatus status : {GameStatus::LifeLost, GameStatus::GameOver}) {
        game->SetStatus(status);
        level->AllCharactersAreDead();
        EXPECT_EQ(game->CurrentLives, 1) << ToString(status);
        EXPECT_EQ(game->Status, status);
    }
}

TEST_F(CaveLevel, GameOverComparesWithTheOneHighScoreAndBooksNothingElse)
{
    struct Case
    {
        float stored, points;
        bool record;
        const char* title;
        const char* score;
        const char* best;
    };
    // Equalling the high score is not a record; only a higher score is. The run's score is shown
    // without its fraction while the best keeps it: 120.25 appears as 120 and as 120.25.
    const Case cases[] = {
        {120, 120, false, "HIGHSCORE", "120", "120"},
        {120, 120.25f, true, "NEW HIGHSCORE", "120", "120.25"},
        {0, 88.5f, true, "NEW HIGHSCORE", "88", "88.5"},
        {500, 42, false, "HIGHSCORE", "42", "500"},
    };
    for (const Case& c : cases) {
        Prefs& prefs = Prefs::Get();
        // An earlier case may have stored its own record, so the key is cleared first. A stored
        // value of 0 stands for no high score at all, and the key is then left out.
        prefs.DeleteKey(SingleHighScoreManager::kKey);
        if (c.stored > 0) prefs.SetFloat(SingleHighScoreManager::kKey, c.stored);
        // This is a marker value. It must still be 7 at the end, which shows that the run was not
        // added to the total.
        prefs.SetFloat("TotalPoints", 7);
        Load();
        // With the offer marked as declined, the last life leads straight to game over and not to
        // the paused offer.
        RunState::Get().boolNoAd = true;
        game->SetStatus(GameStatus::GameInProgress);
        game->SetPoints(c.points);
        world.Step();  // the score a lost life goes back to is the last frame's
        LoseLastLife();
        ASSERT_EQ(game->Status, GameStatus::GameOver);
        EXPECT_EQ(TextOf("Over/BestTitle"), c.title) << c.points;
        EXPECT_EQ(TextOf("Over/ScoreTitle"), "SCORE");
        EXPECT_EQ(TextOf("Over/Score"), c.score) << c.points;
        EXPECT_EQ(TextOf("Over/Best"), c.best) << c.points;
        // The record image starts with alpha 0 in the scene, so an alpha of 1 means that this game
        // over revealed it.
        EXPECT_EQ(Alpha("Over/NewRecord") == 1, c.record) << c.points;
        EXPECT_EQ(SingleHighScoreManager::GetHighScore(), c.record ? c.points : c.stored);
        EXPECT_EQ(prefs.GetFloat("TotalPoints"), 7);
        EXPECT_FALSE(prefs.HasKey("RevOvirud"));
    }
}

TEST_F(CaveLevel, OneBackgroundIsShownOrTheSceneIsLeftAsItIs)
{
    Load();
    // The scene starts with Sky hidden and the other two shown. No pick of a single background
    // could give that state, so it proves that nothing was touched.
    EXPECT_FALSE(world.Find("Sky")->ActiveSelf());  // an empty list leaves them be
    EXPECT_TRUE(world.Find("Dusk")->ActiveSelf());
    EXPECT_TRUE(world.Find("Deep")->ActiveSelf());
    // The active backgrounds are counted and not named, so the check holds whichever one is
    // picked, and it is repeated over several loads.
    for (int i = 0; i < 5; ++i) {
        Load(R"(, "Backgrounds": [{"ref": "Sky"}, {"ref": "Dusk"}, {"ref": "Deep"}])");
        int shown = 0;
        for (const char* name : {"Sky", "Dusk", "Deep"})
            shown += world.Find(name)->ActiveSelf();
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(CaveLevel, TheScorePopsOnceAtATimeAndComesBack)
{
    Load();
    world.StepSeconds(1);  // the pop of the first refresh is over
    Transform& label = world.Find("HUD/Canvas/Points")->transform();
    ASSERT_FALSE(hud->IsPopping());
    game->AddPoints(1);
    float largest = 0;
    // Each pass asks for another refresh in the middle of the pop. These must neither build up the
    // scale nor keep the label from returning to its size.
    for (int i = 0; i < 10; ++i) {
        game->AddPoints(1);  // more refreshes while it pops
        world.Step();
        largest = std::max(largest, label.LocalScale().x);
    }
    // The scale is sampled once a frame and the exact peak may fall between two frames, so only a
    // lower bound is checked.
    EXPECT_GT(largest, 1.9f);
    world.StepSeconds(0.5);
    EXPECT_FALSE(hud->IsPopping());
    EXPECT_EQ(label.LocalScale(), Vec3(1));  // exactly its own size again
    // One point before the loop and ten inside it make 11. Refreshes during a pop therefore still
    // update the text, even though they start no new pop.
    EXPECT_EQ(TextOf("Points"), "11");
}

TEST(CaveScoreText, GroupsThousandsWithCommas)
{
    // Rounding comes before grouping: 999.4 stays at three digits, while 999.5 becomes 1000 and
    // gains a comma. The minus sign does not count as a digit, so -4200 is grouped as -4,200.
    const std::pair<float, const char*> cases[] = {
        {0, "0"}, {999.4f, "999"}, {999.5f, "1,000"}, {1234567, "1,234,567"}, {-4200, "-4,200"}};
    // The same string is passed for each case, so the formatter has to replace its contents and
    // not append to them.
    std::string out;
    for (const auto& [points, text] : cases) {
        RevOvirudGUIManager::FormatGrouped(points, out);
        EXPECT_EQ(out, text) << points;
    }
}

}  // namespace
}  // namespace nr
