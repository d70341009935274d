// Scenarios: events fire once when the running time or the score reaches their mark, at the
// periodic checks only, in list order, in play only, publishing their game event when asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/example_scenario.h"
#include "content/scenario_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "platform/game_event.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using Status = GameManager::GameStatus;

// Drives a scenario frame by frame in a small scene and checks which actions ran, in what order
// and at which running time. Load builds the scene, steps it once, puts the game in play and then
// starts listening; tests add their own events after that. Note supplies actions that append to
// fired and firedAt, while the bus listener fills published, and the assertions read these lists.
// Frames last 0.05 s and the default check period is one second, hence the waits that end just
// before or just after a whole second.
class ScenarioTest : public ::testing::Test
{
protected:
    // A level in play whose score moves only by hand, with a scenario object "Scenario".
    void Load(const std::string& scenario = R"({"type": "ScenarioManager"})")
    {
        // A test may load twice. The old subscription ends first, so nothing published while the
        // new scene loads lands in the list.
        events.Stop();
        world.LoadJson(Scene(LevelManagers(0, R"("PointsPerSecond": 0)") + R"(,
            {"name": "Scenario", "components": [)" +
                             scenario + "]}"));
        world.Step();
        Game().Status = Status::GameInProgress;
        events.Listen([this](const GameEvent& e) { published.push_back(e.EventName); });
    }

    GameManager& Game() { return *GameManager::TryInstance(); }
    LevelManager& Level() { return *LevelManager::TryInstance(); }
    ScenarioManager& Manager() { return *world.Get<ScenarioManager>("Scenario"); }

    // An action that writes its name down with the running time it ran at.
    std::function<void()> Note(std::string name)
    {
        // The name is copied into the action, which runs long after Note has returned.
        return [this, name] {
            fired.push_back(name);
            firedAt.push_back(Level().RunningTime);
        };
    }

    TestWorld world{0.05f};
    GameEventSubscription events;
    std::vector<std::string> published;
    std::vector<std::string> fired;
    std::vector<float> firedAt;
};

TEST_F(ScenarioTest, TimeEventsFireAtTheFirstCheckAtOrAfterTheirTimeNeverBefore)
{
    Load();
    // Added with the later time first, so the order of firing below comes from the times and not
    // from the list.
    Manager().AddTimeEvent("00:00:30:000", Note("30 s"));
    Manager().AddTimeEvent("00:00:02:500", Note("2.5 s"));
    world.StepSeconds(2.9);
    EXPECT_TRUE(fired.empty());  // 2.5 s passed between two checks
    world.StepSeconds(0.2);
    ASSERT_EQ(fired, std::vector<std::string>({"2.5 s"}));
    // The check may come a frame early against the running time, so the tolerance is just over one
    // 0.05 s frame.
    EXPECT_GE(firedAt[0], 3.0f - 0.06f);

    // The last check was near 29 s, so the 30 s event is still pending.
    world.StepSeconds(26.5);  // running time 29.6
    EXPECT_EQ(fired.size(), 1u);
    world.StepSeconds(1.6);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_GE(firedAt[1], 30.0f);
    EXPECT_LE(firedAt[1], 31.0f + 0.06f);  // at most one period late
    world.StepSeconds(5);
    EXPECT_EQ(fired.size(), 2u);  // each fires once
}

TEST_F(ScenarioTest, ScoreJumpFiresEveryPassedMilestoneInListOrderAndADropDoesNotRearm)
{
    Load();
    for (int score : {100, 200, 300, 400})
        Manager().AddScoreEvent(float(score), Note(std::to_string(score)));
    // 150 has passed the mark at 100 only; the later jump to 350 passes 200 and 300 together.
    Game().Points = 150;
    world.StepSeconds(1.01);
    EXPECT_EQ(fired, std::vector<std::string>({"100"}));
    Game().Points = 350;
    world.StepSeconds(1);
    EXPECT_EQ(fired, std::vector<std::string>({"100", "200", "300"}));
    EXPECT_EQ(firedAt[1], firedAt[2]);  // in the same check

    // Falling below every mark and climbing back to 399 passes the first three again, but they are
    // spent, and 400 is still one point away.
    Game().Points = 50;
    world.StepSeconds(1);
    Game().Points = 399;
    world.StepSeconds(1);
    EXPECT_EQ(fired.size(), 3u);
    Game().Points = 400;  // the mark itself is reached
    world.StepSeconds(1);
    EXPECT_EQ(fired.back(), "400");
}

TEST_F(ScenarioTest, EventNamesArePublishedOnlyWhenNamedAndTheBusIsUsed)
{
    for (bool useEventManager : {true, false}) {
        SCOPED_TRACE(useEventManager);
        fired.clear();
        published.clear();
        Load(std::string(R"({"type": "ScenarioManager", "UseEventManager": )") +
             (useEventManager ? "true" : "false") + "}");
        // A mark of 0 is met by a score of 0, so both events are due at the first check.
        Manager().AddScoreEvent(0, Note("named"), "Named");
        Manager().AddScoreEvent(0, Note("unnamed"));
        world.StepSeconds(1.01);
        EXPECT_EQ(fired, std::vector<std::string>({"named", "unnamed"}));
        // The switch silences the bus only: both actions have run in either round.
        EXPECT_EQ(published,
                  useEventManager ? std::vector<std::string>{"Named"} : std::vector<std::string>{});
    }
}

TEST_F(ScenarioTest, ChecksOutsidePlayLeaveEventsPendingUntilTheNextCheckInPlay)
{
    Load();
    Manager().AddScoreEvent(0, Note("score"));
    Manager().AddTimeEvent("00:00:00:500", Note("time"));
    // Each status lasts a full check period while the score mark of 0 is already met, so the
    // status alone holds the events back.
    for (Status status :
         {Status::BeforeGameStart, Status::Paused, Status::LifeLost, Status::GameOver}) {
        Game().Status = status;
        world.StepSeconds(1);
    }
    EXPECT_TRUE(fired.empty());
    Game().Status = Status::GameInProgress;
    world.StepSeconds(1);
    EXPECT_EQ(fired, std::vector<std::string>({"score", "time"}));
}

TEST_F(ScenarioTest, EventsAddedByAnActionJoinTheNextCheck)
{
    Load();
    // The action grows the event list while a check is going through it. The new event is due at
    // once, yet it has to wait for the next check, which also keeps an action that adds events
    // from looping within one check.
    Manager().AddScoreEvent(0, [this] {
        fired.push_back("first");
        Manager().AddScoreEvent(0, Note("added"));
    });
    world.StepSeconds(1.01);
    EXPECT_EQ(fired, std::vector<std::string>({"first"}));
    world.StepSeconds(1);
    EXPECT_EQ(fired, std::vector<std::string>({"first", "added"}));
}

TEST_F(ScenarioTest, StopEndsTheChecksForGoodWhileDeactivationOnlyPausesThem)
{
    Load();
    Manager().AddTimeEvent("00:00:01:500", Note("a"));
    // The event falls due at 1.5 s while the object is inactive; it is kept and fires within one
    // period of the return.
    world.Find("Scenario")->SetActive(false);
    world.StepSeconds(3);
    EXPECT_TRUE(fired.empty());
    world.Find("Scenario")->SetActive(true);
    world.StepSeconds(1.01);
    EXPECT_EQ(fired, std::vector<std::string>({"a"}));

    Manager().AddScoreEvent(0, Note("b"));
    Manager().StopScenario();
    // Switching the object off and on resumed the checks above. After StopScenario the same steps
    // must not, although "b" has been due since it was added.
    world.Find("Scenario")->SetActive(false);
    world.Find("Scenario")->SetActive(true);
    world.StepSeconds(3);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(Manager().IsEvaluating());
}

TEST_F(ScenarioTest, AMistypedTimeIsLoggedAndNeverFires)
{
    Load();
    LogCapture capture;
    // The seconds hold a letter O in place of a zero. The error is logged when the event is added,
    // and the 40 s wait goes well past the 30 s it resembles.
    Manager().AddTimeEvent("00:00:3O:000", Note("typo"));
    EXPECT_EQ(capture.errors.size(), 1u);
    world.StepSeconds(40);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ScenarioTest, TheCheckPeriodIsAField)
{
    Load(R"({"type": "ScenarioManager", "EvaluationFrequency": 0.25})");
    Manager().AddTimeEvent("00:00:00:100", Note("soon"));
    // The event is due at 0.1 s but waits for the check at 0.25 s; with the default period it
    // would still be pending at the end.
    world.StepSeconds(0.2);
    EXPECT_TRUE(fired.empty());
    world.StepSeconds(0.1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ScenarioTest, ExampleScenarioWritesItsLinesAndAnnouncesTen)
{
    std::vector<std::string> lines;
    const LogLevel saved = log::Level();
    log::SetLevel(LogLevel::Debug);
    log::SetSink([&](LogLevel level, std::string_view line) {
        // Cutting at "test : " drops whatever the log puts before the text.
        if (level == LogLevel::Debug && line.find("test : ") != std::string_view::npos)
            lines.emplace_back(line.substr(line.find("test : ")));
    });
    Load(R"({"type": "ExampleScenario"})");
    // 20 is above the mark of 10 and below 150, so the line for 150 can come only after the second
    // change of score.
    Game().Points = 20;
    world.StepSeconds(5.5);
    Game().Points = 200;
    world.StepSeconds(5);
    // The sink writes to a local list, so it is removed before the assertions, which may leave the
    // test early.
    log::SetSink(nullptr);
    log::SetLevel(saved);

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "test : this event will occur after one second");
    EXPECT_EQ(lines[2], "test : this event will occur after five seconds ");
    EXPECT_EQ(lines[3], "test : this event will occur when the score reaches 150");
    EXPECT_EQ(lines[4], "test : this event will occur after ten seconds");
    EXPECT_NE(lines[1].find("score reaches 10,"), std::string::npos);
    EXPECT_EQ(published, std::vector<std::string>({"ten"}));
}

}  // namespace
}  // namespace nr::testing
