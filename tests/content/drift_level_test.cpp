// The Drift level as shipped: its scene with the real templates, the drifter at the middle of
// the ice between two rails, rows of spikes that always leave a gap the drifter fits through
// coming down the track far enough apart to slide from gap to gap, the bot holding its way
// through them, and the road of a run through lost lives to game over.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/left_right_move.h"
#include "content/kills_player_on_touch.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/physics3d/physics3d.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

constexpr const char* kLevel = "Drift";
constexpr float kRail = 6;     // the rails' inner faces stand at ±6
constexpr float kMinGap = 17;  // the spawner's smallest gap between rows

class DriftLevel : public testing::LevelTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLevel(kLevel)); }
    LeftRightMove* Drifter() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        return dynamic_cast<LeftRightMove*>(level->CurrentPlayableCharacters.front().Get());
    }
};

// The widest free span across the track that a row's spikes leave between the rails.
float WidestGap(const GameObject& row)
{
    std::vector<KillsPlayerOnTouch*> hazards;
    row.GetComponentsInChildren(hazards);
    std::vector<std::pair<float, float>> blocked;
    for (const KillsPlayerOnTouch* h : hazards) {
        const Box b = h->GetComponent<BoxCollider>()->bounds();
        blocked.emplace_back(b.Min().x, b.Max().x);
    }
    std::sort(blocked.begin(), blocked.end());
    float from = -kRail, widest = 0;
    for (const auto& [lo, hi] : blocked) {
        widest = std::max(widest, lo - from);
        from = std::max(from, hi);
    }
    return std::max(widest, kRail - from);
}

TEST_F(DriftLevel, RowsComeDownTheTrackAndAlwaysLeaveAGapTheDrifterFits)
{
    world->Step();
    LeftRightMove* drifter = Drifter();
    ASSERT_NE(drifter, nullptr);
    EXPECT_EQ(drifter->transform().Position().x, 0);
    EXPECT_EQ(drifter->gameObject().tag, "Player");
    const float width = drifter->GetComponent<BoxCollider>()->bounds().Size().x;

    std::set<const GameObject*> live;
    const PooledObject* previous = nullptr;
    int rows = 0, rowsWithHazards = 0;
    AutoplayBot bot(BotDef{.seed = 2});  // keeps the drifter alive, so the rows keep coming
    for (int frame = 0; frame < 60 * 30; ++frame) {
        testing::PlayWithBot(*world, bot, 1.0 / 60.0);
        std::vector<PooledObject*> pooled;
        world->GetScene().FindObjectsOfType(pooled);
        std::set<const GameObject*> now;
        for (const PooledObject* p : pooled) {
            const GameObject& row = p->gameObject();
            if (row.name.rfind("Drift", 0) != 0) continue;
            now.insert(&row);
            if (live.count(&row)) continue;
            ++rows;
            std::vector<KillsPlayerOnTouch*> hazards;
            row.GetComponentsInChildren(hazards);
            if (!hazards.empty()) {
                ++rowsWithHazards;
                EXPECT_GE(WidestGap(row), width + 2.5f) << row.name << " leaves room to pass";
            }
            EXPECT_GT(row.transform().Position().z, 100) << "it appears far down the track";
            if (previous && previous->gameObject().ActiveInHierarchy()) {
                EXPECT_GE(p->GetBounds().Min().z - previous->GetBounds().Max().z, kMinGap - 1)
                    << "time to slide between " << previous->gameObject().name << " and "
                    << row.name;
            }
            previous = p;
        }
        live = now;
    }
    EXPECT_GE(rows, 8) << "rows keep coming";
    EXPECT_GE(rowsWithHazards, 3);
}

// The bot slides through the gaps and collects coins, a drifter left alone is hit, every life
// is lost cleanly and the last one ends at game over.
TEST_F(DriftLevel, TheBotHoldsThroughTheGapsAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 4});
    testing::PlayWithBot(*world, bot, 25);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 300);
    EXPECT_EQ(bot.Summary().brain, "holding");
    EXPECT_GE(bot.Summary().CountOf("holds"), 3);
    ASSERT_NE(Drifter(), nullptr);
    EXPECT_LT(std::abs(Drifter()->transform().Position().x), kRail) << "between the rails";

    testing::LoseEveryLifeCleanly(*world, bot);  // left alone it is hit
}

TEST(DriftLevelPicture, ShowsTheIceAndItsGlowingRails)
{
    testing::ScenePicture picture(kLevel);
    if (!picture.HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(picture.LoadError(), "");
    picture.Step(90);
    const auto ice = picture.At(320, 330);  // the ice just in front of the drifter
    EXPECT_GT(ice[2], ice[0] + 60) << "pale blue ice";
    EXPECT_GT(ice[0] + ice[1] + ice[2], 300) << "lit, not night-dark";
    EXPECT_GT(picture.ColourCount(), 60u) << "a full picture, not a blank or a flat fill";
}

}  // namespace
}  // namespace nr
