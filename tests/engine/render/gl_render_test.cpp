// Drawing through the offscreen GL surface: the demo scene's screenshot, the UI overlay with
// its images, clipping and the statistics overlay. Checks content, not exact pixels.

#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace nr {
namespace {

// Runs the whole runtime headless with a 640 by 360 offscreen surface and judges the pixels it
// reads back. The fixture builds a Runtime for each test and skips the test where there is no GL.
// A test loads a scene, steps one or more frames and then reads the last frame, mostly at points
// found by projecting world positions through a camera. Drawing for the overlay goes through a
// global hook that a component in the scene calls each frame. Colours are compared with a margin,
// or by which channel dominates, so small differences in rounding do not matter.
struct Rgb
{
    // Ints rather than bytes, so that sums and differences of channels cannot wrap round.
    int r, g, b;
};

// A global because the painter is created by the scene loader from its type name, which leaves no
// place to hand it a lambda. While empty, nothing is drawn. What a lambda captures by reference
// must live through every frame stepped with it.
std::function<void(UiDrawList&)> g_drawUi;

// Puts screen-space drawing into the overlay each frame, as the user interface does.
class OverlayPainter : public Behaviour
{
    NR_COMPONENT(OverlayPainter, Behaviour)
public:
    // The overlay is emptied with each frame, so the hook has to add its quads again every time.
    void LateUpdate() override
    {
        if (g_drawUi) g_drawUi(Graphics::Get()->Overlay());
    }
};

// Owns the runtime and the temporary files of one test. The order to keep is Load, Step, then
// Pixel or PixelAt, as pixels come from the last frame kept.
class GlRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plain scene names this component by its type, so it has to be registered before such
        // a scene is loaded.
        ComponentRegistry::Global().Add<OverlayPainter>();
        RuntimeDef def;
        def.headless = true;
        def.renderOffscreen = true;
        def.windowWidth = 640;
        def.windowHeight = 360;
        // A preferences file of the test's own, removed in TearDown.
        def.prefsPath = Temp("prefs.db");
        runtime_ = std::make_unique<Runtime>(def);
        // Fetched after the Runtime has been constructed; the pointer is not owned here.
        graphics_ = Graphics::Get();
        ASSERT_NE(graphics_, nullptr);
        // A skip in SetUp keeps the test body from running, but TearDown still follows, so the
        // cleanup there also has to work for a test that never drew.
        if (!graphics_->HasGpu()) GTEST_SKIP() << "no offscreen GL here";
        // Pixel reads the kept frame, so this has to be on before the first step.
        graphics_->KeepFrames(true);
    }
    void TearDown() override
    {
        // The hook goes first, since it may refer to locals of a test body that has already ended.
        // The runtime goes before the files, as it was given one of them for its preferences.
        g_drawUi = nullptr;
        runtime_.reset();
        for (const auto& f : temps_)
            std::filesystem::remove(f);
    }

    // Notes the path for removal in TearDown before anything is written; removing a file that was
    // never created is not an error. The process id keeps test runs side by side from sharing
    // files.
    std::string Temp(const std::string& name)
    {
        temps_.push_back((std::filesystem::temp_directory_path() /
                          ("ninerun-gl-" + std::to_string(getpid()) + "-" + name))
                             .string());
        return temps_.back();
    }
    // Each load under a name of its own: the scene built last is kept parsed under its name.
    void Load(const std::string& json)
    {
        const std::string name = fmt::format("GlTest{}", ++loads_);
        runtime_->GetAssets().AddInlineScene(name, json);
        std::string error;
        // An ASSERT returns from the function it stands in, which is why this helper returns
        // nothing.
        ASSERT_TRUE(runtime_->GetEngine().LoadSceneNow(name, error)) << error;
    }
    // Fixed steps of a sixtieth of a second, independent of the clock: 30 frames are half a second
    // of game time.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(1.0f / 60.0f);
    }
    // The frame is one run of 4 bytes per pixel, row 0 at the top. In a frame 640 wide, pixel (20,
    // 10) starts at (10 * 640 + 20) * 4 = 25680. Coordinates are not clamped, so they have to lie
    // inside the frame.
    Rgb Pixel(int x, int y) const
    {
        const auto& f = graphics_->LastFrame();
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(graphics_->LastFrameWidth()) +
             static_cast<size_t>(x)) *
            4;
        return {f[i], f[i + 1], f[i + 2]};
    }
    // Drops the fractions and ignores z, so the caller must pass a point that is in front of the
    // camera and within the picture.
    Rgb PixelAt(Vec3 screen) const
    {
        return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    std::unique_ptr<Runtime> runtime_;
    // Valid while runtime_ lives; null until SetUp has filled it.
    Graphics* graphics_ = nullptr;
    std::vector<std::string> temps_;
    int loads_ = 0;
};

// The background is black and there is nothing else to see, so any bright pixel comes from the
// overlay.
constexpr const char* kPlainScene = R"({"objects": [
    {"name": "Cam", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "BackgroundColor": "#000000"}]},
    {"name": "Painter", "components": [{"type": "OverlayPainter"}]}]})";

TEST_F(GlRender, DemoSceneScreenshotShowsSkyGroundWaterSpritesAndModels)
{
    std::string error;
    ASSERT_TRUE(runtime_->GetEngine().LoadSceneNow("Demo", error)) << error;
    Step(30);
    const std::string png = Temp("demo.png");
    // The test goes through the PNG and back, which covers the saved file as well as the frame in
    // memory.
    ASSERT_TRUE(graphics_->SaveScreenshot(png));

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Converted to a fixed byte order, so that p[0], p[1] and p[2] are red, green and blue
    // whatever format the file was loaded in.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(image->w, 640);
    ASSERT_EQ(image->h, 360);
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint8_t*>(image->pixels);
    // Every fourth pixel both ways: 160 * 90 = 14400 samples.
    for (int y = 0; y < image->h; y += 4)
        for (int x = 0; x < image->w; x += 4) {
            // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width
            // * 4.
            const uint8_t* p = px + y * image->pitch + x * 4;
            // Keeps the top 5 bits of each channel, so near shades count as one: 200 and 207 both
            // become 25. The set then measures real variety and not slight noise.
            colours.insert(static_cast<uint32_t>(p[0] >> 3) << 10 |
                           static_cast<uint32_t>(p[1] >> 3) << 5 |
                           static_cast<uint32_t>(p[2] >> 3));
        }
    SDL_FreeSurface(image);
    EXPECT_GT(colours.size(), 200u) << "the picture looks blank";

    Scene& scene = runtime_->GetEngine().GetScene();
    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    const Rgb sky = Pixel(20, 10);
    EXPECT_GT(sky.b, sky.r + 40) << "sky at the top";
    const Rgb ground = Pixel(600, 350);
    EXPECT_GT(ground.r, ground.b + 40) << "earth at the bottom right";
    // The place is worked out from the object's position in the scene, so the check follows the
    // water if it is moved within view.
    const Rgb water =
        PixelAt(main->WorldToScreenPoint(scene.Find("Play Field/Water")->transform().Position()));
    EXPECT_GT(water.b, water.r + 40) << "water at the bottom left";
    const Rgb runner =
        PixelAt(main->WorldToScreenPoint(scene.Find("Play Field/Runner")->transform().Position()));
    EXPECT_GT(runner.r, runner.b + 80) << "the orange runner";

    // The primitives are looked up through this second camera; the main camera would project them
    // to other pixels.
    Camera* models = scene.Find("Model Camera")->GetComponent<Camera>();
    const Rgb sphere = PixelAt(
        models->WorldToScreenPoint(scene.Find("Primitive Set/Sphere")->transform().Position()));
    EXPECT_GT(sphere.b, sphere.r + 60) << "the blue sphere of the model camera";
    const Rgb cone = PixelAt(
        models->WorldToScreenPoint(scene.Find("Primitive Set/Cone")->transform().Position()));
    EXPECT_GT(cone.b, cone.g + 40) << "the purple cone";

    // The widget panel on the right: light title text on a dark panel.
    GameObject* title = scene.Find("Widgets/Safe/Panel/Title");
    ASSERT_NE(title, nullptr);
    const ScreenRect r = title->GetComponent<RectTransform>()->GetScreenRect();
    int light = 0, dark = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            // The title's rectangle could reach past the frame, and Pixel needs coordinates inside
            // it.
            const Rgb p = Pixel(std::clamp(x, 0, 639), std::clamp(y, 0, 359));
            // Each comparison adds 0 or 1. Pixels between the two limits, such as smoothed letter
            // edges, count as neither. Blue is not tested for the dark ones, so a bluish panel
            // still counts.
            light += p.r > 200 && p.g > 200 && p.b > 200;
            dark += p.r < 80 && p.g < 80;
        }
    EXPECT_GT(light, 60) << "title text";
    EXPECT_GT(dark, light) << "on the dark panel";

    // A limit on the calls for the whole demo frame, so that a loss of batching shows up here too.
    EXPECT_LE(graphics_->Stats().drawCalls, 40);
}

TEST_F(GlRender, OverlayDrawsOnTopInScreenPixelsAndIsClearedEachFrame)
{
    Load(kPlainScene);
    g_drawUi = [](UiDrawList& ui) {
        // Given as x, y, width, height: it covers 100 to 300 across and 50 to 150 down.
        ui.AddQuad({100, 50, 200, 100}, {1, 0, 0, 1});
        // The clip applies to what is added after it: the red quad lies wholly outside this strip
        // and is still expected to show.
        ui.SetClip({400, 0, 50, 360});
        ui.AddQuad({300, 200, 300, 50}, {0, 1, 0, 1});  // only 400..450 shows
    };
    Step(2);
    // In a picture turned upside down the quad would cover 210 to 310, and this pixel would be
    // black.
    const Rgb red = Pixel(150, 60);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 30);
    EXPECT_LT(Pixel(90, 60).r, 30);    // left of the quad
    EXPECT_LT(Pixel(150, 160).r, 30);  // below it (y grows downwards)
    EXPECT_GT(Pixel(420, 220).g, 200);
    EXPECT_LT(Pixel(350, 220).g, 30) << "clipped away";
    EXPECT_LT(Pixel(500, 220).g, 30) << "clipped away";
    // By the time a step returns the commands have been used and dropped.
    EXPECT_TRUE(graphics_->Overlay().commands.empty());
    g_drawUi = nullptr;
    Step(1);
    EXPECT_LT(Pixel(150, 60).r, 30) << "last frame's overlay is gone";
}

// One image object is changed in place between frames, so the pixels show whether the renderer
// used its old texture or uploaded a new one.
TEST_F(GlRender, ImagesUploadOnceAndAgainWhenTheirVersionChanges)
{
    Load(kPlainScene);
    Image image;
    image.width = image.height = 2;
    // 2 * 2 pixels of 4 bytes. The loop then sets bytes 1 and 3 of each pixel, which makes it
    // opaque green.
    image.rgba.assign(16, 0);
    for (int i = 0; i < 4; ++i)
        image.rgba[static_cast<size_t>(i * 4 + 1)] = image.rgba[static_cast<size_t>(i * 4 + 3)] =
            255;
    // Captured by reference, so the edits below reach the same image the renderer has already
    // seen.
    g_drawUi = [&image](UiDrawList& ui) { ui.AddQuad({0, 0, 64, 64}, {1, 1, 1, 1}, &image); };
    Step(1);
    EXPECT_GT(Pixel(32, 32).g, 200);
    // Turns the pixels from green to red and leaves their alpha alone, with the version still
    // unchanged.
    for (int i = 0; i < 4; ++i) {
        image.rgba[static_cast<size_t>(i * 4)] = 255;
        image.rgba[static_cast<size_t>(i * 4 + 1)] = 0;
    }
    Step(1);
    EXPECT_GT(Pixel(32, 32).g, 200) << "same version: the old texture stays";
    // The version is what announces new pixels: code that edits an image in place has to raise it,
    // or the old picture stays on screen.
    ++image.version;
    Step(1);
    EXPECT_GT(Pixel(32, 32).r, 200);
    EXPECT_LT(Pixel(32, 32).g, 30);
}

TEST_F(GlRender, StatisticsOverlayShowsInTheTopLeftCorner)
{
    Load(kPlainScene);
    Step(1);
    // The corner is counted once before the overlay is on. It has to be black then, so that what
    // is counted later can come from the overlay alone.
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            lit += Pixel(x, y).r > 100;
    EXPECT_EQ(lit, 0);
    graphics_->SetStatsOverlay(true);
    Step(1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            lit += Pixel(x, y).r > 100;
    EXPECT_GT(lit, 40) << "digits of the frame rate";
}

// Opaque shapes draw front to back without blending and see-through ones after them: the
// picture must still be painter's order, between sprites and between the shapes of one.
TEST_F(GlRender, SeeThroughShapesBlendInPaintersOrder)
{
    // The square and the pane have the same shape and differ in alpha: 80 in hex is 128 of 255,
    // about half. The badge carries both kinds of shape in one sprite.
    SpriteLibrary::Get().AddInline("GlSquare", R"({"shapes": [{"type": "polygon",
        "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]], "color": "#ffffff"}]})");
    SpriteLibrary::Get().AddInline("GlPane", R"({"shapes": [{"type": "polygon",
        "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]], "color": "#ffffff80"}]})");
    SpriteLibrary::Get().AddInline("GlBadge", R"({"shapes": [
        {"type": "polygon", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]], "color": "#00ff00"},
        {"type": "circle", "radius": 0.5, "color": "#ffffff80"}]})");
    // Depth runs against the layers: Front is the furthest from the camera at z = 5 and Back the
    // nearest at -5, so sorting by distance would give the wrong picture. Across x, Back covers -1
    // to 1, Pane 0 to 2, Front 1 to 3 and Badge -5 to -3.
    Load(R"({"objects": [
        {"name": "Cam", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "BackgroundColor": "#000000"}]},
        {"name": "Front", "transform": {"position": [2, 0, 5]}, "components": [{"type": "SpriteRenderer",
         "Sprite": "GlSquare", "Color": "#ff0000", "SortingLayer": "Foreground"}]},
        {"name": "Pane", "transform": {"position": [1, 0, 0]}, "components": [{"type": "SpriteRenderer",
         "Sprite": "GlPane"}]},
        {"name": "Back", "transform": {"position": [0, 0, -5]}, "components": [{"type": "SpriteRenderer",
         "Sprite": "GlSquare", "Color": "#0000ff", "SortingLayer": "Background"}]},
        {"name": "Badge", "transform": {"position": [-4, 0, 0]}, "components": [{"type": "SpriteRenderer",
         "Sprite": "GlBadge"}]}]})");
    Step(1);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    struct Case
    {
        float x;
        Rgb want;
        const char* what;
    };
    // Half-white over blue gives 255 * 128 / 255 = 128 in red and green and leaves blue at 255.
    // The badge's circle ends at x = -3.5, so -3.3 shows its square alone.
    const Case cases[] = {
        {-0.5f, {0, 0, 255}, "the back square alone"},
        {0.5f, {128, 128, 255}, "the pane over the back square"},
        {1.5f, {255, 0, 0}, "the front square hides the pane behind it"},
        {2.5f, {255, 0, 0}, "the front square alone"},
        {-4.0f, {128, 255, 128}, "a see-through shape over its own sprite's opaque one"},
        {-3.3f, {0, 255, 0}, "the badge's opaque shape"},
    };
    for (const Case& c : cases) {
        const Rgb p = PixelAt(cam->WorldToScreenPoint({c.x, 0.3f, 0}));
        EXPECT_NEAR(p.r, c.want.r, 2) << c.what;
        EXPECT_NEAR(p.g, c.want.g, 2) << c.what;
        EXPECT_NEAR(p.b, c.want.b, 2) << c.what;
    }
}

// Each look of the world (shader, texture, fog, light of its own) is a program of its own:
// every one must compile and draw, with fog off and on.
TEST_F(GlRender, EveryLookOfTheWorldDraws)
{
    std::vector<std::string> errors;
    // Any error logged while the scenes load and draw is collected, so a look that fails with a
    // message is caught even if its pixel passes. The line arrives as a view and is copied into a
    // string to be kept.
    log::SetSink([&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // Every look should come out bright. The emission case has a nearly black base colour, whose
    // channels add up to 32, so it passes the limit of 60 only if the emission is added.
    const char* materials[] = {
        R"({"shader": "Unlit", "color": "#ff8040"})",
        R"({"shader": "Unlit", "color": "#ff8040", "texture": "checker"})",
        R"({"shader": "Lit", "color": "#ff8040"})",
        R"({"shader": "Lit", "color": "#ff8040", "texture": "stripes"})",
        R"({"shader": "Unlit", "color": "#200000", "colors": {"_EmissionColor": "#ff8040"}})",
        R"({"shader": "Water", "color": "#ff8040", "texture": "waves"})",
        R"({"shader": "Gradient", "colors": {"_TopColor": "#ff8040", "_BottomColor": "#ff8040"}})",
    };
    // fmt writes a bool as true or false, which is valid JSON as it stands. The fog starts at 50
    // while the boxes are about 10 away, so the looks with fog are used without the fog covering
    // the material.
    for (bool fog : {false, true}) {
        std::string objects =
            fmt::format(R"({{"name": "Cam", "transform": {{"position": [0, 0, -10]}},
            "components": [{{"type": "Camera", "BackgroundColor": "#000000"}},
                           {{"type": "RenderSettings", "Fog": {}, "FogColor": "#ff8040", "FogStart": 50, "FogEnd": 60}}]}})",
                        fog);
        // Seven boxes 2 units apart, from x = -6 to 6, so each has pixels of its own at its
        // centre.
        for (size_t i = 0; i < std::size(materials); ++i)
            objects += fmt::format(R"(, {{"name": "M{}", "transform": {{"position": [{}, 0, 0]}},
                "components": [{{"type": "MeshRenderer", "Primitive": "Box", "Material": {}}}]}})",
                                   i, -6.0 + 2.0 * static_cast<double>(i), materials[i]);
        Load(R"({"objects": [)" + objects + "]}");
        Step(1);
        for (size_t i = 0; i < std::size(materials); ++i) {
            const Rgb p = PixelAt(
                Camera::Main()->WorldToScreenPoint({-6.0f + 2.0f * static_cast<float>(i), 0, 0}));
            // The background is black, so a box that was not drawn adds up to 0.
            EXPECT_GT(p.r + p.g + p.b, 60) << materials[i] << (fog ? " with fog" : "");
        }
    }
    // The sink refers to the local list and has to be removed before that list goes out of scope.
    log::SetSink(nullptr);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// The light a white lit face gets from the default light when its normal points at the camera
// (-z): ambient plus the light's colour times the cosine to the light.
Rgb LitTowardsCamera()
{
    // The direction to the light. It is close to unit length already, so the cosine for a normal
    // of -z comes to about 0.42.
    const Vec3 towards = glm::normalize(Vec3(0.32f, 0.85f, -0.42f));
    const float diffuse = std::max(glm::dot(Vec3(0, 0, -1), towards), 0.0f);
    // Works out one channel, rounded to the nearest of 0 to 255. Red is (0.42 + 0.42) * 255, about
    // 214, and blue (0.52 + 0.88 * 0.42) * 255, about 227.
    auto c = [&](float ambient, float light) {
        return static_cast<int>((ambient + light * diffuse) * 255 + 0.5f);
    };
    return {c(0.42f, 1), c(0.45f, 0.96f), c(0.52f, 0.88f)};
}

void ExpectNear(const Rgb& got, const Rgb& want, const std::string& what)
{
    EXPECT_NEAR(got.r, want.r, 2) << what;
    EXPECT_NEAR(got.g, want.g, 2) << what;
    EXPECT_NEAR(got.b, want.b, 2) << what;
}

// Models are drawn from their mesh's buffers, moved and lit on the GPU: each instance must land
// at its own place with its own turn and size, flat faces (light per vertex) and round ones
// (light per pixel) lit alike, and fog by the model's distance. Solids leave out their back
// faces; a mirrored one, whose faces turn round, keeps them all.
TEST_F(GlRender, ModelsShowAtTheirPlaceWithTheirLightAndFog)
{
    struct Case
    {
        const char* what;
        const char* primitive;
        // JSON text pasted whole into the scene as the model's transform.
        const char* transform;
        bool fog;
    };
    // In every case the middle of the model has a normal that points at the camera, so one lit
    // colour serves for all. The quarter turn brings a side face to the front and swaps width and
    // depth: the box shows 2 wide and is 0.6 deep.
    const Case cases[] = {
        {"a box facing the camera", "Box", R"({"position": [-3, 0, 0]})", false},
        {"a box turned a quarter and stretched", "Box",
         R"({"position": [3, 0, 0], "rotation": [0, 90, 0], "scale": [0.6, 1.5, 2]})", false},
        {"the middle of a sphere", "Sphere", R"({"position": [0, 0, 0], "scale": [2, 2, 2]})",
         false},
        {"a box mirrored", "Box", R"({"position": [0, -2.5, 0], "scale": [-1.5, 1.5, 1.5]})",
         false},
        {"a box half way into the fog", "Box", R"({"position": [0, 0, 10], "scale": [3, 3, 3]})",
         true},
    };
    const Rgb lit = LitTowardsCamera();
    for (const Case& c : cases) {
        // The marker's centre is exactly 10 deep, where the fog only begins, so it is expected in
        // pure green in the fog case too.
        Load(fmt::format(
            R"({{"objects": [{{"name": "Cam", "transform": {{"position": [0, 0, -10]}},
                "components": [{{"type": "Camera", "Orthographic": false, "BackgroundColor": "#000000"}},
                               {{"type": "RenderSettings", "Fog": {}, "FogColor": "#0000ff", "FogStart": 10, "FogEnd": 30}}]}},
              {{"name": "Marker", "transform": {{"position": [-6, 2, 0]}},
               "components": [{{"type": "MeshRenderer", "Primitive": "Sphere", "Material": {{"shader": "Unlit", "color": "#00ff00"}}}}]}},
              {{"name": "Model", "transform": {},
               "components": [{{"type": "MeshRenderer", "Primitive": "{}", "Material": {{"shader": "Lit", "color": "#ffffff"}}}}]}}]}})",
            c.fog, c.transform, c.primitive));
        Step(1);
        const Vec3 centre = runtime_->GetEngine().GetScene().Find("Model")->transform().Position();
        Rgb want = lit;
        if (c.fog) {
            // The face towards the camera is 18.5 away at its middle: 0.425 of the fog's range.
            const float f = (18.5f - 10) / 20;
            // Moves each channel 0.425 of the way to the blue fog: red goes from 214 to 123 and
            // blue from 227 to 239.
            auto mix = [f](int v, int fog) { return static_cast<int>(v + (fog - v) * f + 0.5f); };
            want = {mix(lit.r, 0), mix(lit.g, 0), mix(lit.b, 255)};
        }
        ExpectNear(PixelAt(Camera::Main()->WorldToScreenPoint(centre)), want, c.what);
        // 2.4 units to the side is clear of every model: the widest, the box in the fog, is 1.5 to
        // each side and seems about 1.62 wide at its centre's depth, because its front face is
        // nearer.
        const Rgb beside = PixelAt(Camera::Main()->WorldToScreenPoint(centre + Vec3(2.4f, 0, 0)));
        EXPECT_LT(beside.r + beside.g, 30) << c.what << ": drawn where it is not";
        // Another draw in the same frame, with an instance of its own.
        ExpectNear(PixelAt(Camera::Main()->WorldToScreenPoint({-6, 2, 0})), {0, 255, 0},
                   std::string(c.what) + ": the marker");
    }
}

}  // namespace
}  // namespace nr
