// Widgets raise their change events only on real changes, never when set without notify,
// and react to taps, drags and submit as players expect.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

using testing::Box;

// Loads one or two widgets on a canvas, attaches listeners that record into locals, then drives
// the widgets by direct calls and by the pointer. Listeners are added after the load, so they
// record only what the test itself causes. Box places a centre with y up from the canvas' lower
// edge while the pointer counts y down from the top, so a widget at y 100 is tapped at 720 - 100 =
// 620. Pointer input takes effect when the world steps, whereas setters and Press act at once.
class Widgets : public testing::UiTest
{};

TEST_F(Widgets, ToggleReportsOnlyRealChanges)
{
    LoadCanvas(
        Box("T", 100, 100, 50, 50, R"({"type": "Image"}, {"type": "Toggle", "isOn": false})"));
    Toggle* t = Get<Toggle>("Canvas/T");
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    t->SetIsOn(false);  // already off
    t->SetIsOn(true);
    t->SetIsOn(true);  // already on
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->IsOn());
    t->SetIsOn(true);
    // The second true is a real change: the silent call had switched the toggle off in between, so
    // SetIsOn(true) goes from off to on again. The silent call itself leaves no entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));

    Tap({100, 620});  // flips it off
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

// The group is an object of its own that both toggles refer to by path. Turning B on makes the
// group turn A off, so a single tap changes two toggles.
TEST_F(Widgets, ToggleGroupKeepsOneOn)
{
    LoadCanvas(
        R"({"name": "Group", "components": [{"type": "ToggleGroup"}]},)" +
        Box("A", 100, 100, 50, 50,
            R"({"type": "Image"}, {"type": "Toggle", "isOn": true, "group": {"ref": "Canvas/Group"}})") +
        "," +
        Box("B", 300, 100, 50, 50,
            R"({"type": "Image"}, {"type": "Toggle", "isOn": false, "group": {"ref": "Canvas/Group"}})"));
    Toggle* a = Get<Toggle>("Canvas/A");
    Toggle* b = Get<Toggle>("Canvas/B");
    int aChanges = 0;
    a->onValueChanged.AddListener([&](bool) { ++aChanges; });

    Tap({300, 620});
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    // A was switched off through the group and not by a tap, yet its listener still hears of it,
    // exactly once.
    EXPECT_EQ(aChanges, 1);

    Tap({300, 620});  // the only one on cannot be switched off by the player
    EXPECT_TRUE(b->IsOn());
}

TEST_F(Widgets, ToggleCheckmarkFollowsTheState)
{
    LoadCanvas(Box("T", 100, 100, 50, 50, R"({"type": "Image"}, {"type": "Toggle", "isOn": true,
        "graphic": {"ref": "Canvas/T/Check"}})",
                   R"(, "children": [{"name": "Check", "components": [{"type": "Image"}]}])"));
    Toggle* t = Get<Toggle>("Canvas/T");
    auto* check = Get<UiImage>("Canvas/T/Check");
    EXPECT_TRUE(check->IsEnabled());
    t->SetIsOnWithoutNotify(false);
    // Checked without a Step: the graphic is switched within the setter, and leaving out the
    // notification must not leave the checkmark out of date.
    EXPECT_FALSE(check->IsEnabled());
}

// Values are clamped, and rounded if wholeNumbers is set, before they are compared with the
// current one, so an event depends on the stored result and not on the argument.
TEST_F(Widgets, SliderClampsRoundsAndReportsOnlyRealChanges)
{
    LoadCanvas(
        Box("S", 400, 100, 400, 40,
            R"({"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5})"));
    Slider* s = Get<Slider>("Canvas/S");
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    s->SetValue(5);   // same
    s->SetValue(20);  // clamped to 10
    s->SetValue(11);  // clamped to 10 again: no change
    s->SetValueWithoutNotify(2);
    EXPECT_FLOAT_EQ(s->Value(), 2);
    s->wholeNumbers = true;
    s->SetValue(2.4f);  // rounds to 2: no change
    s->SetValue(3.6f);
    // 20 is stored as 10 and reported; 11 also becomes 10 and is not. After the silent 2, 2.4
    // rounds to the same 2, and 3.6 rounds to 4, the second report. 4 in the range 0 to 10 then
    // gives the normalized 0.4.
    EXPECT_EQ(seen, (std::vector<float>{10, 4}));
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.4f);
}

TEST_F(Widgets, SliderFollowsThePointerAndMovesItsFill)
{
    // The slider spans x 200 .. 600 on screen; the fill stretches from its left edge.
    LoadCanvas(Box("S", 400, 100, 400, 40, R"({"type": "Image"}, {"type": "Slider",
        "fillRect": {"ref": "Canvas/S/Fill"}})",
                   R"(, "children": [{"name": "Fill", "components": [{"type": "RectTransform",
                       "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}])"));
    Slider* s = Get<Slider>("Canvas/S");
    int changes = 0;
    s->onValueChanged.AddListener([&](float) { ++changes; });

    world.PointerDown({300, 620});
    world.Step();
    // No range is given in the JSON, so the default 0 to 1 applies: (300 - 200) / 400 = 0.25, and
    // x 500 below gives 0.75. The small shift in y there has no effect on a horizontal slider.
    EXPECT_NEAR(s->Value(), 0.25f, 1e-4f);
    world.PointerMove({500, 625});
    world.Step();
    EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
    world.PointerMove({900, 620});  // past the end: clamped
    world.Step();
    EXPECT_FLOAT_EQ(s->Value(), 1);
    world.PointerUp({900, 620});
    world.Step();
    // One change each for the down and the two moves; lifting the finger at the place of the last
    // move reports nothing more.
    EXPECT_EQ(changes, 3);

    world.Step();  // the fill is laid out from its new anchors
    const ScreenRect fill = Get<RectTransform>("Canvas/S/Fill")->LaidOutScreenRect();
    // The fill has a sizeDelta of 0, so its width comes from its anchors alone. At value 1 they
    // span the whole slider, 200 to 600, hence a width of 400.
    EXPECT_NEAR(fill.x, 200, 1e-3f);
    EXPECT_NEAR(fill.width, 400, 1e-3f);
}

// The caption is expected to match the value after silent and reported changes alike, while the
// listener sees only reported ones: 2 from the clamped 7, then 0 from the tapped row.
TEST_F(Widgets, DropdownOpensPicksAndReportsOnlyRealChanges)
{
    LoadCanvas(Box("D", 400, 400, 300, 60, R"({"type": "Image"}, {"type": "Dropdown",
        "options": ["Low", "Medium", "High"], "value": 0, "captionText": {"ref": "Canvas/D/Label"}})",
                   R"(, "children": [{"name": "Label", "components": [{"type": "Text"}]}])"));
    Dropdown* d = Get<Dropdown>("Canvas/D");
    EXPECT_EQ(Get<Text>("Canvas/D/Label")->text, "Low");
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });

    d->SetValue(0);
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(Get<Text>("Canvas/D/Label")->text, "Medium");
    d->SetValue(7);  // clamped to the last option
    EXPECT_EQ(d->Value(), 2);

    Tap({400, 320});  // opens the list below it: rows of 60 from y 350 down
    ASSERT_TRUE(d->IsExpanded());
    // The header is centred at 720 - 400 = 320 and is 60 high, so it ends at 350, where the list
    // starts. Row i has its centre at 350 + 60 * i + 30, which is 380 for the first.
    Tap({400, 350 + 60 * 0 + 30});  // the first row
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(Get<Text>("Canvas/D/Label")->text, "Low");
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));

    Tap({400, 320});
    ASSERT_TRUE(d->IsExpanded());
    Tap({1200, 50});  // outside the list: closes, nothing chosen
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(seen.size(), 2u);
}

// One counter follows three routes to onClick: a tap, the submit key on the selected object, and a
// direct Press. The expected total rises by one for each.
TEST_F(Widgets, ButtonFiresOnTapSubmitAndPressButNotWhenNotInteractable)
{
    LoadCanvas(Box("B", 100, 100, 100, 50, R"({"type": "Image"}, {"type": "Button"})"));
    Button* b = Get<Button>("Canvas/B");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });

    Tap({100, 620});
    EXPECT_EQ(clicks, 1);

    // The tap selected it, so the submit key presses it.
    EXPECT_EQ(UiModule::Get().Selected(), &b->gameObject());
    world.PressButton("Submit");
    world.Step();
    world.ReleaseButton("Submit");
    world.Step();
    // Holding and releasing the key counts as a single click.
    EXPECT_EQ(clicks, 2);

    EXPECT_TRUE(b->Press());
    EXPECT_EQ(clicks, 3);

    // Switching this off blocks the direct call, which then returns false, as well as the tap, so
    // the count stays at 3.
    b->interactable = false;
    EXPECT_FALSE(b->Press());
    Tap({100, 620});
    EXPECT_EQ(clicks, 3);
}

// Both buttons add to the same counter, so a click on either would show. The steps in between let
// the down, the move and the up arrive in separate frames.
TEST_F(Widgets, DownOnOneButtonAndUpOnAnotherClicksNeither)
{
    LoadCanvas(Box("A", 100, 100, 100, 50, R"({"type": "Image"}, {"type": "Button"})") + "," +
               Box("B", 400, 100, 100, 50, R"({"type": "Image"}, {"type": "Button"})"));
    int clicks = 0;
    Get<Button>("Canvas/A")->onClick.AddListener([&] { ++clicks; });
    Get<Button>("Canvas/B")->onClick.AddListener([&] { ++clicks; });
    world.PointerDown({100, 620});
    world.Step();
    world.PointerMove({400, 620});
    world.Step();
    world.PointerUp({400, 620});
    world.Step();
    EXPECT_EQ(clicks, 0);
}

// A fadeDuration of 0 makes the tint reach its target within one step; with a longer fade these
// checks would read a colour on its way.
TEST_F(Widgets, ButtonTintFollowsPressAndInteractable)
{
    LoadCanvas(Box("B", 100, 100, 100, 50, R"({"type": "Image"}, {"type": "Button",
        "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.2, 0.2, 0.2, 0.5],
                   "fadeDuration": 0}})"));
    auto* image = Get<UiImage>("Canvas/B");
    world.PointerDown({100, 620});
    world.Step();
    EXPECT_FLOAT_EQ(image->Tint().r, 0.5f);
    world.PointerUp({100, 620});
    world.Step();
    Get<Button>("Canvas/B")->interactable = false;
    // The tint is brought up to date by the step, not by the assignment to interactable.
    world.Step();
    EXPECT_FLOAT_EQ(image->Tint().r, 0.2f);
    EXPECT_FLOAT_EQ(image->Tint().a, 0.5f);
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

TEST_F(Widgets, BoundCallWithoutArgumentPassesTheEventValue)
{
    // A mirrors its state into B and B into A; the chain ends once the values stop changing.
    LoadCanvas(
        testing::Box("A", 100, 100, 50, 50, R"({"type": "Image"}, {"type": "Toggle", "isOn": true,
        "onValueChanged": [{"target": {"ref": "Canvas/B"}, "method": "Toggle.SetIsOn"}]})") +
        "," +
        testing::Box("B", 300, 100, 50, 50, R"({"type": "Image"}, {"type": "Toggle", "isOn": true,
        "onValueChanged": [{"target": {"ref": "Canvas/A"}, "method": "Toggle.SetIsOn"}]})"));
    // A goes off and passes false to B, which goes off and passes false back to A. A is already
    // off, so it raises nothing and the chain stops. That needs SetIsOn to store the new state
    // before it raises the event; otherwise the two would keep calling each other.
    Tap({100, 620});
    EXPECT_FALSE(Get<Toggle>("Canvas/A")->IsOn());
    EXPECT_FALSE(Get<Toggle>("Canvas/B")->IsOn());
}

}  // namespace
}  // namespace nr
