#pragma once
// Generated textures, by name: there are no image files. Each is made once, tileable, and
// white where the material colour should show through unchanged.

#include <string_view>

#include "engine/render/draw_list.h"

namespace nr {

inline constexpr const char* kTextureNames[] = {"white", "checker", "stripes", "noise",
                                                "waves", "clouds",  "dots",    "particle"};
inline constexpr int kTextureCount = static_cast<int>(std::size(kTextureNames));

// Index into kTextureNames; an empty name is "white"; an unknown name logs once and is white.
int TextureId(std::string_view name);
// True when every texel of texture id is opaque (worked out once per texture).
bool TextureIsOpaque(int id);
// The pixels of texture id (square, a power of two).
void GenerateTexture(int id, Image& out);

}  // namespace nr
