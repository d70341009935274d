/*
 * Builds seven primitive meshes from a few shared steps and hands them out by type. MeshMaker
 * appends to one mesh: flat faces stand alone, while round shapes are rings joined by strips,
 * closed by caps or narrowing to a point. Triangles run counter-clockwise seen from the side their
 * normals face. Done works out the bounds and moves the mesh out, so it has to come last.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/mesh_renderer.h"

namespace nr {

namespace {

constexpr int kSegments = 24;  // around
constexpr int kRings = 12;     // pole to pole

struct MeshMaker
{
    Mesh mesh;

    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv)
    {
        mesh.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c)
    {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // A flat face: centre, two half-axes u and v; normal = u x v.
    void Face(Vec3 c, Vec3 u, Vec3 v)
    {
        // The corners go counter-clockwise around u x v, so swapping u and v would turn the face
        // over. Parallel or zero axes would leave no normal to normalize.
        const Vec3 n = glm::normalize(glm::cross(u, v));
        const uint32_t a = Vertex(c - u - v, n, {0, 0});
        const uint32_t b = Vertex(c + u - v, n, {1, 0});
        const uint32_t d = Vertex(c + u + v, n, {1, 1});
        const uint32_t e = Vertex(c - u + v, n, {0, 1});
        Quad(a, b, d, e);
    }

    // A ring of vertices at height y with the given radius; normals from nrm(angle).
    template <class NormalFn>
    uint32_t Ring(float y, float radius, float v, NormalFn nrm)
    {
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        // One vertex more than there are segments: number 24 sits where number 0 does but has
        // texture u 1 instead of 0, so the last segment does not run the texture backwards.
        for (int i = 0; i <= kSegments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
            Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, nrm(a),
                   {static_cast<float>(i) / kSegments, v});
        }
        return first;
    }
    void Strip(uint32_t lower, uint32_t upper)
    {
        // Both arguments must come from Ring, which stores 25 vertices in a row, as i + 1 reaches
        // 24. The lower ring has to be the one with the smaller y, or the faces turn inward.
        for (uint32_t i = 0; i < kSegments; ++i)
            Quad(lower + i, upper + i, upper + i + 1, lower + i + 1);
    }
    // A flat disc at height y facing up (+1) or down (-1).
    void Cap(float y, float radius, float facing)
    {
        // The rim gets its own vertices, because the side's normals point outwards and sharing
        // them would smooth the light across the edge.
        const Vec3 n{0, facing, 0};
        const uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int i = 0; i <= kSegments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
            Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                   {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        for (uint32_t i = 0; i < kSegments; ++i) {
            // Angles run from +x to +z, which is clockwise seen from above, so the upward disc
            // takes its rim backwards.
            if (facing > 0)
                Tri(centre, first + i + 1, first + i);
            else
                Tri(centre, first + i, first + i + 1);
        }
    }

    // Half a sphere (or a whole one) of the given radius, centred at yCentre; from latitude
    // lat0 to lat1 (radians, -pi/2 south pole to pi/2 north pole).
    void SphereBand(float radius, float yCentre, float lat0, float lat1, int rings, float v0,
                    float v1)
    {
        uint32_t previous = 0;
        for (int r = 0; r <= rings; ++r) {
            // rings must be at least 1 to avoid 0 / 0, and lat0 below lat1 for the strips to face
            // out. At a pole the ring shrinks to a point, leaving some triangles without area.
            const float t = static_cast<float>(r) / static_cast<float>(rings);
            const float lat = lat0 + (lat1 - lat0) * t;
            const float ringRadius = std::cos(lat) * radius;
            const float y = std::sin(lat) * radius;
            const uint32_t ring = Ring(yCentre + y, ringRadius, v0 + (v1 - v0) * t, [lat](float a) {
                return Vec3(std::cos(a) * std::cos(lat), std::sin(lat),
                            std::sin(a) * std::cos(lat));
            });
            if (r > 0) Strip(previous, ring);
            previous = ring;
        }
    }

    Mesh Done()
    {
        // Needs at least one vertex, since front() on an empty vector is undefined.
        mesh.min = mesh.max = mesh.vertices.front().position;
        for (const MeshVertex& v : mesh.vertices) {
            mesh.min = glm::min(mesh.min, v.position);
            mesh.max = glm::max(mesh.max, v.position);
        }
        return std::move(mesh);
    }
};

Mesh MakeBox()
{
    MeshMaker m;
    const float h = 0.5f;
    m.Face({h, 0, 0}, {0, 0, -h}, {0, h, 0});
    m.Face({-h, 0, 0}, {0, 0, h}, {0, h, 0});
    m.Face({0, h, 0}, {h, 0, 0}, {0, 0, -h});
    m.Face({0, -h, 0}, {h, 0, 0}, {0, 0, h});
    m.Face({0, 0, h}, {h, 0, 0}, {0, h, 0});
    m.Face({0, 0, -h}, {-h, 0, 0}, {0, h, 0});
    m.mesh.flatFaces = true;
    return m.Done();
}

Mesh MakeSphere()
{
    MeshMaker m;
    m.SphereBand(0.5f, 0, -glm::half_pi<float>(), glm::half_pi<float>(), kRings, 0, 1);
    return m.Done();
}

Mesh MakeCylinder()
{
    MeshMaker m;
    auto side = [](float a) { return Vec3(std::cos(a), 0, std::sin(a)); };
    const uint32_t bottom = m.Ring(-1, 0.5f, 0, side);
    const uint32_t top = m.Ring(1, 0.5f, 1, side);
    m.Strip(bottom, top);
    m.Cap(1, 0.5f, 1);
    m.Cap(-1, 0.5f, -1);
    return m.Done();
}

Mesh MakeCapsule()
{
    MeshMaker m;
    // The halves are centred at y -0.5 and 0.5, so the whole runs from -1 to 1. Where they meet
    // the side, normals are level in both parts, so the lighting shows no seam.
    m.SphereBand(0.5f, -0.5f, -glm::half_pi<float>(), 0, kRings / 2, 0, 0.25f);
    auto side = [](float a) { return Vec3(std::cos(a), 0, std::sin(a)); };
    m.Strip(m.Ring(-0.5f, 0.5f, 0.25f, side), m.Ring(0.5f, 0.5f, 0.75f, side));
    m.SphereBand(0.5f, 0.5f, 0, glm::half_pi<float>(), kRings / 2, 0.75f, 1);
    return m.Done();
}

Mesh MakeCone()
{
    MeshMaker m;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    const float slope = 0.5f;
    const float ny = slope / std::sqrt(1 + slope * slope), nr = 1 / std::sqrt(1 + slope * slope);
    auto side = [ny, nr](float a) { return Vec3(std::cos(a) * nr, ny, std::sin(a) * nr); };
    // C++ may make the two rings in either order, but Strip still gets the right indices. The apex
    // is 25 vertices at one point, each with the normal of its own angle.
    m.Strip(m.Ring(-0.5f, 0.5f, 0, side), m.Ring(0.5f, 0.0f, 1, side));
    m.Cap(-0.5f, 0.5f, -1);
    return m.Done();
}

Mesh MakePlane()
{
    MeshMaker m;
    m.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
    m.mesh.flatFaces = true;
    return m.Done();
}

Mesh MakeQuad()
{
    MeshMaker m;
    // u runs towards -x to make the normal -z, so texture u comes out 0 at x 0.5; the loop below
    // turns that into 1.
    m.Face({0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0});
    // Texture coordinates run left to right as seen by a camera looking along +z.
    for (MeshVertex& v : m.mesh.vertices)
        v.uv.x = 1 - v.uv.x;
    m.mesh.flatFaces = true;
    return m.Done();
}

}  // namespace

const Mesh& PrimitiveMesh(PrimitiveType type)
{
    // The list must follow the order of PrimitiveType, whose value is the index. C++ runs this
    // initialiser once, even if several threads make the first call.
    static const std::array<Mesh, 7> meshes = [] {
        std::array<Mesh, 7> made = {MakeBox(),  MakeSphere(), MakeCylinder(), MakeCapsule(),
                                    MakeCone(), MakePlane(),  MakeQuad()};
        for (int solid = 0; solid < 5; ++solid)  // all but the plane and the quad
            made[static_cast<size_t>(solid)].closed = true;
        return made;
    }();
    return meshes[static_cast<size_t>(type)];
}

Box MeshRenderer::LocalBounds() const
{
    const Mesh& mesh = GetMesh();
    return Box::FromMinMax(mesh.min, mesh.max);
}

}  // namespace nr
