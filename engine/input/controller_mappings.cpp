/*
 * Hands controller mapping lines to SDL, first from a file and then from the environment, and logs
 * joysticks that still lack one; SDL holds the mappings, and nothing is kept here.
 */
#include "engine/input/controller_mappings.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"

namespace nr {

int AddControllerMappings(std::string_view text, std::string_view from)
{
    int taken = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // The last line may lack a newline: find then gives npos, the substr above takes the whole
        // rest, and text becomes empty to end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Text with CRLF line ends leaves a '\r' here, which would otherwise stop a blank line
        // from counting as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // SDL returns 1 for a new mapping and 0 for an updated one, so both count as taken; just
        // -1 is a refusal.
        if (SDL_GameControllerAddMapping(line.c_str()) < 0)
            log::Warning("game controllers: a mapping of {} is refused ({}): {}", from,
                         SDL_GetError(), line.substr(0, 60));
        else
            ++taken;
    }
    return taken;
}

void LoadControllerMappings(const std::string& file)
{
    // With an error code, is_regular_file returns false on failure instead of throwing.
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        const int taken = SDL_GameControllerAddMappingsFromFile(file.c_str());
        if (taken < 0)
            log::Warning("game controllers: cannot read {} ({})", file, SDL_GetError());
        else
            log::Info("game controllers: {} mappings from {}", taken, file);
    }
    if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"); env && *env) {
        const int taken = AddControllerMappings(env, "SDL_GAMECONTROLLERCONFIG");
        log::Info("game controllers: {} mappings from SDL_GAMECONTROLLERCONFIG", taken);
    }
}

bool ReportUnmappedJoystick(int deviceIndex)
{
    if (SDL_IsGameController(deviceIndex)) return false;
    // A GUID is 32 hex digits, plus the terminating null.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    log::Warning(
        "joystick '{}' (GUID {}) has no game controller mapping and is not used; add a line for "
        "it to gamecontrollerdb.txt in the config folder or to SDL_GAMECONTROLLERCONFIG",
        name ? name : "unnamed", guid);
    return true;
}

}  // namespace nr
