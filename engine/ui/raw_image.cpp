#include "engine/ui/raw_image.h"

#include <array>
#include <cmath>

#include "engine/render/textures.h"

namespace nr {

namespace {

// The generated textures as canvas images, each made the first time it is drawn.
const Image& TextureImage(int id)
{
    static std::array<Image, kTextureCount> images;
    Image& image = images[static_cast<size_t>(id)];
    if (image.rgba.empty()) GenerateTexture(id, image);
    return image;
}

// One axis of the tiling: the texture span [first, first + repeats) cut at whole repeats, as
// (start, end) pairs in texture space, at most kMostRepeats + 1 of them.
struct Span
{
    float from = 0, to = 0;
};

int CutAtRepeats(float first, float repeats, std::array<Span, 18>& out)
{
    int count = 0;
    const float end = first + repeats;
    for (float at = first; at < end && count < static_cast<int>(out.size()); ++count) {
        const float next = std::min(std::floor(at) + 1, end);
        out[static_cast<size_t>(count)] = {at, next};
        at = next;
    }
    return count;
}

}  // namespace

// The texture is sampled without wrapping, so each whole repeat the rectangle crosses is a
// quad of its own, with coordinates inside one repeat.
void RawImage::Draw(UiDrawList& list, const GraphicDraw& at)
{
    const Color tint = DrawnColor(at.alpha);
    const Color c{tint.r * material.color.r, tint.g * material.color.g, tint.b * material.color.b,
                  tint.a * material.color.a};
    if (c.a <= 0 || at.rect.width <= 0 || at.rect.height <= 0) return;
    const Vec2 repeats = glm::clamp(material.textureScale, Vec2(0), Vec2(kMostRepeats));
    if (!(repeats.x > 0 && repeats.y > 0)) return;
    // Only the fraction of the offset matters, and keeping it small keeps it exact.
    const Vec2 offset = material.textureOffset - glm::floor(material.textureOffset);
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    const Image& image = TextureImage(TextureId(material.texture));

    std::array<Span, 18> us, vs;
    const int columns = CutAtRepeats(offset.x, repeats.x, us);
    const int rows = CutAtRepeats(offset.y, repeats.y, vs);
    const ScreenRect& r = at.rect;
    for (int row = 0; row < rows; ++row) {
        const Span v = vs[static_cast<size_t>(row)];
        const float top = r.y + (v.from - offset.y) / repeats.y * r.height;
        const float bottom = r.y + (v.to - offset.y) / repeats.y * r.height;
        const float vBase = std::floor(v.from);
        for (int column = 0; column < columns; ++column) {
            const Span u = us[static_cast<size_t>(column)];
            const float left = r.x + (u.from - offset.x) / repeats.x * r.width;
            const float right = r.x + (u.to - offset.x) / repeats.x * r.width;
            const float uBase = std::floor(u.from);
            list.AddQuad({left, top, right - left, bottom - top}, c, &image,
                         {u.from - uBase, v.from - vBase}, {u.to - uBase, v.to - vBase});
        }
    }
}

}  // namespace nr
