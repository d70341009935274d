/*
 * Computes a fixed set of patterns as RGBA images, with no image files involved. TextureId maps a
 * name to an id, GenerateTexture asks Texel for a grey value and an alpha at each pixel centre,
 * and TextureIsOpaque generates an image once per id to inspect its alpha. The noise functions
 * carry a period so that opposite edges of a texture meet.
 */
#include "engine/render/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace nr {

namespace {

constexpr int kSize = 128;

// Value noise that tiles over the texture.
float Hash(int x, int y, int period)
{
    // The remainder of a negative number is negative in C++, hence the second step: with period 4,
    // -1 becomes 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic, so overflow wraps around in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float SmoothNoise(float x, float y, int period)
{
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // Eases the blend so its slope is zero at the grid lines, which hides the grid: 0.25 becomes
    // about 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, period), b = Hash(xi + 1, yi, period);
    const float c = Hash(xi, yi + 1, period), d = Hash(xi + 1, yi + 1, period);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fractal(float u, float v, int octaves)
{
    float sum = 0, amp = 0.5f, norm = 0;
    int period = 4;
    for (int o = 0; o < octaves; ++o) {
        // The period both scales the coordinates and wraps the grid, so u = 1 meets the same
        // values as u = 0 in every octave.
        sum += SmoothNoise(u * static_cast<float>(period), v * static_cast<float>(period), period) *
               amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    // Brings the sum back to 0..1; four octaves have weights adding up to 0.9375.
    return sum / norm;
}

// Value and alpha of one texel, u and v in [0, 1).
void Texel(int id, float u, float v, float& value, float& alpha)
{
    alpha = 1;
    const float tau = glm::two_pi<float>();
    switch (id) {
        case 1:  // checker
            value = ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2) ? 1.0f : 0.75f;
            break;
        case 2:  // stripes
            value = 0.8f + 0.2f * std::sin(u * tau * 4);
            break;
        case 3:  // noise
            value = 0.7f + 0.3f * Fractal(u, v, 4);
            break;
        case 4: {  // waves: bright crests on a calm surface
            const float w = std::sin((v * 4 + 0.12f * std::sin(u * tau * 2)) * tau) * 0.5f + 0.5f;
            // Can reach 1.05 on a crest; GenerateTexture clamps it.
            value = 0.75f + 0.25f * std::pow(w, 4.0f) + 0.05f * Fractal(u, v, 3);
            break;
        }
        case 5: {  // clouds: soft white puffs, transparent between them
            const float n = Fractal(u, v, 5);
            value = 1;
            // Fully clear up to a noise of 0.45 and fully opaque from 0.7.
            alpha = std::clamp((n - 0.45f) * 4, 0.0f, 1.0f);
            break;
        }
        case 6: {  // dots
            const float du = std::fmod(u * 8, 1.0f) - 0.5f, dv = std::fmod(v * 8, 1.0f) - 0.5f;
            // A circle of radius 0.3 within each of the 8 by 8 cells.
            value = du * du + dv * dv < 0.09f ? 1.0f : 0.8f;
            break;
        }
        case 7: {  // particle: a soft round spot
            const float du = u * 2 - 1, dv = v * 2 - 1;
            const float d = std::sqrt(du * du + dv * dv);
            value = 1;
            alpha = std::clamp(1 - d, 0.0f, 1.0f);
            // Smooths the straight falloff at both ends while leaving 0.5 at 0.5.
            alpha *= alpha * (3 - 2 * alpha);
            break;
        }
        default:
            value = 1;
            break;
    }
}

}  // namespace

int TextureId(std::string_view name)
{
    if (name.empty()) return 0;
    for (int i = 0; i < kTextureCount; ++i)
        if (name == kTextureNames[i]) return i;
    // Each unknown name is logged once, however often it is asked for.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second)
        log::Warning("no texture named '{}'; using white", name);
    return 0;
}

void GenerateTexture(int id, Image& out)
{
    // Id 0 is plain white, so a few pixels are enough.
    const int size = id == 0 ? 4 : kSize;
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float value = 1, alpha = 1;
            Texel(id, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size), value, alpha);
            uint8_t* p = &out.rgba[static_cast<size_t>((y * size + x) * 4)];
            // Adding 0.5 rounds to the nearest byte instead of cutting off.
            const auto c = static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f);
            p[0] = p[1] = p[2] = c;
            p[3] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
        }
    ++out.version;
}

bool TextureIsOpaque(int id)
{
    // Out-of-range ids count as white, matching Texel's default case.
    if (id < 0 || id >= kTextureCount) id = 0;
    static std::array<int8_t, kTextureCount> known{};  // 0 not yet, 1 opaque, -1 not
    int8_t& k = known[static_cast<size_t>(id)];
    if (k == 0) {
        Image image;
        GenerateTexture(id, image);
        bool opaque = true;
        // Looks at the alpha bytes only and stops at the first one below 255.
        for (size_t i = 3; i < image.rgba.size() && opaque; i += 4)
            opaque = image.rgba[i] == 255;
        k = opaque ? 1 : -1;
    }
    return k > 0;
}

}  // namespace nr
