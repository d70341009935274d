#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace nr {

namespace {
constexpr int kMaxAtlasSize = 4096;
constexpr int kMaxPixelSize = 512;

// White with no coverage, the atlas' empty pixel: one pixel written, then the filled part
// copied onto the rest, doubling, so a large atlas costs a few block copies.
void FillClear(std::vector<uint8_t>& rgba, size_t fromByte)
{
    static constexpr uint8_t kClear[4] = {255, 255, 255, 0};
    if (fromByte + 4 > rgba.size()) return;
    uint8_t* at = rgba.data() + fromByte;
    const size_t total = (rgba.size() - fromByte) / 4 * 4;
    std::memcpy(at, kClear, 4);
    for (size_t filled = 4; filled < total; filled *= 2)
        std::memcpy(at + filled, at, std::min(filled, total - filled));
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}
}  // namespace

char32_t NextCodepoint(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// ============================================================================
// One face
// ============================================================================

FontFace::FontFace(TTF_Font* font, int pixelSize) : font_(font), pixelSize_(pixelSize)
{
    lineHeight_ = static_cast<float>(TTF_FontHeight(font_));
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    const int side = std::clamp(NextPowerOfTwo(pixelSize * 8), 256, kMaxAtlasSize);
    atlas_.width = side;
    // Most faces draw a handful of glyphs: start with two rows' worth and grow on demand.
    atlas_.height = std::clamp(NextPowerOfTwo(pixelSize * 2), 64, kMaxAtlasSize);
    atlas_.rgba.resize(static_cast<size_t>(atlas_.width) * atlas_.height * 4);
    FillClear(atlas_.rgba, 0);
    ascii_.resize(128);
    asciiKerning_.assign(128 * 128, kUnknownKerning);
}

FontFace::~FontFace()
{
    if (font_) TTF_CloseFont(font_);
}

float FontFace::Kerning(char32_t left, char32_t right) const
{
    if (left >= 128 || right >= 128)
        return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, left, right));
    int16_t& known = asciiKerning_[left * 128 + right];
    if (known == kUnknownKerning) {
        const int k = TTF_GetFontKerningSizeGlyphs32(font_, left, right);
        known = static_cast<int16_t>(std::clamp(k, INT16_MIN + 1, static_cast<int>(INT16_MAX)));
    }
    return known;
}

void FontFace::Grow()
{
    const int newHeight = atlas_.height * 2;
    const size_t oldBytes = atlas_.rgba.size();
    atlas_.rgba.resize(static_cast<size_t>(atlas_.width) * newHeight * 4);
    FillClear(atlas_.rgba, oldBytes);
    atlas_.height = newHeight;
    ++atlas_.version;
}

// Shelf packing: glyphs of one face have nearly one height, so shelves waste little.
bool FontFace::Pack(int w, int h, int& x, int& y)
{
    if (w + 2 > atlas_.width) return false;
    if (shelfX_ + w + 1 > atlas_.width) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + 1 > atlas_.height) {
        if (atlas_.height * 2 > kMaxAtlasSize) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Glyph& FontFace::GetGlyph(char32_t cp)
{
    Glyph& g = cp < 128 ? ascii_[cp] : others_[cp];
    if (g.rasterised) return g;
    g.rasterised = true;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = static_cast<float>(advance);
    if (cp == ' ' || cp == '\t' || cp == '\n') return g;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return g;
    // Blended glyphs come as 32-bit pixels; only their coverage is kept, read in place rather
    // than through a converted copy of the surface.
    SDL_Surface* pixels = surface->format->BytesPerPixel == 4
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (pixels != surface) SDL_FreeSurface(surface);
    if (!pixels) return g;
    int x = 0, y = 0;
    if (Pack(pixels->w, pixels->h, x, y)) {
        const SDL_PixelFormat& format = *pixels->format;
        SDL_LockSurface(pixels);
        for (int row = 0; row < pixels->h; ++row) {
            const auto* src = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(pixels->pixels) + row * pixels->pitch);
            uint8_t* dst =
                atlas_.rgba.data() + (static_cast<size_t>(y + row) * atlas_.width + x) * 4;
            for (int col = 0; col < pixels->w; ++col)
                dst[col * 4 + 3] = static_cast<uint8_t>((src[col] & format.Amask) >> format.Ashift);
        }
        SDL_UnlockSurface(pixels);
        // The bitmap starts at the pen, or left of it for glyphs that reach back.
        g.offset = {static_cast<float>(std::min(0, minx)), 0};
        g.size = {static_cast<float>(pixels->w), static_cast<float>(pixels->h)};
        g.atlasPos = {static_cast<float>(x), static_cast<float>(y)};
        ++atlas_.version;
    }
    SDL_FreeSurface(pixels);
    return g;
}

// ============================================================================
// The faces
// ============================================================================

Fonts::Fonts(std::string dir) : dir_(std::move(dir)) {}

Fonts::~Fonts()
{
    for (auto& list : faces_)
        list.clear();
    if (ttfStarted_) TTF_Quit();
}

std::string Fonts::DefaultDir()
{
    return "/usr/share/fonts/truetype/dejavu";
}

int Fonts::RasterSize(int restPixels, float pixels)
{
    if (static_cast<int>(std::lround(pixels)) == restPixels) return restPixels;
    // Steps an eighth to a quarter of the size apart: a glyph drawn at four fifths of its
    // bitmap still looks sharp under linear filtering, and a pop from four times a label's
    // size down to it passes eight steps or so, each opened once and kept.
    static constexpr struct
    {
        int upTo, step;
    } kLadder[] = {{32, 4}, {64, 8}, {128, 16}, {256, 32}, {kMaxPixelSize, 64}};
    const int wanted = std::clamp(static_cast<int>(std::ceil(pixels)), 1, kMaxPixelSize);
    for (const auto& rung : kLadder)
        if (wanted <= rung.upTo) return (wanted + rung.step - 1) / rung.step * rung.step;
    return kMaxPixelSize;
}

size_t Fonts::FaceCount(FontStyle style) const
{
    return faces_[style == FontStyle::Bold ? 1 : 0].size();
}

uint64_t Fonts::AtlasChanges() const
{
    uint64_t sum = 0;
    for (const auto& list : faces_)
        for (const auto& f : list)
            sum += f->Atlas().version;
    return sum;
}

// The smallest open face at or above the size, else the largest below it.
FontFace* Fonts::Nearest(FontStyle style, int pixelSize)
{
    FontFace* above = nullptr;
    FontFace* below = nullptr;
    for (auto& f : faces_[style == FontStyle::Bold ? 1 : 0]) {
        if (f->PixelSize() >= pixelSize) {
            if (!above || f->PixelSize() < above->PixelSize()) above = f.get();
        } else if (!below || f->PixelSize() > below->PixelSize()) {
            below = f.get();
        }
    }
    return above ? above : below;
}

FontFace* Fonts::Get(FontStyle style, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto& list = faces_[style == FontStyle::Bold ? 1 : 0];
    for (auto& f : list)
        if (f->PixelSize() == pixelSize) return f.get();
    if (list.size() >= kMaxFacesPerStyle) return Nearest(style, pixelSize);
    if (failed_) return nullptr;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            log::Error("fonts: SDL_ttf could not start: {}", TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        ttfStarted_ = true;
    }
    const std::string path =
        dir_ + (style == FontStyle::Bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        log::Error("fonts: cannot open '{}': {}; texts stay empty", path, TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    list.push_back(std::make_unique<FontFace>(font, pixelSize));
    return list.back().get();
}

}  // namespace nr
