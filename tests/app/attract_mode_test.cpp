// The attract mode on the shipped menu: twenty seconds alone start the bot on an open level
// behind the overlay, any device input goes back to the menu at once, and a demo leaves the
// stored preferences exactly as they were, a demo that reaches game over included.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/attract_mode.h"
#include "app/bot.h"
#include "app/replay.h"
#include "core/game_manager.h"
#include "core/ghost_run.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/input/input.h"
#include "platform/ghost_record.h"
#include "platform/prefs.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using Phase = AttractMode::Phase;

// Every row of every table (the preferences, the local leaderboards), as the file has it.
std::string DumpOf(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string dump;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::vector<std::string> tables;
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    sqlite3_finalize(names);
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        for (const char c : table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        dump += "[" + table + "]\n";
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted + " ORDER BY 1").c_str(), -1, &rows,
                           nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const void* bytes = sqlite3_column_blob(rows, column);
                const int size = sqlite3_column_bytes(rows, column);
                dump += column ? "|" : "";
                dump +=
                    bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
                          : "null";
            }
            dump += "\n";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return dump;
}

class AttractOnTheMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunState::Reset();
        world = std::make_unique<testing::TestWorld>();
        // A player with two open levels, a best and its ghost.
        Prefs& prefs = Prefs::Get();
        prefs.SetFloat("TotalPoints", 1200);
        prefs.SetInt("Meadow", 640);
        GhostTrack track;
        track.samples.resize(50);
        std::string ghost;
        EncodeGhost(track, "Meadow", ghost);
        prefs.SetBlob(GhostKey("Meadow"), ghost);
        world->LoadFile("LevelSelection");
        feed.emplace(world->GetEngine());
        Frame();  // the menu's first frame stores the defaults of its settings
    }
    void TearDown() override { RunState::Reset(); }

    // One frame of the game loop as the executable runs it.
    void Frame()
    {
        world->Step();
        attract.AfterFrame(world->GetEngine(), *feed);
    }
    // Frames until the condition holds; false when it did not within the seconds.
    bool FramesUntil(const std::function<bool()>& done, double seconds)
    {
        for (int n = static_cast<int>(seconds * 60); n > 0; --n) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    const std::string& Scene() { return world->GetEngine().ActiveSceneName(); }
    bool InDemo() { return attract.Current() == Phase::Playing && Scene() == attract.Level(); }
    bool OnMenu() { return attract.Current() == Phase::Watching && Scene() == "LevelSelection"; }

    std::unique_ptr<testing::TestWorld> world;
    std::optional<InputFeed> feed;
    AttractMode attract;
};

TEST_F(AttractOnTheMenu, TwentySecondsAlonePlayAnOpenLevelAndLeaveNoTrace)
{
    const std::string before = DumpOf(world->PrefsPath());
    const double start = world->GetEngine().Time().unscaledTime;
    ASSERT_TRUE(FramesUntil([&] { return InDemo(); }, 21));
    EXPECT_GE(world->GetEngine().Time().unscaledTime - start, 20.0);
    EXPECT_TRUE(RunState::Get().attractRun);
    EXPECT_TRUE(attract.Level() == "Meadow" || attract.Level() == "Skyline") << attract.Level();
    Frame();
    EXPECT_NE(world->Find("AttractOverlay"), nullptr);

    // The bot plays; then the run is taken to its end, the game-over screen and its booking
    // included, as a long demo would get there.
    GameManager* game = GameManager::TryInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return game->Status == GameStatus::GameInProgress; }, 8));
    FramesUntil([] { return false; }, 4);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot plays the demo";
    EXPECT_GT(game->Points, 0);
    const GhostRun* ghost = GhostRun::TryInstance();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->Recorded().Empty());
    AutoplayBot restarts(BotDef{.seed = 1});
    testing::LoseEveryLifeCleanly(*world, restarts);
    ASSERT_EQ(game->Status, GameStatus::GameOver);
    const GameObject* overScreen = world->Find("HUD/Canvas/GameOverScreen");
    ASSERT_NE(overScreen, nullptr);
    ASSERT_TRUE(testing::StepUntil(
        *world, [&] { return overScreen->ActiveInHierarchy(); }, 5))
        << "the game-over screen, where a run is booked";

    ASSERT_TRUE(FramesUntil([&] { return OnMenu(); }, 2));
    EXPECT_FALSE(RunState::Get().attractRun);
    EXPECT_EQ(DumpOf(world->PrefsPath()), before);
}

TEST_F(AttractOnTheMenu, AnyInputGoesBackToTheMenuAtOnce)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_x;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -30000;
    const std::string before = DumpOf(world->PrefsPath());
    for (const auto& [what, event] :
         {std::pair{"a key", key}, std::pair{"a click", click}, std::pair{"a finger", finger},
          std::pair{"a pad", pad}, std::pair{"a stick", stick}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(FramesUntil([&] { return InDemo(); }, 21));
        FramesUntil([] { return false; }, 3);
        // The bot's own presses are no player.
        world->PressButton("MainAction");
        Frame();
        world->ReleaseButton("MainAction");
        Frame();
        ASSERT_TRUE(InDemo());
        world->GetInput().HandleEvent(event);
        Frame();
        EXPECT_EQ(attract.Current(), Phase::Leaving);
        ASSERT_TRUE(FramesUntil([&] { return OnMenu(); }, 2.0 / 60.0));
        EXPECT_FALSE(RunState::Get().attractRun);
    }
    EXPECT_EQ(DumpOf(world->PrefsPath()), before);
}

// A new player's menu has its first level to show; with more open, each demo shows the next
// one. Whatever the bot held when a key ended the demo is let go.
TEST_F(AttractOnTheMenu, EachDemoShowsTheNextOpenLevelAndLeavesNothingHeld)
{
    const auto keyEndsTheDemo = [&] {
        world->PressButton("MainAction");  // as the bot holds a jump
        Frame();
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_x;
        world->GetInput().HandleEvent(key);
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return OnMenu(); }, 1));
        EXPECT_FALSE(world->GetInput().GetButton("MainAction")) << "the held jump was let go";
    };
    Prefs::Get().SetFloat("TotalPoints", 0);
    ASSERT_TRUE(FramesUntil([&] { return InDemo(); }, 21)) << "a new player's game shows Meadow";
    EXPECT_EQ(attract.Level(), "Meadow");
    keyEndsTheDemo();

    Prefs::Get().SetFloat("TotalPoints", 1200);  // Skyline opens
    std::vector<std::string> shown;
    for (int demo = 0; demo < 2; ++demo) {
        ASSERT_TRUE(FramesUntil([&] { return InDemo(); }, 21));
        shown.push_back(attract.Level());
        keyEndsTheDemo();
    }
    EXPECT_NE(shown[0], shown[1]);
}

// In normal mode the last life brings the continue offer, where a demo would wait for ever: it
// goes back to the menu instead.
TEST_F(AttractOnTheMenu, TheContinueOfferEndsADemo)
{
    Prefs::Get().SetInt("NormalMode", 1);
    ASSERT_TRUE(FramesUntil([&] { return InDemo(); }, 21));
    GameManager* game = GameManager::TryInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return game->Status == GameStatus::GameInProgress; }, 8));
    AutoplayBot restarts(BotDef{.seed = 1});
    testing::LoseEveryLifeCleanly(*world, restarts);
    ASSERT_EQ(game->Status, GameStatus::Paused) << "the offer is up";
    EXPECT_TRUE(FramesUntil([&] { return OnMenu(); }, 2));
}

TEST_F(AttractOnTheMenu, SomeoneAtTheMenuKeepsTheDemoAway)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 200;
    FramesUntil([] { return false; }, 15);
    world->GetInput().HandleEvent(motion);
    FramesUntil([] { return false; }, 10);
    EXPECT_EQ(attract.Current(), Phase::Watching);
    EXPECT_EQ(Scene(), "LevelSelection");
    EXPECT_TRUE(FramesUntil([&] { return InDemo(); }, 11));
}

}  // namespace
}  // namespace nr
