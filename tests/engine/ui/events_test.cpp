// Which element a pointer reaches: the topmost raycast target, with canvas groups, inactive
// objects, canvas order and masks taken into account; calls bound in scene files; the focus
// given in the interface pass.

#include <gtest/gtest.h>

#include "engine/io/registry.h"
#include "engine/ui/gui.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

#include <map>
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

using testing::Box;

class Events : public testing::UiTest
{
protected:
    // Counts the clicks of every button named in the scene.
    int& Clicks(const std::string& path)
    {
        int& n = clicks_[path];
        Get<Button>(path)->onClick.AddListener([&n] { ++n; });
        return n;
    }
    std::map<std::string, int> clicks_;
};

const std::string kButton = R"({"type": "Image"}, {"type": "Button"})";

TEST_F(Events, LaterSiblingIsOnTopAndTakesTheTap)
{
    LoadCanvas(Box("Under", 100, 100, 100, 100, kButton) + "," +
               Box("Over", 120, 100, 100, 100, kButton));
    int& under = Clicks("Canvas/Under");
    int& over = Clicks("Canvas/Over");
    Tap({110, 620});  // inside both
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({60, 620});  // only under
    EXPECT_EQ(under, 1);
}

TEST_F(Events, HigherCanvasOrderWinsWhateverTheSceneOrder)
{
    world.LoadJson(R"({"objects": [
        {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
                   Box("B", 100, 100, 100, 100, kButton) + R"(]},
        {"name": "Bottom", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [)" +
                   Box("B", 100, 100, 100, 100, kButton) + "]}]}");
    world.Step();
    int& top = Clicks("Top/B");
    int& bottom = Clicks("Bottom/B");
    Tap({100, 620});
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
}

TEST_F(Events, AGraphicWithoutHandlerOnTopBlocksTheButtonUnder)
{
    // A modal backdrop: an image over the button catches the tap.
    LoadCanvas(
        Box("B", 100, 100, 100, 100, kButton) + "," +
        Box("Backdrop", 100, 100, 400, 400, R"({"type": "Image", "color": [0, 0, 0, 0.5]})"));
    int& clicks = Clicks("Canvas/B");
    Tap({100, 620});
    EXPECT_EQ(clicks, 0);
    // Not a raycast target: taps pass through it.
    Get<UiImage>("Canvas/Backdrop")->raycastTarget = false;
    Tap({100, 620});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, CanvasGroupsDecideWhatTakesPointers)
{
    LoadCanvas(Box("B", 100, 100, 100, 100, kButton) + "," +
               Box("Panel", 100, 100, 200, 200, R"({"type": "CanvasGroup"})",
                   R"(, "children": [)" + Box("Inner", 100, 100, 200, 200, kButton) + "]"));
    int& under = Clicks("Canvas/B");
    int& inner = Clicks("Canvas/Panel/Inner");
    auto* group = Get<CanvasGroup>("Canvas/Panel");

    Tap({100, 620});
    EXPECT_EQ(inner, 1);

    // Invisible but still blocking: the hit lands on the inner button, as with any alpha.
    group->alpha = 0;
    Tap({100, 620});
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(under, 0);

    // Not interactable: the inner button still takes the hit but does not react.
    group->alpha = 1;
    group->interactable = false;
    Tap({100, 620});
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(under, 0);
    EXPECT_FALSE(Get<Button>("Canvas/Panel/Inner")->IsInteractable());

    // Not blocking raycasts: the pointer passes through to the button under it.
    group->blocksRaycasts = false;
    Tap({100, 620});
    EXPECT_EQ(under, 1);
}

TEST_F(Events, InactiveParentsHideTheirButtonsFromPointers)
{
    LoadCanvas(Box("B", 100, 100, 100, 100, kButton) + "," +
               Box("Panel", 100, 100, 200, 200, "",
                   R"(, "children": [)" + Box("Inner", 100, 100, 200, 200, kButton) + "]"));
    int& under = Clicks("Canvas/B");
    int& inner = Clicks("Canvas/Panel/Inner");
    world.Find("Canvas/Panel")->SetActive(false);
    Tap({100, 620});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(UiModule::Get().Raycast({100, 620}), world.Find("Canvas/B"));
}

TEST_F(Events, MaskClipsHitsToItsRectangle)
{
    // A strip wider than its masked viewport: the part outside the viewport takes no taps.
    LoadCanvas(Box("View", 200, 100, 200, 100, R"({"type": "RectMask2D"})",
                   R"(, "children": [)" + Box("Wide", 300, 50, 600, 100, kButton) + "]"));
    int& clicks = Clicks("Canvas/View/Wide");
    Tap({150, 620});
    EXPECT_EQ(clicks, 1);
    Tap({500, 620});  // on the strip, outside the view
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, EnterAndExitFollowTheFinger)
{
    LoadCanvas(Box("B", 100, 100, 100, 100, kButton));
    Button* b = Get<Button>("Canvas/B");
    world.PointerDown({100, 620});
    world.Step();
    EXPECT_TRUE(b->IsHighlighted());
    EXPECT_TRUE(b->IsPressed());
    world.PointerMove({600, 300});
    world.Step();
    EXPECT_FALSE(b->IsHighlighted());
    EXPECT_FALSE(b->IsPressed());
    world.PointerUp({600, 300});
    world.Step();
    EXPECT_FALSE(UiModule::Get().IsPointerOverUi(-1));
}

TEST_F(Events, BoundCallsRunFromTheSceneFile)
{
    LoadCanvas(
        Box("B", 100, 100, 100, 100, R"({"type": "Image"}, {"type": "Button", "onClick": [
                       {"target": {"ref": "Canvas/Panel"}, "method": "GameObject.SetActive", "argument": false},
                       {"target": {"ref": "Canvas/T"}, "method": "Toggle.SetIsOn", "argument": true},
                       {"target": {"ref": "Canvas/Plain"}, "method": "GameObject.SetActive", "argument": false}]})") +
        "," + Box("Panel", 600, 600, 10, 10, R"({"type": "Image"})") + "," +
        Box("T", 900, 600, 10, 10, R"({"type": "Image"}, {"type": "Toggle", "isOn": false})") +
        R"(, {"name": "Plain"})");
    Tap({100, 620});
    EXPECT_FALSE(world.Find("Canvas/Panel")->ActiveSelf());
    EXPECT_FALSE(world.Find("Canvas/Plain")->ActiveSelf());  // an object without components
    EXPECT_TRUE(Get<Toggle>("Canvas/T")->IsOn());
}

TEST_F(Events, BoundCallsToUnknownMethodsFailTheLoad)
{
    const std::string error = world.TryLoadJson(R"({"objects": [{"name": "B", "components": [
        {"type": "Button", "onClick": [{"target": {"ref": "B"}, "method": "Button.Explode"}]}]}]})");
    EXPECT_NE(error.find("Button.Explode"), std::string::npos) << error;
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;

    const std::string wrongTarget = world.TryLoadJson(R"({"objects": [{"name": "B", "components": [
        {"type": "Button", "onClick": [{"target": {"ref": "B"}, "method": "Toggle.SetIsOn"}]}]}]})");
    EXPECT_NE(wrongTarget.find("Toggle"), std::string::npos) << wrongTarget;
}

// Gives focus by name in the interface pass, the way keyboard menus do.
class Focuser : public Behaviour
{
    NR_COMPONENT(Focuser, Behaviour)
public:
    std::string target;
    void OnGUI() override { gui::FocusControl(target); }
};

TEST_F(Events, FocusInTheInterfacePassSelectsTheNamedButton)
{
    ComponentRegistry::Global().Add<Focuser>();
    LoadCanvas(Box("A", 100, 100, 100, 50, kButton) + "," + Box("B", 400, 100, 100, 50, kButton) +
               "," + R"({"name": "Nav", "components": [{"type": "Focuser"}]})");
    int& bClicks = Clicks("Canvas/B");
    world.Find("Canvas/Nav")->GetComponent<Focuser>()->target = "B";
    world.Step();
    EXPECT_EQ(UiModule::Get().Selected(), world.Find("Canvas/B"));
    EXPECT_TRUE(Get<Button>("Canvas/B")->IsSelected());
    world.PressButton("Submit");
    world.Step();
    EXPECT_EQ(bClicks, 1);
    EXPECT_TRUE(SendSubmit(*world.Find("Canvas/B")));
    EXPECT_EQ(bClicks, 2);
}

TEST_F(Events, EventSystemSelectsItsFirstObject)
{
    world.LoadJson(R"({"objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem",
            "firstSelectedGameObject": {"ref": "Canvas/B"}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                   Box("B", 100, 100, 100, 100, kButton) + "]}]}");
    world.Step();
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), world.Find("Canvas/B"));
    EventSystem::current()->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(Get<Button>("Canvas/B")->IsSelected());
}

}  // namespace
}  // namespace nr
