/*
 * Gathers the renderers a camera can see and turns them into vertex, index and instance data, with
 * lists of draws over that data. AddCamera culls, makes an Item per renderer, splits the items
 * into opaque models and the rest, and picks one of two emit paths depending on whether a mesh is
 * in view. Both paths sort first and append geometry second, because AddToBatch and AddInstance
 * merge only with the last draw. Begin must empty the shared vectors before a frame's first
 * camera, and SetLighting must come before AddCamera, which reads the draw distance.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/debug_lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"

namespace nr {

// ============================================================================
// Helpers
// ============================================================================

uint32_t PackColor(const Color& c)
{
    // Each channel is clamped to 0..1 and rounded to the nearest byte, with red in the lowest
    // eight bits. Color{1, 0.5, 0, 1} gives 255, 128, 0 and 255, packed as 0xff0080ff.
    auto b = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

namespace {

Color Mul(const Color& a, const Color& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::vector<std::string>& SortingLayers()
{
    static std::vector<std::string> names = {"Background", "Default", "Foreground", "Effects"};
    return names;
}

// Outside the view when every corner of the box lies beyond the same clip plane.
bool OutsideView(const Box& box, const Mat4& viewProjection)
{
    // One counter per clip plane. A box whose corners are outside different planes is kept even if
    // no part of it shows, so the test may draw too much but does not drop a visible box.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = box.center + Vec3((i & 1) ? box.extents.x : -box.extents.x,
                                              (i & 2) ? box.extents.y : -box.extents.y,
                                              (i & 4) ? box.extents.z : -box.extents.z);
        // Comparing with w instead of dividing by it keeps the test valid for corners behind the
        // camera, where w can be zero or negative.
        const Vec4 c = viewProjection * Vec4(corner, 1);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

// A lit or water surface wholly beyond the draw distance. Unlit looks (skies, backdrops) are
// what the fog fades into, so they are always drawn.
bool BeyondDrawDistance(const Box& box, const Renderer& r, const LightingState& light,
                        const Vec3& eye)
{
    if (light.drawDistance <= 0) return false;
    const ShaderKind shader = r.material.shader;
    if (shader != ShaderKind::Lit && shader != ShaderKind::Water) return false;
    // Clamping the eye to the box gives the box's nearest point; an eye inside gives distance 0
    // and the box is kept. With the eye at x = 0 and a box from 70 to 130, the surface goes at a
    // draw distance of 60 and stays at 80.
    const Vec3 nearest = glm::clamp(eye, box.center - box.extents, box.center + box.extents);
    return glm::distance(nearest, eye) > light.drawDistance;
}

PrimitiveType MeshOf(const Renderer& r)
{
    return static_cast<const MeshRenderer&>(r).Primitive;
}

BatchState StateOf(const Renderer& r)
{
    const Material& m = r.material;
    BatchState s;
    s.shader = m.shader;
    s.texture = TextureId(m.texture);
    s.additive = m.additive;
    // The vertex shader multiplies the emission by its alpha, so an alpha that packs to 0 adds
    // nothing and the look without emission will do.
    s.emissive = (PackColor(m.GetColor("_EmissionColor")) & 0xff000000u) != 0;
    // A batch keeps only the parameters of its first item. Water and gradient renderers therefore
    // get a key of their own, so that one does not draw with another's parameters.
    if (m.shader == ShaderKind::Water || m.shader == ShaderKind::Gradient)
        s.paramsKey = r.CreationIndex();
    return s;
}

// See-through whatever its vertex colours: blending, a texture with holes (sampled by the
// plain shaders only) or see-through gradient colours.
bool MaterialSeeThrough(const Material& m)
{
    if (m.IsTransparent()) return true;
    if (m.shader == ShaderKind::Gradient)
        return (m.HasColor("_TopColor") && m.GetColor("_TopColor").a < 0.999f) ||
               (m.HasColor("_BottomColor") && m.GetColor("_BottomColor").a < 0.999f);
    if (m.shader == ShaderKind::Water) return false;
    return !TextureIsOpaque(TextureId(m.texture));
}

uint64_t KeyOf(const BatchState& s)
{
    // From the top: shader, additive, emissive, eight bits of texture, 48 of paramsKey. Shader
    // value 1, emissive, with texture 5 gives 0x1405000000000000. The key only orders items;
    // merging compares the whole BatchState.
    return (static_cast<uint64_t>(s.shader) << 60) | (static_cast<uint64_t>(s.additive) << 59) |
           (static_cast<uint64_t>(s.emissive) << 58) |
           (static_cast<uint64_t>(s.texture & 0xff) << 48) | (s.paramsKey & 0xffffffffffffull);
}

void Params(const Material& m, Vec4 (&out)[3])
{
    // Slots not written here keep the zeros both callers start with. The slots must match uParams
    // in the fragment shader: water reads its crest colour from 0 and its drift from 1, a gradient
    // its top from 0 and its bottom from 1.
    auto v = [](const Color& c) { return Vec4(c.r, c.g, c.b, c.a); };
    if (m.shader == ShaderKind::Water) {
        out[0] = v(m.HasColor("_WaveColor") ? m.GetColor("_WaveColor") : Color{1, 1, 1, 1});
        out[1] = Vec4(m.flowPhase, 0, 0);
    } else if (m.shader == ShaderKind::Gradient) {
        out[0] = v(m.HasColor("_TopColor") ? m.GetColor("_TopColor") : m.color);
        out[1] = v(m.HasColor("_BottomColor") ? m.GetColor("_BottomColor") : m.color);
    }
}

}  // namespace

int FrameBuilder::SortingLayerIndex(const std::string& name)
{
    // With the built-in list "Effects" gives 3 and an unknown name gives 1, the place of
    // "Default"; a list without "Default" sends unknown names to 0.
    const auto& names = SortingLayers();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "Default") return static_cast<int>(i);
    return 0;
}

void FrameBuilder::SetSortingLayers(std::vector<std::string> names)
{
    // An empty list is ignored. Items take their index in AddCamera, so a change reaches only
    // cameras added afterwards.
    if (!names.empty()) SortingLayers() = std::move(names);
}

// ============================================================================
// Building
// ============================================================================

void FrameBuilder::Begin()
{
    vertices.clear();
    indices.clear();
    batches.clear();
    lines.clear();
    passes.clear();
    instances.clear();
    meshDraws.clear();
}

void FrameBuilder::AddCamera(const Camera& camera, bool withDebugLines)
{
    CameraPass pass;
    pass.viewProjection = camera.ViewProjection();
    pass.cameraPosition = camera.transform().Position();
    pass.clear = camera.ClearFlags;
    pass.background = camera.BackgroundColor;
    pass.firstBatch = static_cast<uint32_t>(batches.size());
    pass.firstMeshDraw = static_cast<uint32_t>(meshDraws.size());

    const Mat4 view = camera.ViewMatrix();
    opaque_.clear();
    transparent_.clear();
    bool anyMesh = false;
    for (Renderer* r : Renderer::All()) {
        GameObject& o = r->gameObject();
        if (!camera.CullingMask.Contains(o.layer)) continue;
        const bool isParticles = r->Is<ParticleSystem>();
        // Particle systems are not tested against the view or the draw distance; only an empty one
        // is skipped.
        if (isParticles) {
            if (static_cast<ParticleSystem*>(r)->ParticleCount() == 0) continue;
        } else {
            const Box bounds = r->WorldBounds();
            if (OutsideView(bounds, pass.viewProjection) ||
                BeyondDrawDistance(bounds, *r, lighting, pass.cameraPosition))
                continue;
        }
        const bool isMesh = r->Is<MeshRenderer>();
        // Counted after culling, and for see-through meshes too, so a mesh out of view does not
        // rule out painter's depth.
        anyMesh = anyMesh || isMesh;
        Item item{r,
                  0,
                  0,
                  FrameBuilder::SortingLayerIndex(r->SortingLayer),
                  r->OrderInLayer,
                  r->CreationIndex(),
                  StateOf(*r)};
        item.stateKey = KeyOf(item.state);
        // The camera looks along -z in view space, so negating z gives a depth that grows away
        // from it. It is measured at the object's origin, not at its nearest point.
        item.depth = -(view * Vec4(o.transform().Position(), 1)).z;
        item.seeThrough = isParticles || MaterialSeeThrough(r->material);
        // A scale of (-1, 1, 1) has determinant -1 and turns the winding of the faces round; (-1,
        // -1, 1) has determinant 1 and does not. Sprites join transparent_ whatever their
        // material.
        item.mirrored = isMesh && glm::determinant(glm::mat3(o.transform().LocalToWorld())) < 0;
        (isMesh && !item.seeThrough ? opaque_ : transparent_).push_back(item);
    }
    // Painter's order needs a depth buffer of its own: the pass must start from a cleared one.
    pass.painterDepth = !anyMesh && pass.clear != CameraClear::Nothing;
    passes.push_back(pass);  // AddToBatch reads it while the batches are made
    if (pass.painterDepth)
        EmitWithPainterDepth(camera);
    else
        EmitWithRealDepth(camera);
    CameraPass& made = passes.back();
    made.renderers = static_cast<int>(opaque_.size() + transparent_.size());
    made.batchCount = static_cast<uint32_t>(batches.size()) - made.firstBatch;
    made.meshDrawCount = static_cast<uint32_t>(meshDraws.size()) - made.firstMeshDraw;

    made.firstLine = static_cast<uint32_t>(lines.size());
    if (withDebugLines)
        for (const auto& l : debug::DebugLines::Get().Lines()) {
            const uint32_t c = PackColor(l.color);
            lines.push_back({l.from, c});
            lines.push_back({l.to, c});
        }
    made.lineVertexCount = static_cast<uint32_t>(lines.size()) - made.firstLine;
}

// Painter's order by sorting layer, order in layer, then back to front.
void FrameBuilder::SortPainters()
{
    // Layer and order win over any depth. Equal depths fall to the state key, which puts items
    // that can share a batch side by side, then to the creation index, since std::sort does not
    // keep equal items in their old order.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.stateKey != b.stateKey) return a.stateKey < b.stateKey;
        return a.creation < b.creation;
    });
}

// Models first, one instanced draw per state and mesh, nearest first inside each so that what
// lies behind fails the depth test before it is shaded; then the rest in painter's order,
// tested against the models' depth without writing it, blended only where see-through.
void FrameBuilder::EmitWithRealDepth(const Camera& camera)
{
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.stateKey != b.stateKey) return a.stateKey < b.stateKey;
        const PrimitiveType ma = MeshOf(*a.renderer), mb = MeshOf(*b.renderer);
        if (ma != mb) return ma < mb;
        // True when only b is mirrored, so unmirrored models come first. Mixed together they would
        // make AddInstance open a new draw at each change of culling.
        if (a.mirrored != b.mirrored) return b.mirrored;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.creation < b.creation;
    });
    SortPainters();
    for (const Item& item : opaque_)
        AddInstance(item);
    partSeeThrough_.clear();
    for (Item& item : transparent_) {
        const auto firstIndex = static_cast<uint32_t>(indices.size());
        // firstPlace stays 0 on this path, which gives the vertices order 0. A sprite is blended
        // as a whole if its material or any one of its parts is see-through.
        bool blended = item.seeThrough;
        if (item.renderer->Is<SpriteRenderer>()) {
            EmitSpriteVertices(item);
            EmitSpriteParts(item, Parts::All, false);
            for (size_t p = item.firstPart; p < partSeeThrough_.size(); ++p)
                blended = blended || partSeeThrough_[p];
        } else {
            Emit(item, camera);
        }
        AddToBatch(item, firstIndex, blended, false);
    }
}

// Hands out places, emits the opaque parts, then the see-through ones. byState_ points into
// transparent_, so that vector must not grow or be sorted again before the end, and the first
// emitting loop leaves vertexBase and firstPart in the items for the second.
void FrameBuilder::EmitWithPainterDepth(const Camera& camera)
{
    SortPainters();
    uint32_t place = 1;
    byState_.clear();
    for (Item& item : transparent_) {
        item.firstPlace = place;
        if (item.renderer->Is<SpriteRenderer>()) {
            const auto& sr = static_cast<const SpriteRenderer&>(*item.renderer);
            // One place per part, and one for a sprite without parts. A sprite of three parts at
            // place 1 takes 1 to 3, a particle system after it takes 4 for all its particles, and
            // the next item starts at 5.
            place += static_cast<uint32_t>(std::max<size_t>(sr.Shape().parts.size(), 1));
            if (!item.seeThrough) byState_.push_back(&item);
        } else {
            ++place;
        }
    }
    // Opaque shapes: grouped by state, front to back inside a group, so what lies behind
    // something already drawn fails the depth test before it is shaded.
    std::sort(byState_.begin(), byState_.end(), [](const Item* a, const Item* b) {
        if (a->stateKey != b->stateKey) return a->stateKey < b->stateKey;
        return a->firstPlace > b->firstPlace;
    });
    partSeeThrough_.clear();
    for (Item* item : byState_) {
        const auto firstIndex = static_cast<uint32_t>(indices.size());
        EmitSpriteVertices(*item);
        EmitSpriteParts(*item, Parts::Opaque, true);
        AddToBatch(*item, firstIndex, false, true);
    }
    // See-through shapes and renderers: back to front, over what is already there.
    for (Item& item : transparent_) {
        const auto firstIndex = static_cast<uint32_t>(indices.size());
        if (!item.renderer->Is<SpriteRenderer>()) {
            Emit(item, camera);
        } else if (item.seeThrough) {
            EmitSpriteVertices(item);
            EmitSpriteParts(item, Parts::All, false);
        } else {
            // The first emitting loop already stored this sprite's vertices and flags, so only the
            // indices of its see-through parts are added. With none, the count is 0 and AddToBatch
            // makes no batch.
            EmitSpriteParts(item, Parts::SeeThrough, false);
        }
        AddToBatch(item, firstIndex, true, false);
    }
}

void FrameBuilder::AddToBatch(const Item& item, uint32_t firstIndex, bool blended, bool writesDepth)
{
    const uint32_t count = static_cast<uint32_t>(indices.size()) - firstIndex;
    if (count == 0) return;
    BatchState state = item.state;
    state.blended = blended;
    state.writesDepth = writesDepth;
    // To merge, the last batch must belong to this pass, have the same state and end where the new
    // indices start. A batch of 6 indices from 0 followed by 12 from 6 becomes one of 18. Without
    // the first check a camera could lengthen a batch of the one before.
    const bool sameAsLast = batches.size() > passes.back().firstBatch &&
                            batches.back().state == state &&
                            batches.back().firstIndex + batches.back().indexCount == firstIndex;
    if (sameAsLast) {
        batches.back().indexCount += count;
        return;
    }
    WorldBatch b;
    b.state = state;
    b.firstIndex = firstIndex;
    b.indexCount = count;
    Params(item.renderer->material, b.params);
    batches.push_back(b);
}

// Meshes and particles; sprites go through their parts.
void FrameBuilder::Emit(const Item& item, const Camera& camera)
{
    if (item.renderer->Is<MeshRenderer>())
        EmitMesh(item);
    else if (item.renderer->Is<ParticleSystem>())
        EmitParticles(item, camera);
}

void FrameBuilder::EmitSpriteVertices(Item& item)
{
    const auto& sr = static_cast<const SpriteRenderer&>(*item.renderer);
    const SpriteShape& shape = sr.Shape();
    const Material& m = sr.material;
    const Mat4 toWorld = sr.transform().LocalToWorld();
    const Vec3 normal = glm::normalize(Vec3(toWorld * Vec4(0, 0, -1, 0)));
    const Color tint = Mul(sr.color, m.color);
    const uint32_t emission = PackColor(m.GetColor("_EmissionColor"));
    const Vec2 size = glm::max(shape.max - shape.min, Vec2(1e-6f));
    const float fx = sr.FlipX ? -1.0f : 1.0f, fy = sr.FlipY ? -1.0f : 1.0f;
    item.vertexBase = static_cast<uint32_t>(vertices.size());
    item.firstPart = static_cast<uint32_t>(partSeeThrough_.size());
    for (size_t p = 0; p < shape.parts.size(); ++p) {
        const SpritePart& part = shape.parts[p];
        const float place = item.firstPlace > 0 ? static_cast<float>(item.firstPlace + p) : 0.0f;
        bool seeThrough = false;
        for (uint32_t i = part.firstVertex; i < part.firstVertex + part.vertexCount; ++i) {
            const SpriteVertex& v = shape.vertices[i];
            const Vec2 local{v.position.x * fx, v.position.y * fy};
            // Measured from the unflipped position, so the texture flips with the shape. In a
            // shape from -0.5 to 0.5, x = 0.25 gives u = 0.75 before scale and offset.
            const Vec2 uv = (v.position - shape.min) / size * m.textureScale + m.textureOffset;
            const uint32_t color = PackColor(Mul(v.color, tint));
            // Judged on the packed byte: an alpha of 0.999 rounds to 255 and counts as opaque,
            // while 0.99 gives 252 and does not.
            seeThrough = seeThrough || (color >> 24) != 255;
            vertices.push_back(
                {Vec3(toWorld * Vec4(local, 0, 1)), normal, uv, color, emission, place});
        }
        partSeeThrough_.push_back(seeThrough ? 1 : 0);
    }
}

void FrameBuilder::EmitSpriteParts(const Item& item, Parts which, bool frontToBack)
{
    const auto& sr = static_cast<const SpriteRenderer&>(*item.renderer);
    const SpriteShape& shape = sr.Shape();
    const size_t n = shape.parts.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t p = frontToBack ? n - 1 - k : k;
        if (which != Parts::All &&
            (partSeeThrough_[item.firstPart + p] != 0) != (which == Parts::SeeThrough))
            continue;
        const SpritePart& part = shape.parts[p];
        // Shape indices count from the shape's first vertex and the vertices were appended part by
        // part, so the parts' vertex ranges must follow one another from 0 without gaps.
        for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i)
            indices.push_back(item.vertexBase + shape.indices[i]);
    }
}

void FrameBuilder::EmitMesh(const Item& item)
{
    const auto& mr = static_cast<const MeshRenderer&>(*item.renderer);
    const Mesh& mesh = mr.GetMesh();
    const Material& m = mr.material;
    const Mat4 toWorld = mr.transform().LocalToWorld();
    // The inverse transpose keeps normals at right angles to their faces when the scale is uneven.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
    const uint32_t color = PackColor(m.color);
    const uint32_t emission = PackColor(m.GetColor("_EmissionColor"));
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        vertices.push_back({Vec3(toWorld * Vec4(v.position, 1)), len > 0 ? n / len : n,
                            v.uv * m.textureScale + m.textureOffset, color, emission});
    }
    for (uint32_t i : mesh.indices)
        indices.push_back(base + i);
}

void FrameBuilder::AddInstance(const Item& item)
{
    const auto& mr = static_cast<const MeshRenderer&>(*item.renderer);
    const Material& m = mr.material;
    MeshInstance& in = instances.emplace_back();
    in.toWorld = mr.transform().LocalToWorld();
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(in.toWorld)));
    for (int c = 0; c < 3; ++c)
        in.normalToWorld[c] = Vec4(normals[c], 0);
    in.uvScaleOffset = Vec4(m.textureScale, m.textureOffset);
    in.color = PackColor(m.color);
    in.emission = PackColor(m.GetColor("_EmissionColor"));
    const auto at = static_cast<uint32_t>(instances.size()) - 1;
    // A call appends exactly one instance, so the last draw's range ends just before this one and
    // only its count has to grow. The items must arrive sorted: a mesh met again after another one
    // opens a new draw.
    const bool sameAsLast =
        meshDraws.size() > passes.back().firstMeshDraw && meshDraws.back().state == item.state &&
        meshDraws.back().mesh == mr.Primitive && meshDraws.back().cullBackFaces == !item.mirrored;
    if (sameAsLast) {
        ++meshDraws.back().instanceCount;
        return;
    }
    MeshDraw& d = meshDraws.emplace_back();
    d.state = item.state;
    d.mesh = mr.Primitive;
    d.firstInstance = at;
    d.instanceCount = 1;
    d.cullBackFaces = !item.mirrored;
    Params(m, d.params);
}

void FrameBuilder::EmitParticles(const Item& item, const Camera& camera)
{
    const auto& ps = static_cast<const ParticleSystem&>(*item.renderer);
    const Material& m = ps.material;
    const Quat camRot = camera.transform().Rotation();
    // Half-length camera axes, so a particle of size 1 becomes a quad one unit wide that faces the
    // camera.
    const Vec3 right = camRot * Vec3(0.5f, 0, 0), up = camRot * Vec3(0, 0.5f, 0);
    const Vec3 normal = camRot * Vec3(0, 0, -1);
    const Mat4 toWorld = ps.transform().LocalToWorld();
    const uint32_t emission = PackColor(m.GetColor("_EmissionColor"));
    const Particle* particles = ps.Particles();
    const auto place = static_cast<float>(item.firstPlace);
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        const Particle& p = particles[i];
        const float t = p.age / p.lifetime;
        // The factor runs from 1 at birth to EndSizeFactor at t = 1: size 2 with a factor of 0.5
        // is 1.5 halfway through.
        const float size = p.size * (1 + (ps.EndSizeFactor - 1) * t);
        const Color fade = Lerp(Color::White(), ps.EndColor, t);
        const uint32_t color = PackColor(Mul(Mul(p.color, fade), m.color));
        // Only the centre goes through the system's transform, so scaling the system spreads local
        // particles out without making their quads larger.
        const Vec3 c = ps.WorldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1));
        const Vec3 r = right * size, u = up * size;
        const auto base = static_cast<uint32_t>(vertices.size());
        const Vec2 s = m.textureScale, o = m.textureOffset;
        vertices.push_back({c - r - u, normal, Vec2(0, 0) * s + o, color, emission, place});
        vertices.push_back({c + r - u, normal, Vec2(1, 0) * s + o, color, emission, place});
        vertices.push_back({c + r + u, normal, Vec2(1, 1) * s + o, color, emission, place});
        vertices.push_back({c - r + u, normal, Vec2(0, 1) * s + o, color, emission, place});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + k);
    }
}

}  // namespace nr
