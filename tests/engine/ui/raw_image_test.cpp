// RawImage: a texture through a material of its own, tiled by its scale and shifted by its
// offset, drawn as one quad per whole repeat the rectangle crosses.

#include <gtest/gtest.h>

#include "engine/render/textures.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr::testing {
namespace {

class RawImageTest : public UiTest
{
protected:
    // A 100 × 50 rectangle whose top left corner is at (100, 570) pixels.
    void Load(const std::string& material)
    {
        LoadCanvas(
            Box("Sky", 150, 125, 100, 50,
                R"({"type": "RawImage", "color": [1, 1, 1, 0.5], "material": )" + material + "}"));
    }
    const UiDrawList& List() { return UiModule::Get().DrawList(); }
    // Quad q's left and right edges in pixels and its u range.
    struct Column
    {
        float left, right, u0, u1;
    };
    Column ColumnOf(size_t q)
    {
        const UiVertex* v = &List().vertices[q * 4];
        return {v[0].position.x, v[1].position.x, v[0].uv.x, v[1].uv.x};
    }
};

TEST_F(RawImageTest, EachWholeRepeatIsAQuadShiftedByTheOffset)
{
    struct Case
    {
        const char* material;
        std::vector<Column> columns;
    };
    const Case cases[] = {
        {R"({"texture": "stripes"})", {{100, 200, 0, 1}}},
        {R"({"texture": "stripes", "textureScale": [2, 1], "textureOffset": [0.25, 0]})",
         {{100, 137.5f, 0.25f, 1}, {137.5f, 187.5f, 0, 1}, {187.5f, 200, 0, 0.25f}}},
        // Only the fraction counts: a scroll run far below zero draws as its fraction.
        {R"({"texture": "stripes", "textureOffset": [-7.75, 0]})",
         {{100, 175, 0.25f, 1}, {175, 200, 0, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        Load(c.material);
        ASSERT_EQ(List().vertices.size(), c.columns.size() * 4);
        ASSERT_EQ(List().commands.size(), 1u);
        const Image* image = List().commands[0].image;
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->width, 0);
        for (size_t q = 0; q < c.columns.size(); ++q) {
            const Column got = ColumnOf(q), want = c.columns[q];
            EXPECT_NEAR(got.left, want.left, 1e-3f) << "quad " << q;
            EXPECT_NEAR(got.right, want.right, 1e-3f) << "quad " << q;
            EXPECT_NEAR(got.u0, want.u0, 1e-5f) << "quad " << q;
            EXPECT_NEAR(got.u1, want.u1, 1e-5f) << "quad " << q;
        }
        const UiVertex& first = List().vertices[0];
        EXPECT_NEAR(first.position.y, 570, 1e-3f);
        EXPECT_NEAR(first.color.a, 0.5f, 1e-5f);  // the graphic's colour times the material's
    }
}

TEST_F(RawImageTest, AVerticalOffsetCutsRowsAndNoRepeatDrawsNothing)
{
    Load(R"({"texture": "dots", "textureOffset": [0, 0.5], "color": [1, 0, 0, 1]})");
    ASSERT_EQ(List().vertices.size(), 8u);
    EXPECT_NEAR(List().vertices[0].uv.y, 0.5f, 1e-5f);
    EXPECT_NEAR(List().vertices[2].position.y, 595, 1e-3f);  // half way down the 50 pixels
    EXPECT_NEAR(List().vertices[4].uv.y, 0, 1e-5f);
    EXPECT_NEAR(List().vertices[0].color.g, 0, 1e-5f);

    Load(R"({"texture": "dots", "textureScale": [0, 1]})");
    EXPECT_TRUE(List().vertices.empty());
}

}  // namespace
}  // namespace nr::testing
