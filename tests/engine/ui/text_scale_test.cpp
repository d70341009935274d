// A label that pops through its transform scale (the HUD multiplier, "X2") draws its glyphs at
// the popped size from a few rasterised sizes that every pop shares, and once back at rest it
// is laid out exactly as before it popped.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/heap_counter.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

class TextScale : public testing::UiTest
{
protected:
    Text* Label()
    {
        LoadCanvas(
            testing::Box("L", 640, 360, 400, 200,
                         R"({"type": "Text", "fontSize": 48, "fontStyle": "Bold", "text": "X2",
                   "alignment": "MiddleCenter", "horizontalOverflow": "Overflow",
                   "verticalOverflow": "Overflow"})"));
        return Get<Text>("Canvas/L");
    }

    void ScaleTo(float s)
    {
        Get<RectTransform>("Canvas/L")->transform().SetLocalScale(Vec3(s, s, 1));
        UiModule::Get().UpdateLayout();
    }

    static size_t Faces() { return UiModule::Get().GetFonts().FaceCount(FontStyle::Bold); }
};

TEST_F(TextScale, ThePoppedLabelGrowsWithItsScale)
{
    Text* t = Label();
    const ScreenRect rest = t->TextBounds();
    ASSERT_GT(rest.width, 0);
    const Vec2 preferred = t->PreferredSize();
    for (const float s : {1.07f, 1.25f, 1.5f, 2.2f, 3.8f}) {
        SCOPED_TRACE(s);
        ScaleTo(s);
        const ScreenRect popped = t->TextBounds();
        // Advances are whole pixels of the rasterised size, so the width follows only closely.
        EXPECT_NEAR(popped.width, rest.width * s, rest.width * s * 0.04f + 1);
        EXPECT_NEAR(popped.height, rest.height * s, 1);
        // Still centred in the rectangle, which scales about its pivot.
        EXPECT_NEAR(popped.x + popped.width * 0.5f, rest.x + rest.width * 0.5f, 1);
        // Layouts that size themselves to the text see its unscaled size.
        EXPECT_NEAR(t->PreferredSize().x, preferred.x, preferred.x * 0.04f);
    }
}

TEST_F(TextScale, ReplayingAPopOpensNoFaceAndAllocatesNothing)
{
    Text* t = Label();
    const size_t atRest = Faces();
    for (int i = 0; i <= 50; ++i)
        ScaleTo(1.0f + 0.01f * static_cast<float>(i));
    // A face per in-between size would be fifty.
    EXPECT_LT(Faces() - atRest, 10u);

    const size_t warm = Faces();
    const uint64_t before = nr::heap::Allocations();
    float lastWidth = 0;
    for (int i = 0; i < 50; ++i) {
        const float s = 1.005f + 0.01f * static_cast<float>(i);  // scales not seen yet
        ScaleTo(s);
        const float width = t->TextBounds().width;
        EXPECT_GE(width, lastWidth) << s;
        lastWidth = width;
    }
    EXPECT_EQ(nr::heap::Allocations() - before, 0u);
    EXPECT_EQ(Faces(), warm);
}

TEST_F(TextScale, BackAtRestTheLabelIsLaidOutAsBeforeOnWholePixels)
{
    Text* t = Label();
    UiModule& ui = UiModule::Get();
    ui.BuildDrawList();
    const ScreenRect before = t->TextBounds();
    const std::vector<UiVertex> restVertices = ui.DrawList().vertices;
    ASSERT_FALSE(restVertices.empty());

    ScaleTo(2.7f);
    ScaleTo(1.0f);
    ui.BuildDrawList();
    const ScreenRect after = t->TextBounds();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    const std::vector<UiVertex>& vertices = ui.DrawList().vertices;
    ASSERT_EQ(vertices.size(), restVertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        EXPECT_EQ(vertices[i].position, restVertices[i].position);
        // Glyphs at rest map atlas pixels one to one onto screen pixels: crisp edges.
        EXPECT_EQ(vertices[i].position.x, std::round(vertices[i].position.x));
        EXPECT_EQ(vertices[i].position.y, std::round(vertices[i].position.y));
    }
}

TEST(FontCache, EverySizeIsServedWithinTheBound)
{
    Fonts fonts(Fonts::DefaultDir());
    for (int px = 1; px <= 512; px += 3) {
        const FontFace* face = fonts.Get(FontStyle::Normal, px);
        ASSERT_NE(face, nullptr) << px;
        if (fonts.FaceCount(FontStyle::Normal) < Fonts::kMaxFacesPerStyle) {
            EXPECT_EQ(face->PixelSize(), px);
        }
    }
    EXPECT_EQ(fonts.FaceCount(FontStyle::Normal), Fonts::kMaxFacesPerStyle);
    // Past the bound a size is served by the nearest face at or above it (151 was opened).
    EXPECT_EQ(fonts.Get(FontStyle::Normal, 149)->PixelSize(), 151);
}

// A label that a scene starts popped (scaled up) has its faces opened by the load, the rest size
// and every step down to it, so shrinking it back in play opens none.
TEST_F(TextScale, ALabelLoadedPoppedHasItsFacesOpenedAtLoad)
{
    world.LoadJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [)" +
                   testing::Box("L", 640, 360, 400, 200,
                                R"({"type": "Text", "fontSize": 24, "fontStyle": "Bold",
                        "text": "X2", "horizontalOverflow": "Overflow",
                        "verticalOverflow": "Overflow"})",
                                R"(, "transform": {"scale": [4, 4, 1]})") +
                   "]}]}");
    const size_t atLoad = Faces();
    EXPECT_GT(atLoad, 3u) << "the rest face and the ladder steps down from four times it";
    for (float s = 4; s >= 1; s -= 0.05f) {
        ScaleTo(s);
        world.Step();
    }
    ScaleTo(1);
    world.Step();
    EXPECT_EQ(Faces(), atLoad);
}

// A label told at load what it will show draws those glyphs then, in every face of its pop, so
// a later text and a pop draw none in play (a large glyph costs a frame's budget).
TEST_F(TextScale, ExpectedGlyphsAreDrawnAtLoad)
{
    Text* t = Label();
    t->ExpectScale(3.8f);
    t->ExpectGlyphs("X12345");
    Fonts& fonts = UiModule::Get().GetFonts();
    t->PrepareFaces(fonts, 1);
    const uint64_t atLoad = fonts.AtlasChanges();
    t->text = "X5";
    for (float s = 3.8f; s >= 1; s -= 0.1f)
        ScaleTo(s);
    ScaleTo(1);
    EXPECT_EQ(fonts.AtlasChanges(), atLoad);
}

}  // namespace
}  // namespace nr
