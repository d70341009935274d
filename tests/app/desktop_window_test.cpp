// The game's window as the desktop sees it, in a real X server: the class the launcher names,
// an icon, and full screen on F11 or Alt+Return, kept for the next start.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/runtime.h"
#include "engine/render/graphics.h"
#include "platform/prefs.h"
#include "tests/support/x_server.h"

// Xlib's macros (None, Status, Bool...) come last, after every header that has such names.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nr {
namespace {

namespace fs = std::filesystem;

class DesktopWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x.Display().empty()) << "no X server and Xvfb could not be started";
        if (const char* d = std::getenv("DISPLAY")) hadDisplay = d;
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Xvfb starts over when its last client leaves, and refuses clients meanwhile: one
        // connection of the test's own spans the windows opened one after another.
        keepServer = XOpenDisplay(x.Display().c_str());
        ASSERT_NE(keepServer, nullptr);
        prefs = fs::temp_directory_path() / ("ninerun-window-" + std::to_string(getpid()) + ".db");
        fs::remove(prefs);
    }
    void TearDown() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (keepServer) XCloseDisplay(keepServer);
        // The server goes with the test; the next one must not take it for a running one.
        if (hadDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", hadDisplay.c_str(), 1);
        fs::remove(prefs);
        fs::remove(prefs.string() + "-wal");
        fs::remove(prefs.string() + "-shm");
    }
    std::unique_ptr<Runtime> Open()
    {
        RuntimeDef def;
        def.headless = false;
        def.prefsPath = prefs.string();
        def.windowWidth = 320;
        def.windowHeight = 200;
        return std::make_unique<Runtime>(def);
    }
    static void Press(Runtime& runtime, SDL_Keycode key, Uint16 mod)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        runtime.Step(1 / 60.0f);
    }

    testing::XServer x;
    Display* keepServer = nullptr;
    std::string hadDisplay;
    fs::path prefs;
};

TEST_F(DesktopWindow, CarriesTheLaunchersClassAndAnIcon)
{
    std::unique_ptr<Runtime> runtime = Open();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    const ::Window id = info.info.x11.window;

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display, id, &hint));
    EXPECT_STREQ(hint.res_class, "ninerun");  // the desktop entry's StartupWMClass
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", True);
    ASSERT_NE(icon, 0u);
    ASSERT_EQ(XGetWindowProperty(display, id, icon, 0, 1 << 16, False, XA_CARDINAL, &type, &format,
                                 &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "the window has no icon";
    // Width, height, then ARGB pixels: a square with the character's colours on the sky tile.
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    ASSERT_GE(count, 2u);
    const unsigned long w = words[0], h = words[1];
    EXPECT_EQ(w, h);
    EXPECT_GE(w, 32u);
    ASSERT_EQ(count, 2 + w * h);
    const unsigned long middle = words[2 + (h / 2) * w + w / 2], corner = words[2];
    EXPECT_EQ(middle >> 24 & 0xff, 0xffu) << "the middle is opaque";
    EXPECT_NE(middle & 0xffffff, 0x8fd3f4u) << "the character covers the middle";
    EXPECT_LT(corner >> 24 & 0xff, 0x80u) << "the tile's corners are rounded off";
    XFree(data);
}

TEST_F(DesktopWindow, F11AndAltReturnToggleFullScreenAndTheChoiceIsKept)
{
    {
        std::unique_ptr<Runtime> runtime = Open();
        Graphics& graphics = *Graphics::Get();
        EXPECT_FALSE(graphics.IsFullscreen());
        Press(*runtime, SDLK_F11, KMOD_NONE);
        EXPECT_TRUE(graphics.IsFullscreen());
        EXPECT_EQ(Prefs::Get().GetInt("Fullscreen"), 1);
        Press(*runtime, SDLK_RETURN, KMOD_LALT);
        EXPECT_FALSE(graphics.IsFullscreen());
        EXPECT_EQ(Prefs::Get().GetInt("Fullscreen"), 0);
        Press(*runtime, SDLK_RETURN, KMOD_NONE);  // Return alone is the menu's
        EXPECT_FALSE(graphics.IsFullscreen());
        Press(*runtime, SDLK_RETURN, KMOD_RALT);
        EXPECT_TRUE(graphics.IsFullscreen());
    }
    std::unique_ptr<Runtime> again = Open();
    EXPECT_TRUE(Graphics::Get()->IsFullscreen()) << "the next start forgot the choice";
}

}  // namespace
}  // namespace nr
