// The one all-time high score in the stored preferences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/single_high_score_manager.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// The rows build on one another in a single store, so their order matters. A score must be
// strictly greater than the stored one, and an absent score counts as 0: offering 0 or -3 writes
// nothing, and a second 120 is refused.
TEST(HighScore, ABetterScoreIsStoredAnEqualOrLowerOneIsNot)
{
    testing::TestWorld world;
    EXPECT_EQ(SingleHighScoreManager::GetHighScore(), 0);
    struct Case
    {
        float offered;
        bool stored;
        float after;
    };
    // Nothing is written while no score beats the absent one.
    for (const Case& c : {Case{0, false, 0},
                          {-3, false, 0},
                          {0.5f, true, 0.5f},
                          {120, true, 120},
                          {120, false, 120},
                          {119.9f, false, 120},
                          {120.25f, true, 120.25f}}) {
        EXPECT_EQ(SingleHighScoreManager::SaveNewHighScore(c.offered), c.stored) << c.offered;
        EXPECT_FLOAT_EQ(SingleHighScoreManager::GetHighScore(), c.after) << c.offered;
        // An absent score and a stored zero both read as 0, so the key itself is checked to show
        // that nothing was written.
        EXPECT_EQ(Prefs::Get().HasKey("highscore"), c.after != 0) << c.offered;
    }
}

TEST(HighScore, ResetForgetsTheScoreAndAnnouncesItEvenWhenNoneWasStored)
{
    testing::TestWorld world;
    std::vector<std::string> heard;
    GameEventSubscription events;
    events.Listen([&](const GameEvent& e) { heard.push_back(e.EventName); });

    // Nothing is stored yet, but the event is still published. Saving publishes none, so the two
    // resets account for the whole list.
    SingleHighScoreManager::ResetHighScore();
    SingleHighScoreManager::SaveNewHighScore(50);
    SingleHighScoreManager::ResetHighScore();
    EXPECT_FALSE(Prefs::Get().HasKey("highscore"));
    EXPECT_EQ(SingleHighScoreManager::GetHighScore(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"HighScoreReset", "HighScoreReset"}));
}

}  // namespace
}  // namespace nr
