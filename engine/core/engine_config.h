#pragma once
// How the engine was started; modules read it when they are installed.

#include <cstdint>
#include <string>

namespace nr {

struct EngineConfig
{
    std::string assetsDir;  // empty: the assets folder of the source tree
    std::string prefsPath;  // empty: prefs.db in the user's preference folder
    uint64_t seed = 0;
    bool headless = true;  // no window, no audio device; frames do not wait for real time
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string screenshotPath;          // write the last frame here as PNG at exit
    bool renderOffscreen = false;        // headless, but draw through the offscreen GL surface
    bool watchFiles = false;             // reload the running scene when its files change (--watch)
    std::string controllerMappingsFile;  // the player's gamecontrollerdb.txt; empty for none
};

}  // namespace nr
