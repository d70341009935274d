// Object bounds asked every frame: the kept box gives the answer the box worked out afresh
// gives, after any change to the object, right up to the edge of the area.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/mesh_renderer.h"
#include "platform/pooled_object.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A gate of two posts under a container, each post a mesh turned and placed on its own, and a
// bar across them that is a 2D box collider.
constexpr const char* kGate = R"({"objects": [
    {"name": "Container", "transform": {"position": [3, 1, 0]}, "children": [
      {"name": "Gate", "transform": {"position": [10, 0, 0]},
       "components": [{"type": "PooledObject", "BoundsBasedOn": "Renderer"}],
       "children": [
         {"name": "Left", "transform": {"position": [-1.5, 0.25, 0], "rotation": [0, 0, 20]},
          "components": [{"type": "MeshRenderer", "Primitive": "Box"}]},
         {"name": "Right", "transform": {"position": [1.5, 0, 0], "scale": [0.5, 3, 1]},
          "components": [{"type": "MeshRenderer", "Primitive": "Cylinder"}]},
         {"name": "Bar", "transform": {"position": [0, 1.5, 0], "rotation": [0, 0, 10]},
          "components": [{"type": "BoxCollider2D", "size": [3, 0.4]}]}]}]}]})";

struct ShapeChange
{
    const char* name;
    std::function<void(testing::TestWorld&)> change;
};

Transform& At(testing::TestWorld& world, const char* path)
{
    return world.Find(path)->transform();
}

// Areas that end at the box's low side or start at its high side, first a little way either
// side of it (where a box kept from before a change would answer wrong), then on it and a hair
// either way (where only the box worked out afresh can tell), and two well clear of it.
std::vector<Box> AreasAround(const Box& b)
{
    std::vector<Box> areas;
    const Vec3 lo = b.Min(), hi = b.Max();
    const auto add = [&](int axis, float edge, float at) {
        Vec3 areaLo(-100), areaHi(100);
        if (edge == lo[axis])
            areaHi[axis] = at;
        else
            areaLo[axis] = at;
        areas.push_back(Box::FromMinMax(areaLo, areaHi));
    };
    for (int axis = 0; axis < 2; ++axis)
        for (float edge : {lo[axis], hi[axis]})
            for (float by : {-0.3f, -0.05f, 0.05f, 0.3f})
                add(axis, edge, edge + by);
    for (int axis = 0; axis < 2; ++axis)
        for (float edge : {lo[axis], hi[axis]})
            for (float towards : {-INFINITY, 0.0f, INFINITY})
                add(axis, edge, towards == 0 ? edge : std::nextafter(edge, towards));
    areas.push_back(Box{b.center, Vec3(0.01f)});
    areas.push_back(Box{b.center + Vec3(50, 0, 0), Vec3(1)});
    return areas;
}

class KeptBounds : public ::testing::TestWithParam<ShapeChange>
{
protected:
    void Check(BoundsKind kind);
};

TEST_P(KeptBounds, AnswerAsTheBoxWorkedOutAfresh)
{
    for (const BoundsKind kind : {BoundsKind::Renderer, BoundsKind::Collider2D})
        Check(kind);
}

void KeptBounds::Check(BoundsKind kind)
{
    SCOPED_TRACE(kind == BoundsKind::Renderer ? "by the renderers" : "by the collider");
    testing::TestWorld world;
    world.LoadJson(kGate);
    PooledObject& gate = *world.Get<PooledObject>("Container/Gate");
    gate.BoundsBasedOn = kind;
    // Asked twice, so that there is a box kept for a shape that held still.
    for (int look = 0; look < 2; ++look)
        EXPECT_TRUE(gate.Meets(gate.GetBounds()));
    GetParam().change(world);
    // Twice: the first answer may be worked out afresh, the second comes from what was kept.
    for (int round = 0; round < 2; ++round) {
        const Box fresh = gate.GetBounds();
        for (const Box& area : AreasAround(fresh))
            EXPECT_EQ(gate.Meets(area), fresh.Intersects(area))
                << "round " << round << ", area " << area.Min().x << " " << area.Min().y << " to "
                << area.Max().x << " " << area.Max().y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptBounds,
    ::testing::Values(ShapeChange{"Nothing", [](testing::TestWorld&) {}},
                      ShapeChange{"Moves",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate").Translate({-7.3f, 2, 0});
                                  }},
                      ShapeChange{"MovesFar",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate").SetPosition({12345.678f, -987.5f, 0});
                                  }},
                      ShapeChange{"ContainerMoves",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container").Translate({0.7f, 0.1f, 0});
                                  }},
                      ShapeChange{"Turns",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate").SetLocalEulerAngles({0, 0, 35});
                                  }},
                      ShapeChange{"Scales",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate").SetLocalScale({1.5f, 1, 1});
                                  }},
                      ShapeChange{"PostMoves",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate/Right").Translate({0.4f, 0, 0});
                                  }},
                      ShapeChange{"PostTurns",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate/Left").SetLocalEulerAngles({0, 0, 60});
                                  }},
                      ShapeChange{"PostGrows",
                                  [](testing::TestWorld& w) {
                                      At(w, "Container/Gate/Right").SetLocalScale({0.5f, 4, 1});
                                  }},
                      ShapeChange{"PostOff",
                                  [](testing::TestWorld& w) {
                                      w.Find("Container/Gate/Right")->SetActive(false);
                                  }},
                      ShapeChange{"RendererOff",
                                  [](testing::TestWorld& w) {
                                      w.Get<MeshRenderer>("Container/Gate/Left")->SetEnabled(false);
                                  }},
                      ShapeChange{"MeshChanges",
                                  [](testing::TestWorld& w) {
                                      w.Get<MeshRenderer>("Container/Gate/Right")->Primitive =
                                          PrimitiveType::Plane;
                                  }},
                      ShapeChange{"BarWidens",
                                  [](testing::TestWorld& w) {
                                      w.Get<BoxCollider2D>("Container/Gate/Bar")->size.x = 5;
                                  }},
                      ShapeChange{
                          "BarShifts",
                          [](testing::TestWorld& w) {
                              w.Get<BoxCollider2D>("Container/Gate/Bar")->offset = {0.5f, 0.3f};
                          }},
                      ShapeChange{"BarOff",
                                  [](testing::TestWorld& w) {
                                      w.Get<BoxCollider2D>("Container/Gate/Bar")->SetEnabled(false);
                                  }},
                      ShapeChange{"PostAdded",
                                  [](testing::TestWorld& w) {
                                      GameObject& post = w.GetScene().CreateObject("Third");
                                      post.transform().SetParent(&At(w, "Container/Gate"), false);
                                      post.transform().SetLocalPosition({0, 4, 0});
                                      post.AddComponent<MeshRenderer>();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nr
