// What the mode screen says of high-score mode holds in every level: the levels that still offer
// the continue at the last life are the ones its words name, and no other.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/level_table.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

std::string TextAt(testing::TestWorld& world, std::string_view path)
{
    const Text* text = world.Get<Text>(path);
    return text ? text->text : std::string();
}

TEST(ModeWords, HighScoreModeNamesExactlyTheLevelsThatOfferTheContinue)
{
    testing::TestWorld world;
    world.LoadFile("LevelSelection");
    const std::string line = TextAt(world, "Menu/Pages/Mode/HighScore/Line");
    const std::string about = TextAt(world, "Menu/AboutHigh/Body");
    ASSERT_FALSE(line.empty());
    ASSERT_FALSE(about.empty());
    // Both are read whole: nothing wraps out of sight.
    for (const char* path : {"Menu/Pages/Mode/HighScore/Line", "Menu/AboutHigh/Body"}) {
        Text* text = world.Get<Text>(path);
        text->verticalOverflow = VerticalWrapMode::Overflow;
        EXPECT_LE(text->TextBounds().height,
                  text->GetComponent<RectTransform>()->GetScreenRect().height + 1)
            << path;
    }
    bool anyOffers = false;
    for (const LevelInfo& level : LevelTable()) {
        SCOPED_TRACE(level.scene);
        RunState::Reset();
        Prefs::Get().SetInt("NormalMode", 0);
        world.LoadFile(level.scene);
        world.Step();
        GameManager::Instance().SetLives(1);
        LevelManager::Instance().AllCharactersAreDead();
        world.Step();
        const GameObject* offer = world.Find("HUD/Canvas/WatchAdScreen");
        const bool offers = offer && offer->ActiveInHierarchy();
        anyOffers = anyOffers || offers;
        EXPECT_EQ(line.find(level.title) != std::string::npos, offers) << line;
        EXPECT_EQ(about.find(level.title) != std::string::npos, offers) << about;
    }
    const bool promisesNone = line.find("no continue") != std::string::npos ||
                              about.find("No continue") != std::string::npos;
    EXPECT_NE(promisesNone, anyOffers);
}

}  // namespace
}  // namespace nr
