#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace nr {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4))
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Error("screenshot: {}", SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log::Error("screenshot: could not write {}: {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace nr
