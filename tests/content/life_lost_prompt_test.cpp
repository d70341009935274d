// The prompt after a lost life names a key, and in every level that key is the one that starts
// the next life (the main action, or Left where the level steers left and right); the other
// controls the level plays with start it too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/ui/input_prompt.h"
#include "engine/ui/text.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// "PRESS {Left} TO PLAY ON" -> "Left".
std::string NamedButton(const std::string& keys)
{
    const size_t open = keys.find('{'), close = keys.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return keys.substr(open + 1, close - open - 1);
}

// Plays the level into its run, then loses a life with lives to spare.
void LoseALife(testing::TestWorld& world, const std::string& scene)
{
    world.LoadFile(scene);
    world.StepSeconds(4);             // the countdown is over
    world.PressButton("MainAction");  // a level that waits for a first press starts
    world.Step();
    world.ReleaseButton("MainAction");
    world.StepSeconds(0.5);

    GameManager& game = GameManager::Instance();
    game.SetLives(3);
    world.Step();
    LevelManager::Instance().AllCharactersAreDead();
    world.Step();
    ASSERT_EQ(game.Status, GameStatus::LifeLost);
}

TEST(LifeLostPrompt, TheKeyItNamesStartsTheNextLifeInEveryLevel)
{
    const std::vector<std::string> levels = testing::ShippedLevels();
    ASSERT_EQ(levels.size(), 9u);
    for (const std::string& scene : levels) {
        SCOPED_TRACE(scene);
        testing::TestWorld world;
        ASSERT_NO_FATAL_FAILURE(LoseALife(world, scene));
        GameManager& game = GameManager::Instance();

        GameObject* prompt = world.Find("HUD/Canvas/LifeLostPrompt");
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->ActiveInHierarchy());
        const std::string button = NamedButton(prompt->GetComponent<InputPrompt>()->Keys);
        ASSERT_FALSE(button.empty());
        EXPECT_EQ(prompt->GetComponent<Text>()->text,
                  prompt->GetComponent<InputPrompt>()->Wording());

        world.PressButton(button);
        world.Step();
        world.ReleaseButton(button);
        world.Step();
        EXPECT_NE(game.Status, GameStatus::LifeLost)
            << "pressing " << button << " as the prompt says";
    }
}

// A level played with the arrows starts its next life with them too.
TEST(LifeLostPrompt, TheLevelsOwnControlsStartTheNextLife)
{
    struct Case
    {
        const char* scene;
        SDL_Keycode key;
    };
    for (const Case c : {Case{"RozazoVuDirAdivezozo", SDLK_LEFT},
                         {"RozazoVuDirAdivezozo", SDLK_RIGHT},
                         {"Cliffs", SDLK_LEFT},
                         {"Cliffs", SDLK_RIGHT},
                         {"Drift", SDLK_LEFT},
                         {"Drift", SDLK_d},
                         {"Tower", SDLK_RIGHT},
                         {"Meadow", SDLK_SPACE}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + SDL_GetKeyName(c.key));
        testing::TestWorld world;
        ASSERT_NO_FATAL_FAILURE(LoseALife(world, c.scene));
        world.PressKey(c.key);
        world.Step();
        world.ReleaseKey(c.key);
        world.Step();
        EXPECT_NE(GameManager::Instance().Status, GameStatus::LifeLost);
    }
}

}  // namespace
}  // namespace nr
