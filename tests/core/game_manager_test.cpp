// The run's state: pause and time scale, lives, points and the HUD refresh, the multiplier
// clock and its label pop, and the automatic score at different frame rates.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/game_event.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// A level whose play starts at once, with a HUD showing points and a multiplier label.
constexpr const char* kLevel = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 3,
        "TimeScale": 0.5, "multiplier": {"ref": "HUD/Multiplier"}, "swipeZone": {"ref": "HUD/Swipe"}}]},
    {"name": "HUD", "components": [{"type": "GUIManager", "PointsText": {"ref": "HUD/Points"}}],
     "children": [{"name": "Points", "components": [{"type": "Text"}]},
                  {"name": "Multiplier", "components": [{"type": "Text"}]}, {"name": "Swipe"}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager", "PointsPerSecond": 20}]}]})";

// Holds a small world with the game's managers and records the events they publish. Loading is
// left to each test, not to SetUp, because some bring their own scene or must register templates
// first. Time passes only when a test steps the world, so a test that never steps after Load
// checks what a call does at once.
class Run : public ::testing::Test
{
protected:
    // The default serves the plain tests; the frame rate tests below pass their own frame time.
    explicit Run(float frameTime = 1.0f / 60.0f) : world(frameTime) {}

    // Listens, loads, then runs one frame so that the managers have started and play is under way.
    // A failed ASSERT here ends only Load, not the test that called it. hud or level stays null in
    // a scene without that component, as in the hearts test.
    void Load(const char* json = kLevel)
    {
        events.Listen([this](const GameEvent& e) { heard.push_back(e.EventName); });
        world.LoadJson(json);
        world.Step();
        game = world.Get<GameManager>("GameManager");
        hud = world.Get<GUIManager>("HUD");
        level = world.Get<LevelManager>("LevelManager");
        ASSERT_NE(game, nullptr);
        // Drops what was published while the scene started, so tests can compare heard with the
        // exact list of events they cause.
        heard.clear();
    }
    // The engine's clock, not the manager's field of the same name: after Reset the field is 1
    // while this still gives 0.5.
    float TimeScale() { return world.GetEngine().Time().timeScale; }
    const std::string& PointsLabel() { return world.Get<Text>("HUD/Points")->text; }
    const std::string& MultiplierLabel() { return world.Get<Text>("HUD/Multiplier")->text; }

    testing::TestWorld world;
    GameManager* game = nullptr;
    GUIManager* hud = nullptr;
    LevelManager* level = nullptr;
    GameEventSubscription events;
    std::vector<std::string> heard;
};

// ============================================================================
// Start, status and pause
// ============================================================================

TEST_F(Run, StartCopiesLivesAndTimeScaleAndShowsX1)
{
    Load();
    EXPECT_EQ(game->CurrentLives, 3);
    EXPECT_EQ(TimeScale(), 0.5f);
    EXPECT_EQ(game->SavedTimeScale(), 0.5f);
    EXPECT_EQ(MultiplierLabel(), "X1");
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
}

TEST_F(Run, PauseTogglesAndRemembersTheStatusBefore)
{
    Load();
    // Neither the status of normal play nor BeforeGameStart, which an UnPause without a pause
    // gives, so getting LifeLost back proves it was remembered.
    game->SetStatus(GameStatus::LifeLost);
    game->Pause();
    EXPECT_EQ(game->Status, GameStatus::Paused);
    EXPECT_EQ(game->StatusBeforePause(), GameStatus::LifeLost);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_FALSE(world.Find("HUD/Swipe")->ActiveSelf());
    game->Pause();  // time scale is 0: the second call ends the pause
    EXPECT_EQ(game->Status, GameStatus::LifeLost);
    EXPECT_EQ(TimeScale(), 0.5f);
    EXPECT_TRUE(world.Find("HUD/Swipe")->ActiveSelf());
    EXPECT_EQ(heard, (std::vector<std::string>{"PauseOn", "PauseOff"}));
}

TEST_F(Run, PauseWhileTimeScaleIsZeroEndsThePauseInstead)
{
    Load();
    game->SetTimeScale(0);  // saves 0.5
    // Pause goes by the clock, not by Status: the run is still GameInProgress, yet a time scale of
    // 0 makes this call take the way out of a pause. That is why only PauseOff is heard.
    game->Pause();
    EXPECT_EQ(TimeScale(), 0.5f);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);  // no pause happened yet in this scene
    EXPECT_EQ(heard, std::vector<std::string>{"PauseOff"});
}

TEST_F(Run, UnPauseWithoutPauseGoesBackToBeforeGameStartAndTheSceneTimeScale)
{
    Load();
    world.GetEngine().Time().timeScale = 2;  // changed behind the game manager's back
    // Brings back the saved 0.5 and ignores the clock's current 2, which was never saved.
    game->UnPause();
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    EXPECT_EQ(TimeScale(), 0.5f);
    EXPECT_EQ(heard, std::vector<std::string>{"PauseOff"});
}

// Only a run in play or counting down is paused: a second focus loss must not end the pause
// (Pause toggles), and the lost-life wait and the game-over screen stay as they are.
TEST_F(Run, LeavingTheAppPausesARunInPlayOrCountingDownAndNothingElse)
{
    Load();
    Engine& engine = world.GetEngine();
    engine.NotifyApplicationPause(true);
    EXPECT_EQ(game->Status, GameStatus::Paused);
    EXPECT_EQ(TimeScale(), 0);
    // Coming back does not resume the run; the player has to end the pause. The next leave
    // therefore finds it paused, with the time scale at 0, where a plain Pause would resume play
    // and add PauseOff to the list.
    engine.NotifyApplicationPause(false);
    engine.NotifyApplicationPause(true);
    EXPECT_EQ(game->Status, GameStatus::Paused) << "coming back and leaving again";
    EXPECT_EQ(heard, std::vector<std::string>{"PauseOn"});

    struct Case
    {
        GameStatus status;
        bool pauses;
    };
    for (const Case c : {Case{GameStatus::BeforeGameStart, true}, Case{GameStatus::LifeLost, false},
                         Case{GameStatus::GameOver, false}}) {
        // Ends the pause left by the step before and brings the time scale back to 0.5, which the
        // cases that don't pause expect to find. It must come before SetStatus, since UnPause also
        // puts back an earlier status.
        game->UnPause();
        game->SetStatus(c.status);
        engine.NotifyApplicationPause(true);
        EXPECT_EQ(game->Status, c.pauses ? GameStatus::Paused : c.status);
        EXPECT_EQ(TimeScale(), c.pauses ? 0.0f : 0.5f);
    }
}

TEST_F(Run, StatusSubscribersHearEveryChangeUntilRemoved)
{
    Load();
    int calls = 0;
    // The callback refers to a local of this test, while the game manager lives on in the fixture,
    // so it has to be removed before the test ends.
    const auto id = game->GameManagerInspectorNeedRedraw.Add([&] { ++calls; });
    game->SetStatus(GameStatus::LifeLost);
    game->Pause();  // Paused
    // Goes back to LifeLost, the third change: one call each for SetStatus, Pause and UnPause.
    game->UnPause();
    EXPECT_EQ(calls, 3);
    game->GameManagerInspectorNeedRedraw.Remove(id);
    game->SetStatus(GameStatus::GameOver);
    EXPECT_EQ(calls, 3);
}

TEST_F(Run, ResetZeroesTheScoreAndPublishesGameStart)
{
    Load();
    game->SetPoints(50);
    game->SetStatus(GameStatus::GameOver);
    game->Reset();
    EXPECT_EQ(game->Points, 0);
    EXPECT_EQ(game->TimeScale, 1);
    EXPECT_EQ(TimeScale(), 0.5f);  // the field only
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    // No frame has run since Reset, so Reset itself must have refreshed the label.
    EXPECT_EQ(PointsLabel(), "000 000 000");
    EXPECT_EQ(heard, std::vector<std::string>{"GameStart"});
}

TEST_F(Run, AButtonBoundToResetStartsPlayAgainAndThePointLabelMarkerLoads)
{
    // A level designer's scene: a reset button and a marked point label, both from the file.
    Load(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "HUD", "components": [{"type": "GUIManager", "PointsText": {"ref": "HUD/Points"}}],
         "children": [{"name": "Points", "components": [{"type": "Text"}]},
                      {"name": "PointEarned", "components": [{"type": "Text"}, {"type": "PointEarned"}]},
                      {"name": "Again", "components": [{"type": "Button", "onClick": [
                          {"target": {"ref": "."}, "method": "GameManager.Reset"}]}]}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager"}]}]})");
    game->SetPoints(50);
    game->SetStatus(GameStatus::GameOver);
    // The binding's target is the button's own object, which has no GameManager, so the method
    // must reach the manager elsewhere in the scene.
    ASSERT_TRUE(world.Get<Button>("HUD/Again")->Press());
    EXPECT_EQ(game->Points, 0);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(heard, std::vector<std::string>{"GameStart"});
}

TEST_F(Run, QuitPublishesSave)
{
    Load();
    world.GetEngine().NotifyApplicationQuit();
    // Quitting in the middle of play publishes the save alone, with no PauseOn before it.
    EXPECT_EQ(heard, std::vector<std::string>{"Save"});
}

// ============================================================================
// Lives and points
// ============================================================================

TEST_F(Run, LivesHaveNoLowerBound)
{
    Load();
    game->SetLives(0);
    game->LoseLives(1);
    EXPECT_EQ(game->CurrentLives, -1);
    // Counts what LoseLives took, not the distance from TotalLives: that would be 3 - (-1) = 4.
    // The drop from 3 to 0 by SetLives does not count as a loss.
    EXPECT_EQ(game->LivesLost(), 1);
}

TEST_F(Run, KillPointsWaitForTheNextRefreshWhileAddedPointsShowAtOnce)
{
    Load();
    game->AutoIncrementScore(false);
    // The frame in Load has already earned a fraction of a point; starting from 0 makes the sums
    // below exact.
    game->SetPoints(0);
    EXPECT_EQ(PointsLabel(), "000 000 000");
    game->SetPointsKill(12.6f);
    EXPECT_EQ(game->Points, 12.6f);
    EXPECT_EQ(PointsLabel(), "000 000 000");
    game->AddPoints(1000);
    // 12.6 + 1000 = 1012.6, shown rounded as 1013: the kill points appear only now, with the
    // refresh that AddPoints makes.
    EXPECT_EQ(PointsLabel(), "000 001 013");
    game->SetPoints(2.5f);
    // A half goes up: rounding to the nearest even number would show 2.
    EXPECT_EQ(PointsLabel(), "000 000 003");
}

TEST_F(Run, HeartsShowTheLivesLostAsEmptyFromTheFirst)
{
    // Registered before Load so that the HUD can find them when the scene starts. The names are
    // what the loop below reads, and the width of 2 sets the spacing: 75 x 2 = 150 between hearts.
    world.AddTemplate("GUI/GUIHeartFull", R"({"name": "Full", "components": [
        {"type": "RectTransform", "sizeDelta": [2, 2]}]})");
    world.AddTemplate("GUI/GUIHeartEmpty", R"({"name": "Empty", "components": [
        {"type": "RectTransform", "sizeDelta": [2, 2]}]})");
    Load(R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 3}]},
        {"name": "HUD", "components": [{"type": "GUIManager", "HeartsContainer": {"ref": "HUD/Hearts"}}],
         "children": [{"name": "Hearts", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]}]}]}]})");
    struct Case
    {
        int lives;
        const char* hearts;  // by index from 0
    };
    // With 2 of 3 lives one is lost, so index 0 is empty. Lives below 0 or above the total add no
    // hearts, and the last case must turn empty hearts full again.
    for (const Case& c : {Case{2, "Empty Full Full"}, Case{0, "Empty Empty Empty"},
                          Case{-1, "Empty Empty Empty"}, Case{5, "Full Full Full"}}) {
        SCOPED_TRACE(c.lives);
        game->SetLives(c.lives);
        world.Step();
        std::string hearts;
        std::vector<float> xs;
        for (Transform* heart : world.Find("HUD/Hearts")->transform().Children()) {
            if (!heart->GetGameObject().ActiveSelf()) continue;  // the other icon of its heart
            hearts += (hearts.empty() ? "" : " ") + heart->GetGameObject().name;
            xs.push_back(heart->LocalPosition().x);
        }
        // Index 0 has the largest x, so hearts empty from the right.
        EXPECT_EQ(hearts, c.hearts);
        // Container width / 2, then 75 icon widths further left for each.
        EXPECT_EQ(xs, (std::vector<float>{150, 0, -150}));
    }
}

TEST(PointsFormat, NineDigitsInThreeGroups)
{
    struct Case
    {
        float points;
        const char* text;
    };
    // Near 123 million neighbouring floats are 8 apart, hence 792 in place of 789. Beyond nine
    // digits the first group grows instead of being cut, and a minus sign stands before the
    // padding zeros.
    const Case cases[] = {
        {0, "000 000 000"},         {12.6f, "000 000 013"},        {12.4f, "000 000 012"},
        {0.5f, "000 000 001"},      {123456789.0f, "123 456 792"},  // the nearest float
        {999999.0f, "000 999 999"}, {1e10f, "10000 000 000"},      {-5, "-000 000 005"},
    };
    // Shared by all the cases, so each call must replace the old text and not append to it.
    std::string out;
    for (const Case& c : cases) {
        GUIManager::FormatPoints(c.points, out);
        EXPECT_EQ(out, c.text) << c.points;
    }
}

// ============================================================================
// Multiplier
// ============================================================================

TEST_F(Run, MultiplierStepsAfterItsThresholdsOneSecondTestAtATime)
{
    Load();
    game->AutoIncrementScore(false);
    // Written straight to the clock so that a stepped second is a second on the timer; the scene's
    // 0.5 would halve it.
    world.GetEngine().Time().timeScale = 1;
    struct Step
    {
        int multiplier;
        float threshold;
    };
    const Step steps[] = {{2, 20}, {3, 70}, {4, 160}, {5, 290}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.multiplier);
        // The bound of 400 lies well past the last threshold, 290, and is there so that a step
        // that never comes fails the checks below instead of looping forever.
        while (game->pointMultipier < s.multiplier && game->timer < 400)
            world.Step();
        EXPECT_EQ(game->pointMultipier, s.multiplier);
        // Seen at the first one-second test after the timer passed the threshold.
        EXPECT_GT(game->timer, s.threshold);
        // The timer is looked at once a second, so x2 may come anywhere from just over 20 to about
        // 21; two frames are allowed on top for the frame grid.
        EXPECT_LE(game->timer, s.threshold + 1 + 2 * world.frameTime);
        EXPECT_EQ(MultiplierLabel(), fmt::format("X{}", s.multiplier));
    }
    EXPECT_EQ(game->i, 3);
    // x5 is the last step: more time adds nothing.
    world.StepSeconds(30);
    EXPECT_EQ(game->pointMultipier, 5);
}

TEST_F(Run, MultiplierNeverSkipsAStep)
{
    Load();
    world.GetEngine().Time().timeScale = 1;
    game->timer = 100;  // past both x2 and x3
    // One test falls within this second and raises the multiplier by one, though the timer is past
    // two thresholds.
    world.StepSeconds(1.0);
    EXPECT_EQ(game->pointMultipier, 2);
    world.StepSeconds(0.9);
    EXPECT_EQ(game->pointMultipier, 2);
    // 1.9 s had passed without a second test; by 2.1 s it has run.
    world.StepSeconds(0.2);
    EXPECT_EQ(game->pointMultipier, 3);
    EXPECT_EQ(game->i, 2);
}

TEST_F(Run, MultiplierClockStandsStillOutsidePlay)
{
    Load();
    world.GetEngine().Time().timeScale = 1;
    for (GameStatus status :
         {GameStatus::BeforeGameStart, GameStatus::LifeLost, GameStatus::GameOver}) {
        SCOPED_TRACE(ToString(status));
        game->SetStatus(status);
        const float timer = game->timer;
        // Longer than the first threshold of 20 s, so a running clock would show in the multiplier
        // too.
        world.StepSeconds(30);
        EXPECT_EQ(game->timer, timer);
        EXPECT_EQ(game->pointMultipier, 1);
    }
    game->SetStatus(GameStatus::GameInProgress);
    game->timer = 19;
    game->Pause();
    world.StepSeconds(30);
    EXPECT_EQ(game->timer, 19);  // paused: no scaled time passes
    EXPECT_EQ(game->pointMultipier, 1);
}

TEST_F(Run, RunPausedAtNineteenSecondsNeedsMoreThanASecondOfFurtherPlay)
{
    Load();
    world.GetEngine().Time().timeScale = 1;
    game->SetTimeScale(1);
    world.StepSeconds(0.5);  // halfway between two one-second tests
    game->timer = 19;
    game->Pause();
    // The pause adds nothing to the timer and uses up none of the half second left until the next
    // test.
    world.StepSeconds(10);
    game->UnPause();
    // The timer now stands at about 20.4, past the threshold, but no test has looked at it since
    // 19.5.
    world.StepSeconds(1.4);  // the test after 0.5 s saw 19.5
    EXPECT_EQ(game->pointMultipier, 1);
    world.StepSeconds(0.2);  // the one after 1.5 s sees 20.5
    EXPECT_EQ(game->pointMultipier, 2);
}

TEST_F(Run, LabelPopShrinksFromItsPoppedSizeAndFreezesWhilePaused)
{
    Load();
    world.GetEngine().Time().timeScale = 1;
    game->SetTimeScale(1);
    Transform& label = world.Find("HUD/Multiplier")->transform();
    // A size other than 1 shows that the pop scales the label's own size and returns to it, not to
    // a fixed one.
    label.SetLocalScale(Vec3(2));
    game->timer = 25;
    // Stops in the frame the multiplier changes, so the check below sees the pop near its peak,
    // about 2 x 3.8 = 7.6.
    while (game->pointMultipier < 2)
        world.Step();
    EXPECT_GT(label.LocalScale().x, 2 * 3.0f);  // close to 3.8 times its size
    world.StepSeconds(0.3);
    game->Pause();
    const Vec3 frozen = label.LocalScale();
    world.StepSeconds(2);
    EXPECT_EQ(label.LocalScale(), frozen);
    game->UnPause();
    // With the 0.3 s before the pause this makes 1.1 s of play, enough for the pop to end.
    world.StepSeconds(0.8);
    EXPECT_EQ(label.LocalScale(), Vec3(2));  // back to exactly its size
}

TEST_F(Run, BackToBackPopsLeaveTheLabelAtItsSize)
{
    Load();
    world.GetEngine().Time().timeScale = 1;
    game->SetTimeScale(1);
    Transform& label = world.Find("HUD/Multiplier")->transform();
    game->timer = 500;  // every step due: one pop a second, each starting as the last ends
    // Four steps at one a second, then the last pop's own second, fit within the six.
    world.StepSeconds(6);
    EXPECT_EQ(game->pointMultipier, 5);
    // A pop that took a label still enlarged by the one before as its normal size would leave it
    // too big.
    EXPECT_EQ(label.LocalScale(), Vec3(1));
}

// ============================================================================
// Automatic score
// ============================================================================

class ScoreAtFrameRate : public Run, public ::testing::WithParamInterface<float>
{
protected:
    // GetParam is static and the parameter is set before the fixture is built, so it can be used
    // while the base is being constructed.
    ScoreAtFrameRate() : Run(GetParam()) {}
};

TEST_P(ScoreAtFrameRate, ASecondOfPlayIsWorthThePointsPerSecond)
{
    Load();
    game->SetTimeScale(1);
    const float start = game->Points;  // the first tick fell when play began
    // The same at each frame rate: 0.2 is a hundredth of a second's worth at 20 a second, whatever
    // the length of the frame.
    EXPECT_NEAR(start, 0.2f, 1e-5);
    world.StepSeconds(1);
    EXPECT_NEAR(game->Points - start, 20, 1e-3);
    world.StepSeconds(9);
    EXPECT_NEAR(game->Points - start, 200, 1e-2);
    // Scaled time counts: at half speed ten seconds are worth five.
    game->SetTimeScale(0.5f);
    world.StepSeconds(10);
    // 200 from the ten seconds at full speed plus 5 x 20 = 100 from the ten at half speed.
    EXPECT_NEAR(game->Points - start, 300, 2e-2);
}

TEST_P(ScoreAtFrameRate, TheMultiplierScalesTheRate)
{
    Load();
    game->SetTimeScale(1);
    game->pointMultipier = 3;
    const float start = game->Points;
    // 2 s x 20 x 3 = 120; too short for the timer to reach a threshold and change the multiplier.
    world.StepSeconds(2);
    EXPECT_NEAR(game->Points - start, 120, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ScoreAtFrameRate,
                         ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 144), [](const auto& info) {
                             // Names each run by its rate, such as 144; adding 0.5 before the cut
                             // to int keeps a quotient just under 144 from becoming 143.
                             return std::to_string(int(1 / info.param + 0.5f));
                         });

TEST_F(Run, ScoreStandsStillOutsidePlayButKeepsRunning)
{
    Load();
    game->SetTimeScale(1);
    game->SetStatus(GameStatus::LifeLost);
    const float points = game->Points;
    world.StepSeconds(3);
    EXPECT_EQ(game->Points, points);
    EXPECT_TRUE(game->IsScoreRoutineRunning());
    game->SetStatus(GameStatus::GameInProgress);
    world.StepSeconds(1);
    // Paying the three waiting seconds would add 60 points. The tolerance leaves room for one tick
    // of 0.2 more or less.
    EXPECT_NEAR(game->Points - points, 20, 0.25);  // the waiting time is not paid afterwards
    // The new rate takes hold in the running routine, with no restart.
    game->SetPointsPerSecond(0);
    const float now = game->Points;
    world.StepSeconds(1);
    EXPECT_EQ(game->Points, now);
}

TEST_F(Run, RestartsKeepOneScoreRoutine)
{
    Load();
    game->SetTimeScale(1);
    for (int restart = 0; restart < 3; ++restart) {
        game->SetStatus(GameStatus::LifeLost);
        level->LifeLostAction();  // a new start of the life: status live, the score asked to run
        EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    }
    const float start = game->Points;
    world.StepSeconds(1);
    // If each restart added a routine, the first and three more would earn 80 a second.
    EXPECT_NEAR(game->Points - start, 20, 1e-3);  // the level's rate, not four times it
    // One call must be enough to stop the score; a routine left over from a restart would keep the
    // points rising below.
    game->AutoIncrementScore(false);
    EXPECT_FALSE(game->IsScoreRoutineRunning());
    const float stopped = game->Points;
    world.StepSeconds(1);
    EXPECT_EQ(game->Points, stopped);
}

}  // namespace
}  // namespace nr
