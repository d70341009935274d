// Sprite descriptions: any bytes tessellate or give an error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    nr::TessellateSprite("Fuzz", std::string_view(reinterpret_cast<const char*>(data), size),
                         error);
    return 0;
}
