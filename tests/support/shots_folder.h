#pragma once
// Where a test that draws through the offscreen GL surface puts its screenshots: the folder the
// environment variable names (kept for a look), or a temporary one removed with this object.
//
//   testing::ShotsFolder shots("NR_HUD_SHOTS", "ninerun-hud");
//   runtime = std::make_unique<Runtime>(shots.OffscreenRuntime(480, 270));

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/runtime.h"

namespace nr::testing {

class ShotsFolder
{
public:
    ShotsFolder(const char* environmentVariable, std::string_view prefix)
    {
        const char* keep = std::getenv(environmentVariable);
        keep_ = keep != nullptr;
        path_ = keep ? std::filesystem::path(keep)
                     : std::filesystem::temp_directory_path() /
                           (std::string(prefix) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ShotsFolder()
    {
        if (!keep_) std::filesystem::remove_all(path_);
    }
    ShotsFolder(const ShotsFolder&) = delete;
    ShotsFolder& operator=(const ShotsFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A headless game drawing offscreen at this window size, its preferences in the folder.
    RuntimeDef OffscreenRuntime(int width, int height,
                                std::string_view prefsName = "prefs.db") const
    {
        RuntimeDef def;
        def.headless = true;
        def.renderOffscreen = true;
        def.windowWidth = width;
        def.windowHeight = height;
        def.prefsPath = (path_ / prefsName).string();
        return def;
    }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace nr::testing
