/*
 * Ties the window to the desktop through SDL hints, the Graphics instance and the stored
 * preferences. ToggleFullscreen writes the choice that WantsFullscreen reads at a later start, so
 * both must agree on the key and on nonzero meaning full screen. Naming has to come before SDL
 * opens video and audio, while the icon needs Graphics with a GPU.
 */
#include "app/desktop_window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_image.h"
#include "platform/prefs.h"

namespace nr {

namespace {

constexpr const char* kIconSprite = "Character";
constexpr int kIconSize = 64;
constexpr Color kIconTile{0x8f / 255.0f, 0xd3 / 255.0f, 0xf4 / 255.0f, 1};  // the SVG icon's sky

}  // namespace

void NameApplication()
{
    // SDL 2.26 takes the X11 class from this variable only (later versions from the hint
    // below); a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, kWindowClass);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Nine Runs");
}

bool IsFullscreenToggle(const SDL_Event& event)
{
    // Key repeats are dropped, so holding F11 toggles once instead of flipping back and forth.
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
}

bool ToggleFullscreen()
{
    Graphics* graphics = Graphics::Get();
    if (!graphics) return false;
    const bool on = !graphics->IsFullscreen();
    if (!graphics->SetFullscreen(on)) return false;
    // Without a preferences store the switch still succeeds; the choice is just not kept.
    if (Prefs* prefs = Prefs::TryGet()) prefs->SetInt(kFullscreenKey, on ? 1 : 0);
    log::Info("window: {}", on ? "full screen" : "windowed");
    return true;
}

bool WantsFullscreen(bool asked)
{
    if (asked) return true;
    const Prefs* prefs = Prefs::TryGet();
    return prefs && prefs->GetInt(kFullscreenKey, 0) != 0;
}

void SetWindowIcon()
{
    Graphics* graphics = Graphics::Get();
    if (!graphics || !graphics->HasGpu()) return;
    Image icon;
    DrawSpriteImage(SpriteLibrary::Get().Find(kIconSprite), kIconSize, kIconTile, icon);
    graphics->SetWindowIcon(icon);
}

}  // namespace nr
