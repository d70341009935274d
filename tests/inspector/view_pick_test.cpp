// A click in the view picks what is drawn there: a canvas graphic over the world, else the
// nearest renderer under the point.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_module.h"
#include "inspector/view_pick.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(ViewPick, TheNearestRendererElseNothingAndTheCanvasFirst)
{
    testing::TestWorld world;
    world.LoadJson(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "Orthographic": true, "OrthographicSize": 5}]},
        {"name": "Sky", "transform": {"position": [0, 0, 50], "scale": [40, 20, 1]},
         "components": [{"type": "SpriteRenderer", "Sprite": "Sky"}]},
        {"name": "Coin", "transform": {"position": [3, 1, 0]},
         "components": [{"type": "SpriteRenderer", "Sprite": "Coin"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Pause", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
            "anchorMax": [1, 1], "anchoredPosition": [-50, -50], "sizeDelta": [80, 80]},
            {"type": "Image"}]}]}]})");
    world.Step();
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto at = [&](Vec3 worldPoint) {
        const Vec3 p = camera->WorldToScreenPoint(worldPoint);
        return PickInView(world.GetScene(), {p.x, p.y});
    };
    EXPECT_EQ(at({3, 1, 0}), world.Find("Coin"));   // in front of the sky
    EXPECT_EQ(at({-6, -3, 0}), world.Find("Sky"));  // only the sky there
    EXPECT_EQ(PickInView(world.GetScene(), {1230, 50}), world.Find("Canvas/Pause"));
    world.Find("Sky")->SetActive(false);
    EXPECT_EQ(at({-6, -3, 0}), nullptr);
}

}  // namespace
}  // namespace nr
