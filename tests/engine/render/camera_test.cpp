// Cameras: projections, world-to-screen and back, the main camera, renderer bounds.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Checks cameras and renderer bounds against numbers worked out by hand, on a screen that exists
// without a GPU. A test loads a small JSON scene into its world, looks components up by object
// name and compares their results axis by axis. The tolerance is absolute, so for screen points it
// means pixels in x and y and world units of depth in z.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// gtest builds a new fixture for each test, so tags, active flags and objects set by one test do
// not reach the next.
class Cameras : public ::testing::Test
{
protected:
    testing::TestWorld world;
};

// The pixel numbers in the other tests rest on this size: the centre is 640, 360 and the aspect
// 16:9.
TEST_F(Cameras, NullRendererStillKnowsTheScreen)
{
    Graphics* g = Graphics::Get();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->HasGpu());
    EXPECT_EQ(g->ScreenSize(), Vec2(1280, 720));
}

TEST_F(Cameras, OrthographicWorldToScreenHasTheOriginTopLeft)
{
    world.LoadJson(R"({"objects": [{"name": "Cam", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera", "OrthographicSize": 5}]}]})");
    Camera* cam = world.Get<Camera>("Cam");
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->Aspect(), 1280.0f / 720.0f, 1e-5f);
    // Size 5 is half the height, so 720 pixels cover 10 units at 72 pixels a unit. The z of the
    // result is the distance from the camera at z -10.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {640, 360, 10});
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {640, 0, 10});  // top edge
    // Half the width is 5 * 16 / 9, about 8.89 units. The point lies 3 units deeper, which changes
    // only z (13), as an orthographic view does not shrink with distance.
    ExpectNear(cam->WorldToScreenPoint({-5 * 1280.0f / 720.0f, -5, 3}),
               {0, 720, 13});  // bottom left
    // Viewport y runs from 0 at the bottom, the opposite way to screen y, where the same point is
    // at 720.
    ExpectNear(cam->WorldToViewportPoint({0, -5, 0}), {0.5f, 0, 10});
}

TEST_F(Cameras, ScreenToWorldUndoesWorldToScreen)
{
    // Both cameras are moved and turned, so a conversion that left out the transform in one
    // direction would not come back to the start.
    world.LoadJson(R"({"objects": [
        {"name": "Ortho", "transform": {"position": [3, 2, -10], "rotation": [0, 0, 30]},
         "components": [{"type": "Camera", "OrthographicSize": 4}]},
        {"name": "Persp", "transform": {"position": [1, 5, -8], "rotation": [20, -15, 0]},
         "components": [{"type": "Camera", "Orthographic": false, "FieldOfView": 50}]}]})");
    for (const char* name : {"Ortho", "Persp"}) {
        Camera* cam = world.Get<Camera>(name);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 3, 4), Vec3(-1, 6, 1)}) {
            // The z must be handed back with x and y: in perspective a pixel alone stands for a
            // whole ray, and the depth picks the point on it.
            const Vec3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
        }
    }
}

TEST_F(Cameras, PerspectivePointsShrinkTowardsTheCentreWithDistance)
{
    world.LoadJson(R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera", "Orthographic": false, "FieldOfView": 90}]}]})");
    Camera* cam = world.Get<Camera>("Cam");
    // With a 90 degree field of view, y = distance is the top edge.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {640, 0, 10});
    // At distance 20 the view reaches 20 units up, so 10 is halfway: 360 - 360 * 10 / 20 = 180.
    ExpectNear(cam->WorldToScreenPoint({0, 10, 20}), {640, 180, 20});
    // The middle of the top edge lies 45 degrees up, where the ray climbs as fast as it goes
    // forward.
    const Ray ray = cam->ScreenPointToRay({640, 0});
    EXPECT_NEAR(ray.direction.y, ray.direction.z, 1e-4f);
}

TEST_F(Cameras, ATallScreenWidensTheViewToItsHorizontalMinimum)
{
    world.LoadJson(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
        "Orthographic": false, "FieldOfView": 55, "MinimumHorizontalFieldOfView": 60}]}]})");
    const Camera* cam = world.Get<Camera>("Cam");
    // Aspect is width over height, angles are in degrees. At 16:9, 60 across needs only about 36
    // up, so 55 stands; on a square screen both angles are equal, so the minimum of 60 wins.
    struct Case
    {
        float aspect, vertical;
    };
    // 16:9 already sees 60 degrees across at 55 up; 9:16 needs 2 atan(tan 30 / 0.5625).
    for (const Case c : {Case{16.0f / 9.0f, 55}, Case{1, 60}, Case{9.0f / 16.0f, 91.493f}})
        EXPECT_NEAR(cam->VerticalFieldOfView(c.aspect), c.vertical, 1e-2f) << c.aspect;
}

TEST_F(Cameras, MainCameraIsTheTaggedOneElseTheFirst)
{
    world.LoadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Camera"}]},
        {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    EXPECT_EQ(Camera::Main(), world.Get<Camera>("B"));
    // No frame is stepped in between: the choice has to follow the active flag at once, falling
    // back to A and then to null.
    world.Find("B")->SetActive(false);
    EXPECT_EQ(Camera::Main(), world.Get<Camera>("A"));
    world.Find("A")->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(Cameras, RenderersReportWorldBoundsForPools)
{
    // The shape's centre is one unit off its pivot, so scaling and flipping move the centre of the
    // bounds and not just their size.
    SpriteLibrary::Get().AddInline(
        "BoundsBox", R"({"shapes": [{"type": "rect", "center": [1, 0], "size": [2, 1]}]})");
    world.LoadJson(R"({"objects": [
        {"name": "S", "transform": {"position": [10, 0, 0], "scale": [2, 3, 1]},
         "components": [{"type": "SpriteRenderer", "Sprite": "BoundsBox"}]},
        {"name": "F", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "SpriteRenderer", "Sprite": "BoundsBox", "FlipX": true}]},
        {"name": "M", "transform": {"position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [1, 4, 1]},
         "components": [{"type": "MeshRenderer", "Primitive": "Box"}]}]})");
    BoundsSource* s = world.Get<SpriteRenderer>("S");
    EXPECT_EQ(s->Kind(), BoundsKind::Renderer);
    // The centre is 10 + 1 * 2 = 12. Extents are half sizes: 2 * 2 / 2 = 2 and 1 * 3 / 2 = 1.5,
    // with no depth for a flat sprite.
    ExpectNear(s->WorldBounds().center, {12, 0, 0});
    ExpectNear(s->WorldBounds().extents, {2, 1.5f, 0});
    // The flip mirrors the local centre from 1 to -1, hence 10 - 1 = 9.
    ExpectNear(world.Get<SpriteRenderer>("F")->WorldBounds().center, {9, 0, 0});
    // A box 4 tall turned on its side is 4 wide.
    ExpectNear(world.Get<MeshRenderer>("M")->WorldBounds().extents, {2, 0.5f, 0.5f});
}

}  // namespace
}  // namespace nr
