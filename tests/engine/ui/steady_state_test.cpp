// Once a menu is up and its texts are laid out, a frame of the interface (layout, a finger
// dragging across it, the draw list) allocates nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counts every allocation of this test program.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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
    const long before = g_allocations.load();
    for (int i = 0; i < 20; ++i) {
        ui.UiEvents(engine);
        ui.UpdateLayout();
        ui.BuildDrawList();
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(ui.DrawList().vertices.size(), 0u);
}

}  // namespace
}  // namespace nr
