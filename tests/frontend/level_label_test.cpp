// The HUD names the level as the strip does, on a chip of its own, so the name reads the same
// over a pale sky, a dark cave or a bright meadow.

#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/level_table.h"
#include "tests/support/contrast.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

TEST(LevelLabel, EveryLevelShowsItsDisplayNameReadablyOnItsChip)
{
    testing::TestWorld world;
    int shown = 0;
    for (const LevelInfo& level : LevelTable()) {
        SCOPED_TRACE(level.scene);
        RunState::Reset();
        world.LoadFile(level.scene);
        world.Step(2);
        GameObject* chip = world.Find("HUD/Canvas/Level");
        ASSERT_NE(chip, nullptr);
        if (!chip->ActiveInHierarchy()) continue;  // a level whose HUD shows no name
        ++shown;
        Text* label = world.Get<Text>("HUD/Canvas/Level/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, level.title);
        const UiImage* backing = chip->GetComponent<UiImage>();
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->color.a, 1.0f) << "the level shows through behind the name";
        EXPECT_GE(testing::ContrastRatio(label->color, backing->color), 4.5f);
        const ScreenRect words = label->TextBounds();
        const ScreenRect box = chip->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_GE(words.x, box.x);
        EXPECT_LE(words.x + words.width, box.x + box.width) << "the name overruns its chip";
        EXPECT_LT(box.width, words.width + 80) << "a short name in a long bar";
    }
    EXPECT_GE(shown, 8);
}

}  // namespace
}  // namespace nr
