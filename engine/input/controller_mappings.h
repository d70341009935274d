#pragma once
// The player's own game controller mappings, on top of those SDL knows: a pad SDL has no
// mapping for is only a joystick, and the game cannot tell its buttons apart.

#include <string>
#include <string_view>

union SDL_Event;

namespace nr {

// Adds the mappings of a gamecontrollerdb.txt (one SDL mapping a line, "#" comments), when
// the file is there, then those of SDL_GAMECONTROLLERCONFIG, which win for the same pad. Each
// source taken is logged with its count, each line refused with its reason. Needs the game
// controller subsystem up.
void LoadControllerMappings(const std::string& file);

// Adds the mappings of text, one a line, skipping empty lines and comments; the number taken.
int AddControllerMappings(std::string_view text, std::string_view from);

// Says in the log that a joystick was plugged in that no mapping turns into a game
// controller, with its GUID for a mapping line; false for a device that has one.
bool ReportUnmappedJoystick(int deviceIndex);

}  // namespace nr
