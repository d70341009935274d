// Colour themes: the shared counter picks the theme at every enable, the first ten of a cycle
// keep the material's own colours, the 81st enable restarts the cycle without recolouring, and
// a counter beyond the table changes nothing.

#include "content/change_color.h"

#include <gtest/gtest.h>

#include "core/run_state.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

class ChangeColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = RunState::Get().colorNumber;
        world.LoadJson(Scene(R"({"name": "Block", "components": [{"type": "MeshRenderer",
            "Material": {"color": "#102030", "colors": {"_EmissionColor": "#40506070"}}},
            {"type": "ChangeColor"}]})"));
        block = world.Find("Block");
        material = &block->GetComponent<MeshRenderer>()->GetMaterial();
    }
    void TearDown() override { RunState::Get().colorNumber = saved; }
    // Enables the block again with the counter at n.
    void ReenableAt(int32_t n)
    {
        block->SetActive(false);
        RunState::Get().colorNumber = n;
        block->SetActive(true);
    }
    Color32 Main() const { return ToColor32(material->color); }
    Color32 Emission() const { return ToColor32(material->GetColor("_EmissionColor")); }

    TestWorld world;
    int32_t saved = 1;
    GameObject* block = nullptr;
    Material* material = nullptr;
};

TEST_F(ChangeColorTest, TheCounterPicksTheThemeAndMovesOn)
{
    const Color32 ownMain{0x10, 0x20, 0x30, 255}, ownEmission{0x40, 0x50, 0x60, 0x70};
    struct Case
    {
        int32_t n;
        Color32 main, emission;
        int32_t next;
    };
    const Case cases[] = {
        {1, ownMain, ownEmission, 2},
        {10, ownMain, ownEmission, 11},
        {11, {34, 139, 161, 255}, {42, 163, 158, 0}, 12},
        {20, {34, 139, 161, 255}, {42, 163, 158, 0}, 21},
        {21, {95, 34, 161, 255}, {61, 42, 163, 0}, 22},
        {45, {161, 149, 34, 255}, {163, 104, 42, 0}, 46},
        {80, {34, 110, 161, 255}, {52, 53, 60, 0}, 81},
        {-5, ownMain, ownEmission, -4},
    };
    for (const Case& c : cases) {
        ReenableAt(c.n);
        EXPECT_EQ(Main(), c.main) << c.n;
        EXPECT_EQ(Emission(), c.emission) << c.n;
        EXPECT_EQ(RunState::Get().colorNumber, c.next) << c.n;
    }
}

TEST_F(ChangeColorTest, TheRestartKeepsTheColoursAndBeyondTheTableNothingChanges)
{
    ReenableAt(31);  // a theme, so "unchanged" is told from the material's own colours
    const Color32 themed = Main();
    ReenableAt(85);
    EXPECT_EQ(RunState::Get().colorNumber, 1);
    EXPECT_EQ(Main(), themed);
    ReenableAt(91);
    EXPECT_EQ(RunState::Get().colorNumber, 91);
    EXPECT_EQ(Main(), themed);
    // After the restart the own colours come back.
    ReenableAt(1);
    EXPECT_EQ(Main(), (Color32{0x10, 0x20, 0x30, 255}));
}

TEST_F(ChangeColorTest, EnablesInAFreshRunStepThroughTheThemes)
{
    // The block itself was enabled once at load; 79 more enables end the first cycle.
    RunState::Get().colorNumber = 1;
    for (int i = 0; i < 10; ++i)
        ReenableAt(RunState::Get().colorNumber);
    EXPECT_EQ(Main(), (Color32{0x10, 0x20, 0x30, 255}));
    ReenableAt(RunState::Get().colorNumber);  // the eleventh
    EXPECT_EQ(Main(), (Color32{34, 139, 161, 255}));
    while (RunState::Get().colorNumber != 81)
        ReenableAt(RunState::Get().colorNumber);
    ReenableAt(RunState::Get().colorNumber);  // the 81st: restart
    EXPECT_EQ(RunState::Get().colorNumber, 1);
    ReenableAt(RunState::Get().colorNumber);  // the 82nd: own colours again
    EXPECT_EQ(Main(), (Color32{0x10, 0x20, 0x30, 255}));
}

}  // namespace
}  // namespace nr::testing
