// Tessellation of vector sprites: shapes fill what they describe, errors say where.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace nr {
namespace {

// Feeds small JSON sprites to TessellateSprite and checks the triangles, bounds, vertex colours
// and error texts that come back. Shapes expected to work go through Make, which wraps them in a
// document; the error cases call TessellateSprite directly with a whole document each. Area
// reduces a tessellation to one number by summing unsigned triangle areas, so winding does not
// matter, but a gap lowers the sum and two overlapping triangles raise it. The last test asks
// SpriteLibrary for names instead of passing JSON.
float Area(const SpriteShape& s)
{
    float area = 0;
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        const Vec2 a = s.vertices[s.indices[i]].position, b = s.vertices[s.indices[i + 1]].position,
                   c = s.vertices[s.indices[i + 2]].position;
        // Half the cross product of two edges: (0,0), (2,0), (0,3) gives |2 * 3 - 0 * 0| * 0.5 =
        // 3.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

// Takes the inside of the "shapes" array, so several shapes are passed as one string with commas
// between them. On failure it records the parser's message as a test failure and still returns the
// null pointer.
std::unique_ptr<SpriteShape> Make(const std::string& shapes)
{
    std::string error;
    auto s = TessellateSprite("t", R"({"shapes": [)" + shapes + "]}", error);
    EXPECT_TRUE(s) << error;
    return s;
}

struct AreaCase
{
    const char* shape;
    float area;
    // Straight-sided shapes need only rounding room, while curves are approximated by chords: a
    // 64-sided polygon inscribed in the unit circle has area 32 * sin(2 pi / 64), about 3.1366,
    // which is 0.005 short of pi.
    float tolerance;
};

class SpriteArea : public ::testing::TestWithParam<AreaCase>
{};

TEST_P(SpriteArea, FilledAreaMatchesTheShape)
{
    auto s = Make(GetParam().shape);
    // The expectation inside Make does not stop the test, so this assertion keeps a null shape
    // from being dereferenced below.
    ASSERT_TRUE(s);
    EXPECT_NEAR(Area(*s), GetParam().area, GetParam().tolerance);
}

// Each expected area follows from the JSON. The line gives 4 x 0.5 = 2, which leaves no room for
// caps past its end points, and the gradient covers its full 4 x 2 however many stops divide it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SpriteArea,
    ::testing::Values(
        AreaCase{R"({"type": "circle", "radius": 1, "segments": 64})", 3.14159f, 0.01f},
        AreaCase{R"({"type": "ellipse", "radii": [2, 0.5], "segments": 128})", 3.14159f, 0.01f},
        AreaCase{R"({"type": "rect", "size": [2, 3]})", 6.0f, 1e-4f},
        // A rounded rectangle loses the corners outside the quarter circles: (4 - pi) r^2.
        AreaCase{R"({"type": "roundedRect", "size": [2, 2], "radius": 0.5})",
                 4 - (4 - 3.14159f) * 0.25f, 0.01f},
        // A concave "U": ear clipping must not fill the notch (area 3 x 2 - 1 x 1).
        AreaCase{
            R"({"type": "polygon", "points": [[0,0],[3,0],[3,2],[2,2],[2,1],[1,1],[1,2],[0,2]]})",
            5.0f, 1e-4f},
        // Clockwise points fill the same.
        AreaCase{
            R"({"type": "polygon", "points": [[0,2],[1,2],[1,1],[2,1],[2,2],[3,2],[3,0],[0,0]]})",
            5.0f, 1e-4f},
        AreaCase{R"({"type": "line", "points": [[0,0],[4,0]], "width": 0.5})", 2.0f, 1e-4f},
        AreaCase{
            R"({"type": "gradient", "size": [4, 2], "stops": [[0, "#000000"], [0.5, "#ff0000"], [1, "#ffffff"]]})",
            8.0f, 1e-4f}));

// The rectangle spans x -2.5 to -1.5 and y -2 to 2, the circle 0.5 to 1.5 on both axes. Only the
// circle reaches the right edge and only the rectangle the other three, so bounds taken from a
// single shape would fail.
TEST(Sprite, BoundsCoverEveryShape)
{
    auto s = Make(
        R"({"type": "circle", "center": [1, 1], "radius": 0.5}, {"type": "rect", "center": [-2, 0], "size": [1, 4]})");
    EXPECT_NEAR(s->min.x, -2.5f, 1e-5f);
    EXPECT_NEAR(s->min.y, -2.0f, 1e-5f);
    EXPECT_NEAR(s->max.x, 1.5f, 1e-5f);
    EXPECT_NEAR(s->max.y, 2.0f, 1e-5f);
}

TEST(Sprite, GradientFillInterpolatesAlongItsAxis)
{
    auto s = Make(
        R"({"type": "rect", "size": [2, 2], "gradient": {"from": [0, -1], "to": [0, 1], "colors": ["#000000", "#ffffff"]}})");
    for (const SpriteVertex& v : s->vertices) {
        // The axis runs from y -1 (black) to y 1 (white), so red is 0 at the bottom edge, 0.5 at
        // the centre and 1 at the top.
        const float expected = (v.position.y + 1) * 0.5f;
        EXPECT_NEAR(v.color.r, expected, 1e-5f) << "at y " << v.position.y;
    }
}

TEST(Sprite, MultiStopGradientIsExactAtEachStop)
{
    auto s = Make(
        R"({"type": "gradient", "size": [2, 2], "stops": [[0, "#000000"], [0.5, "#ff0000"], [1, "#0000ff"]]})");
    // Guards against an empty pass: without a vertex on the middle line the loop would compare
    // nothing. The stop at 0.5 of a height of 2 lies at y 0, and blending only black and blue
    // there would never give red.
    bool sawMiddle = false;
    for (const SpriteVertex& v : s->vertices)
        if (std::abs(v.position.y) < 1e-5f) {
            EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
            sawMiddle = true;
        }
    EXPECT_TRUE(sawMiddle);
}

TEST(Sprite, ErrorsNameTheFileAndTheShape)
{
    struct Case
    {
        const char* json;
        // A substring the error must contain, usually the path of the bad value with zero-based
        // indices: /shapes/1/type is the type of the second shape.
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"shapes": [{"type": "circle"}, {"type": "star"}]})", "/shapes/1/type"},
        {R"({"shapes": [{"type": "circle", "color": "blue"}]})", "/shapes/0/color"},
        {R"({"shapes": [{"type": "polygon", "points": [[0, 0]]}]})", "/shapes/0/points"},
        {R"({"shape": []})", "shapes"},
        {R"({"shapes": [)", "malformed"},
        // Sizes and counts with a range: a typo must not ask for a billion triangles.
        {R"({"shapes": [{"type": "circle", "segments": 2000000000}]})",
         "/shapes/0/segments: expected a number from 3 to 1024"},
        {R"({"shapes": [{"type": "circle", "segments": 2}]})", "/shapes/0/segments"},
        {R"({"shapes": [{"type": "circle", "radius": 1e9}]})",
         "/shapes/0/radius: expected a number from 0 to 1000"},
        {R"({"shapes": [{"type": "circle", "radius": -1}]})", "/shapes/0/radius"},
        {R"({"shapes": [{"type": "ellipse", "radii": [1, 5000]}]})", "/shapes/0/radii/1"},
        {R"({"shapes": [{"type": "rect", "size": [1e30, 1]}]})", "/shapes/0/size/0"},
        {R"({"shapes": [{"type": "line", "points": [[0, 0], [1, 1]], "width": 1e6}]})",
         "/shapes/0/width"},
        {R"({"shapes": [{"type": "rect", "center": [1e38, 0]}]})", "/shapes/0/center/0"},
    };
    std::string manyShapes = R"({"shapes": [)";
    // 5000 entries exceed the limit of 4096, and each entry is valid by itself, so the count is
    // what must be reported.
    for (int i = 0; i < 5000; ++i)
        manyShapes += std::string(i ? "," : "") + R"({"type": "rect"})";
    manyShapes += "]}";
    std::string manyPoints = R"({"shapes": [{"type": "polygon", "points": [)";
    for (int i = 0; i < 5000; ++i)
        manyPoints += std::string(i ? "," : "") + "[" + std::to_string(i % 7) + ", 0]";
    manyPoints += "]}]}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The cases hold bare pointers into these strings, so both strings must stay alive and
    // unchanged until the loop below is done.
    all.push_back({manyShapes.c_str(), "/shapes: expected at most 4096 shapes"});
    all.push_back({manyPoints.c_str(), "/shapes/0/points: expected at most 4096 points"});
    for (const Case& c : all) {
        std::string error;
        EXPECT_EQ(TessellateSprite("Bad", c.json, error), nullptr) << c.json;
        EXPECT_NE(error.find("sprites/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Six indices are two triangles, enough for a quad. A name with a path in it gets the same answer
// as one that is merely unknown.
TEST(Sprite, MissingSpriteShowsAPlaceholderInsteadOfNothing)
{
    const SpriteShape& s = SpriteLibrary::Get().Find("NoSuchSpriteAnywhere");
    EXPECT_EQ(s.indices.size(), 6u);
    const SpriteShape& again = SpriteLibrary::Get().Find("../escape");
    EXPECT_EQ(again.indices.size(), 6u);
}

}  // namespace
}  // namespace nr
