// The runtime drains SDL's event queue once a frame: input reaches the input module, quit and
// focus or background changes reach the engine.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Each test puts hand-made events into SDL's own queue and then runs one frame with world.Step(),
// so they take the route real events take. The outcome is read from the input module, the engine's
// quit flag, or the pause reports gathered in pauses.
class PlatformEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The queue belongs to the whole process, so events left by an earlier test would
        // otherwise be read by this test's first step.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        world.GetEngine().OnApplicationPause([this](bool paused) { pauses.push_back(paused); });
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void PushWindowEvent(Uint8 what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    static void PushType(Uint32 type)
    {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    testing::TestWorld world;
    std::vector<bool> pauses;
};

TEST_F(PlatformEvents, KeysReachTheInputModuleInTheSameFrame)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    world.Step();
    EXPECT_TRUE(world.GetInput().GetButtonDown("MainAction"));
}

TEST_F(PlatformEvents, QuitEndsTheLoop)
{
    PushType(SDL_QUIT);
    world.Step();
    EXPECT_TRUE(world.GetEngine().QuitRequested());
}

TEST_F(PlatformEvents, FocusAndBackgroundPauseOnceAndResumeOnce)
{
    // Losing focus and going to the background give three signals within one frame, yet pauses
    // must hold a single true, not three.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushType(SDL_APP_WILLENTERBACKGROUND);
    PushType(SDL_APP_DIDENTERBACKGROUND);
    world.Step();
    EXPECT_EQ(pauses, std::vector<bool>{true});
    PushType(SDL_APP_DIDENTERFOREGROUND);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    world.Step();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace nr
