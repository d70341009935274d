#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/io/file_read.h"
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
    // Through a stream of our own: SDL's file stream drops the error of the last write, so a
    // full device would pass for a written picture.
    std::string error;
    std::FILE* file = OpenRegularFileForWriting(path, error);
    bool ok = file != nullptr;
    if (file) {
        SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
        ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
        if (!ok) error = fmt::format("{}: {}", path, IMG_GetError());
        if (out) SDL_RWclose(out);
        const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
        const bool closed = std::fclose(file) == 0;
        if (ok && !(flushed && closed)) {
            ok = false;
            error = fmt::format("{}: cannot be written whole", path);
        }
    }
    if (!ok) log::Error("screenshot: could not write {}", error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace nr
