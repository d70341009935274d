#pragma once
// The player's own folder for saves: SDL's per-user data folder under the game's one name,
// "ninerun" (on Linux ~/.local/share/ninerun/, beside the cache's ~/.cache/ninerun/). Saves
// of versions that kept them under "NineRuns/NineRuns" are moved over the first time.

#include <string>

namespace nr {

// The folder, with a trailing slash, made when missing; empty (logged) when there is none.
// Moves the saves of the old folder in first.
std::string SaveFolder();

// The player's folder for hand-written settings, with a trailing slash: $XDG_CONFIG_HOME/ninerun/
// or ~/.config/ninerun/ (a gamecontrollerdb.txt there adds game controller mappings). Not made;
// empty when neither variable is set.
std::string ConfigFolder();

// Moves every entry of `from` that `to` does not hold yet into `to`, then removes `from` when
// it is left empty; an entry `to` already holds stays where it is, so nothing is lost. False,
// with the reason logged, when an entry could not be moved.
bool MoveSaves(const std::string& from, const std::string& to);

}  // namespace nr
