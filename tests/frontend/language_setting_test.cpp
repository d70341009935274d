// The Settings page's language button: a press speaks the next language at once, on the whole
// menu (the texts code writes too), and the choice is there again at the next start.

#include <gtest/gtest.h>

#include "engine/io/strings.h"
#include "engine/ui/text.h"
#include "frontend/language_setting.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(LanguageSetting, APressSpeaksTheNextLanguageEverywhereAndIsKept)
{
    testing::TestWorld world;
    world.LoadFile("LevelSelection");
    world.Step();
    const char* button = "Menu/Pages/Settings/LanguageButton";
    ASSERT_NE(world.Get<LanguageSetting>(button), nullptr);
    world.Find("Menu/Pages/Settings")->SetActive(true);
    world.Step();
    EXPECT_EQ(world.Get<Text>(button)->text, "Language: English");

    world.Get<LanguageSetting>(button)->OnClickLanguage();
    world.Step(2);  // the menu is built again in the new language
    Strings& strings = Strings::Get();
    EXPECT_EQ(strings.Language(), "de");
    EXPECT_EQ(Prefs::Get().GetString("Language"), "de");
    world.Find("Menu/Pages/Settings")->SetActive(true);  // the page as the player opens it
    world.Step();
    EXPECT_EQ(world.Get<Text>(button)->text, "Sprache: Deutsch");
    EXPECT_EQ(world.Get<Text>("Menu/Pages/Main/Play")->text, strings.Find("menu.main.play"));
    EXPECT_NE(world.Get<Text>("Menu/Pages/Main/Play")->text, strings.English("menu.main.play"));

    world.Relaunch();  // a headless start keeps the stored choice
    EXPECT_EQ(Strings::Get().Language(), "de");
    Prefs::Get().DeleteKey("Language");
    world.Relaunch();
    EXPECT_EQ(Strings::Get().Language(), "en");
}

}  // namespace
}  // namespace nr
