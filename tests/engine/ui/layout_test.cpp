// Rectangles from anchors at two screen sizes, the canvas scaler, and text layout bounds.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

using testing::Box;

// Loads small canvases and compares the resulting rectangles, scale factors, text bounds and draw
// data with values worked out by hand. Screen rectangles are measured from the top left with y
// down, while anchors and positions in the scene have y up, hence the many "720 - ..." terms.
// LaidOutScreenRect gives the result of the last layout, so a change needs a world step before it
// is read there, whereas GetScreenRect follows a new screen size at once. Text measurements
// likewise follow changed text settings without a step.
class Layout : public testing::UiTest
{};

void ExpectRect(const ScreenRect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(Layout, AnchorsPlaceRectanglesAtTwoScreenSizes)
{
    LoadCanvas(R"(
        {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [100, 50]}]},
        {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
            "pivot": [0.5, 0], "sizeDelta": [-40, 80]}], "children": [
            {"name": "Half", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0]}]}]})");
    auto* corner = Get<RectTransform>("Canvas/TopRight");
    auto* bar = Get<RectTransform>("Canvas/Bar");
    auto* half = Get<RectTransform>("Canvas/Bar/Half");
    // The pivot is the top right corner, 10 left of and 20 below the screen's corner: the right
    // edge is at 1270, the left edge at 1170 and the top at 20.
    ExpectRect(corner->LaidOutScreenRect(), 1280 - 110, 20, 100, 50);
    // Stretched anchors make sizeDelta an addition to the anchored width: 1280 - 40 = 1240,
    // centred, which leaves 20 on each side.
    ExpectRect(bar->LaidOutScreenRect(), 20, 720 - 80, 1240, 80);
    // The anchors cover the right half of the bar, not of the screen: 1240 / 2 = 620 wide,
    // starting at 20 + 620 = 640.
    ExpectRect(half->LaidOutScreenRect(), 20 + 620, 720 - 80, 620, 80);

    UiModule::Get().SetScreenSize({800, 1000});
    // On demand, before any frame has laid it out again.
    ExpectRect(corner->GetScreenRect(), 800 - 110, 20, 100, 50);
    world.Step();
    ExpectRect(corner->LaidOutScreenRect(), 800 - 110, 20, 100, 50);
    ExpectRect(bar->LaidOutScreenRect(), 20, 1000 - 80, 760, 80);
    ExpectRect(half->LaidOutScreenRect(), 20 + 380, 1000 - 80, 380, 80);
    EXPECT_FLOAT_EQ(half->rect().width, 380);
    // rect() is relative to the element's own pivot, here the centre, so the left edge is at -380
    // / 2.
    EXPECT_FLOAT_EQ(half->rect().x, -190);
}

TEST_F(Layout, ScalerFitsTheReferenceResolution)
{
    // The second argument adds components to the canvas object itself, which is where the scaler
    // belongs.
    LoadCanvas(
        R"({"name": "Full", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                   "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
                  {"name": "Fixed", "components": [{"type": "RectTransform", "sizeDelta": [192, 108]}]})",
        R"(, {"type": "CanvasScaler", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0})");
    auto* canvas = Get<Canvas>("Canvas");
    // A match of 0 looks at the width alone. At 1280 / 1920 = 2/3 the full-screen child still
    // measures 1920 canvas units, and the 192 x 108 box covers 128 x 72 pixels.
    EXPECT_NEAR(canvas->ScaleFactor(), 1280.0f / 1920.0f, 1e-5f);
    EXPECT_NEAR(Get<RectTransform>("Canvas/Full")->rect().width, 1920, 1e-2f);
    ExpectRect(Get<RectTransform>("Canvas/Fixed")->LaidOutScreenRect(), 640 - 64, 360 - 36, 128,
               72);

    // Matching height on a taller screen: the height decides.
    Get<CanvasScaler>("Canvas")->matchWidthOrHeight = 1;
    UiModule::Get().SetScreenSize({1000, 2160});
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
    // Half and half is the geometric mean of both ratios.
    Get<CanvasScaler>("Canvas")->matchWidthOrHeight = 0.5f;
    // sqrt(0.5208 * 2) is about 1.02, where the arithmetic mean would give 1.26.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1000.0f / 1920.0f * 2.0f), 1e-5f);
}

TEST_F(Layout, SafeAreaPanelKeepsToTheSafeArea)
{
    // Leaves 40 free at the left and right, 20 at the bottom and nothing at the top of the 1280 x
    // 720 screen.
    UiModule::Get().SetSafeArea({40, 0, 1200, 700});
    LoadCanvas(R"({"name": "Safe", "components": [{"type": "RectTransform"}, {"type": "SafeArea"}],
                   "children": [{"name": "Corner", "components": [{"type": "RectTransform",
                       "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [10, 10]}]}]})");
    ExpectRect(Get<RectTransform>("Canvas/Safe")->LaidOutScreenRect(), 40, 0, 1200, 700);
    // The child is pinned to its parent's top left corner, so it shows that children are placed
    // within the reduced panel and not the whole screen.
    ExpectRect(Get<RectTransform>("Canvas/Safe/Corner")->LaidOutScreenRect(), 40, 0, 10, 10);
    ExpectRect(Get<RectTransform>("Canvas/Safe/Corner")->GetScreenRect(), 40, 0, 10, 10);
}

TEST_F(Layout, TransformPositionAndScaleMoveTheRectangle)
{
    LoadCanvas(Box("B", 100, 100, 100, 50));
    GameObject* b = world.Find("Canvas/B");
    b->transform().SetLocalPosition({10, 20, 0});
    b->transform().SetLocalScale({2, 2, 1});
    // The left edge is 110 - 200 / 2 = 10. The top edge is 120 + 100 / 2 = 170 above the bottom,
    // so y is 720 - 170 = 550.
    world.Step();
    // Centre at (110, 120) in canvas units, y up; twice the size.
    ExpectRect(b->GetComponent<RectTransform>()->LaidOutScreenRect(), 10, 720 - 170, 200, 100);
}

// ---- Text

class TextLayout : public testing::UiTest
{
protected:
    // Loads a new canvas with a box 200 wide and 300 high. The text is pasted into JSON as it
    // stands, and extra must begin with a comma because it continues the Text component's fields.
    Text* Label(const std::string& text, const std::string& extra = "")
    {
        LoadCanvas(
            Box("L", 300, 300, 200, 300,
                R"({"type": "Text", "fontSize": 20, "text": ")" + text + "\"" + extra + "}"));
        return Get<Text>("Canvas/L");
    }
};

TEST_F(TextLayout, WrappingBreaksAtSpacesAndLineBreaksAlwaysCount)
{
    Text* t = Label("one two three four five six seven eight nine ten");
    const int wrapped = t->LineCount();
    EXPECT_GT(wrapped, 1);
    // Half a pixel of slack over the box width of 200.
    EXPECT_LE(t->TextBounds().width, 200.5f);

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->LineCount(), 1);
    // The same words on one line are wider than the box, so the wrapping above was really needed.
    EXPECT_GT(t->TextBounds().width, 200);

    // Set while wrapping is off, so the second line can only come from the line break.
    t->text = "GAME OVER\nYOUR SCORE : 12";
    EXPECT_EQ(t->LineCount(), 2);
    // A narrower rectangle wraps more: the layout follows the rectangle.
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    Get<RectTransform>("Canvas/L")->sizeDelta.x = 60;
    // The new width has to be laid out before the text can wrap to it.
    world.Step();
    EXPECT_GT(t->LineCount(), 2);
}

TEST_F(TextLayout, AlignmentMovesTheLines)
{
    Text* t = Label("Hi");
    const ScreenRect rect = Get<RectTransform>("Canvas/L")->LaidOutScreenRect();
    const ScreenRect upperLeft = t->TextBounds();
    EXPECT_NEAR(upperLeft.x, rect.x, 1);
    EXPECT_NEAR(upperLeft.y, rect.y, 1);

    // Only the alignment changes between the measurements, so the size must stay the same while
    // the position moves within the box.
    t->alignment = TextAnchor::LowerRight;
    const ScreenRect lowerRight = t->TextBounds();
    EXPECT_NEAR(lowerRight.x + lowerRight.width, rect.x + rect.width, 1);
    EXPECT_NEAR(lowerRight.y + lowerRight.height, rect.y + rect.height, 1);
    EXPECT_FLOAT_EQ(lowerRight.width, upperLeft.width);

    t->alignment = TextAnchor::MiddleCenter;
    const ScreenRect middle = t->TextBounds();
    EXPECT_NEAR(middle.x + middle.width * 0.5f, rect.x + rect.width * 0.5f, 1);
    EXPECT_NEAR(middle.y + middle.height * 0.5f, rect.y + rect.height * 0.5f, 1);
}

TEST_F(TextLayout, BiggerFontsAndBoldTakeMoreRoom)
{
    // Without wrapping, the box width cannot limit the measured sizes.
    Text* t = Label("Points", R"(, "horizontalOverflow": "Overflow")");
    const Vec2 normal = t->PreferredSize();
    t->fontStyle = FontStyle::Bold;
    const Vec2 bold = t->PreferredSize();
    // Bold stays on, so the comparison with the bold size shows the effect of the font size alone.
    // Doubling 20 to 40 should about double the width, with some tolerance because glyph widths
    // need not scale exactly.
    t->fontSize = 40;
    const Vec2 big = t->PreferredSize();
    EXPECT_GT(bold.x, normal.x);
    EXPECT_NEAR(big.x / bold.x, 2.0f, 0.15f);
    EXPECT_GT(big.y, bold.y * 1.8f);
}

TEST_F(TextLayout, DrawnGlyphsSampleTheAtlasAndCanvasGroupsDimThem)
{
    LoadCanvas(
        R"({"name": "P", "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [)" +
        Box("L", 300, 300, 300, 100,
            R"({"type": "Text", "fontSize": 30, "text": "AB", "color": [1, 1, 1, 0.8]})") +
        "]}");
    const UiDrawList& list = UiModule::Get().DrawList();
    // Both glyphs share one atlas image and fit in one draw command.
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_NE(list.commands[0].image, nullptr);
    EXPECT_EQ(list.commands[0].indexCount, 12u);  // two glyph quads
    // The text's own alpha times the group's: 0.8 * 0.5 = 0.4.
    for (const UiVertex& v : list.vertices)
        EXPECT_NEAR(v.color.a, 0.4f, 1e-5f);
    const Image& atlas = *list.commands[0].image;
    // The atlas holds coverage where the glyph quads sample it.
    int covered = 0;
    // Starts at 3 and moves by 4 to read just the alpha byte of each RGBA pixel, over the whole
    // atlas.
    for (size_t i = 3; i < atlas.rgba.size(); i += 4)
        covered += atlas.rgba[i] > 0;
    EXPECT_GT(covered, 50);
}

}  // namespace
}  // namespace nr
