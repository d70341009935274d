// The accessibility page and the larger HUD drawn through the offscreen GL surface, on a wide
// and a tall window. Checks content, not exact pixels; with NR_ACCESS_SHOTS set to a folder the
// screenshots are kept there for a look.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/runtime.h"
#include "core/game_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/ui/selectable.h"
#include "platform/accessibility.h"
#include "tests/support/shots_folder.h"

namespace nr {
namespace {

// Runs the whole game runtime on an offscreen surface, once per window size, and judges the
// picture by comparing brightness at a few points. A test loads a scene, steps it until it has
// settled, presses buttons by path and takes a shot. Brightness reads the last frame kept, so a
// Shot has to come before it.
struct Window
{
    int width, height;
};

class AccessibilityScreens : public ::testing::TestWithParam<Window>
{
protected:
    // The stored preferences are deleted before the runtime is built, so options saved by an
    // earlier run cannot change the picture. Where there is no GPU surface the skip made here
    // keeps the test body from running.
    void SetUp() override
    {
        RunState::Reset();
        RuntimeDef def =
            shots_.OffscreenRuntime(GetParam().width, GetParam().height, "prefs-" + Size() + ".db");
        std::filesystem::remove(def.prefsPath);
        runtime_ = std::make_unique<Runtime>(def);
        graphics_ = Graphics::Get();
        ASSERT_NE(graphics_, nullptr);
        if (!graphics_->HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    }
    // Members are destroyed in reverse order, so shots_ would go before runtime_. Resetting here
    // ends the runtime while the folder object still exists.
    void TearDown() override { runtime_.reset(); }
    std::string Size() const
    {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }
    void Load(const char* scene)
    {
        std::string error;
        ASSERT_TRUE(runtime_->GetEngine().LoadSceneNow(scene, error)) << error;
    }
    // The time step is fixed, so 30 frames are half a second of game time however fast the machine
    // is.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(1.0f / 60.0f);
    }
    void Press(const char* path)
    {
        GameObject* o = runtime_->GetEngine().GetScene().Find(path, true);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
        Step(1);
    }
    // Frames are kept for just the one step that draws the picture. The window size in the name
    // keeps the two runs from overwriting each other's files.
    void Shot(const std::string& name)
    {
        graphics_->KeepFrames(true);
        Step(1);
        graphics_->KeepFrames(false);
        EXPECT_TRUE(
            graphics_->SaveScreenshot((shots_.Path() / (name + "-" + Size() + ".png")).string()));
    }
    // Brightness (r + g + b) at a share of the window's width and height in the last frame.
    int Brightness(float x, float y) const
    {
        const auto& f = graphics_->LastFrame();
        // Scaling by width - 1 keeps a share of 1 inside the row: 1279 for a width of 1280. Rows
        // run from the top, with four values per pixel, of which the fourth is left out.
        const int px = static_cast<int>(x * static_cast<float>(GetParam().width - 1));
        const int py = static_cast<int>(y * static_cast<float>(GetParam().height - 1));
        const size_t i = (static_cast<size_t>(py) * GetParam().width + px) * 4;
        return f[i] + f[i + 1] + f[i + 2];
    }

    std::unique_ptr<Runtime> runtime_;
    Graphics* graphics_ = nullptr;
    testing::ShotsFolder shots_{"NR_ACCESS_SHOTS", "ninerun-access"};
};

TEST_P(AccessibilityScreens, ThePageAndItsPromptShowOverTheMenu)
{
    Load("LevelSelection");
    Step(30);
    Press("Menu/Pages/Main/SettingsButton");
    Step(30);
    Shot("settings");
    Press("Menu/Pages/Settings/AccessibilityButton");
    Step(30);
    Shot("accessibility");
    // Taken before the prompt opens, as the measure for the dimming check below.
    const int panel = Brightness(0.5f, 0.5f);
    EXPECT_LT(panel, 300) << "the page's dark panel fills the middle";
    Press("Menu/Pages/Accessibility/Panel/MainActionRow/Key");
    Step(10);
    Shot("prompt");
    EXPECT_GT(Brightness(0.5f, 0.5f), 0) << "the question's box";
    // Brightness is a whole number, so this accepts anything up to and including the panel's own
    // value.
    EXPECT_LT(Brightness(0.5f, 0.2f), panel + 1) << "the page is dimmed around it";
}

TEST_P(AccessibilityScreens, TheLargerHudIsDrawnLarger)
{
    // Just below the normal score bar's lower edge (24 + 110 design units from the top).
    int below[2] = {0, 0};
    // The option is set before the scene loads, and the normal size is drawn first; below[0] holds
    // its brightness and below[1] that of the larger one.
    for (const bool large : {false, true}) {
        Accessibility::Get().SetLargeHud(large);
        Load("HudPreview");
        Step(200);
        if (GameManager* game = GameManager::TryInstance()) game->SetLives(2);
        Step(2);
        Shot(large ? "hud-large" : "hud");
        // The smaller ratio fits the 1920 × 1080 design into the window. For 1280 × 720 it is 2/3,
        // so the point lies 146 * 2/3, about 97 pixels, down; for 720 × 1280 it is 0.375, about 55
        // pixels.
        const float scale = std::min(GetParam().width / 1920.0f, GetParam().height / 1080.0f);
        const float y = (24 + 110 + 12) * scale / static_cast<float>(GetParam().height);
        below[large ? 1 : 0] = Brightness(0.5f, y);
    }
    // The bar is darker than the sky, so the point must lose more than 100 in brightness once the
    // larger bar covers it.
    EXPECT_LT(below[1] + 100, below[0])
        << "the larger bar reaches over the sky the normal one leaves";
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibilityScreens,
                         ::testing::Values(Window{1280, 720}, Window{720, 1280}),
                         [](const auto& info) {
                             // Gives each run a readable suffix such as 1280x720; test names may
                             // hold only letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace nr
