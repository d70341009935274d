// Parallax layers: the copy beside the layer, the pair's movement, the jump back by one width,
// and the texture-offset scroller.

#include <gtest/gtest.h>

#include "content/parallax.h"
#include "content/parallax_offset.h"
#include "engine/render/renderer.h"
#include "engine/ui/raw_image.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// A renderer that draws nothing and occupies a unit box.
class TestQuad : public Renderer
{
    NR_COMPONENT(TestQuad, Renderer)
public:
    Box LocalBounds() const override { return {Vec3(0), Vec3(0.5f)}; }
};

// The offset tests derive from this fixture, so they share its registration and its quarter-second
// frames.
class ParallaxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before any load because the scenes name their components by type
        // string; TestQuad is local to these tests and is added separately.
        RegisterTestComponents();
        ComponentRegistry::Global().Add<TestQuad>();
    }

    // A layer "Sky" 20 wide (10 high, 5 deep) with a child, moving one unit a frame at level
    // speed 4 and ParallaxSpeed 10.
    void Load(const std::string& direction, bool withLevel = true)
    {
        // The comma goes in only with the managers, so the object list stays valid JSON when they
        // are left out.
        world.LoadJson(Scene((withLevel ? LevelManagers(4) + "," : std::string()) + R"(
            {"name": "Backdrop", "children": [
              {"name": "Sky", "components": [{"type": "TestBox", "Size": [20, 10, 5]},
                {"type": "Parallax", "ParallaxSpeed": 10, "ParallaxDirection": ")" +
                             direction + R"("}],
               "children": [{"name": "Cloud", "transform": {"position": [1, 2, 0]}}]}]})"));
    }
    // Looked up afresh on each call, so after another Load it answers for the layer of the new
    // scene.
    GameObject* Clone() { return world.Get<Parallax>("Backdrop/Sky")->Clone(); }

    // A quarter second a frame keeps the sums round: 10 / 10 × level speed 4 × 0.25 = 1 unit.
    TestWorld world{0.25f};
};

TEST_F(ParallaxTest, CopyStandsOneWidthToThePositiveSideWithoutItsOwnParallax)
{
    // The offset is copy minus layer, one layer size along the axis of travel: 20, 10 or 5. Its
    // sign stays positive for Left, Down and Backwards too.
    struct Case
    {
        const char* direction;
        Vec3 offset;
    };
    const Case cases[] = {
        {"Left", {20, 0, 0}}, {"Right", {20, 0, 0}},   {"Up", {0, 10, 0}},
        {"Down", {0, 10, 0}}, {"Forwards", {0, 0, 5}}, {"Backwards", {0, 0, 5}},
    };
    for (const Case& c : cases) {
        Load(c.direction);
        world.Step();
        GameObject* clone = Clone();
        ASSERT_NE(clone, nullptr) << c.direction;
        // Measured after a frame of movement, so the gap also shows that both moved by the same
        // amount.
        const Vec3 gap = clone->transform().Position() - PositionOf(world, "Backdrop/Sky");
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(gap[i], c.offset[i], 1e-4f) << c.direction;
        // A copy with a Parallax of its own would scroll by itself on top of being moved with the
        // pair.
        EXPECT_EQ(clone->GetComponent<Parallax>(), nullptr);
        EXPECT_NE(clone->GetComponent<TestBox>(), nullptr);
        EXPECT_NE(clone->Find("Cloud"), nullptr);
        // A sibling, not a child: the layer's transform does not carry the copy along, so the
        // layer has to move it explicitly.
        EXPECT_EQ(clone->transform().Parent(), &world.Find("Backdrop")->transform());
    }
}

TEST_F(ParallaxTest, LayerAndCopyMoveTogetherAndJumpBackAfterOneFullWidth)
{
    // At -20 the copy stands at 0, exactly where the layer began, which is why a jump of one width
    // leaves the picture unchanged.
    Load("Left");
    world.Step();
    EXPECT_NEAR(PositionOf(world, "Backdrop/Sky").x, -1.0f, 1e-5f);
    EXPECT_NEAR(Clone()->transform().Position().x, 19.0f, 1e-5f);
    world.Step(19);  // exactly -20: not yet
    EXPECT_NEAR(PositionOf(world, "Backdrop/Sky").x, -20.0f, 1e-5f);
    world.Step();  // -21 is past: back by 20
    EXPECT_NEAR(PositionOf(world, "Backdrop/Sky").x, -1.0f, 1e-5f);
    EXPECT_NEAR(Clone()->transform().Position().x, 19.0f, 1e-5f);
}

TEST_F(ParallaxTest, UpwardLayerJumpsDownAfterOneHeight)
{
    // Eleven frames reach 11, past the height of 10, so the layer is back at 1 with its copy 10
    // above.
    Load("Up");
    world.Step(11);
    EXPECT_NEAR(PositionOf(world, "Backdrop/Sky").y, 1.0f, 1e-5f);
    EXPECT_NEAR(Clone()->transform().Position().y, 11.0f, 1e-5f);
}

TEST_F(ParallaxTest, WithoutLevelManagerScrollsAtItsOwnSpeed)
{
    // With no level speed to multiply by, the distance is 10 / 10 × 1 second = 1 unit.
    Load("Right", false);
    world.Step(4);  // one second at 10 / 10
    EXPECT_NEAR(PositionOf(world, "Backdrop/Sky").x, 1.0f, 1e-5f);
}

TEST_F(ParallaxTest, LayerMadeAtRunTimeScrollsWithoutACopy)
{
    Load("Left");
    // Capturing begins before the object exists, so an error from its first frame is counted; two
    // frames must leave just one.
    LogCapture capture;
    GameObject& made = world.GetScene().CreateObject("Made");
    made.AddComponent<TestBox>();
    // No direction is set, so the negative x checked below also pins the default direction as
    // left.
    made.AddComponent<Parallax>().ParallaxSpeed = 10;
    world.Step(2);
    EXPECT_EQ(made.GetComponent<Parallax>()->Clone(), nullptr);
    EXPECT_EQ(capture.errors.size(), 1u);
    EXPECT_NEAR(made.transform().Position().x, -1.0f, 1e-5f);  // started in the first frame
}

// ---- Texture offset

class ParallaxOffsetTest : public ParallaxTest
{
protected:
    // Level speed is a parameter here because the scroll per frame depends on both speeds.
    void LoadOffset(float speed, float levelSpeed)
    {
        world.LoadJson(Scene(LevelManagers(levelSpeed) + R"(,
            {"name": "Sea", "components": [{"type": "TestQuad"},
              {"type": "ParallaxOffset", "Speed": )" +
                             std::to_string(speed) + R"(, "yOffset": 0.5}]})"));
    }
    Vec2 Offset() { return world.Get<TestQuad>("Sea")->GetMaterial().textureOffset; }
};

// Speed / 300 × level speed × 0.25 a frame; above one the offset wraps once, below zero it
// runs on down.
TEST_F(ParallaxOffsetTest, OffsetWrapsOnceAboveOneAndRunsDownBelowZero)
{
    // Each case loads its own scene, so x counts from a zero offset. The last row moves -300 / 300
    // × 4 × 0.25 = -1 a frame and reaches -3 without wrapping.
    struct Case
    {
        float speed, levelSpeed;
        int frames;
        float x;
    };
    const Case cases[] = {
        {300, 1.2f, 3, 0.9f},  // 0.3, 0.6, 0.9
        {300, 1.2f, 4, 0.2f},  // then 1.2 − 1
        {-300, 4, 3, -3.0f},
    };
    for (const Case& c : cases) {
        LoadOffset(c.speed, c.levelSpeed);
        world.Step(c.frames);
        EXPECT_NEAR(Offset().x, c.x, 1e-5f)
            << c.speed << " at " << c.levelSpeed << ", frame " << c.frames;
        // The y offset comes straight from yOffset and takes no part in the scrolling.
        EXPECT_FLOAT_EQ(Offset().y, 0.5f);
    }
}

// On a canvas the raw image's material scrolls; an object with a renderer too scrolls only
// the renderer's.
TEST_F(ParallaxOffsetTest, ScrollsARawImageWhenThereIsNoRenderer)
{
    // The two scenes differ only in the TestQuad, so its presence alone decides which material
    // scrolls.
    for (const bool withRenderer : {false, true}) {
        SCOPED_TRACE(withRenderer);
        world.LoadJson(Scene(LevelManagers(1.2f) + R"(,
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Sea", "components": [{"type": "RectTransform"}, {"type": "RawImage"},)" +
                             std::string(withRenderer ? R"({"type": "TestQuad"},)" : "") +
                             R"({"type": "ParallaxOffset", "Speed": 300, "yOffset": 0.5}]}]})"));
        world.Step(4);
        const Vec2 raw = world.Get<RawImage>("Canvas/Sea")->GetMaterial().textureOffset;
        if (withRenderer) {
            // Zero in y as well: with a renderer present, not even yOffset is written to the raw
            // image.
            EXPECT_EQ(raw, Vec2(0, 0));
            EXPECT_NEAR(world.Get<TestQuad>("Canvas/Sea")->GetMaterial().textureOffset.x, 0.2f,
                        1e-5f);
        } else {
            EXPECT_NEAR(raw.x, 0.2f, 1e-5f);  // 0.3 a frame, wrapped once
            EXPECT_FLOAT_EQ(raw.y, 0.5f);
        }
    }
}

}  // namespace
}  // namespace nr::testing
