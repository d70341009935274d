// Every level draws the glyphs its texts show in play at load: the countdown, the level's
// name, the instructions, the growing score, the multiplier's pop and a level's own pops. A
// glyph rasterised mid-run costs a frame up to milliseconds at the sizes a pop passes.

#include <gtest/gtest.h>

#include <string>

#include "app/replay.h"
#include "core/game_manager.h"
#include "core/run_state.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_module.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// Long enough for the countdown, the first milestone pops and the multiplier's pop to X2.
constexpr double kPlaySeconds = 26;

TEST(GlyphsInPlay, NoGlyphIsDrawnWhileTheFirstLifeIsPlayed)
{
    for (const std::string& levelName : testing::ShippedLevels()) {
        SCOPED_TRACE(levelName);
        RunState::Reset();
        TestWorld world(1.0f / 60.0f, 1);  // a seed whose first life the bot keeps everywhere
        world.LoadFile(levelName);
        const GameManager* game = GameManager::TryInstance();
        ASSERT_NE(game, nullptr);
        const Fonts& fonts = UiModule::Get().GetFonts();
        const uint64_t atLoad = fonts.AtlasChanges();
        AutoplayBot bot(BotDef{.seed = 10});
        InputFeed feed(world.GetEngine());
        // The whole check is the first life: a lost life's prompt and the offers are screens out
        // of play, and a bot that lost early would leave the pops below unchecked.
        const auto lost = [&] {
            return game->LivesLost() > 0 || game->Status == GameManager::GameStatus::LifeLost ||
                   game->Status == GameManager::GameStatus::GameOver;
        };
        for (int frame = 0; frame < kPlaySeconds * 60; ++frame) {
            world.Step();
            bot.Think(world.GetEngine(), feed);
            ASSERT_FALSE(lost()) << "the bot lost its first life in frame " << frame;
            ASSERT_EQ(fonts.AtlasChanges(), atLoad) << "a glyph was drawn in frame " << frame;
        }
        EXPECT_GT(game->pointMultipier, 1) << "the run reached the multiplier's first pop";
    }
}

}  // namespace
}  // namespace nr::testing
