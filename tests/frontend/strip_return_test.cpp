// "Levels" from a level's pause or game-over screen opens the strip at the level just played:
// its slide in view and its card focused, so the next choice starts from there.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "frontend/level_selection.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(StripReturn, LevelsOpensTheStripAtTheLevelJustPlayed)
{
    struct Case
    {
        const char* level;
        const char* button;  // under HUD/Canvas
        int32_t slide;
        const char* card;  // under the strip
    };
    const Case cases[] = {
        {"Cliffs", "PauseScreen/Panel/Menu", 1, "Slide2/Level5"},
        {"Drift", "GameOverScreen/Panel/Menu", 2, "Slide3/Level9"},
        {"Meadow", "PauseScreen/Panel/Menu", 0, "Slide1/Level1"},
        {"Tower", "GameOverScreen/Panel/Menu", 2, "Slide3/Level8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " by " + c.button);
        RunState::Reset();
        testing::TestWorld world;
        world.LoadFile(c.level);
        world.StepSeconds(3);
        GameManager& game = GameManager::Instance();
        if (std::string(c.button).starts_with("Pause")) {
            game.Pause();
        } else {
            game.SetLives(1);
            LevelManager::Instance().AllCharactersAreDead();
        }
        world.StepSeconds(1.5);  // the screen has faded in
        auto* levels = world.Get<Button>(std::string("HUD/Canvas/") + c.button);
        ASSERT_NE(levels, nullptr);
        ASSERT_TRUE(levels->Press());
        ASSERT_TRUE(testing::StepUntil(
            world, [&] { return world.GetEngine().ActiveSceneName() == "LevelSelection"; }, 10));
        world.Step(10);
        ASSERT_TRUE(world.Find("Menu/Pages/Levels")->ActiveInHierarchy());
        const std::string strip = "Menu/Pages/Levels/Viewport/Strip";
        EXPECT_EQ(world.Get<LevelSelection>(strip)->nextPrevButtonCount, c.slide);
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(),
                  world.Find(strip + "/" + c.card));
        world.StepSeconds(1);  // and it stays there
        EXPECT_EQ(world.Get<LevelSelection>(strip)->nextPrevButtonCount, c.slide);
    }
}

}  // namespace
}  // namespace nr
