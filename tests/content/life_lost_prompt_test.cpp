// The prompt after a lost life names a key, and in every level that key is the one that starts
// the next life (the main action, or Left where the level steers left and right).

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

TEST(LifeLostPrompt, TheKeyItNamesStartsTheNextLifeInEveryLevel)
{
    const std::vector<std::string> levels = testing::ShippedLevels();
    ASSERT_EQ(levels.size(), 9u);
    for (const std::string& scene : levels) {
        SCOPED_TRACE(scene);
        testing::TestWorld world;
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

}  // namespace
}  // namespace nr
