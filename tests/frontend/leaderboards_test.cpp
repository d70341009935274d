// Scores reach the leaderboards only once the player is signed in, every level on every scene
// load; the desktop client keeps each board's best score and shows them in its panel.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text.h"
#include "frontend/leaderboards.h"
#include "frontend/level_table.h"
#include "platform/game_services.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Takes the place of the platform client and answers inside the call. It records each report
// without looking at signedIn, so an empty list proves that the caller held back.
class FakeServices : public GameServicesClient
{
public:
    void Activate() override { ++activations; }
    bool IsAuthenticated() const override { return signedIn; }
    // signedIn is set before the callback runs, so code in the callback that asks IsAuthenticated
    // already gets the new answer.
    void Authenticate(ServiceCallback done) override
    {
        ++signIns;
        signedIn = allowSignIn;
        done(signedIn);
    }
    void ReportScore(int64_t score, std::string_view board, ServiceCallback done) override
    {
        reports.emplace_back(std::string(board), score);
        done(true);
    }
    void ShowLeaderboardUI() override { ++shown; }

    bool allowSignIn = true;
    bool signedIn = false;
    int activations = 0, signIns = 0, shown = 0;
    std::vector<std::pair<std::string, int64_t>> reports;
};

// The reporter survives scene loads because the loads are what trigger its reports; an ordinary
// object would go with the first scene.
constexpr const char* kReporter = R"({"objects": [{"name": "Services", "surviveLoads": true,
    "components": [{"type": "GpgsScript"}, {"type": "Leaderboards"}]}]})";

class Reporting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeServices>();
        // The plain pointer is taken before the move; afterwards the services own the fake and the
        // test only looks at it.
        services = fake.get();
        GameServices::TryGet()->SetClient(std::move(fake));
        world.GetAssets().AddInlineScene("Other", R"({"objects": []})");
    }
    // Clearing first makes the list hold the reports of this one load. The scene is loaded within
    // the call, so no frames have to be stepped before reading it.
    void Reload()
    {
        services->reports.clear();
        std::string error;
        ASSERT_TRUE(world.GetEngine().LoadSceneNow("Other", error)) << error;
    }
    testing::TestWorld world{0.05f};
    FakeServices* services = nullptr;
};

TEST_F(Reporting, NothingIsReportedBeforeSignIn)
{
    services->allowSignIn = false;
    world.LoadJson(kReporter);
    world.StepSeconds(1);
    EXPECT_EQ(services->activations, 1);
    // One second is well past the delay of 0.2 s, so a refused sign-in is also seen not to be
    // tried again in that time.
    EXPECT_EQ(services->signIns, 1);
    Reload();
    EXPECT_TRUE(services->reports.empty());
}

TEST_F(Reporting, EverySceneLoadReportsEveryLevelOnceSignedIn)
{
    // A level's score is stored under its scene name. The other levels have none stored here and
    // are still reported, with 0.
    Prefs::Get().SetInt("RevOvirud", 1520);
    world.LoadJson(kReporter);
    world.StepSeconds(0.1);
    EXPECT_EQ(services->signIns, 0);  // asked 0.2 s after the start
    world.StepSeconds(0.2);
    EXPECT_EQ(services->signIns, 1);
    Reload();
    const auto levels = LevelTable();
    ASSERT_EQ(services->reports.size(), levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(services->reports[k].first, levels[k].leaderboard);
        EXPECT_EQ(services->reports[k].second, levels[k].scene == "RevOvirud" ? 1520 : 0);
    }
    EXPECT_EQ(levels[5].scene, "RevOvirud");
    EXPECT_EQ(services->reports[5].first, GPGSIds::leaderboard_game_6());

    // Switched off: no reports; switched on again: they resume.
    GameObject* reporter = world.GetScene().Find("Services");
    reporter->SetActive(false);
    Reload();
    EXPECT_TRUE(services->reports.empty());
    reporter->SetActive(true);
    Reload();
    EXPECT_EQ(services->reports.size(), levels.size());
}

TEST_F(Reporting, ButtonsOpenTheLeaderboardScreen)
{
    world.LoadJson(kReporter);
    world.Get<Leaderboards>("Services")->OnClickLeaderboards();
    world.Get<GpgsScript>("Services")->OnShowLeaderBoard();
    EXPECT_EQ(services->shown, 2);
}

// ---- The desktop client

TEST(DesktopServices, SignInNeedsActivationAndBoardsKeepTheBest)
{
    // The client hands its answers to this queue instead of calling back, and the test decides
    // when they run.
    std::vector<std::function<void()>> later;
    DesktopGameServicesDef def;
    DesktopGameServices client(def,
                               [&](std::function<void()> fn) { later.push_back(std::move(fn)); });
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };

    client.Authenticate(record);
    client.ReportScore(5, "board", record);
    EXPECT_TRUE(answers.empty());  // answers come later, never inside the call
    for (auto& fn : later)
        fn();
    later.clear();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));

    client.Activate();
    client.Authenticate(record);
    // A later 90 must not replace 250, so the best is kept and not the last; the lower scores
    // still count as accepted reports.
    for (const int64_t score : {100, 40, 250, 90})
        client.ReportScore(score, "board", record);
    client.ReportScore(7, "", record);  // no board
    for (auto& fn : later)
        fn();
    EXPECT_TRUE(client.IsAuthenticated());
    // The two refusals from before activation, then the sign-in and four scores accepted, then the
    // report without a board refused.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true, true, true, true, false}));
    EXPECT_EQ(client.BestScore("board"), 250);
    EXPECT_EQ(client.BestScore("other"), std::nullopt);
}

TEST(DesktopServices, ABoardNameCannotChangeTheQuery)
{
    // Neither a queue nor callbacks are given; the client must work without them, and the results
    // are read back through BestScore.
    DesktopGameServices client({}, nullptr);
    client.Activate();
    client.Authenticate(nullptr);
    // The quote would end a string literal if the name were pasted into the SQL text. It has to be
    // stored and found as an ordinary name, with the table still usable for the next board.
    const std::string odd = "x'); DROP TABLE game_services_scores; --";
    client.ReportScore(3, odd, nullptr);
    client.ReportScore(9, "plain", nullptr);
    EXPECT_EQ(client.BestScore(odd), 3);
    EXPECT_EQ(client.BestScore("plain"), 9);
}

TEST(DesktopServices, ThePanelListsEveryLevelAndClosesOnTheBackKey)
{
    testing::TestWorld world;
    world.LoadJson(
        R"({"objects": [{"name": "Menu", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]})");
    DesktopGameServices* desktop = GameServices::TryGet()->Desktop();
    ASSERT_NE(desktop, nullptr);
    desktop->Activate();
    desktop->Authenticate(nullptr);
    const auto levels = LevelTable();
    // Only the second level gets a score, so the first row shows how a board without one looks.
    desktop->ReportScore(4321, levels[1].leaderboard, nullptr);

    GameServices::Client().ShowLeaderboardUI();
    world.Step();
    LeaderboardPanel* panel = world.GetScene().FindObjectOfType<LeaderboardPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(world.Find("Menu")->ActiveSelf());  // the menu goes quiet underneath
    GameObject* rows = panel->rows.Get();
    ASSERT_EQ(rows->transform().ChildCount(), levels.size());
    auto cell = [&](size_t k, const char* name) {
        return rows->transform().Child(k)->GetGameObject().Find(name)->GetComponent<Text>()->text;
    };
    EXPECT_EQ(cell(0, "Title"), "1. " + levels[0].title);
    EXPECT_EQ(cell(0, "Score"), "-");
    EXPECT_EQ(cell(1, "Score"), "4 321");
    EXPECT_EQ(panel->player->text, "Signed in as Player");

    world.PressKey(SDLK_ESCAPE);
    world.Step(2);
    EXPECT_EQ(world.GetScene().FindObjectOfType<LeaderboardPanel>(true), nullptr);
    EXPECT_TRUE(world.Find("Menu")->ActiveSelf());
}

}  // namespace
}  // namespace nr
