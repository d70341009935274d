// A player's whole road, headless: launch scene, start screen, menu, high-score mode, the first
// level, every life lost, the game-over screen, and back to the menu — with the score booked in
// the stored totals and reported to the level's leaderboard.

#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "frontend/level_selector.h"
#include "frontend/level_table.h"
#include "platform/game_services.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

class RecordingServices : public GameServicesClient
{
public:
    void Activate() override {}
    bool IsAuthenticated() const override { return signedIn; }
    void Authenticate(ServiceCallback done) override
    {
        signedIn = true;
        done(true);
    }
    void ReportScore(int64_t score, std::string_view board, ServiceCallback done) override
    {
        reports.emplace_back(std::string(board), score);
        done(true);
    }
    void ShowLeaderboardUI() override {}

    bool signedIn = false;
    std::vector<std::pair<std::string, int64_t>> reports;
};

// How the player works the menus and the level's screens.
enum class Hands
{
    Clicks,
    Keyboard,
    Pad
};

class FullRun : public ::testing::TestWithParam<Hands>
{
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<RecordingServices>();
        services = fake.get();
        GameServices::TryGet()->SetClient(std::move(fake));
    }
    void Press(std::string_view path)
    {
        Button* button = world.Get<Button>(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->gameObject().ActiveInHierarchy()) << path;
        ASSERT_TRUE(button->Press()) << path;
    }
    // Steps until the scene is up, at most a few seconds of real time.
    void StepUntilScene(std::string_view name, double seconds = 10)
    {
        for (double t = 0; t < seconds && world.GetEngine().ActiveSceneName() != name;
             t += world.frameTime)
            world.Step();
        ASSERT_EQ(world.GetEngine().ActiveSceneName(), name);
    }

    // Without clicks: the screen on top takes the keys; `moves` steps of Down (Vertical menus)
    // or Right (the level strip), then Return or pad A on the focused button, which must be
    // `path`.
    void Choose(std::string_view path, int moves = 0, bool horizontal = false)
    {
        if (GetParam() == Hands::Clicks) {
            Press(path);
            return;
        }
        const bool pad = GetParam() == Hands::Pad;
        auto hit = [&](SDL_Keycode key, SDL_GameControllerButton button) {
            for (bool down : {true, false}) {
                if (pad)
                    world.GetInput().ScriptPadButton(button, down);
                else
                    world.GetInput().ScriptKey(key, down);
                world.Step();
            }
            world.StepSeconds(0.35);  // past the repeat delay of the navigation
        };
        for (int i = 0; i < moves; ++i) {
            if (horizontal)
                hit(SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            else
                hit(SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        }
        Button* button = world.Get<Button>(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->IsSelected()) << path << " has no focus";
        hit(SDLK_RETURN, SDL_CONTROLLER_BUTTON_A);
    }

    testing::TestWorld world;
    RecordingServices* services = nullptr;
};

TEST_P(FullRun, FromTheSplashThroughMeadowToGameOverAndBackToTheMenu)
{
    world.LoadFile("Splash");
    StepUntilScene("LevelSelection", 12);
    world.Step(30);  // page transitions settle

    Choose("Menu/Pages/Main/Play");
    world.Step(30);
    Choose("Menu/Pages/Mode/HighScore/Choose", 1);
    world.Step(60);
    EXPECT_EQ(Prefs::Get().GetInt("NormalMode"), 0);
    Choose("Menu/Pages/Levels/Viewport/Strip/Slide1/Level1");  // the focus arrives on it
    StepUntilScene("Meadow", 10);

    // Play until the run is over: whenever a life is lost, restart it; end each life quickly.
    GameManager* game = GameManager::TryInstance();
    LevelManager* level = LevelManager::TryInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(level, nullptr);
    for (int guard = 0; guard < 40 && game->Status != GameStatus::GameOver; ++guard) {
        world.StepSeconds(2);
        if (game->Status == GameStatus::GameInProgress) {
            std::vector<Ref<LevelCharacter>> alive = level->CurrentPlayableCharacters;
            for (const Ref<LevelCharacter>& c : alive)
                if (LevelCharacter* character = c.Get()) level->KillCharacter(character);
        } else if (game->Status == GameStatus::LifeLost) {
            world.PressButton("MainAction");
            world.Step();
            world.ReleaseButton("MainAction");
        }
    }
    ASSERT_EQ(game->Status, GameStatus::GameOver);
    const float points = game->Points;
    EXPECT_GT(points, 0);
    const int booked = static_cast<int>(std::nearbyint(points));
    EXPECT_NEAR(Prefs::Get().GetFloat("TotalPoints"), booked, 0.5f);
    EXPECT_EQ(Prefs::Get().GetInt("Meadow"), booked);
    world.Step(60);  // the game-over screen fades in

    services->reports.clear();
    Choose("HUD/Canvas/GameOverScreen/Panel/Menu", 1);
    StepUntilScene("LevelSelection", 10);
    world.Step(30);

    // Back in the menu: every level's best goes to its board, Meadow's with this run's score.
    const std::string board = GPGSIds::leaderboard_game_1();
    bool reported = false;
    for (const auto& [name, score] : services->reports)
        reported = reported || (name == board && score == booked);
    EXPECT_TRUE(reported) << "no report of " << booked << " to " << board;
    // LEVELS leads to the level strip, to pick the next level.
    EXPECT_TRUE(world.Find("Menu/Pages/Levels")->ActiveInHierarchy());
    EXPECT_FALSE(world.Find("Menu/Pages/Main")->ActiveInHierarchy());
}

std::string HandsName(const ::testing::TestParamInfo<Hands>& info)
{
    constexpr const char* names[] = {"Clicks", "Keyboard", "Pad"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Hands, FullRun,
                         ::testing::Values(Hands::Clicks, Hands::Keyboard, Hands::Pad), HandsName);

}  // namespace
}  // namespace nr
