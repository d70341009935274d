#pragma once
// What draws a built frame: the GL device (a window, or the offscreen surface) or the null
// device that draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace nr {

class FrameBuilder;
struct RenderStats;

struct DeviceDef
{
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool offscreen = false;  // no visible window, no vsync
    std::string title = "Nine Runs";
};

class RenderDevice
{
public:
    virtual ~RenderDevice() = default;
    virtual bool HasGpu() const = 0;
    virtual Vec2 DrawableSize() const = 0;
    // Draws the world passes, then each list in screen pixels; counts draw calls into stats.
    virtual void Draw(const FrameBuilder& world, const UiDrawList* const* lists, int listCount,
                      RenderStats& stats) = 0;
    // The frame just drawn, rows top to bottom, RGBA; before Present.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual void Present() = 0;
    // The window's own state; a device without a window keeps none and says false.
    virtual bool SetFullscreen(bool) { return false; }
    virtual bool IsFullscreen() const { return false; }
    virtual void SetIcon(const Image&) {}
    // Refresh rate of the display the window is on, in hertz; 0 when it does not say.
    virtual float DisplayHertz() const { return 0; }
    // Whether Present waits for the display's refresh.
    virtual void SetVsync(bool) {}
};

class NullDevice : public RenderDevice
{
public:
    explicit NullDevice(Vec2 size) : size_(size) {}
    bool HasGpu() const override { return false; }
    Vec2 DrawableSize() const override { return size_; }
    // Counts the draw calls a GPU would make, so batching shows the same numbers headless.
    void Draw(const FrameBuilder& world, const UiDrawList* const* lists, int listCount,
              RenderStats& stats) override;
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void Present() override {}

private:
    Vec2 size_;
};

// Opens the window (or offscreen surface) and its GLES 3.0 context; null with the reason
// logged when that is not possible.
std::unique_ptr<RenderDevice> CreateGlDevice(const DeviceDef& def);

// Writes RGBA pixels (rows top to bottom) as a PNG file.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace nr
