// The level's top bar on every window shape: name, score, multiplier, hearts and the pause
// button each keep a place of their own on screen.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/accessibility.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

constexpr const char* kLevel = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "TotalLives": 3}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
    {"template": "GUI/HUD", "name": "HUD"}]})";

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The larger HUD too: drawn a quarter larger, with its own places for what would collide.
TEST(HudLayout, TheTopBarNeverOverlapsItselfAndStaysOnScreen)
{
    struct Shape
    {
        int width, height;
    };
    for (const Shape shape :
         {Shape{720, 1280}, {800, 600}, {500, 700}, {540, 1260}, {1280, 720}, {1680, 720}}) {
        float normalBar = 0;
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                         (large ? " large" : ""));
            testing::TestWorld world(1.0f / 60.0f, 1, shape.width, shape.height);
            Accessibility::Get().SetLargeHud(large);
            world.LoadJson(kLevel, "Meadow");
            world.Step(2);
            std::vector<std::pair<std::string, ScreenRect>> parts;
            for (const char* path : {"HUD/Canvas/Level", "HUD/Canvas/ScoreBar",
                                     "HUD/Canvas/Multiplier", "HUD/Canvas/PauseButton"})
                parts.emplace_back(path, world.Get<RectTransform>(path)->GetScreenRect());
            int hearts = 0;
            for (Transform* heart : world.Find("HUD/Canvas/Hearts")->transform().Children())
                if (const auto* rect = heart->GetGameObject().GetComponent<RectTransform>();
                    rect && heart->GetGameObject().ActiveSelf())
                    parts.emplace_back("heart " + std::to_string(++hearts), rect->GetScreenRect());
            ASSERT_EQ(hearts, 3);
            // The best run's ahead/behind line, when a ghost runs, fills the bar's width just
            // under it (8 to 56 design units below).
            const ScreenRect scoreBar = parts[1].second;
            const float unit = scoreBar.height / 110;
            parts.emplace_back("the line under the score",
                               ScreenRect{scoreBar.x, scoreBar.y + scoreBar.height + 8 * unit,
                                          scoreBar.width, 48 * unit});
            const float bar = parts[1].second.height;
            if (large) {
                EXPECT_NEAR(bar, normalBar * 1.25f, 1.0f) << "the score bar a quarter taller";
            } else {
                normalBar = bar;
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                const ScreenRect& r = parts[i].second;
                EXPECT_GE(r.x, 0) << parts[i].first;
                EXPECT_LE(r.x + r.width, shape.width) << parts[i].first;
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(Overlap(r, parts[j].second))
                        << parts[i].first << " over " << parts[j].first;
            }
        }
    }
}

// The score and the multiplier are read over whatever the level scrolls behind them: each sits
// on an opaque panel, so no coin or rock shows through the digits.
TEST(HudLayout, TheScoreAndMultiplierSitOnOpaquePanels)
{
    testing::TestWorld world(1.0f / 60.0f, 1, 1280, 720);
    world.LoadJson(kLevel, "Meadow");
    world.Step(2);
    const auto contains = [](const ScreenRect& outer, const ScreenRect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y &&
               outer.x + outer.width >= inner.x + inner.width &&
               outer.y + outer.height >= inner.y + inner.height;
    };
    for (const auto& [text, panel] :
         {std::pair{"HUD/Canvas/ScoreBar/Points", "HUD/Canvas/ScoreBar"},
          {"HUD/Canvas/Multiplier", "HUD/Canvas/MultiplierChip"}}) {
        SCOPED_TRACE(text);
        const UiImage* backing = world.Get<UiImage>(panel);
        ASSERT_NE(backing, nullptr);
        EXPECT_FLOAT_EQ(backing->color.a, 1.0f);
        EXPECT_TRUE(contains(world.Get<RectTransform>(panel)->GetScreenRect(),
                             world.Get<RectTransform>(text)->GetScreenRect()));
    }
}

}  // namespace
}  // namespace nr
