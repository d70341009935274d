#pragma once
// FNV-1a, 64 bits, over bytes as they are: the same bits in, the same hash out, on every machine
// of the same byte order. For fingerprints that records compare, not for anything an attacker
// may want to collide.

#include <cstddef>
#include <cstdint>

namespace nr {

struct Fnv1a
{
    uint64_t h = 0xcbf29ce484222325ull;

    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001b3ull;
    }
};

}  // namespace nr
