// The menu's accessibility page, as a player works it: the switches store their option, a
// control's key or pad cell asks for the next key or pad button and shows it, the back key
// cancels the question before it closes the page, and reset shows the defaults again.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "frontend/button_navigation.h"
#include "platform/accessibility.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

constexpr const char* kPage = "Menu/Pages/Accessibility";
constexpr const char* kPanel = "Menu/Pages/Accessibility/Panel";

class AccessibilityPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.LoadFile("LevelSelection");
        world.Step(2);
        Press("Menu/Pages/Main/SettingsButton");
        Press("Menu/Pages/Settings/AccessibilityButton");
        ASSERT_TRUE(Open(kPage));
    }
    void Press(const std::string& path)
    {
        GameObject* o = world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
        world.Step();
    }
    void Tap(SDL_Keycode key)
    {
        world.PressKey(key);
        world.Step();
        world.ReleaseKey(key);
        world.Step();
    }
    bool Open(const std::string& path)
    {
        GameObject* o = world.Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Cell(const std::string& row, const char* cell)
    {
        return world.Get<Text>(std::string(kPanel) + "/" + row + "Row/" + cell)->text;
    }
    bool PromptOpen() { return Open(std::string(kPage) + "/Prompt"); }

    testing::TestWorld world;
};

// Each switch flips its stored option and shows it; the next scene plays with it.
TEST_F(AccessibilityPage, SwitchesStoreTheirOptionAndTheNextSceneUsesIt)
{
    struct Case
    {
        const char* row;
        const char* key;
        bool AccessibilityOptions::*option;
    };
    const Case cases[] = {
        {"ShakeRow", Accessibility::kScreenShakeKey, &AccessibilityOptions::screenShake},
        {"FlashingRow", Accessibility::kReducedFlashingKey, &AccessibilityOptions::reducedFlashing},
        {"HudRow", Accessibility::kLargeHudKey, &AccessibilityOptions::largeHud}};
    const AccessibilityOptions before = AccessibilityOptions::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string row = std::string(kPanel) + "/" + c.row + "/Switch";
        EXPECT_EQ(world.Get<Toggle>(row + "/Toggle")->IsOn(), before.*c.option);
        Press(row);
        EXPECT_EQ(ReadStoredSwitch(Prefs::Get(), c.key, before.*c.option), !(before.*c.option));
        EXPECT_EQ(world.Get<Toggle>(row + "/Toggle")->IsOn(), !(before.*c.option));
    }
    world.LoadFile("Meadow");
    for (const Case& c : cases)
        EXPECT_EQ(AccessibilityOptions::Current().*c.option, !(before.*c.option)) << c.row;
}

TEST_F(AccessibilityPage, ACellTakesTheNextKeyOrPadButton)
{
    EXPECT_EQ(Cell("MainAction", "Key"), "Space");
    EXPECT_EQ(Cell("MainAction", "Pad"), "A");
    EXPECT_EQ(Cell("Left", "Key"), "Left / A");

    // By keyboard: the Return that opens the question is not its answer.
    world.Get<ButtonNavigation>(kPage)->SelectIndex(3);  // the main action's key cell
    world.Step();
    Tap(SDLK_RETURN);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(world.Get<Text>(std::string(kPage) + "/Prompt/Box/Question")->text,
              "Press a key for Jump / action");
    EXPECT_EQ(Cell("MainAction", "Key"), "Space");
    const bool shake = AccessibilityOptions::Current().screenShake;
    Tap(SDLK_RETURN);  // the menu's own submit key can be the answer, and presses nothing else
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(AccessibilityOptions::Current().screenShake, shake);
    EXPECT_EQ(Cell("MainAction", "Key"), "Return");
    EXPECT_EQ(Accessibility::Get().Binding("MainAction").keys,
              std::vector<SDL_Keycode>{SDLK_RETURN});

    Press(std::string(kPanel) + "/MainActionRow/Pad");
    Tap(SDLK_j);  // a key is no answer to a pad question
    EXPECT_TRUE(PromptOpen());
    world.GetInput().ScriptPadButton(SDL_CONTROLLER_BUTTON_X, true);
    world.Step();
    world.GetInput().ScriptPadButton(SDL_CONTROLLER_BUTTON_X, false);
    world.Step();
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(Cell("MainAction", "Pad"), "X");

    Press(std::string(kPanel) + "/Reset");
    EXPECT_EQ(Cell("MainAction", "Key"), "Space");
    EXPECT_EQ(Cell("MainAction", "Pad"), "A");
}

TEST_F(AccessibilityPage, TheBackKeyCancelsTheQuestionThenClosesThePage)
{
    const ControlBinding left = Accessibility::Get().Binding("Left");
    Press(std::string(kPanel) + "/LeftRow/Key");
    ASSERT_TRUE(PromptOpen());
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(Open(kPage));
    EXPECT_EQ(Accessibility::Get().Binding("Left"), left);
    EXPECT_EQ(Cell("Left", "Key"), "Left / A");
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(Open(kPage));
    EXPECT_TRUE(Open("Menu/Pages/Settings"));
}

}  // namespace
}  // namespace nr
