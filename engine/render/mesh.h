#pragma once
// Primitive meshes, made once and shared. Sizes follow the usual conventions: a 1 x 1 x 1 box,
// a sphere of diameter 1, a cylinder and a capsule 2 high and 1 wide, a cone 1 high on a base
// of diameter 1 (apex up), a 1 x 1 plane on x-z facing up, a 1 x 1 quad on x-y facing -z.

#include <vector>

#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace nr {

enum class PrimitiveType : uint8_t
{
    Box,
    Sphere,
    Cylinder,
    Capsule,
    Cone,
    Plane,
    Quad
};

template <>
struct EnumTraits<PrimitiveType>
{
    static constexpr EnumEntry entries[] = {{"Box", 0},     {"Sphere", 1}, {"Cylinder", 2},
                                            {"Capsule", 3}, {"Cone", 4},   {"Plane", 5},
                                            {"Quad", 6}};
};

struct MeshVertex
{
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct Mesh
{
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 min{0}, max{0};
    bool flatFaces = false;  // one normal per face: a face's light is the same at every pixel
    bool closed = false;     // a solid: from outside, its back faces are always hidden
};

const Mesh& PrimitiveMesh(PrimitiveType type);

}  // namespace nr
