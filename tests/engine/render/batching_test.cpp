// Batching and sorting: a level's worth of renderers takes a handful of draw calls, in the
// order sorting layers and orders ask for; what the camera cannot see is left out.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/render/debug_draw.h"
#include "engine/render/debug_lines.h"
#include "engine/render/frame_builder.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Loads small scenes from JSON into a test world, steps it, and checks what the renderer gathered
// for the frame: batches, mesh draws, instances and statistics, without looking at pixels. SetUp
// registers the shared "Dot" sprite and turns on batching without a GPU. A test then loads its
// scene, steps at least once and reads Graphics. Stats() and LastBatches() describe the last frame
// built, so a change to a component shows there after the next step. Sprites are looked for in the
// frame's vertices and batches, models in its mesh draws and instances.
class Batching : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpriteLibrary::Get().AddInline("Dot", R"({"shapes": [{"type": "circle", "radius": 0.2}]})");
        Graphics::Get()->SetBatchWithoutGpu(true);
    }
    // gtest makes a new fixture for each test, so every test has a world of its own, already
    // constructed when SetUp runs.
    testing::TestWorld world;

    // Returns the camera object without a comma before it, so it has to come first in the
    // "objects" array; what follows starts with its own comma. Inside the fixture this name hides
    // the component type, which must then be written nr::Camera.
    static std::string Camera()
    {
        return R"({"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                   "components": [{"type": "Camera", "OrthographicSize": 5}]})";
    }
};

TEST_F(Batching, HundredsOfObjectsTakeAHandfulOfDrawCalls)
{
    std::string objects = Camera();
    // A grid of 30 columns and 10 rows: x runs from -7 to 7.5 and y from -4 to 3.2, all in the
    // camera's view. Orders 0, 1, 2 alternate from one sprite to the next, so drawing in creation
    // order would change order at every sprite; sorting has to bring the equal ones together.
    for (int i = 0; i < 300; ++i)
        objects += fmt::format(R"(, {{"name": "S{}", "transform": {{"position": [{}, {}, 0]}},
            "components": [{{"type": "SpriteRenderer", "Sprite": "Dot", "OrderInLayer": {}}}]}})",
                               i, (i % 30) * 0.5f - 7, (i / 30) * 0.8f - 4, i % 3);
    // Boxes and spheres alternate too, 30 of each, so few calls are possible only if models are
    // grouped by mesh and not by their place in the scene.
    for (int i = 0; i < 60; ++i)
        objects += fmt::format(R"(, {{"name": "M{}", "transform": {{"position": [{}, 2, 1]}},
            "components": [{{"type": "MeshRenderer", "Primitive": "{}", "Material": {{"color": "#80ff80"}}}}]}})",
                               i, (i % 15) - 7, i % 2 ? "Sphere" : "Box");
    for (int i = 0; i < 3; ++i)
        objects += fmt::format(R"(, {{"name": "P{}", "transform": {{"position": [{}, 0, 0]}},
            "components": [{{"type": "ParticleSystem", "RateOverTime": 50, "Material": {{"additive": true}}}}]}})",
                               i, i);
    world.LoadJson(R"({"objects": [)" + objects + "]}");
    // The particle systems emit over time, at 50 a second, so they get a few frames before the
    // counts are read.
    world.Step(3);
    const RenderStats& stats = Graphics::Get()->Stats();
    // 300 sprites + 60 models + 3 particle systems. The exact count shows that nothing was culled,
    // so the low number of calls is not won by drawing less.
    EXPECT_EQ(stats.renderers, 363);
    // One instanced call per mesh (boxes, spheres), then sprites by order in layer (three
    // orders), then the particles.
    EXPECT_LE(stats.drawCalls, 6);
    // A floor as well as a ceiling: a frame that lost whole kinds of renderers must not pass as a
    // well batched one.
    EXPECT_GE(stats.drawCalls, 3);
}

// The objects are listed in another order than the one expected, and MidLow stands further from
// the camera than Back. Neither creation order nor distance alone gives the right answer; the
// layer has to be compared first, then the order in it.
TEST_F(Batching, SortingLayersAndOrdersDecidePaintersOrder)
{
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "Front", "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "SortingLayer": "Foreground", "Color": "#ff0000"}]},
        {"name": "Back", "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "SortingLayer": "Background", "Color": "#0000ff"}]},
        {"name": "MidHigh", "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "OrderInLayer": 5, "Color": "#00ff00"}]},
        {"name": "MidLow", "transform": {"position": [0, 0, 3]}, "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "OrderInLayer": -1, "Color": "#ffffff"}]}]})");
    world.Step();
    // Opaque sprites draw front to back; their place in painter's order is their depth.
    const FrameBuilder& frame = Graphics::Get()->LastBatches();
    // Has to stop the test on failure, since passes[0] is read next.
    ASSERT_EQ(frame.passes.size(), 1u);
    EXPECT_TRUE(frame.passes[0].painterDepth);
    // Background comes first (blue), then the two sprites that name no layer by their order, -1
    // (white) before 5 (green), and Foreground last (red).
    const uint32_t backToFront[] = {PackColor({0, 0, 1, 1}), PackColor({1, 1, 1, 1}),
                                    PackColor({0, 1, 0, 1}), PackColor({1, 0, 0, 1})};
    // The comparison is strict, so even the rearmost sprite needs a place above 0 and no two
    // sprites may share one.
    float lastPlace = 0;
    for (uint32_t colour : backToFront) {
        // Each sprite has a tint of its own, so the first vertex of a colour stands for its whole
        // sprite.
        auto v = std::find_if(frame.vertices.begin(), frame.vertices.end(),
                              [&](const WorldVertex& w) { return w.color == colour; });
        ASSERT_NE(v, frame.vertices.end());
        EXPECT_GT(v->order, lastPlace) << "colour " << std::hex << colour;
        lastPlace = v->order;
    }
    EXPECT_EQ(frame.batches.size(), 1u);  // same state throughout: still one call
}

// Blending costs a software rasteriser dearly on full-screen layers: only what is see-through
// (a shape's colour, the renderer's tint, its material) is blended, and only models keep their
// real depth.
TEST_F(Batching, OnlySeeThroughShapesAreBlended)
{
    // An opaque square under a see-through circle, so that one sprite has parts for both kinds of
    // batch.
    SpriteLibrary::Get().AddInline("HalfGlass", R"({"shapes": [
        {"type": "polygon", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]], "color": "#336699"},
        {"type": "circle", "radius": 0.5, "color": "#ffffff80"}]})");
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "Sky", "transform": {"position": [0, 0, 5]}, "components": [{"type": "SpriteRenderer", "Sprite": "HalfGlass", "SortingLayer": "Background"}]},
        {"name": "Glass", "components": [{"type": "SpriteRenderer", "Sprite": "HalfGlass"}]},
        {"name": "Solid", "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "SortingLayer": "Foreground"}]}]})");
    // The checks add up indices rather than batches, so they hold however the shapes are split
    // into calls. The counts come from the library, not from a fixed number of segments per
    // circle.
    const auto dot = static_cast<uint32_t>(SpriteLibrary::Get().Find("Dot").indices.size());
    const SpriteShape& shape = SpriteLibrary::Get().Find("HalfGlass");
    ASSERT_EQ(shape.parts.size(), 2u);
    // Parts are taken in the order the JSON lists the shapes: the square is 0, the circle 1.
    const uint32_t square = shape.parts[0].indexCount, circle = shape.parts[1].indexCount;
    // Asks for the last batches anew on each call, so the same lambda serves after every step
    // below.
    auto count = [](bool blended, bool writesDepth) {
        uint32_t n = 0;
        for (const WorldBatch& b : Graphics::Get()->LastBatches().batches)
            if (b.state.blended == blended && b.state.writesDepth == writesDepth) n += b.indexCount;
        return n;
    };
    world.Step();
    EXPECT_TRUE(Graphics::Get()->LastBatches().passes[0].painterDepth);
    // Sky and Glass give a square each and Solid gives its dot; the two circles are counted in the
    // blended sum below.
    EXPECT_EQ(count(false, true), 2 * square + dot) << "opaque shapes write depth, unblended";
    EXPECT_EQ(count(true, false), 2 * circle) << "see-through shapes blend over them";

    // Half alpha on the renderer makes its opaque square see-through as well: one square moves
    // from the opaque sum to the blended one, while Sky keeps its own square opaque.
    world.Get<SpriteRenderer>("Glass")->color = {1, 1, 1, 0.5f};
    world.Step();
    EXPECT_EQ(count(false, true), square + dot);
    EXPECT_EQ(count(true, false), square + 2 * circle) << "a see-through tint blends it all";

    // The tint goes back to opaque first, so that the additive material alone accounts for the
    // next result.
    world.Get<SpriteRenderer>("Glass")->color = {1, 1, 1, 1};
    world.Get<SpriteRenderer>("Glass")->GetMaterial().additive = true;
    world.Step();
    EXPECT_EQ(count(true, false), square + 2 * circle) << "additive always blends";
    // Put back so that the model is the one difference in the last case.
    world.Get<SpriteRenderer>("Glass")->GetMaterial().additive = false;

    // One model in the pass is enough to change how all its sprites are drawn, including those of
    // other objects.
    world.GetScene().Find("Glass")->AddComponent<MeshRenderer>();
    world.Step();
    const FrameBuilder& withModel = Graphics::Get()->LastBatches();
    EXPECT_FALSE(withModel.passes[0].painterDepth) << "a model keeps real depth";
    // Solid has no see-through shape and stays unblended. Sky and Glass each hold a see-through
    // circle, so their squares are blended along with it, which gives two of each in the next sum.
    EXPECT_EQ(count(false, false), dot) << "opaque sprites after models: unblended, no depth";
    EXPECT_EQ(count(true, false), 2 * square + 2 * circle) << "others blend whole, in order";
}

// Four sprites, of which three are left out for different reasons: out of view at x = 40, on a
// masked layer, or inactive.
TEST_F(Batching, OnlyWhatTheCameraSeesIsDrawn)
{
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "Seen", "components": [{"type": "SpriteRenderer", "Sprite": "Dot"}]},
        {"name": "FarRight", "transform": {"position": [40, 0, 0]}, "components": [{"type": "SpriteRenderer", "Sprite": "Dot"}]},
        {"name": "OtherLayer", "layer": "UI", "components": [{"type": "SpriteRenderer", "Sprite": "Dot"}]},
        {"name": "Off", "active": false, "components": [{"type": "SpriteRenderer", "Sprite": "Dot"}]}]})");
    // Sets every bit but number 5, which leaves out the object on the "UI" layer and keeps the
    // others.
    world.GetScene().Find("Cam")->GetComponent<nr::Camera>()->CullingMask.bits = ~(1u << 5);
    world.Step();
    EXPECT_EQ(Graphics::Get()->Stats().renderers, 1);
    // Switching off the component alone is enough; its object stays active.
    world.Get<SpriteRenderer>("Seen")->SetEnabled(false);
    world.Step();
    EXPECT_EQ(Graphics::Get()->Stats().renderers, 0);
}

// Models of one mesh and look are one instanced call whatever their colours, nearest first, so
// what lies behind fails the depth test before it is shaded.
TEST_F(Batching, ModelsOfOneMeshAndLookAreOneCallNearestFirst)
{
    // Listed out of depth order, with the sphere's depth between those of the boxes: Near, Ball,
    // Middle and Far lie 8, 10, 13 and 18 in front of the camera. The sphere must not split the
    // boxes into two calls.
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "Far", "transform": {"position": [0, 0, 8]}, "components": [{"type": "MeshRenderer", "Material": {"color": "#ff0000"}}]},
        {"name": "Near", "transform": {"position": [1, 0, -2]}, "components": [{"type": "MeshRenderer", "Material": {"color": "#00ff00"}}]},
        {"name": "Ball", "transform": {"position": [2, 0, 0]}, "components": [{"type": "MeshRenderer", "Primitive": "Sphere"}]},
        {"name": "Middle", "transform": {"position": [-1, 0, 3]}, "components": [{"type": "MeshRenderer", "Material": {"color": "#0000ff"}}]}]})");
    world.Step();
    const FrameBuilder& frame = Graphics::Get()->LastBatches();
    ASSERT_EQ(frame.meshDraws.size(), 2u) << "boxes and the sphere";
    EXPECT_TRUE(frame.vertices.empty()) << "models are not copied";
    // Which of the two meshes is drawn first is left open, so the boxes are looked up by their
    // mesh.
    const MeshDraw& boxes =
        frame.meshDraws[0].mesh == PrimitiveType::Box ? frame.meshDraws[0] : frame.meshDraws[1];
    ASSERT_EQ(boxes.instanceCount, 3u);
    // Green stands at z = -2, blue at 3 and red at 8, seen from a camera at z = -10.
    const uint32_t nearToFar[] = {PackColor({0, 1, 0, 1}), PackColor({0, 0, 1, 1}),
                                  PackColor({1, 0, 0, 1})};
    for (uint32_t i = 0; i < 3; ++i) {
        // All mesh draws share one instance array; each owns the run of instanceCount entries that
        // starts at firstInstance.
        const MeshInstance& in = frame.instances[boxes.firstInstance + i];
        EXPECT_EQ(in.color, nearToFar[i]) << "instance " << i;
    }
    // glm matrices are stored by column, so [3] is the translation: the position of Near with a w
    // of 1.
    EXPECT_EQ(frame.instances[boxes.firstInstance].toWorld[3], Vec4(1, 0, -2, 1))
        << "the instance carries where its model stands";
}

// A model scaled through a mirror has its faces turned round: it is drawn apart, with them all.
TEST_F(Batching, AMirroredModelKeepsItsBackFaces)
{
    // Both use the same mesh and look and would share a call but for the one negative scale axis,
    // which reverses the winding of the triangles.
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "Plain", "components": [{"type": "MeshRenderer"}]},
        {"name": "Mirrored", "transform": {"position": [2, 0, 0], "scale": [-1, 1, 1]}, "components": [{"type": "MeshRenderer"}]}]})");
    world.Step();
    const FrameBuilder& frame = Graphics::Get()->LastBatches();
    ASSERT_EQ(frame.meshDraws.size(), 2u);
    EXPECT_TRUE(frame.meshDraws[0].cullBackFaces);
    EXPECT_FALSE(frame.meshDraws[1].cullBackFaces);
}

// A draw distance leaves out the lit surfaces wholly beyond it, never the unlit backdrop the fog
// fades into; without one, everything in view is drawn.
TEST_F(Batching, ADrawDistanceLeavesOutOnlyLitSurfacesWhollyBeyondIt)
{
    // 0 means no draw distance, 30 cuts the scene between its lit boxes.
    for (const float distance : {0.0f, 30.0f}) {
        // Seen from z = -10, Near is 20 away and Beyond 70. Across is centred 31 away but 2.4
        // deep, so it reaches from 29.8 to 32.2 and its front still counts as within 30. The unlit
        // Sky is 410 away, inside the far clip plane of 500. Braces are doubled because fmt reads
        // single ones as placeholders.
        world.LoadJson(fmt::format(R"({{"objects": [{{"name": "Cam", "tag": "MainCamera",
            "transform": {{"position": [0, 0, -10]}},
            "components": [{{"type": "Camera", "Orthographic": false, "FarClipPlane": 500}},
                           {{"type": "RenderSettings", "Fog": true, "FogEnd": 25, "DrawDistance": {}}}]}},
            {{"name": "Near", "transform": {{"position": [0, 0, 10]}}, "components": [{{"type": "MeshRenderer", "Material": {{"shader": "Lit"}}}}]}},
            {{"name": "Across", "transform": {{"position": [0, 0, 21], "scale": [1, 1, 2.4]}}, "components": [{{"type": "MeshRenderer", "Material": {{"shader": "Lit"}}}}]}},
            {{"name": "Beyond", "transform": {{"position": [0, 0, 60]}}, "components": [{{"type": "MeshRenderer", "Material": {{"shader": "Lit"}}}}]}},
            {{"name": "Sky", "transform": {{"position": [0, 0, 400], "scale": [900, 900, 1]}}, "components": [{{"type": "MeshRenderer", "Primitive": "Quad", "Material": {{"shader": "Unlit"}}}}]}}]}})",
                                   distance));
        world.Step();
        // With a distance of 30 Beyond alone drops out; Across and Sky stay.
        EXPECT_EQ(Graphics::Get()->Stats().renderers, distance > 0 ? 3 : 4)
            << "draw distance " << distance;
    }
}

TEST_F(Batching, ColourChangesAtRunTimeShowInTheNextFrame)
{
    world.LoadJson(R"({"objects": [)" + Camera() + R"(,
        {"name": "S", "components": [{"type": "SpriteRenderer", "Sprite": "Dot", "Material": {"color": "#ffffff"}}]}]})");
    // Changed after loading and before the step, so a colour cached at load time would show up as
    // white. Tint and material multiply: (1, 0, 0, 1) by (1, 1, 1, 0.5) gives (1, 0, 0, 0.5).
    world.Get<SpriteRenderer>("S")->color = {1, 0, 0, 1};
    world.Get<SpriteRenderer>("S")->GetMaterial().color = {1, 1, 1, 0.5f};
    world.Step();
    EXPECT_EQ(Graphics::Get()->LastBatches().vertices.front().color, PackColor({1, 0, 0, 0.5f}));
}

// The list holds end points, two for each line, so the sizes below are twice the number of lines.
TEST_F(Batching, DebugLinesAreKeptOnlyWhileDebugDrawingIsOn)
{
    world.LoadJson(R"({"objects": [)" + Camera() + "]}");
    debug::SetDrawing(false);
    // Drawn while switched off, this ray must be dropped and not kept for later: the count after
    // switching on is 4, not 6.
    debug::DrawRay({0, 0, 0}, {0, -1, 0});
    world.Step();
    EXPECT_EQ(Graphics::Get()->LastBatches().lines.size(), 0u);

    debug::SetDrawing(true);
    debug::DrawRay({0, 0, 0}, {0, -1, 0}, {1, 0, 0, 1});  // this frame only
    // Lasts half a second, so it outlives the next frame but not the whole second stepped at the
    // end.
    debug::DrawLine({0, 0, 0}, {1, 1, 0}, {0, 1, 0, 1}, 0.5f);
    world.Step();
    EXPECT_EQ(Graphics::Get()->LastBatches().lines.size(), 4u);
    world.Step();
    EXPECT_EQ(Graphics::Get()->LastBatches().lines.size(), 2u);  // the timed one stays
    world.StepSeconds(1);
    EXPECT_EQ(Graphics::Get()->LastBatches().lines.size(), 0u);
    // The switch is not part of the fixture's world, so it is turned off again for the tests that
    // follow.
    debug::SetDrawing(false);
}

}  // namespace
}  // namespace nr
