// Materials: named properties, blending, and reading them from scene files.

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Checks materials first as plain values, by setting, reading and blending named properties, and
// then as part of renderers loaded from scene JSON. The loading tests show that renderers made
// from one template do not share a material, and that bad input is reported with its place in the
// JSON.
TEST(Material, MissingPropertiesReadAsZeroAndSettingAddsThem)
{
    Material m;
    EXPECT_FALSE(m.HasFloat("_FlowSpeedY"));
    EXPECT_EQ(m.GetFloat("_FlowSpeedY"), 0.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Clear());
    m.SetFloat("_FlowSpeedY", 0.5f);
    m.SetFloat("_FlowSpeedY", 0.7f);
    // One entry shows both that the second set replaced the first and that the reads above added
    // nothing.
    EXPECT_EQ(m.floats.size(), 1u);
    EXPECT_EQ(m.GetFloat("_FlowSpeedY"), 0.7f);
}

TEST(Material, LerpTowardsBlendsEveryPropertyAndSwitchesTheRestAtTheEnd)
{
    Material a, b;
    a.color = {0, 0, 0, 1};
    a.SetFloat("_Blend", 2);
    b.color = {1, 1, 1, 1};
    b.SetFloat("_Blend", 4);
    b.SetColor("_TopColor", {1, 0, 0, 1});
    b.shader = ShaderKind::Gradient;
    b.texture = "clouds";
    // A quarter of the way from 2 to 4 is 2.5. Shader and texture have no halfway value, so they
    // stay as they are until the blend reaches 1.
    a.LerpTowards(b, 0.25f);
    EXPECT_FLOAT_EQ(a.color.r, 0.25f);
    EXPECT_FLOAT_EQ(a.GetFloat("_Blend"), 2.5f);
    EXPECT_FLOAT_EQ(a.GetColor("_TopColor").r, 0.25f);  // from clear
    EXPECT_EQ(a.shader, ShaderKind::Lit);
    // Starts from the values already blended above; at 1 the result is b whatever the start was.
    a.LerpTowards(b, 1);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.shader, ShaderKind::Gradient);
    EXPECT_EQ(a.texture, "clouds");
}

TEST(Material, LerpTowardsStopsAtTheEnds)
{
    Material a, b;
    a.color = {0.2f, 0.4f, 0.6f, 1};
    a.SetFloat("_Glow", 1);
    b.color = {1, 0, 0.5f, 1};
    b.SetFloat("_Glow", 3);
    // A copy, so that a keeps its values for the comparison and for the second blend.
    Material before = a;
    // Without the clamp _Glow would go to 1 - 0.5 * 2 = 0.
    before.LerpTowards(b, -0.5f);
    EXPECT_EQ(before.color, a.color);
    EXPECT_FLOAT_EQ(before.GetFloat("_Glow"), 1);
    // Without the clamp _Glow would overshoot to 1 + 1.25 * 2 = 3.5.
    a.LerpTowards(b, 1.25f);
    EXPECT_EQ(a.color, b.color);
    EXPECT_FLOAT_EQ(a.GetFloat("_Glow"), 3);
}

TEST(Material, EachRendererOwnsItsMaterial)
{
    testing::TestWorld world;
    world.AddTemplate(
        "Test/Water",
        R"({"name": "Water", "components": [{"type": "MeshRenderer", "Primitive": "Quad",
        "Material": {"shader": "Water", "color": "#2080c0", "texture": "waves", "textureScale": [4, 1],
                     "floats": {"_FlowSpeedY": 0.25}, "colors": {"_WaveColor": "#ffffff80"}}}]})");
    world.LoadJson(
        R"({"objects": [{"name": "A", "template": "Test/Water"}, {"name": "B", "template": "Test/Water"}]})");
    MeshRenderer* a = world.Get<MeshRenderer>("A");
    MeshRenderer* b = world.Get<MeshRenderer>("B");
    const Material& m = b->GetMaterial();
    EXPECT_EQ(m.shader, ShaderKind::Water);
    EXPECT_EQ(m.texture, "waves");
    EXPECT_EQ(m.textureScale, Vec2(4, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_FlowSpeedY"), 0.25f);
    EXPECT_NEAR(m.GetColor("_WaveColor").a, 128 / 255.0f, 1e-5f);
    // Both objects come from the same template, so a shared material would show A's changes in B.
    a->GetMaterial().textureOffset = {0.5f, 0};
    a->GetMaterial().SetFloat("_FlowSpeedY", 1);
    EXPECT_EQ(b->GetMaterial().textureOffset, Vec2(0, 0));
    EXPECT_FLOAT_EQ(b->GetMaterial().GetFloat("_FlowSpeedY"), 0.25f);
}

TEST(Material, BadMaterialsFailTheLoadWithTheirLocation)
{
    testing::TestWorld world;
    // TryLoadJson hands back the error text. An unknown key is an error and not skipped, so a
    // misspelt property is noticed.
    const std::string unknownKey = world.TryLoadJson(
        R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "Material": {"colour": "#fff"}}]}]})");
    EXPECT_NE(unknownKey.find("/objects/0/components/0/Material/colour"), std::string::npos)
        << unknownKey;
    // Here the key is known and its value is not, so the path ends at the key.
    const std::string badShader = world.TryLoadJson(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "Material": {"shader": "Toon"}}]}]})");
    EXPECT_NE(badShader.find("Material/shader"), std::string::npos) << badShader;
}

TEST(Material, SpritesDefaultToUnlitAndMeshesToLit)
{
    // Built outside any world, so the values are those of the constructors and not of a scene
    // file.
    SpriteRenderer s;
    MeshRenderer m;
    EXPECT_EQ(s.material.shader, ShaderKind::Unlit);
    EXPECT_EQ(m.material.shader, ShaderKind::Lit);
}

}  // namespace
}  // namespace nr
