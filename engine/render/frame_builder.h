#pragma once
// Turns the scene's renderers into a few large batches: sprites and particles are transformed
// on the CPU into world space and appended to one vertex buffer, sorted so that renderers
// sharing a shader, a texture and a blend mode follow each other and draw in one call.
// Opaque models are not copied at all: their meshes stay in GPU buffers, and every model of the
// same mesh and look is one instanced draw of that mesh, each instance carrying where it stands
// and its colour; the GPU transforms their vertices. They draw front to back. A scene with a
// draw distance leaves out the lit surfaces wholly beyond it (its fog should hide them).
// It knows no GL, so batching is the same with and without a GPU.
//
// Only what is see-through is blended. A pass of sprites and particles alone (the 2D levels)
// keeps painter's order in the depth buffer: every shape of every sprite gets its place in
// that order as its depth, the opaque shapes draw first, front to back, without blending and
// writing depth (so a pixel is painted about once, however many layers cover it), and the
// see-through shapes follow back to front, blended and hidden where something opaque lies in
// front. The picture is the one painter's order gives. A pass with models keeps their real
// depth: its sprites go back to front after the models, blended only where see-through.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace nr {

class Renderer;

struct WorldVertex
{
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint32_t color;     // RGBA8
    uint32_t emission;  // RGBA8
    float order = 0;    // place in painter's order (passes drawn by it), 1 at the back
};

struct BatchState
{
    ShaderKind shader = ShaderKind::Unlit;
    int texture = 0;
    bool additive = false;
    bool emissive = false;  // the material adds light of its own
    bool blended = false;   // see-through: drawn back to front, blended
    bool writesDepth = true;
    uint64_t paramsKey = 0;  // shaders with their own parameters batch per material
    friend bool operator==(const BatchState&, const BatchState&) = default;
};

struct WorldBatch
{
    BatchState state;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 params[3]{};  // shader parameters of the material (colours, flow)
};

// One opaque model drawn from its mesh's GPU buffers.
struct MeshInstance
{
    Mat4 toWorld{1};
    Vec4 normalToWorld[3]{};  // columns of the inverse transpose of toWorld's 3 x 3 part
    Vec4 uvScaleOffset{1, 1, 0, 0};
    uint32_t color = 0;     // RGBA8
    uint32_t emission = 0;  // RGBA8
};

// The models of one mesh and one look, in one instanced call, nearest first.
struct MeshDraw
{
    BatchState state;
    PrimitiveType mesh = PrimitiveType::Box;
    uint32_t firstInstance = 0, instanceCount = 0;
    Vec4 params[3]{};
    // A solid seen from outside without a mirroring scale: its back faces need not be drawn.
    bool cullBackFaces = false;
};

struct LineVertex
{
    Vec3 position;
    uint32_t color;
};

struct LightingState
{
    Vec3 towardsLight{0.32f, 0.85f, -0.42f};
    Color lightColor{1, 0.96f, 0.88f, 1};
    Color ambient{0.42f, 0.45f, 0.52f, 1};
    bool fog = false;
    Color fogColor;
    float fogStart = 20, fogEnd = 80;
    float drawDistance = 0;  // 0: no limit
};

struct CameraPass
{
    Mat4 viewProjection{1};
    Vec3 cameraPosition{0};
    CameraClear clear = CameraClear::SolidColor;
    Color background;
    uint32_t firstMeshDraw = 0, meshDrawCount = 0;  // drawn before the batches
    uint32_t firstBatch = 0, batchCount = 0;
    uint32_t firstLine = 0, lineVertexCount = 0;
    int renderers = 0;
    // Depth is painter's order (WorldVertex::order), not distance; see the top of this file.
    bool painterDepth = false;
};

// Depth of a place in painter's order, in normalised device coordinates: 1 at the far plane,
// a fixed step nearer per place (the step is a power of two, so each place stays exact).
inline constexpr float kPainterDepthStep = 1.0f / 524288.0f;

class FrameBuilder
{
public:
    void Begin();
    // Sorts and batches what this camera sees, and the debug lines if asked.
    void AddCamera(const Camera& camera, bool withDebugLines);
    void SetLighting(const LightingState& l) { lighting = l; }

    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<WorldBatch> batches;
    std::vector<MeshInstance> instances;
    std::vector<MeshDraw> meshDraws;
    std::vector<LineVertex> lines;
    std::vector<CameraPass> passes;
    LightingState lighting;

    // Sorting layer index of a name: the settings' list, else the built-in one.
    static int SortingLayerIndex(const std::string& name);
    static void SetSortingLayers(std::vector<std::string> names);

private:
    struct Item
    {
        Renderer* renderer;
        uint64_t stateKey;
        float depth;
        int layer;
        int order;
        uint64_t creation;
        BatchState state;
        bool seeThrough = false;  // the whole renderer (its material, or particles)
        uint32_t firstPlace = 0;  // painter's place of its first shape
        uint32_t vertexBase = 0;  // where its vertices went, once emitted
        bool mirrored = false;    // a model scaled through a mirror: its faces turn round
        uint32_t firstPart = 0;   // its sprite parts' see-through flags in partSeeThrough_
    };
    enum class Parts : uint8_t
    {
        All,
        Opaque,
        SeeThrough
    };
    void SortPainters();
    void EmitWithRealDepth(const Camera& camera);
    void EmitWithPainterDepth(const Camera& camera);
    void Emit(const Item& item, const Camera& camera);
    void EmitSpriteVertices(Item& item);
    void EmitSpriteParts(const Item& item, Parts which, bool frontToBack);
    void EmitMesh(const Item& item);
    void AddInstance(const Item& item);
    void EmitParticles(const Item& item, const Camera& camera);
    void AddToBatch(const Item& item, uint32_t firstIndex, bool blended, bool writesDepth);

    std::vector<Item> opaque_;       // models: real depth
    std::vector<Item> transparent_;  // the rest, in painter's order
    std::vector<Item*> byState_;
    std::vector<uint8_t> partSeeThrough_;
};

uint32_t PackColor(const Color& c);

}  // namespace nr
