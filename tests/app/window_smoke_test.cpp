// The real executable in a real window: under an X server (Xvfb, started here when there is no
// display, as on CI) it runs the demo scene and writes a screenshot with something on it.

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts a program without a shell; returns its pid or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class XServer
{
public:
    XServer()
    {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display_ = d;
            return;
        }
        for (int n = 91; n < 120 && display_.empty(); ++n) {
            const std::string socket = fmt::format("/tmp/.X11-unix/X{}", n);
            const std::string name = fmt::format(":{}", n);
            if (fs::exists(socket)) continue;
            pid_ = Spawn({"Xvfb", name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {});
            if (pid_ < 0) return;
            for (int i = 0; i < 100 && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists(socket)) display_ = name;
        }
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            WaitExit(pid_);
        }
    }
    const std::string& Display() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = -1;
};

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
