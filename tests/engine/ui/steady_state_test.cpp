// Once a menu is up and its texts are laid out, a frame of the interface (layout, a finger
// dragging across it, the draw list) allocates nothing.

#include <gtest/gtest.h>

#include "engine/core/heap_counter.h"

#include <cstdlib>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nr {
namespace {

class SteadyState : public testing::UiTest
{};

TEST_F(SteadyState, AnInterfaceFrameAllocatesNothing)
{
    world.LoadJson(R"({"objects": [{"template": "demo/Widgets"}]})");
    world.PointerDown({1500, 400});
    world.Step(3);
    world.PointerMove({1600, 420});
    world.Step(3);  // the finger is moving now; every text and glyph is in place

    UiModule& ui = UiModule::Get();
    Engine& engine = world.GetEngine();
    const long before = static_cast<long>(nr::heap::Allocations());
    for (int i = 0; i < 20; ++i) {
        ui.UiEvents(engine);
        ui.UpdateLayout();
        ui.BuildDrawList();
    }
    EXPECT_EQ(static_cast<long>(nr::heap::Allocations()) - before, 0);
    EXPECT_GT(ui.DrawList().vertices.size(), 0u);
}

}  // namespace
}  // namespace nr
