// The GLES 3.0 device: an SDL window (or the offscreen driver's surface) with its context,
// two shader programs (world and screen), streamed vertex buffers and the texture caches.
// Only GLES 3.0 calls and "#version 300 es" shaders, so the same code runs on phones.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/frame_builder.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/textures.h"

namespace nr {

namespace {

// ============================================================================
// Shaders
// ============================================================================

// What both world vertex shaders read per vertex and hand the fragment shader. Fog goes as the
// fraction of its range (an affine function of the distance, so interpolating it is the same as
// working it out from the interpolated distance), and the light of a face with one normal, which is
// the same at every pixel of it. The light's uniforms are mediump to match the fragment shader's.
constexpr const char* kWorldVaryings = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aEmission;
uniform vec3 uCameraPosition;
uniform mediump vec3 uTowardsLight;
uniform mediump vec3 uLightColor;
uniform mediump vec3 uAmbient;
uniform mediump vec2 uFogRange;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out float vFog;
out vec3 vLight;
void Finish(vec3 world, vec3 normal, vec4 color, vec4 emission) {
    vNormal = normal;
    vColor = color;
    vEmission = emission.rgb * emission.a;
    vFog = (distance(world, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001);
    vLight = uAmbient + uLightColor * max(dot(normalize(normal), uTowardsLight), 0.0);
}
)";

// Painter's depth replaces z before the perspective divide, hence the factor w: the depth after it
// is 1 - aOrder * step. Place 1 lies one step nearer than the far plane, and with a step of 2^-19
// the floor of -1 is reached after 2^20 places. One such step is 16 units of a 24-bit depth
// buffer, so neighbouring places stay apart.
constexpr const char* kWorldVertexBody = R"(
layout(location = 5) in float aOrder;
uniform mat4 uViewProjection;
uniform float uPainterStep;  // > 0: depth is the place in painter's order, not the distance
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    if (uPainterStep > 0.0)
        gl_Position.z = max(1.0 - aOrder * uPainterStep, -1.0) * gl_Position.w;
    vUv = aUv;
    Finish(aPosition, aNormal, aColor, aEmission);
}
)";

// Models drawn from their mesh's buffers, one instance per model: the instance says where it
// stands and how it is coloured, and the vertices are moved into the world here.
constexpr const char* kMeshVertexBody = R"(
layout(location = 6) in vec4 aToWorld0;
layout(location = 7) in vec4 aToWorld1;
layout(location = 8) in vec4 aToWorld2;
layout(location = 9) in vec4 aToWorld3;
layout(location = 10) in vec3 aNormalToWorld0;
layout(location = 11) in vec3 aNormalToWorld1;
layout(location = 12) in vec3 aNormalToWorld2;
layout(location = 13) in vec4 aUvScaleOffset;
uniform mat4 uViewProjection;
void main() {
    vec3 world = (mat4(aToWorld0, aToWorld1, aToWorld2, aToWorld3) * vec4(aPosition, 1.0)).xyz;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vec3 n = mat3(aNormalToWorld0, aNormalToWorld1, aNormalToWorld2) * aNormal;
    float len = length(n);
    vUv = aUv * aUvScaleOffset.xy + aUvScaleOffset.zw;
    Finish(world, len > 0.0 ? n / len : n, aColor, aEmission);
}
)";
// One program per look (SHADER 0 unlit, 1 lit, 2 water, 3 gradient; TEXTURED; FOG; EMISSION;
// FLAT, light worked out per vertex for faces of one normal: per pixel the lit shader costs a
// software rasteriser three times an unlit one), put
// together by WorldFragmentSource: branching on uniforms instead made a software rasteriser
// run every branch for every pixel, a frame cost ten times a clear.
constexpr const char* kWorldFragmentBody = R"(
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in float vFog;
in vec3 vLight;
uniform sampler2D uTexture;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec4 uParams[3];
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#if SHADER == 2
    // Two layers of the same ripples drifting at different rates look like flowing water.
    float a = texture(uTexture, vUv + uParams[1].xy).r;
    float b = texture(uTexture, vUv * 0.73 + uParams[1].yx * 0.6 + vec2(0.31, 0.17)).r;
    float crest = smoothstep(0.82, 1.0, (a + b) * 0.5);
    base.rgb = mix(base.rgb * (0.85 + 0.15 * a), uParams[0].rgb, crest * uParams[0].a);
#elif SHADER == 3
    base *= mix(uParams[1], uParams[0], clamp(vUv.y, 0.0, 1.0));
#elif TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 rgb = base.rgb;
#if SHADER == 1 && FLAT
    rgb *= vLight;
#elif SHADER == 1
    float diffuse = max(dot(normalize(vNormal), uTowardsLight), 0.0);
    rgb *= uAmbient + uLightColor * diffuse;
#endif
#if EMISSION
    rgb += vEmission;
#endif
#if FOG
    rgb = mix(rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// The world programs, one per combination of these.
struct WorldLook
{
    ShaderKind shader = ShaderKind::Unlit;
    bool textured = false;  // plain colours fetch no texture (most sprites and models)
    bool fog = false;       // fog belongs to the lit world and water only
    bool emission = false;  // most materials add no light: no need to carry it per pixel
    bool flat = false;      // lit faces of one normal each: light per vertex

    // Two bits of shader and four switches make 4 * 16 = 64 looks. A new switch or a fifth shader
    // needs a larger table and another bit in Index.
    static constexpr int kCount = 64;
    int Index() const
    {
        // Shader value 1, textured and fogged is 1 + 4 + 8 = 13, and 45 with flat faces. The
        // shader must stay within 0 to 3 or it would run into the textured bit.
        return static_cast<int>(shader) | (textured ? 4 : 0) | (fog ? 8 : 0) | (emission ? 16 : 0) |
               (flat ? 32 : 0);
    }
};

std::string WorldFragmentSource(const WorldLook& look)
{
    // The body is passed as an argument and not as part of the format string, where its braces
    // would be read as fields. The enum's numeric values must match the SHADER numbers tested in
    // the body.
    return fmt::format(
        "#version 300 es\n#define SHADER {}\n#define TEXTURED {}\n#define FOG {}\n"
        "#define EMISSION {}\n#define FLAT {}\n{}",
        static_cast<int>(look.shader), look.textured ? 1 : 0, look.fog ? 1 : 0,
        look.emission ? 1 : 0, look.flat ? 1 : 0, kWorldFragmentBody);
}

// The vertex shader of the world's batches (instanced: of the models).
std::string WorldVertexSource(bool instanced)
{
    // GLSL wants the version line at the very start, and the shader texts begin with a line break,
    // so it is put in front here.
    return fmt::format("#version 300 es\n{}{}", kWorldVaryings,
                       instanced ? kMeshVertexBody : kWorldVertexBody);
}

// Positions are pixels from the top left with y down, and clip space has y up, so y is turned
// over. On an 800 x 600 screen (0, 0) goes to (-1, 1) and (400, 300) to (0, 0).
constexpr const char* kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// An error is logged and the shader is returned all the same; the failure then shows again when
// the program is linked.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log::Error("shader did not compile: {}", text);
    }
    return s;
}

// The id comes back even after a failed link. As UseWorld loads a program only while its id is 0,
// a broken look is reported once and not again in each frame.
GLuint Link(const char* vertex, const char* fragment)
{
    const GLuint p = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting only marks the shaders while they are attached; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(p, sizeof text, nullptr, text);
        log::Error("shader program did not link: {}", text);
    }
    return p;
}

// One linked look with the locations of its uniforms. A uniform that the look does not use can get
// location -1, which glUniform ignores, so UseWorld sets the same list for every look without
// asking which ones exist.
struct WorldProgram
{
    GLuint id = 0;
    GLint viewProjection, cameraPosition, painterStep, texture, towardsLight, lightColor, ambient,
        fogColor, fogRange, params;
    void Load(const WorldLook& look, bool instanced)
    {
        id = Link(WorldVertexSource(instanced).c_str(), WorldFragmentSource(look).c_str());
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        cameraPosition = glGetUniformLocation(id, "uCameraPosition");
        painterStep = glGetUniformLocation(id, "uPainterStep");
        texture = glGetUniformLocation(id, "uTexture");
        towardsLight = glGetUniformLocation(id, "uTowardsLight");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogRange = glGetUniformLocation(id, "uFogRange");
        params = glGetUniformLocation(id, "uParams");
    }
};

struct ScreenProgram
{
    GLuint id = 0;
    GLint screen, texture;
    void Load()
    {
        id = Link(kScreenVertex, kScreenFragment);
        screen = glGetUniformLocation(id, "uScreen");
        texture = glGetUniformLocation(id, "uTexture");
    }
};

// Makes a texture, or refills the existing one when it is not 0, so a changed image keeps its
// texture name. The texture is left bound to the active unit.
GLuint UploadTexture(const Image& image, bool repeat, GLuint existing = 0)
{
    GLuint tex = existing;
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Mipmaps are built from level 0, so the pixels must be uploaded first. Without mipmaps the
    // filter has to be set to GL_LINEAR: GL's default minifying filter expects them, and the
    // texture would be incomplete.
    if (repeat) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return tex;
}

// A primitive mesh in GPU memory.
struct MeshBuffers
{
    // Both are 0 until BuffersOf uploads the mesh; it and the destructor test vertices to tell.
    GLuint vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

// ============================================================================
// The device
// ============================================================================

class GlDevice : public RenderDevice
{
public:
    // Gets ready in a fixed order: video, context attributes, window and context, then the GL
    // objects. A false return can leave part of this done; the destructor releases whatever was
    // reached.
    bool Open(const DeviceDef& def)
    {
        // In a window on Mesa's software rasteriser every frame wakes all of its threads, one
        // per core unless told otherwise, and at a paced 60 frames a second the waking costs
        // more CPU than the extra threads save; four draw a frame in time. Other drivers ignore
        // it, and a player's own setting stays.
        if (!def.offscreen) setenv("LP_NUM_THREADS", "4", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::Error("renderer: no video ({})", SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        offscreen_ = def.offscreen;
        // SDL reads these attributes when the window and context are created, so they are set
        // before MakeWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (!def.offscreen) flags |= SDL_WINDOW_RESIZABLE;
        if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Smooth sprite edges on screen; offscreen frames stay exact for screenshot checks.
        const int samples = def.offscreen ? 0 : 4;
        if (!MakeWindow(def, flags, samples)) return false;
        // The renderer's name can be asked only with a context current, so the first window is
        // made with samples. The sample count is fixed when the window and context are created, so
        // turning it off takes new ones.
        if (samples > 0 && IsSoftwareRasteriser()) {
            // A CPU renderer pays for every sample: a frame costs half as much again with
            // four, so edges stay hard there and the game keeps its frame rate.
            log::Info("renderer: software rasteriser, drawing without multisampling");
            CloseWindow();
            if (!MakeWindow(def, flags, 0)) return false;
        }
        vsync_ = !def.offscreen;
        SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
        log::Info("renderer: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        // Only the screen program is built now; a world program is compiled when its look is first
        // drawn.
        screen_.Load();
        glGenVertexArrays(1, &worldVao_);
        glGenVertexArrays(1, &lineVao_);
        glGenVertexArrays(1, &screenVao_);
        glGenBuffers(1, &worldVbo_);
        glGenBuffers(1, &worldIbo_);
        glGenBuffers(1, &lineVbo_);
        glGenBuffers(1, &screenVbo_);
        glGenBuffers(1, &screenIbo_);
        glGenVertexArrays(1, &meshVao_);
        glGenBuffers(1, &instanceVbo_);
        SetUpLayouts();
        return true;
    }

    // GL objects can be deleted only while the context lives, so they go first, then the context,
    // the window and the video subsystem. The checks also serve a device whose Open stopped
    // halfway.
    ~GlDevice() override
    {
        if (context_) {
            // World textures, mesh buffers and world programs are made on demand; 0 marks one that
            // was not needed.
            for (GLuint t : textures_)
                if (t) glDeleteTextures(1, &t);
            for (auto& [id, t] : uiTextures_)
                glDeleteTextures(1, &t.texture);
            const GLuint buffers[] = {worldVbo_,  worldIbo_,  lineVbo_,
                                      screenVbo_, screenIbo_, instanceVbo_};
            glDeleteBuffers(6, buffers);
            for (const MeshBuffers& m : meshBuffers_)
                if (m.vertices) {
                    glDeleteBuffers(1, &m.vertices);
                    glDeleteBuffers(1, &m.indices);
                }
            const GLuint vaos[] = {worldVao_, lineVao_, screenVao_, meshVao_};
            glDeleteVertexArrays(4, vaos);
            for (const WorldProgram& p : worlds_)
                if (p.id) glDeleteProgram(p.id);
            for (const WorldProgram& p : meshPrograms_)
                if (p.id) glDeleteProgram(p.id);
            glDeleteProgram(screen_.id);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool HasGpu() const override { return true; }

    // In pixels, not window units: on a display scaled by 2 an 800 x 600 window can give 1600 x
    // 1200.
    Vec2 DrawableSize() const override
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void Draw(const FrameBuilder& world, const UiDrawList* const* lists, int listCount,
              RenderStats& stats) override
    {
        ++frame_;
        // Read anew each frame because the window can be resized. ReadPixels and the scissor boxes
        // use the size stored here.
        const Vec2 size = DrawableSize();
        width_ = static_cast<int>(size.x);
        height_ = static_cast<int>(size.y);
        glViewport(0, 0, width_, height_);
        stats.drawCalls = 0;
        // Without a camera pass nothing else clears, and the interface would be drawn over
        // whatever the buffer held.
        if (world.passes.empty()) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        DrawWorld(world, stats);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        // Alpha has factors of its own: a pixel of alpha 0.5 over an opaque one leaves 0.5 + 1 *
        // 0.5 = 1, where the colour's factors would leave 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        stats.uiBatches = 0;
        for (int i = 0; i < listCount; ++i)
            DrawScreenList(*lists[i], stats);
        // glClear obeys the scissor box, so one left on would cut the next frame's clear.
        glDisable(GL_SCISSOR_TEST);
        // Runs after the lists, so that images drawn in this frame already carry its number.
        EvictUiTextures();
    }

    // Copies the picture of the last Draw, and returns false before the first one, when the size
    // is still 0. Call it before Present: after a swap the back buffer's contents are undefined.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override
    {
        width = width_;
        height = height_;
        if (width <= 0 || height <= 0) return false;
        const size_t row = static_cast<size_t>(width) * 4;
        rgba.resize(row * static_cast<size_t>(height));
        // The rows are read bottom first into this buffer and copied out in reverse: with height
        // 3, image row 0 comes from GL row 2. It is a member so that repeated reads reuse its
        // storage.
        scratch_.resize(rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        // GL rows start at the bottom; images start at the top. The window is opaque.
        for (int y = 0; y < height; ++y)
            std::copy_n(&scratch_[static_cast<size_t>(height - 1 - y) * row], row,
                        &rgba[static_cast<size_t>(y) * row]);
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        return true;
    }

    void Present() override { SDL_GL_SwapWindow(window_); }

    bool SetFullscreen(bool on) override
    {
        if (offscreen_) return false;
        // The desktop kind of full screen keeps the desktop's resolution; a flag of 0 goes back to
        // a window.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log::Warning("renderer: cannot {} full screen ({})", on ? "go" : "leave",
                         SDL_GetError());
            return false;
        }
        return true;
    }

    bool IsFullscreen() const override
    {
        // The constant has two bits, one of them SDL's plain full-screen flag, so either kind of
        // full screen counts.
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    // The window manager takes the icon as pixels (_NET_WM_ICON on X11).
    void SetIcon(const Image& icon) override
    {
        if (offscreen_ || icon.rgba.empty()) return;
        // The surface borrows the icon's pixels, packed at four bytes each without gaps, and SDL
        // only reads them here. SDL_SetWindowIcon makes its own copy, so the surface can be freed
        // at once.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    float DisplayHertz() const override
    {
        SDL_DisplayMode mode;
        // 0 means the rate is not known, either because SDL failed or because the mode itself
        // reports 0.
        if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
        return static_cast<float>(mode.refresh_rate);
    }

    void SetVsync(bool on) override
    {
        // Open stores the first setting in vsync_, so a repeated request costs no driver call.
        if (on == vsync_) return;
        vsync_ = on;
        SDL_GL_SetSwapInterval(on ? 1 : 0);
    }

private:
    // The window and its context with this many samples, or without any when the driver
    // offers no multisampled context.
    bool MakeWindow(const DeviceDef& def, Uint32 flags, int samples)
    {
        // Set in both cases, because SDL keeps attributes between calls and a second try without
        // samples would inherit those of the first.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        // A full-screen window is made at the screen's size from the start: where no window
        // manager grows it (a bare X server, a kiosk), SDL would take the screen's size as
        // the window's while the window kept the size asked for, and the picture would be
        // drawn for a surface it does not have.
        int width = def.width, height = def.height;
        SDL_DisplayMode desktop;
        if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
            SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
        }
        window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            log::Error("renderer: no window ({})", SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        // The window was made for a multisampled context, so it goes too. The second call has
        // samples at 0, so it cannot come back here.
        if (!context_ && samples > 0) {
            CloseWindow();
            return MakeWindow(def, flags, 0);
        }
        if (!context_) {
            log::Error("renderer: no GLES 3.0 context ({})", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        return true;
    }

    void CloseWindow()
    {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // Set to null so that neither another MakeWindow nor the destructor meets a dead handle.
        context_ = nullptr;
        window_ = nullptr;
    }

    static bool IsSoftwareRasteriser()
    {
        // Needs a current context. Drivers put versions and other details around the name, so the
        // search looks inside the string, and it minds upper and lower case.
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!name) return false;
        const std::string_view renderer(name);
        for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader"})
            if (renderer.find(soft) != std::string_view::npos) return true;
        return false;
    }

    // A vertex array records its attribute sources and its index buffer, so the world, line and
    // screen layouts need only a bind later. The attribute numbers must match the layout locations
    // in the shaders.
    void SetUpLayouts()
    {
        glBindVertexArray(worldVao_);
        glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, worldIbo_);
        const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
        glEnableVertexAttribArray(3);
        // Four bytes normalised to 0..1, so 255 reads as 1.0. PackColor puts red in the low byte,
        // which on a little-endian machine comes first in memory, as the attribute expects.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, emission)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(WorldVertex, order)));

        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        const auto lstride = static_cast<GLsizei>(sizeof(LineVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, lstride,
                              reinterpret_cast<void*>(offsetof(LineVertex, position)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, lstride,
                              reinterpret_cast<void*>(offsetof(LineVertex, color)));
        // Lines carry no normal, uv, emission or order, so these attributes stay disabled in
        // lineVao_ and the shader reads the constants set here. They belong to the context and not
        // to the vertex array, so setting them once is enough.
        glVertexAttrib3f(1, 0, 0, -1);
        glVertexAttrib2f(2, 0, 0);
        glVertexAttrib4f(4, 0, 0, 0, 0);
        glVertexAttrib1f(5, 0);

        // Pointed at a mesh and its instances for each draw (PointMeshLayout).
        glBindVertexArray(meshVao_);
        // Attribute 5, the painter's order, is left out because the mesh shader has no such input.
        // From 3 on the values advance once per instance: colour and emission come from
        // MeshInstance, not from the mesh.
        for (GLuint a : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u}) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, a >= 3 ? 1 : 0);
        }

        glBindVertexArray(screenVao_);
        glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
        const auto sstride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sstride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sstride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sstride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        // Unbound so that a later index buffer bind does not change the screen layout.
        glBindVertexArray(0);
    }

    // Ids out of range fall back to texture 0. A texture is generated at its first use and kept
    // until the device goes. Making one also changes the bound texture, so callers bind the result
    // themselves.
    GLuint WorldTexture(int id)
    {
        if (id < 0 || id >= kTextureCount) id = 0;
        if (!textures_[static_cast<size_t>(id)]) {
            Image image;
            GenerateTexture(id, image);
            textures_[static_cast<size_t>(id)] = UploadTexture(image, true);
        }
        return textures_[static_cast<size_t>(id)];
    }

    void DrawWorld(const FrameBuilder& world, RenderStats& stats)
    {
        if (world.passes.empty()) return;
        // An index buffer bind is stored in the current vertex array, so worldVao_ has to be bound
        // first.
        glBindVertexArray(worldVao_);
        glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
        // The whole buffer is given anew each frame, which lets the driver hand out fresh storage
        // instead of waiting for draws still using the old data.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(world.vertices.size() * sizeof(WorldVertex)),
                     world.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, worldIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(world.indices.size() * sizeof(uint32_t)),
                     world.indices.data(), GL_STREAM_DRAW);

        if (!world.instances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(world.instances.size() * sizeof(MeshInstance)),
                         world.instances.data(), GL_STREAM_DRAW);
        }

        glActiveTexture(GL_TEXTURE0);
        // Forgets the last frame's program: the interface may have switched programs since, the
        // light may have changed, and a new pass can lie at the address of an old one.
        using_ = nullptr;
        for (const CameraPass& pass : world.passes) {
            GLbitfield clear = 0;
            if (pass.clear == CameraClear::SolidColor) {
                glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
                clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            } else if (pass.clear == CameraClear::DepthOnly) {
                clear = GL_DEPTH_BUFFER_BIT;
            }
            // glClear writes depth only while the mask is on, and the blended batches of the pass
            // before leave it off.
            glDepthMask(GL_TRUE);
            if (clear) glClear(clear);
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so overlapping triangles of one sprite part, which share a
            // painter's place, all draw.
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_CULL_FACE);
            DrawMeshes(world, pass, stats);
            // Sprites can be flipped or seen from behind, so the batches draw both faces.
            glDisable(GL_CULL_FACE);
            glBindVertexArray(worldVao_);
            for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
                const WorldBatch& batch = world.batches[b];
                UseState(batch.state, batch.params, world, pass, false);
                // The offset is in bytes: a batch starting at index 12 starts 48 bytes into the
                // buffer.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount),
                               GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) *
                                                       sizeof(uint32_t)));
                ++stats.drawCalls;
                stats.triangles += static_cast<int>(batch.indexCount / 3);
            }
            if (pass.lineVertexCount > 0) {
                // Lines go over everything in the pass. With the depth test off GL writes no depth
                // either, whatever the mask.
                glDisable(GL_DEPTH_TEST);
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                glBindVertexArray(lineVao_);
                glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
                // Only this pass's lines are uploaded, so the draw starts at vertex 0 and not at
                // firstLine.
                glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(pass.lineVertexCount * sizeof(LineVertex)),
                             &world.lines[pass.firstLine], GL_STREAM_DRAW);
                UseWorld(WorldLook{}, world, pass);
                glBindTexture(GL_TEXTURE_2D, WorldTexture(0));
                glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(pass.lineVertexCount));
                ++stats.drawCalls;
            }
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // Blending, depth writes, program, parameters and texture of a batch or a mesh draw.
    void UseState(const BatchState& s, const Vec4 (&params)[3], const FrameBuilder& world,
                  const CameraPass& pass, bool instanced, bool flatFaces = false)
    {
        // The additive flag counts only when blended. It adds colour times alpha and leaves the
        // target's alpha alone: 0.4 at alpha 0.5 over 0.3 gives 0.5, where plain blending gives
        // 0.35.
        if (s.blended) {
            glEnable(GL_BLEND);
            if (s.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(s.writesDepth ? GL_TRUE : GL_FALSE);
        WorldLook look;
        look.shader = s.shader;
        look.textured = s.texture != 0;
        look.fog = world.lighting.fog;
        look.emission = s.emissive;
        look.flat = flatFaces;
        // glUniform writes to the current program, so UseWorld has to come first. The parameters
        // are sent for each draw, because UseWorld returns early for a program already set up.
        const WorldProgram& program = UseWorld(look, world, pass, instanced);
        glUniform4fv(program.params, 3, &params[0].x);
        glBindTexture(GL_TEXTURE_2D, WorldTexture(s.texture));
    }

    // The mesh's vertices and indices, uploaded once: primitives never change.
    const MeshBuffers& BuffersOf(PrimitiveType type)
    {
        // The type's value is the index, so a primitive numbered past 6 needs a larger
        // meshBuffers_.
        MeshBuffers& m = meshBuffers_[static_cast<size_t>(type)];
        if (m.vertices) return m;
        const Mesh& mesh = PrimitiveMesh(type);
        glBindVertexArray(0);  // the index buffer binding belongs to the bound layout
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        return m;
    }

    // Points the mesh layout at a mesh's buffers and at the instances from `first` on (GLES 3.0
    // has no base instance, so the instance attributes start there instead).
    void PointMeshLayout(const MeshBuffers& m, uint32_t first)
    {
        // glVertexAttribPointer remembers the array buffer bound at that moment, so the mesh's
        // buffer is bound for attributes 0 to 2 and the instance buffer for the rest.
        glBindVertexArray(meshVao_);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const auto istride = static_cast<GLsizei>(sizeof(MeshInstance));
        // For first = 3 the attributes start three instances into the buffer, so the draw's
        // instance 0 reads the fourth.
        const uintptr_t base = static_cast<uintptr_t>(first) * sizeof(MeshInstance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        // A mat4 takes four attribute slots, one per column: 6 to 9.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, istride,
                                  at(offsetof(MeshInstance, toWorld) + c * sizeof(Vec4)));
        // The columns are stored as Vec4; three floats are read and the stride passes over the
        // fourth.
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, istride,
                                  at(offsetof(MeshInstance, normalToWorld) + c * sizeof(Vec4)));
        glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, istride,
                              at(offsetof(MeshInstance, uvScaleOffset)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, istride,
                              at(offsetof(MeshInstance, color)));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, istride,
                              at(offsetof(MeshInstance, emission)));
    }

    void DrawMeshes(const FrameBuilder& world, const CameraPass& pass, RenderStats& stats)
    {
        for (uint32_t d = pass.firstMeshDraw; d < pass.firstMeshDraw + pass.meshDrawCount; ++d) {
            const MeshDraw& draw = world.meshDraws[d];
            UseState(draw.state, draw.params, world, pass, true,
                     PrimitiveMesh(draw.mesh).flatFaces);
            // BuffersOf unbinds the vertex array when it uploads, so PointMeshLayout, which binds
            // it, has to follow.
            const MeshBuffers& m = BuffersOf(draw.mesh);
            PointMeshLayout(m, draw.firstInstance);
            // Culling needs a closed mesh, since an open one can show its inner side, and no
            // mirroring, which would turn the winding round. GL counts counter-clockwise faces as
            // front by default and those are dropped here, so the outward faces of closed meshes
            // must appear clockwise on screen.
            if (draw.cullBackFaces && PrimitiveMesh(draw.mesh).closed) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_FRONT);
            } else
                glDisable(GL_CULL_FACE);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(draw.instanceCount));
            ++stats.drawCalls;
            stats.triangles += m.indexCount / 3 * static_cast<int>(draw.instanceCount);
        }
    }

    // The program of this look, made on first use, current and with the frame's light and the
    // pass's camera set.
    const WorldProgram& UseWorld(WorldLook look, const FrameBuilder& world, const CameraPass& pass,
                                 bool instanced = false)
    {
        // Only the plain shaders sample a texture, and only lit ones and water take fog.
        look.textured =
            look.textured && (look.shader == ShaderKind::Unlit || look.shader == ShaderKind::Lit);
        look.fog = look.fog && (look.shader == ShaderKind::Lit || look.shader == ShaderKind::Water);
        look.flat = look.flat && look.shader == ShaderKind::Lit;
        // Switches the shader does not use are cleared by now, so looks that would compile to the
        // same code share a program: a textured, fogged gradient without emission ends at index 3.
        // The tables do not move, which lets using_ point into them.
        WorldProgram& p = (instanced ? meshPrograms_ : worlds_)[static_cast<size_t>(look.Index())];
        // Within one DrawWorld the light is fixed, so the same program and pass mean that the
        // uniforms below already hold.
        if (&p == using_ && &pass == usingPass_) return p;
        if (!p.id) p.Load(look, instanced);
        glUseProgram(p.id);
        using_ = &p;
        usingPass_ = &pass;
        const LightingState& l = world.lighting;
        glUniform1i(p.texture, 0);
        const Vec3 towards = glm::normalize(l.towardsLight);
        glUniform3f(p.towardsLight, towards.x, towards.y, towards.z);
        glUniform3f(p.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
        glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        glUniform2f(p.fogRange, l.fogStart, l.fogEnd);
        // glm stores matrices by columns as GL does, so no transpose is asked for.
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
        glUniform3f(p.cameraPosition, pass.cameraPosition.x, pass.cameraPosition.y,
                    pass.cameraPosition.z);
        // 0 makes the vertex shader keep the real depth. The instanced programs lack this uniform,
        // and need none, as a pass with models does not use painter's depth.
        glUniform1f(p.painterStep, pass.painterDepth ? kPainterDepthStep : 0.0f);
        return p;
    }

    GLuint UiTexture(const Image* image)
    {
        // A command without a usable image draws with texture 0, so the screen shader still has
        // something to sample.
        if (!image || image->width <= 0 || image->height <= 0) return WorldTexture(0);
        auto& entry = uiTextures_[image->id];
        // A new entry has texture 0 and is filled here. Later only a changed version uploads
        // again, into the same texture.
        if (!entry.texture || entry.version != image->version) {
            entry.texture = UploadTexture(*image, false, entry.texture);
            entry.version = image->version;
        }
        entry.lastFrame = frame_;
        return entry.texture;
    }

    // Textures of images that stopped being drawn go after a few seconds.
    void EvictUiTextures()
    {
        for (auto it = uiTextures_.begin(); it != uiTextures_.end();) {
            // An entry last drawn in frame 700 stays in frame 1000 and goes in frame 1001. erase
            // returns the next entry, so the loop steps on by itself only when it keeps one.
            if (frame_ - it->second.lastFrame > 300) {
                glDeleteTextures(1, &it->second.texture);
                it = uiTextures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void DrawScreenList(const UiDrawList& list, RenderStats& stats)
    {
        if (list.commands.empty()) return;
        glUseProgram(screen_.id);
        glUniform2f(screen_.screen, static_cast<float>(width_), static_cast<float>(height_));
        glUniform1i(screen_.texture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(screenVao_);
        glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const UiDrawCommand& cmd : list.commands) {
            if (cmd.indexCount == 0) continue;
            // A clip of no width means no clipping at all, not that everything is hidden.
            if (cmd.clip.width > 0) {
                glEnable(GL_SCISSOR_TEST);
                const int x = static_cast<int>(cmd.clip.x), y = static_cast<int>(cmd.clip.y);
                const int w = static_cast<int>(cmd.clip.width),
                          h = static_cast<int>(cmd.clip.height);
                // GL measures the box from the bottom: on a screen 600 high, a clip at y = 100
                // with height 50 starts at 600 - 150 = 450. Negative sizes are raised to 0, since
                // GL rejects them.
                glScissor(x, height_ - (y + h), std::max(w, 0), std::max(h, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, UiTexture(cmd.image));
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            ++stats.uiBatches;
        }
        glBindVertexArray(0);
    }

    struct CachedImage
    {
        GLuint texture = 0;
        uint32_t version = 0;
        uint64_t lastFrame = 0;
    };

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool offscreen_ = false;
    bool videoStarted_ = false;
    // Indexed by WorldLook::Index; an id of 0 means the look has not been built.
    std::array<WorldProgram, WorldLook::kCount> worlds_{};
    std::array<WorldProgram, WorldLook::kCount> meshPrograms_{};  // instanced models
    std::array<MeshBuffers, 7> meshBuffers_{};                    // by PrimitiveType
    GLuint meshVao_ = 0, instanceVbo_ = 0;
    const WorldProgram* using_ = nullptr;  // current program, and the pass it was set up for
    const CameraPass* usingPass_ = nullptr;
    ScreenProgram screen_;
    GLuint worldVao_ = 0, lineVao_ = 0, screenVao_ = 0;
    GLuint worldVbo_ = 0, worldIbo_ = 0, lineVbo_ = 0, screenVbo_ = 0, screenIbo_ = 0;
    std::array<GLuint, kTextureCount> textures_{};
    // Keyed by the image's id and not its address, so no pointer to an image is kept between
    // frames.
    std::unordered_map<uint32_t, CachedImage> uiTextures_;
    std::vector<uint8_t> scratch_;
    // Drawable size at the last Draw, 0 before the first.
    int width_ = 0, height_ = 0;
    uint64_t frame_ = 0;
    bool vsync_ = false;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateGlDevice(const DeviceDef& def)
{
    auto device = std::make_unique<GlDevice>();
    // On failure the unique_ptr destroys the device, whose destructor undoes what Open had
    // reached.
    if (!device->Open(def)) return nullptr;
    return device;
}

}  // namespace nr
