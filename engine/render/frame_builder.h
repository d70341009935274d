#pragma once
// Turns the scene's renderers into a few large batches: every visible renderer is transformed
// on the CPU into world space and appended to one vertex buffer, sorted so that renderers
// sharing a shader, a texture and a blend mode follow each other and draw in one call.
// It knows no GL, so batching is the same with and without a GPU.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace nr {

class Renderer;

struct WorldVertex
{
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint32_t color;     // RGBA8
    uint32_t emission;  // RGBA8
};

struct BatchState
{
    ShaderKind shader = ShaderKind::Unlit;
    int texture = 0;
    bool additive = false;
    bool transparent = false;  // drawn back to front without writing depth
    uint64_t paramsKey = 0;    // shaders with their own parameters batch per material
    friend bool operator==(const BatchState&, const BatchState&) = default;
};

struct WorldBatch
{
    BatchState state;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 params[3]{};  // shader parameters of the material (colours, flow)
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
};

struct CameraPass
{
    Mat4 viewProjection{1};
    Vec3 cameraPosition{0};
    CameraClear clear = CameraClear::SolidColor;
    Color background;
    uint32_t firstBatch = 0, batchCount = 0;
    uint32_t firstLine = 0, lineVertexCount = 0;
    int renderers = 0;
};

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
    };
    void Emit(const Item& item, const Camera& camera);
    void EmitSprite(const Item& item);
    void EmitMesh(const Item& item);
    void EmitParticles(const Item& item, const Camera& camera);
    void AddToBatch(const Item& item, uint32_t firstIndex);

    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
};

uint32_t PackColor(const Color& c);

}  // namespace nr
