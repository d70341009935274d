// What the menu shows reads well: the stars of its night sky stay clear of the words on every
// page and phone shape, and a locked level's card still names the level legibly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/level_table.h"
#include "platform/prefs.h"
#include "tests/support/contrast.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b, float margin)
{
    return a.x < b.x + b.width + margin && b.x < a.x + a.width + margin &&
           a.y < b.y + b.height + margin && b.y < a.y + a.height + margin;
}

TEST(MenuStars, NoStarShowsThroughTheWordsOfAnyPage)
{
    struct Shape
    {
        int width, height;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{720, 1280}, Shape{390, 844}}) {
        testing::TestWorld world(1.0f / 60.0f, 1, shape.width, shape.height);
        world.LoadFile("LevelSelection");
        world.Step(2);
        std::vector<GameObject*> stars;
        for (Transform* child : world.Find("Menu/Scenery")->transform().Children())
            if (child->GetGameObject().name.starts_with("Star"))
                stars.push_back(&child->GetGameObject());
        ASSERT_FALSE(stars.empty());
        std::vector<GameObject*> pages;
        for (Transform* child : world.Find("Menu/Pages")->transform().Children())
            pages.push_back(&child->GetGameObject());
        for (GameObject* page : pages) {
            SCOPED_TRACE(page->name + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            for (GameObject* other : pages)
                other->SetActive(other == page);
            world.Step();
            std::vector<Text*> texts;
            page->GetComponentsInChildren(texts);
            for (Text* text : texts) {
                if (text->text.empty() || !text->IsActiveAndEnabled()) continue;
                const ScreenRect words = text->TextBounds();
                for (const GameObject* star : stars) {
                    const ScreenRect dot = star->GetComponent<RectTransform>()->GetScreenRect();
                    EXPECT_FALSE(Overlap(dot, words, 6))
                        << star->name << " over \"" << text->text << "\"";
                }
            }
        }
    }
}

// With no points yet every card but the first is locked: its mask names the level and tells
// what it needs, each in words that stand out from what lies behind them.
TEST(LockedCards, NameTheLevelAndItsNeedWithContrast)
{
    testing::TestWorld world;
    Prefs::Get().SetFloat("TotalPoints", 0);
    world.LoadFile("LevelSelection");
    world.Find("Menu/Pages/Levels")->SetActive(true);  // the strip is set up as it opens
    world.Step(2);
    const std::vector<LevelInfo> levels = LevelTable();
    int locked = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(levels[k].title);
        const int slide = static_cast<int>(k / 3) + 1;
        const std::string strip =
            "Menu/Pages/Levels/Viewport/Strip/Slide" + std::to_string(slide) + "/";
        const GameObject* mask = world.Find(strip + "Mask" + std::to_string(k + 1));
        const UiImage* card = world.Get<UiImage>(strip + "Level" + std::to_string(k + 1));
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(card, nullptr);
        if (!mask->ActiveSelf()) continue;
        ++locked;
        const Color behind = testing::Over(mask->GetComponent<UiImage>()->color, card->color);
        for (const char* line : {"Title", "Caption"}) {
            const Text* text = mask->Find(line) ? mask->Find(line)->GetComponent<Text>() : nullptr;
            ASSERT_NE(text, nullptr) << line;
            EXPECT_FALSE(text->text.empty()) << line;
            EXPECT_GE(testing::ContrastRatio(text->color, behind), 4.5f) << line;
        }
        EXPECT_EQ(mask->Find("Title")->GetComponent<Text>()->text, levels[k].title);
    }
    EXPECT_EQ(locked, static_cast<int>(levels.size()) - 1);
}

}  // namespace
}  // namespace nr
