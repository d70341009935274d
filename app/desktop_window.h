#pragma once
// What ties the game's window to the desktop: the name the window manager knows it by (the
// launcher's StartupWMClass), its icon, and full screen at any time with the choice kept.

#include <string_view>

union SDL_Event;

namespace nr {

class Engine;

// The window class and application name the desktop entry names; set before the window opens.
inline constexpr const char* kWindowClass = "ninerun";
// The stored setting that keeps the player's choice of full screen (1) or a window (0).
inline constexpr std::string_view kFullscreenKey = "Fullscreen";

// Names the application for the window manager and the sound server.
void NameApplication();

// F11, or Alt with Return: the keys that toggle full screen.
bool IsFullscreenToggle(const SDL_Event& event);

// Goes to or leaves full screen and keeps the choice for the next start; false (nothing
// stored) when there is no window or it would not change.
bool ToggleFullscreen();

// Whether the game should open full screen: asked for, or chosen last time.
bool WantsFullscreen(bool asked);

// Gives the open window the player character's sprite as its icon.
void SetWindowIcon();

}  // namespace nr
