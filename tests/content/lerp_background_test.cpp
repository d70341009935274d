// The background blend: five seconds of the first look, then about a second of blending into
// the second, the same at any frame rate, and frozen by a pause.

#include "content/lerp_background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// The same numbers as the two _TopColor entries in SkyScene; they are compared exactly, so change
// both places together.
const Color kDayTop{0.95f, 0.5f, 0.8f, 1};
const Color kDuskTop{0.05f, 0.18f, 0.43f, 1};

std::string SkyScene()
{
    return Scene(LevelManagers(0) + R"(,
        {"name": "Sky", "components": [
            {"type": "MeshRenderer", "Primitive": "Quad",
             "Material": {"shader": "Gradient", "colors": {"_TopColor": [0.95, 0.5, 0.8, 1]},
                          "floats": {"_Glow": 0}}},
            {"type": "LerpBackground",
             "material2": {"shader": "Gradient", "color": "#ffd0b0",
                           "colors": {"_TopColor": [0.05, 0.18, 0.43, 1]}, "floats": {"_Glow": 2}}}]})");
}

// A world with its own frame time for each test. The two pointers refer to components inside that
// world and are good only as long as it lives.
struct Sky
{
    TestWorld world;
    MeshRenderer* renderer = nullptr;
    LerpBackground* blend = nullptr;

    explicit Sky(float frameTime) : world(frameTime)
    {
        world.LoadJson(SkyScene());
        renderer = world.Get<MeshRenderer>("Sky");
        blend = world.Get<LerpBackground>("Sky");
    }
    const Material& Look() const { return renderer->GetMaterial(); }
    // Red falls from 0.95 to 0.05 over the blend, so this one channel shows how far it has come.
    float Top() const { return Look().GetColor("_TopColor").r; }
};

TEST(LerpBackground, KeepsTheFirstLookForFiveSecondsThenBlendsIntoTheSecondInAboutOne)
{
    Sky sky(1.0f / 60.0f);
    // The waits add up to 4.95, 5.1 and 6.1 s: just before the blend, early in it, and after its
    // end.
    sky.world.StepSeconds(4.95);
    EXPECT_EQ(sky.Look().GetColor("_TopColor"), kDayTop);
    EXPECT_FLOAT_EQ(sky.blend->t, 0);

    sky.world.StepSeconds(0.15);
    EXPECT_GT(sky.blend->t, 0);
    EXPECT_LT(sky.Top(), kDayTop.r) << "on its way";
    EXPECT_GT(sky.Top(), kDuskTop.r);

    sky.world.StepSeconds(1.0);
    EXPECT_GE(sky.blend->t, 1);
    EXPECT_EQ(sky.Look().GetColor("_TopColor"), kDuskTop) << "exactly the target, no overshoot";
    EXPECT_FLOAT_EQ(sky.Look().GetFloat("_Glow"), 2);
    EXPECT_NEAR(sky.Look().color.g, 0xd0 / 255.0f, 1e-6f);
    // Compares addresses: material1 points at the component's own material2, not at an equal copy.
    EXPECT_EQ(sky.blend->material1, &sky.blend->material2) << "the field now names the target";

    // Longer than the first wait and blend together began with, so a second round would have
    // started to show.
    sky.world.StepSeconds(6);
    EXPECT_EQ(sky.Look().GetColor("_TopColor"), kDuskTop) << "once per level";
}

TEST(LerpBackground, BlendsAlongTheSameCurveAtAnyFrameRate)
{
    // At 60 frames a second each frame blends by t itself; two frames of 1/120 s leave what one
    // of 1/60 s leaves (1 - 0.7 = 0.7^0.5 squared), and one frame of 1/30 s what two leave.
    struct Case
    {
        float t, dt, blend;
    };
    for (const Case c : {Case{0.3f, 1 / 60.0f, 0.3f}, Case{0.3f, 1 / 120.0f, 1 - std::sqrt(0.7f)},
                         Case{0.3f, 1 / 30.0f, 1 - 0.7f * 0.7f}, Case{1.2f, 1 / 30.0f, 1},
                         Case{0, 1 / 60.0f, 0}, Case{0.3f, 0, 0}})
        EXPECT_NEAR(LerpBackground::FrameBlend(c.t, c.dt), c.blend, 1e-6f) << c.t << " " << c.dt;

    // One engine at a time: each rate runs on its own and is sampled at the same moments.
    const double moments[] = {5.1, 5.2, 5.3, 5.45};
    auto samples = [&](float frameTime) {
        std::vector<float> out;
        Sky sky(frameTime);
        for (const double at : moments) {
            sky.world.StepSeconds(at - sky.world.GetEngine().Time().time);
            out.push_back(sky.Top());
        }
        return out;
    };
    const std::vector<float> reference = samples(1.0f / 60.0f);
    for (const float frameTime : {1.0f / 30.0f, 1.0f / 144.0f}) {
        const std::vector<float> other = samples(frameTime);
        for (size_t i = 0; i < reference.size(); ++i)
            EXPECT_NEAR(other[i], reference[i], 0.05f) << moments[i] << " s at " << frameTime;
    }
    EXPECT_LT(reference.back(), kDayTop.r - 0.03f) << "the checks above saw the blend move";
}

TEST(LerpBackground, APauseHoldsTheBlend)
{
    Sky sky(1.0f / 60.0f);
    sky.world.StepSeconds(5.1);
    GameManager::TryInstance()->Pause();
    const float held = sky.Top();
    // Three seconds would be ample to finish a blend of about one, so an unchanged colour and a t
    // below 1 show that it was held midway.
    sky.world.StepSeconds(3);
    EXPECT_FLOAT_EQ(sky.Top(), held);
    EXPECT_LT(sky.blend->t, 1);
}

}  // namespace
}  // namespace nr::testing
