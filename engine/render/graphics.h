#pragma once
// The renderer as an engine module: the window (or the offscreen GL surface, or nothing), the
// world drawn through the cameras, the user interface's draw list on top, the frame statistics
// overlay, and screenshots.
//
// Which device: a window when the game is not headless; headless with a screenshot asked for
// (or renderOffscreen set), an offscreen GL surface; otherwise a null device that draws nothing
// but still knows the screen size, so cameras, world-to-screen and UI layout work the same.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"

namespace nr {

struct RenderStats
{
    int drawCalls = 0;  // GL draw calls of the last frame, UI included
    int worldBatches = 0;
    int uiBatches = 0;
    int renderers = 0;  // world renderers drawn
    int triangles = 0;
    float frameSeconds = 0;  // unscaled frame time, smoothed
    float framesPerSecond = 0;
};

class RenderDevice;
class FrameBuilder;

class Graphics : public EngineModule
{
public:
    explicit Graphics(Engine& engine);
    ~Graphics() override;

    // The renderer of the current engine, or null when none is installed.
    static Graphics* Get();

    // The user interface fills this during its Render hook; it is drawn after the world, in
    // screen pixels, and cleared once drawn.
    UiDrawList& Overlay() { return overlay_; }
    // Drawable size in pixels (the configured window size under the null device).
    Vec2 ScreenSize() const;
    bool HasGpu() const;

    // A visible window fills the screen or goes back to its size; false when there is no
    // window or it would not. The icon is what the window manager shows for the window.
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    void SetWindowIcon(const Image& icon);
    // The window's display refresh in hertz (0: unknown), and whether showing a frame waits
    // for it; for the loop that paces frames.
    float DisplayHertz() const;
    void SetVsync(bool on);

    const RenderStats& Stats() const { return stats_; }
    void SetStatsOverlay(bool on) { statsOverlay_ = on; }
    bool StatsOverlay() const { return statsOverlay_; }
    void ToggleStatsOverlay() { statsOverlay_ = !statsOverlay_; }

    // Under the null device, still sort and batch the world each frame (for tests of batching).
    void SetBatchWithoutGpu(bool on) { batchWithoutGpu_ = on; }
    // The world as batched for the last frame.
    const FrameBuilder& LastBatches() const { return *builder_; }

    // Keep a copy of every drawn frame (set when a screenshot path is configured).
    void KeepFrames(bool on) { keepFrames_ = on; }
    // Writes the last drawn frame as PNG. False (and logged) without a kept frame or on failure.
    bool SaveScreenshot(const std::string& path);
    // The last kept frame, RGBA rows top to bottom (empty until one is kept).
    const std::vector<uint8_t>& LastFrame() const { return lastFrame_; }
    int LastFrameWidth() const { return lastWidth_; }
    int LastFrameHeight() const { return lastHeight_; }

    // Draws over each finished frame with its own GL calls, before it is shown or kept for a
    // screenshot (a debug tool's window); empty for none. Only a GL device calls it.
    void SetScreenPainter(std::function<void()> painter) { painter_ = std::move(painter); }

    void Render(Engine& engine) override;
    void SceneUnloaded(Engine& engine) override;

private:
    void BuildWorld(Engine& engine);
    void DrawFrame(const UiDrawList& overlay);
    void DrawStatsOverlay();
    void ReadKeys();
    void AdvanceMaterials(float dt);

    Engine& engine_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<FrameBuilder> builder_;
    UiDrawList overlay_;
    UiDrawList savedOverlay_;  // the last frame's interface, when only the saved frame is drawn
    UiDrawList statsList_;
    RenderStats stats_;
    bool statsOverlay_ = false;
    bool batchWithoutGpu_ = false;
    bool keepFrames_ = false;     // read back every frame for a screenshot at exit
    bool drawOnlySaved_ = false;  // headless with a screenshot: draw only the frame saved
    bool watchKeys_ = false;      // a visible window: F3 and F4 are read here
    bool f3WasDown_ = false;
    bool f4WasDown_ = false;
    std::vector<uint8_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0;
    std::vector<class Camera*> cameras_;
    std::function<void()> painter_;
};

}  // namespace nr
