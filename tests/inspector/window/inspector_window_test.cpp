// The inspector in a real window (an X server, or an Xvfb started here): F1 opens it over the
// game and F1 closes it; closed, it draws nothing and hands every event to the game.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/runtime.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "inspector/inspector.h"
#include "tests/support/x_server.h"

namespace nr::testing {
namespace {

void PushKey(SDL_Keycode key, SDL_Scancode code, Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

void PressF1()
{
    PushKey(SDLK_F1, SDL_SCANCODE_F1, SDL_KEYDOWN);
    PushKey(SDLK_F1, SDL_SCANCODE_F1, SDL_KEYUP);
}

// Share of the pixels of the window's top-left quarter that are near black: the inspector's
// dark panel covers them; the demo scene there is sky and ground.
double DarkShare(const Graphics& g)
{
    const std::vector<uint8_t>& rgba = g.LastFrame();
    const int w = g.LastFrameWidth(), h = g.LastFrameHeight();
    int dark = 0, all = 0;
    for (int y = h / 8; y < h / 2; y += 2)
        for (int x = 20; x < w / 4; x += 2, ++all) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            dark += p[0] < 50 && p[1] < 50 && p[2] < 50;
        }
    return all ? static_cast<double>(dark) / all : 0;
}

TEST(InspectorWindow, F1OpensItOverTheGameAndClosesIt)
{
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << "no X server and Xvfb could not be started";
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string prefs = (std::filesystem::temp_directory_path() /
                               ("ninerun-inspector-" + std::to_string(getpid()) + ".db"))
                                  .string();
    {
        RuntimeDef def;
        def.headless = false;
        def.windowWidth = 640;
        def.windowHeight = 360;
        def.prefsPath = prefs;
        def.screenshotPath = "(kept frames only)";  // keeps each drawn frame readable
        Runtime runtime(def);
        std::string error;
        ASSERT_TRUE(runtime.GetEngine().LoadSceneNow("Demo", error)) << error;
        Inspector inspector(runtime);
        runtime.SetTool(&inspector);
        Graphics& graphics = *Graphics::Get();
        ASSERT_TRUE(graphics.HasGpu());
        Input& input = *runtime.GetEngine().GetModule<Input>();

        runtime.Step(1.0f / 60);
        const double closed = DarkShare(graphics);
        EXPECT_LT(closed, 0.2);

        PressF1();
        runtime.Step(1.0f / 60);
        runtime.Step(1.0f / 60);
        ASSERT_TRUE(inspector.IsOpen());
        EXPECT_GT(DarkShare(graphics), 0.6);

        // Keys the inspector does not want still reach the game while it is open.
        PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, SDL_KEYDOWN);
        runtime.Step(1.0f / 60);
        EXPECT_TRUE(input.GetKey(SDLK_SPACE));
        PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, SDL_KEYUP);

        PressF1();
        runtime.Step(1.0f / 60);
        runtime.Step(1.0f / 60);
        EXPECT_FALSE(inspector.IsOpen());
        EXPECT_LT(DarkShare(graphics), 0.2);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((prefs + suffix).c_str());
}

}  // namespace
}  // namespace nr::testing
