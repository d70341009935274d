// The real executable in a real window: under an X server (Xvfb, started here when there is no
// display, as on CI) it runs the demo scene and writes a screenshot with something on it.

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using nr::testing::Spawn;
using nr::testing::WaitExit;
using nr::testing::XServer;

TEST(Window, TheDemoSceneShowsInARealWindowAndScreenshotsIt)
{
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << "no X server and Xvfb could not be started";
    const std::string png =
        (fs::temp_directory_path() / fmt::format("ninerun-window-{}.png", getpid())).string();
    const pid_t game =
        Spawn({NR_NINERUN_PATH, "--scene", "Demo", "--frames", "30", "--window", "640x360",
               "--screenshot", png},
              {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);
    ASSERT_EQ(WaitExit(game), 0);

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 360);
    // A drawn scene has many colours; a blank or cleared window has one or two.
    std::set<uint32_t> colours;
    const auto* pixels = static_cast<const uint32_t*>(image->pixels);
    for (int y = 0; y < image->h; y += 4)
        for (int x = 0; x < image->w; x += 4)
            colours.insert(pixels[y * (image->pitch / 4) + x] >> 4 & 0x0f0f0f0f);
    EXPECT_GT(colours.size(), 20u);
    SDL_FreeSurface(image);
    std::remove(png.c_str());
}

}  // namespace
