#pragma once
// Fonts for the interface: DejaVu Sans and Sans Bold through SDL2_ttf, one face per style and
// pixel size, each glyph rasterised once into the face's atlas image (white, coverage in
// alpha) that the renderer samples.
//
// Text at rest is rasterised at its own pixel size, so it stays pixel for pixel crisp. Text
// whose size animates (a label popping, growing, shrinking) would open a face at every
// in-between size; it is rasterised instead at a step of a fixed ladder and its glyph quads
// are scaled to the exact size, so a replayed animation finds its faces and glyphs made.

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

namespace nr {

enum class FontStyle : uint8_t
{
    Normal,
    Bold
};

struct Glyph
{
    bool rasterised = false;
    float advance = 0;  // pixels to the next pen position
    Vec2 offset{0};     // of the bitmap's top left from the pen at the line's top
    Vec2 size{0};       // bitmap size, pixels
    Vec2 atlasPos{0};   // top left of the bitmap in the atlas, pixels
};

class FontFace
{
public:
    FontFace(TTF_Font* font, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int PixelSize() const { return pixelSize_; }
    float LineHeight() const { return lineHeight_; }
    float Ascent() const { return ascent_; }
    float Kerning(char32_t left, char32_t right) const;
    const Glyph& GetGlyph(char32_t codepoint);
    const Image& Atlas() const { return atlas_; }

private:
    bool Pack(int w, int h, int& x, int& y);
    void Grow();

    TTF_Font* font_ = nullptr;
    int pixelSize_ = 0;
    float lineHeight_ = 0;
    float ascent_ = 0;
    Image atlas_;
    std::vector<Glyph> ascii_;  // the first 128 code points
    std::unordered_map<char32_t, Glyph> others_;
    // Kerning of the pairs of the first 128 code points, asked of the font once each: a score
    // laid out again whenever it changes would otherwise ask for every pair every time.
    static constexpr int16_t kUnknownKerning = INT16_MIN;
    mutable std::vector<int16_t> asciiKerning_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

class Fonts
{
public:
    // dir holds DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    explicit Fonts(std::string dir);
    ~Fonts();

    // At most this many faces are kept per style; past it a size is served by the nearest
    // open face (and drawn scaled), so no size pattern grows the cache without end.
    static constexpr size_t kMaxFacesPerStyle = 64;

    // The face, opened on first use; null (logged once) when the font cannot be opened. The
    // face's PixelSize() may differ from the size asked for once the cache is full.
    FontFace* Get(FontStyle style, int pixelSize);
    size_t FaceCount(FontStyle style) const;
    // Changes whenever a glyph is drawn into any open face (the sum of their atlas versions).
    uint64_t AtlasChanges() const;

    // The size to rasterise text at that is drawn at `pixels` and rests at `restPixels`: the
    // rest size itself while the drawn size rounds to it, else the ladder step at or above
    // the drawn size (quads scale down from it, never up, so edges stay sharp).
    static int RasterSize(int restPixels, float pixels);

    static std::string DefaultDir();

private:
    FontFace* Nearest(FontStyle style, int pixelSize);

    std::string dir_;
    bool ttfStarted_ = false;
    bool failed_ = false;
    std::vector<std::unique_ptr<FontFace>> faces_[2];
};

// Decodes one UTF-8 code point at text[i] and moves i past it (U+FFFD for a bad byte).
char32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace nr
