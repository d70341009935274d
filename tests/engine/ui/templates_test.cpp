// The widget templates level designers reuse load, and work once copied into a scene.

#include <gtest/gtest.h>

#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

// Builds scenes whose objects name a template, steps the world so they are laid out, then checks
// the copies by path, by component value and by tapping them. The expected values come from the
// templates themselves unless the scene's JSON overrides them.
class Templates : public testing::UiTest
{};

TEST_F(Templates, EveryWidgetTemplateLoadsAndTheDemoPanelShowsThem)
{
    world.LoadJson(R"({"objects": [{"template": "demo/Widgets"}]})");
    world.Step();
    for (const char* path :
         {"Widgets/Safe/Panel/Play", "Widgets/Safe/Panel/Sound", "Widgets/Safe/Panel/Volume",
          "Widgets/Safe/Panel/Quality", "Widgets/Safe/Panel/Faded/Locked"})
        EXPECT_NE(world.Find(path), nullptr) << path;
    // This test's JSON sets neither the 0.7 nor "Medium"; both come from the demo template, so
    // editing it means editing these lines.
    EXPECT_FLOAT_EQ(Get<Slider>("Widgets/Safe/Panel/Volume")->Value(), 0.7f);
    EXPECT_EQ(Get<Text>("Widgets/Safe/Panel/Quality/Label")->text, "Medium");
    EXPECT_FALSE(Get<Button>("Widgets/Safe/Panel/Faded/Locked")->IsInteractable());
    EXPECT_GT(UiModule::Get().DrawList().commands.size(), 3u);

    // The panel's toggle flips when tapped at its laid-out centre.
    Toggle* sound = Get<Toggle>("Widgets/Safe/Panel/Sound");
    // Read after the Step, which lays the panel out; the rectangle is in the same y-down pixels as
    // the pointer, so its centre goes straight to Tap.
    const ScreenRect r = Get<RectTransform>("Widgets/Safe/Panel/Sound")->LaidOutScreenRect();
    ASSERT_TRUE(sound->IsOn());
    Tap({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_FALSE(sound->IsOn());
}

TEST_F(Templates, ButtonTemplateTakesOverridesOfItsLabelAndHandler)
{
    world.LoadJson(R"({"objects": [{"template": "ui/Canvas", "children": [
        {"template": "ui/Button", "name": "Quit", "components": [{"type": "Text", "text": "QUIT"},
            {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Quit"}, "method": "GameObject.SetActive",
                                             "argument": false}]}]}]}]})");
    world.Step();
    EXPECT_EQ(Get<Text>("Canvas/Quit")->text, "QUIT");
    // The button keeps the template's position, which covers the middle of the 1280 × 720 screen.
    // Its handler finds it under the overridden name.
    Tap({640, 360});
    EXPECT_FALSE(world.Find("Canvas/Quit")->ActiveSelf());
}

}  // namespace
}  // namespace nr
