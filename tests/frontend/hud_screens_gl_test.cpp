// The HUD template drawn through the offscreen GL surface in each state a player meets: play,
// pause, the continue offer, the stand-in video and game over. Checks content, not exact
// pixels; with NR_HUD_SHOTS set to a folder the screenshots are kept there for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "core/game_manager.h"
#include "core/gui_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/ui/selectable.h"
#include "platform/prefs.h"
#include "tests/support/shots_folder.h"

namespace nr {
namespace {

struct Rgb
{
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, Rgb c)
{
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class HudScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunState::Get().boolNoAd = false;
        RunState::Get().boolAddLife = false;
        runtime_ = std::make_unique<Runtime>(shots_.OffscreenRuntime(kWidth, kHeight));
        graphics_ = Graphics::Get();
        ASSERT_NE(graphics_, nullptr);
        if (!graphics_->HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    }
    void TearDown() override
    {
        runtime_.reset();
        RunState::Get().boolNoAd = false;
        RunState::Get().boolAddLife = false;
    }
    void Load(int normalMode)
    {
        Prefs::Get().SetInt("NormalMode", normalMode);
        std::string error;
        ASSERT_TRUE(runtime_->GetEngine().LoadSceneNow("HudPreview", error)) << error;
        Step(200);  // countdown over, fader clear
        game = GameManager::TryInstance();
        level = LevelManager::TryInstance();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(level, nullptr);
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(1.0f / 60.0f);
    }
    // Only the shot's frame is read back: reading every frame would cost more than drawing it.
    void Shot(const std::string& name)
    {
        graphics_->KeepFrames(true);
        Step(1);
        graphics_->KeepFrames(false);
        EXPECT_TRUE(graphics_->SaveScreenshot((shots_.Path() / (name + ".png")).string()));
    }
    static constexpr int kWidth = 480, kHeight = 270;
    // At a point of the 1920×1080 design, as drawn on the smaller frame.
    Rgb At(float x, float y) const
    {
        const auto& f = graphics_->LastFrame();
        const int px = static_cast<int>(x * kWidth / 1920);
        const int py = static_cast<int>(y * kHeight / 1080);
        const size_t i = (static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)) * 4;
        return {f[i], f[i + 1], f[i + 2]};
    }
    static bool IsPanel(Rgb c) { return c.r < 60 && c.g < 70 && c.b < 100 && c.b > c.r; }

    // Down to the last life and dead: the continue offer, or game over without one.
    void LoseTheLastLife()
    {
        game->SetLives(1);
        Step(1);
        level->AllCharactersAreDead();
    }

    void Press(const char* path)
    {
        GameObject* o = runtime_->GetEngine().GetScene().Find(path, true);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << path;
    }

    std::unique_ptr<Runtime> runtime_;
    Graphics* graphics_ = nullptr;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
    testing::ShotsFolder shots_{"NR_HUD_SHOTS", "ninerun-hud"};
};

TEST_F(HudScreens, PlayAndPause)
{
    Load(1);
    Shot("play");
    const Rgb sky = At(200, 500);
    EXPECT_GT(sky.b, 150) << "the level shows through a clear fader";
    const Rgb bar = At(960, 79);
    EXPECT_LT(bar.r + bar.g + bar.b, sky.r + sky.g + sky.b - 150) << "the score bar: " << bar;

    game->Pause();
    Shot("pause");
    EXPECT_TRUE(IsPanel(At(660, 540))) << "the pause panel, beside its buttons: " << At(660, 540);
    EXPECT_LT(At(200, 500).b, sky.b) << "the level is dimmed";
}

TEST_F(HudScreens, TheOfferAndItsStandInVideo)
{
    Load(1);
    LoseTheLastLife();
    Shot("offer");
    EXPECT_TRUE(IsPanel(At(560, 540))) << "the offer panel, beside its buttons: " << At(560, 540);

    Press("HUD/Canvas/WatchAdScreen/Panel/Watch");
    Step(60);
    Shot("video");
    const Rgb video = At(960, 300);
    EXPECT_LT(video.r + video.g + video.b, 150) << "the stand-in video covers the screen";
    Step(5 * 60);
    Shot("after-video");
    EXPECT_EQ(game->CurrentLives, 3);
}

TEST_F(HudScreens, TheSoundPageAndTheNoVideoPopup)
{
    Load(1);
    GUIManager::TryInstance()->OnClickSound();
    Shot("sound");
    EXPECT_TRUE(IsPanel(At(600, 700))) << "the sound panel: " << At(600, 700);
    Press("HUD/Canvas/SoundPage/Panel/Back");

    GameObject* popup =
        runtime_->GetEngine().GetScene().Find("AdManager/AdCanvas/CheckYourInternet", true);
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
    Shot("no-video");
    EXPECT_TRUE(IsPanel(At(600, 540))) << "the popup: " << At(600, 540);
    Press("AdManager/AdCanvas/CheckYourInternet/Panel/OK");
}

TEST_F(HudScreens, GameOver)
{
    Load(0);
    Step(120);  // some points to show
    LoseTheLastLife();
    Shot("game-over");
    EXPECT_TRUE(IsPanel(At(560, 540)))
        << "the game-over panel, beside its buttons: " << At(560, 540);
}

}  // namespace
}  // namespace nr
