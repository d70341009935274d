// picture_diff: compares the PNGs of one folder with the same-named PNGs of another, channel by
// channel, for checking that a change to the renderer left the pictures as they were.
//
//   picture_diff BEFORE_DIR AFTER_DIR [--tolerance N] [--diff-dir DIR]
//
// Prints, per picture, the largest difference of any channel (0-255), how many pixels differ by
// more than the tolerance (default 1, i.e. 1/255) and the box they lie in; with --diff-dir it
// writes each picture's differing pixels in red over a dimmed copy of the after picture.
// Exits 1 when any picture differs beyond the tolerance or is missing, 0 otherwise.

#include <SDL.h>
#include <SDL_image.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/render_device.h"

namespace {

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool Load(const std::string& path, Picture& out)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(out.width) * 4,
            &out.rgba[static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4]);
    SDL_FreeSurface(rgba);
    return true;
}

struct Difference
{
    int largest = 0;
    long pixels = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Difference Compare(const Picture& a, const Picture& b, int tolerance, Picture* marked)
{
    Difference d;
    if (marked) *marked = b;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
            d.largest = std::max(d.largest, worst);
            const bool differs = worst > tolerance;
            if (marked) {
                uint8_t* p = &marked->rgba[i];
                for (int c = 0; c < 3; ++c)
                    p[c] = differs ? (c == 0 ? 255 : 0) : static_cast<uint8_t>(p[c] / 3);
            }
            if (!differs) continue;
            ++d.pixels;
            d.minX = std::min(d.minX, x);
            d.minY = std::min(d.minY, y);
            d.maxX = std::max(d.maxX, x);
            d.maxY = std::max(d.maxY, y);
        }
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string before, after, diffDir;
    int tolerance = 1;
    CLI::App cli{"Compares same-named PNGs of two folders channel by channel"};
    cli.add_option("before", before, "folder of the pictures as they were")->required();
    cli.add_option("after", after, "folder of the pictures as they are now")->required();
    cli.add_option("--tolerance", tolerance, "largest difference per channel that counts as same");
    cli.add_option("--diff-dir", diffDir, "write the differing pixels of each picture here");
    CLI11_PARSE(cli, argc, argv);

    namespace fs = std::filesystem;
    std::vector<fs::path> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(before, ec))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename());
    if (ec || names.empty()) {
        std::fprintf(stderr, "picture_diff: no PNG pictures in %s\n", before.c_str());
        return 2;
    }
    std::sort(names.begin(), names.end());
    if (!diffDir.empty()) fs::create_directories(diffDir, ec);
    bool allSame = true;
    for (const fs::path& name : names) {
        Picture a, b;
        if (!Load((fs::path(before) / name).string(), a) ||
            !Load((fs::path(after) / name).string(), b)) {
            std::printf("%-28s missing or unreadable\n", name.c_str());
            allSame = false;
            continue;
        }
        if (a.width != b.width || a.height != b.height) {
            std::printf("%-28s sizes differ: %dx%d and %dx%d\n", name.c_str(), a.width, a.height,
                        b.width, b.height);
            allSame = false;
            continue;
        }
        Picture marked;
        const Difference d = Compare(a, b, tolerance, diffDir.empty() ? nullptr : &marked);
        if (d.pixels == 0) {
            std::printf("%-28s same (largest difference %d/255)\n", name.c_str(), d.largest);
            continue;
        }
        allSame = false;
        std::printf(
            "%-28s %ld pixels differ by more than %d/255 (largest %d) within x %d-%d, "
            "y %d-%d\n",
            name.c_str(), d.pixels, tolerance, d.largest, d.minX, d.maxX, d.minY, d.maxY);
        if (!diffDir.empty())
            nr::WritePng((fs::path(diffDir) / name).string(), marked.rgba, marked.width,
                         marked.height);
    }
    return allSame ? 0 : 1;
}
