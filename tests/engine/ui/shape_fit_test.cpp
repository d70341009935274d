// A centred popup under a canvas that expands to the window: drawn as made on the design
// shape, grown on tall and wide screens as far as it fits, and its buttons are hit where the
// grown popup draws them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/selectable.h"
#include "engine/ui/shape_fit.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

class ShapeFitTest : public testing::UiTest
{
protected:
    // A full-screen popup with a 700 × 720 panel in its middle and a button on the panel.
    void LoadPopup(bool expand)
    {
        LoadCanvas(
            R"({"name": "Popup", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "ShapeFit", "designSize": [700, 720]}],
              "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [700, 720]}],
                "children": [{"name": "Resume", "components": [
                  {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [500, 100]},
                  {"type": "Image"}, {"type": "Button"}]}]}]})",
            std::string(
                R"(, {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "expand": )") +
                (expand ? "true" : "false") + "}");
    }
    float Scale() { return world.Find("Canvas/Popup")->transform().LocalScale().x; }
    ScreenRect Panel() { return Get<RectTransform>("Canvas/Popup/Panel")->LaidOutScreenRect(); }
};

TEST_F(ShapeFitTest, GrowsOnlyOffTheDesignShapeAndAlwaysFits)
{
    struct Case
    {
        Vec2 screen;
        bool expand;
        float scale;  // expected; 0: grown, just asserted to fit
    };
    const Case cases[] = {
        {{1280, 720}, true, 1},   // the design shape
        {{1920, 1080}, true, 1},  // the same shape, larger
        {{720, 1280}, true, 0},   // a phone held upright
        {{540, 1260}, true, 0},   // 9:21
        {{2520, 1080}, true, 0},  // 21:9
        {{720, 1280}, false, 1},  // a blending canvas scales the whole interface already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " expand " << c.expand);
        UiModule::Get().SetScreenSize(c.screen);
        LoadPopup(c.expand);
        world.Step();
        if (c.scale > 0) {
            EXPECT_FLOAT_EQ(Scale(), c.scale);
            continue;
        }
        EXPECT_GT(Scale(), 1.1f);
        const ScreenRect panel = Panel();
        EXPECT_GE(panel.x, 0);
        EXPECT_GE(panel.y, 0);
        EXPECT_LE(panel.x + panel.width, c.screen.x + 1e-3f);
        EXPECT_LE(panel.y + panel.height, c.screen.y + 1e-3f);
        // Never more than an even blend of width and height would draw it.
        const float blend = std::sqrt(c.screen.x / 1920 * c.screen.y / 1080);
        EXPECT_LE(panel.width, 700 * blend + 1e-2f);
    }
}

TEST_F(ShapeFitTest, AButtonOfTheGrownPopupIsHitWhereItIsDrawn)
{
    UiModule::Get().SetScreenSize({720, 1280});
    LoadPopup(true);
    world.Step();
    int presses = 0;
    Get<Button>("Canvas/Popup/Panel/Resume")->onClick.AddListener([&] { ++presses; });
    const ScreenRect resume = Get<RectTransform>("Canvas/Popup/Panel/Resume")->LaidOutScreenRect();
    EXPECT_GT(resume.width, 500 * 0.375f * 1.1f);  // grown beyond the expanded canvas' scale
    // Inside the grown button, but outside where it would be at scale 1.
    Tap({resume.x + resume.width * 0.97f, resume.y + resume.height / 2});
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace nr
