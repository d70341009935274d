/*
 * Runs each frame from simulation to screen: Render advances particles and water, updates the
 * smoothed timings, has BuildWorld turn the scene's light and cameras into batches, and has
 * DrawFrame hand those and the interface lists to the device. The device is chosen once, in the
 * constructor, so later methods call it without a null check. One mode draws nothing in Render and
 * leaves both steps to SaveScreenshot.
 */
#include "engine/render/graphics.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/debug_lines.h"
#include "engine/render/frame_builder.h"
#include "engine/render/lighting.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_device.h"

namespace nr {

namespace {

Graphics* g_graphics = nullptr;

// ---- A tiny 3 x 5 font for the statistics overlay: digits and the few letters it needs
struct Glyph
{
    char c;
    // Top row first; in each row 4 is the left column, 2 the middle and 1 the right, so 6 lights
    // the left two.
    uint16_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'F', {7, 4, 6, 4, 4}},
    {'P', {7, 5, 7, 4, 4}}, {'S', {7, 4, 7, 1, 7}}, {'M', {5, 7, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {':', {0, 2, 0, 2, 0}},
};

const Glyph* FindGlyph(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Pixel width of text in the overlay font at the given dot size.
float TextWidth(const char* text, float dot)
{
    return static_cast<float>(std::strlen(text)) * 4 * dot;
}

void DrawText(UiDrawList& list, const char* text, Vec2 at, float dot, const Color& color)
{
    for (const char* p = text; *p; ++p, at.x += 4 * dot) {
        const Glyph* g = FindGlyph(*p);
        // A character without a glyph, such as the space, draws nothing but still moves the pen,
        // since the step is in the loop header.
        if (!g) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g->rows[row] & (4 >> col))
                    list.AddQuad({at.x + static_cast<float>(col) * dot,
                                  at.y + static_cast<float>(row) * dot, dot, dot},
                                 color);
    }
}

}  // namespace

// Counts without drawing: 3 batches, 2 mesh draws, one pass with debug lines and 4 interface
// commands, one of them empty, give 3 UI batches and 9 draw calls.
void NullDevice::Draw(const FrameBuilder& world, const UiDrawList* const* lists, int listCount,
                      RenderStats& stats)
{
    stats.drawCalls = static_cast<int>(world.batches.size() + world.meshDraws.size());
    for (const CameraPass& pass : world.passes)
        stats.drawCalls += pass.lineVertexCount > 0 ? 1 : 0;
    stats.uiBatches = 0;
    for (int i = 0; i < listCount; ++i)
        for (const UiDrawCommand& c : lists[i]->commands)
            stats.uiBatches += c.indexCount > 0 ? 1 : 0;
    stats.drawCalls += stats.uiBatches;
}

// ============================================================================
// Graphics
// ============================================================================

Graphics::Graphics(Engine& engine) : engine_(engine), builder_(std::make_unique<FrameBuilder>())
{
    const EngineConfig& c = engine.config;
    const bool wantGpu = !c.headless || c.renderOffscreen || !c.screenshotPath.empty();
    if (wantGpu) {
        DeviceDef def;
        def.width = c.windowWidth;
        def.height = c.windowHeight;
        def.fullscreen = c.fullscreen && !c.headless;
        def.offscreen = c.headless;
        device_ = CreateGlDevice(def);
        if (!device_) log::Warning("renderer: drawing nothing (no GL device)");
    }
    // Covers both a device that was not wanted and one that could not be made, so device_ is set
    // from here on; the HasGpu call below relies on it.
    if (!device_)
        device_ = std::make_unique<NullDevice>(
            Vec2(static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight)));
    watchKeys_ = device_->HasGpu() && !c.headless;
    keepFrames_ = !c.screenshotPath.empty();
    // A headless run that only wants its last frame draws nothing until it is saved: the frame
    // is built and drawn once, when SaveScreenshot asks for it.
    drawOnlySaved_ = c.headless && !c.renderOffscreen && !c.screenshotPath.empty();

    // Settings are read only if the Assets module can be found when this runs; otherwise sorting
    // layers and debug drawing keep their present state.
    if (Assets* assets = engine.GetModule<Assets>()) {
        const SettingsReader render = assets->ReadSettings().Section("render");
        if (const Json* layers = render.Find("sortingLayers")) {
            if (!layers->is_array()) render.Fail("sortingLayers", "a list of names", *layers);
            std::vector<std::string> names;
            for (size_t i = 0; i < layers->size(); ++i)
                names.push_back(render.TextValue((*layers)[i], fmt::format("sortingLayers/{}", i)));
            FrameBuilder::SetSortingLayers(std::move(names));
        }
        if (render.Has("debugDraw")) debug::SetDrawing(render.Flag("debugDraw", false));
    }
    g_graphics = this;
}

Graphics::~Graphics()
{
    // Another Graphics may have registered itself since; destroying the older one must not
    // unregister it.
    if (g_graphics == this) g_graphics = nullptr;
}

Graphics* Graphics::Get()
{
    return g_graphics;
}

Vec2 Graphics::ScreenSize() const
{
    return device_->DrawableSize();
}

bool Graphics::HasGpu() const
{
    return device_->HasGpu();
}

bool Graphics::SetFullscreen(bool on)
{
    return device_->SetFullscreen(on);
}

bool Graphics::IsFullscreen() const
{
    return device_->IsFullscreen();
}

void Graphics::SetWindowIcon(const Image& icon)
{
    device_->SetIcon(icon);
}

float Graphics::DisplayHertz() const
{
    return device_->DisplayHertz();
}

void Graphics::SetVsync(bool on)
{
    device_->SetVsync(on);
}

// Toggles on the change from up to down, by comparing with the previous call's state, so holding a
// key toggles once. SDL owns the array and updates it as events are pumped.
void Graphics::ReadKeys()
{
    if (!watchKeys_) return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (!keys) return;
    const bool f3 = keys[SDL_SCANCODE_F3] != 0, f4 = keys[SDL_SCANCODE_F4] != 0;
    if (f3 && !f3WasDown_) ToggleStatsOverlay();
    if (f4 && !f4WasDown_) debug::SetDrawing(!debug::IsDrawing());
    f3WasDown_ = f3;
    f4WasDown_ = f4;
}

void Graphics::AdvanceMaterials(float dt)
{
    for (Renderer* r : Renderer::All()) {
        Material& m = r->material;
        if (m.shader != ShaderKind::Water) continue;
        // Only the fraction matters to a repeating texture; keeping it small keeps it exact.
        m.flowPhase += Vec2(m.GetFloat("_FlowSpeedX"), m.GetFloat("_FlowSpeedY")) * dt;
        // 0.9 plus 0.2 wraps to 0.1, and a negative speed works too: 0.1 minus 0.3 is -0.2, whose
        // floor is -1, giving 0.8.
        m.flowPhase -= glm::floor(m.flowPhase);
    }
}

void Graphics::Render(Engine& engine)
{
    const FrameTime& t = engine.Time();
    ReadKeys();
    ParticleSystem::SimulateAll(t.frameDeltaTime);
    AdvanceMaterials(t.frameDeltaTime);

    // Frame time, smoothed so the overlay can be read.
    const float dt = t.unscaledDeltaTime;
    // The first frame is taken as it is; after that each frame moves the value a tenth of the way.
    // From 0.016 s, one frame of 0.050 s gives 0.0194 s, shown as about 51.5 FPS.
    stats_.frameSeconds =
        stats_.frameSeconds <= 0 ? dt : stats_.frameSeconds + (dt - stats_.frameSeconds) * 0.1f;
    stats_.framesPerSecond = stats_.frameSeconds > 0 ? 1 / stats_.frameSeconds : 0;

    if (drawOnlySaved_) {
        // Keep the interface as this frame left it, for the frame SaveScreenshot draws.
        std::swap(overlay_, savedOverlay_);
        overlay_.Clear();
        debug::DebugLines::Get().Age(t.unscaledDeltaTime);
        return;
    }
    BuildWorld(engine);
    DrawFrame(overlay_);
    // The painter comes before ReadPixels so that its output is in the kept frame, and both come
    // before Present, after which GL leaves the back buffer's contents undefined.
    if (painter_ && device_->HasGpu()) painter_();
    if (keepFrames_ && device_->HasGpu()) device_->ReadPixels(lastFrame_, lastWidth_, lastHeight_);
    device_->Present();

    overlay_.Clear();
    debug::DebugLines::Get().Age(t.unscaledDeltaTime);
}

// Fills the builder from the scene as it stands now. Without a GPU the builder is begun but gets
// no lighting or cameras unless batchWithoutGpu_ is set.
void Graphics::BuildWorld(Engine& engine)
{
    FrameBuilder& b = *builder_;
    b.Begin();
    if (device_->HasGpu() || batchWithoutGpu_) {
        LightingState light;
        Scene& scene = engine.GetScene();
        if (Light* l = scene.FindObjectOfType<Light>()) {
            // Forward is the way the light travels, so its negative points from a surface to the
            // light.
            light.towardsLight = -l->transform().Forward();
            light.lightColor = {l->color.r * l->Intensity, l->color.g * l->Intensity,
                                l->color.b * l->Intensity, 1};
        }
        if (RenderSettings* s = scene.FindObjectOfType<RenderSettings>()) {
            light.ambient = s->AmbientColor;
            light.fog = s->Fog;
            light.fogColor = s->FogColor;
            light.fogStart = s->FogStart;
            light.fogEnd = s->FogEnd;
            light.drawDistance = s->DrawDistance;
        }
        b.SetLighting(light);
        // Sorts a copy, so Camera::All() keeps its own order; cameras with a lower Depth are added
        // first.
        cameras_.assign(Camera::All().begin(), Camera::All().end());
        // Insertion sort: stable, no allocation, and there are only ever a few cameras.
        for (size_t i = 1; i < cameras_.size(); ++i)
            for (size_t j = i; j > 0 && cameras_[j]->Depth < cameras_[j - 1]->Depth; --j)
                std::swap(cameras_[j], cameras_[j - 1]);
        const Camera* main = Camera::Main();
        const bool lines = debug::IsDrawing();
        for (Camera* c : cameras_)
            b.AddCamera(*c, lines && c == main);
    }
}

void Graphics::DrawFrame(const UiDrawList& overlay)
{
    const FrameBuilder& b = *builder_;
    stats_.worldBatches = static_cast<int>(b.batches.size());
    stats_.renderers = 0;
    for (const CameraPass& p : b.passes)
        stats_.renderers += p.renderers;
    stats_.triangles = 0;

    if (statsOverlay_) DrawStatsOverlay();
    const UiDrawList* lists[2] = {&overlay, &statsList_};
    // With the overlay off the count is 1, so quads left in statsList_ from an earlier frame are
    // not drawn.
    device_->Draw(b, lists, statsOverlay_ ? 2 : 1, stats_);
}

// Runs before the device draws, so the DC figure is the count from the draw before this one.
void Graphics::DrawStatsOverlay()
{
    statsList_.Clear();
    char line1[64], line2[64];
    std::snprintf(line1, sizeof line1, "FPS %.1f", static_cast<double>(stats_.framesPerSecond));
    std::snprintf(line2, sizeof line2, "%.2f MS  DC %d",
                  static_cast<double>(stats_.frameSeconds * 1000), stats_.drawCalls);
    // A height of 720 gives dots of 3 pixels, 1080 gives 4.5 rounded up to 5, and small windows
    // stop at 2.
    const float dot = std::max(2.0f, std::round(ScreenSize().y / 240));
    const float pad = dot * 2;
    const float w = std::max(TextWidth(line1, dot), TextWidth(line2, dot)) + pad * 2;
    const float h = dot * 13 + pad * 2;
    statsList_.AddQuad({pad, pad, w, h}, {0, 0, 0, 0.6f});
    DrawText(statsList_, line1, {pad * 2, pad * 2}, dot, {1, 1, 0.3f, 1});
    DrawText(statsList_, line2, {pad * 2, pad * 2 + dot * 7}, dot, {1, 1, 1, 1});
}

bool Graphics::SaveScreenshot(const std::string& path)
{
    // The world is built from the scene at the time of this call, while the interface is the one
    // the last Render put aside. In the other modes the file gets the last kept frame.
    if (drawOnlySaved_ && device_->HasGpu()) {
        BuildWorld(engine_);
        DrawFrame(savedOverlay_);
        device_->ReadPixels(lastFrame_, lastWidth_, lastHeight_);
    }
    if (lastFrame_.empty()) {
        log::Error("screenshot: no frame was drawn{}", device_->HasGpu() ? "" : " (no GL device)");
        return false;
    }
    return WritePng(path, lastFrame_, lastWidth_, lastHeight_);
}

void Graphics::SceneUnloaded(Engine&)
{
    debug::DebugLines::Get().Clear();
}

}  // namespace nr
