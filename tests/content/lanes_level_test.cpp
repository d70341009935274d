// The RozazoVuDirAdivezozo level as shipped: its scene with the real templates, the runner in
// the middle of three lanes, rows of obstacles that always leave a lane free coming down the
// road, the bot dodging them, and the road of a run through blinking restarts to game over.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/lane_runner.h"
#include "content/kills_player_on_touch.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/physics3d/physics3d.h"
#include "platform/body_adapter.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

constexpr const char* kLevel = "RozazoVuDirAdivezozo";
constexpr float kLanes[] = {3, 0, -3};
constexpr float kMinGap = 16;  // the spawner's smallest gap between rows

class LanesLevel : public testing::LevelTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLevel(kLevel)); }
    LaneRunner* Runner() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        return dynamic_cast<LaneRunner*>(level->CurrentPlayableCharacters.front().Get());
    }
};

// The lanes a row's obstacles cover.
std::set<int> BlockedLanes(const GameObject& row)
{
    std::set<int> blocked;
    std::vector<KillsPlayerOnTouch*> hazards;
    row.GetComponentsInChildren(hazards);
    for (const KillsPlayerOnTouch* h : hazards) {
        const Box b = h->GetComponent<BoxCollider>()->bounds();
        for (int lane = 0; lane < 3; ++lane)
            if (b.Min().z < kLanes[lane] + 0.4f && b.Max().z > kLanes[lane] - 0.4f)
                blocked.insert(lane);
    }
    return blocked;
}

TEST_F(LanesLevel, RowsComeDownTheLanesAndAlwaysLeaveOneFree)
{
    world->Step();
    LaneRunner* runner = Runner();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->CurrentLane(), 2);
    EXPECT_EQ(runner->transform().Position().z, 0);
    EXPECT_EQ(runner->gameObject().tag, "Player");

    // Each row as it appears, against the row before it at that moment.
    std::set<const GameObject*> live;
    const PooledObject* previous = nullptr;
    int rows = 0, rowsWithHazards = 0;
    AutoplayBot bot(BotDef{.seed = 2});  // keeps the runner alive, so the rows keep coming
    for (int frame = 0; frame < 60 * 30; ++frame) {
        testing::PlayWithBot(*world, bot, 1.0 / 60.0);
        std::vector<PooledObject*> pooled;
        world->GetScene().FindObjectsOfType(pooled);
        std::set<const GameObject*> now;
        for (const PooledObject* p : pooled) {
            const GameObject& row = p->gameObject();
            if (row.name.rfind("Lanes", 0) != 0) continue;
            now.insert(&row);
            if (live.count(&row)) continue;
            ++rows;
            const std::set<int> blocked = BlockedLanes(row);
            EXPECT_LT(blocked.size(), 3u) << row.name << " leaves a lane free";
            rowsWithHazards += !blocked.empty();
            EXPECT_GT(row.transform().Position().x, 90) << "it appears far down the road";
            if (previous && previous->gameObject().ActiveInHierarchy()) {
                EXPECT_GE(p->GetBounds().Min().x - previous->GetBounds().Max().x, kMinGap - 1)
                    << "time to change lanes between " << previous->gameObject().name << " and "
                    << row.name;
            }
            previous = p;
        }
        live = now;
    }
    EXPECT_GE(rows, 8) << "rows keep coming";
    EXPECT_GE(rowsWithHazards, 3);
}

// The road speeds up until even perfect play ends, but never past the speed at which the closest
// rows leave time to cross from one side of the road to the other.
TEST_F(LanesLevel, AtTopSpeedTheClosestRowsStillLeaveTimeToCrossTheRoad)
{
    world->Step();
    const LaneRunner* runner = Runner();
    ASSERT_NE(runner, nullptr);
    const float crossing = 2 * runner->ChangingLaneSpeed;  // outer lane to outer lane
    EXPECT_GE(kMinGap / level->MaximumSpeed, crossing);
    EXPECT_GT(level->MaximumSpeed, 1.25f * level->InitialSpeed) << "it does speed up";
}

// The whole road of a run: the bot scores and dodges, a runner left alone is hit, the life is
// lost cleanly and the next one started, and the last life ends at game over.
TEST_F(LanesLevel, TheBotDodgesAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 4});
    testing::PlayWithBot(*world, bot, 25);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 300);
    EXPECT_EQ(bot.Summary().brain, "lane changing");
    EXPECT_GE(bot.Summary().CountOf("lane changes"), 1);

    testing::LoseEveryLifeCleanly(*world, bot);  // left alone it is hit
}

TEST_F(LanesLevel, ARestartedRunnerBlinksWithoutItsColliderForThreeAndAHalfSeconds)
{
    AutoplayBot bot(BotDef{.seed = 4});
    testing::PlayWithBot(*world, bot, 4);
    ASSERT_NE(Runner(), nullptr);
    EXPECT_TRUE(Runner()->GetComponent<BodyAdapter>()->IsColliderEnabled()) << "the first life";
    level->KillCharacter(Runner());
    world->Step(2);
    ASSERT_EQ(game->Status, GameStatus::LifeLost);
    level->LifeLostAction();
    ASSERT_NE(Runner(), nullptr);
    EXPECT_TRUE(level->isBlinking);
    EXPECT_FALSE(Runner()->GetComponent<BodyAdapter>()->IsColliderEnabled());
    // The bot plays on past the end of the blinking, so that the runner is not hit the moment
    // its collider is back.
    testing::PlayWithBot(*world, bot, 3.3);
    ASSERT_NE(Runner(), nullptr);
    EXPECT_FALSE(Runner()->GetComponent<BodyAdapter>()->IsColliderEnabled());
    testing::PlayWithBot(*world, bot, 0.4);
    ASSERT_NE(Runner(), nullptr);
    EXPECT_TRUE(Runner()->GetComponent<BodyAdapter>()->IsColliderEnabled());
    EXPECT_FALSE(level->isBlinking);
    EXPECT_EQ(Runner()->transform().LocalScale(), Vec3(1)) << "blinking ends visible";
}

TEST(LanesLevelPicture, ShowsTheRoadAndItsKerbs)
{
    testing::ScenePicture picture(kLevel);
    if (!picture.HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(picture.LoadError(), "");
    picture.Step(90);
    const auto road = picture.At(320, 340);  // the lane under the runner, near the camera
    EXPECT_LT(road[0] + road[1] + road[2], 240) << "dark asphalt";
    const auto kerb = picture.At(40, 340);  // the neon kerb at the left of the road
    EXPECT_GT(kerb[1] + kerb[2], 2 * kerb[0] + 100) << "cyan kerb";
    EXPECT_GT(picture.ColourCount(), 60u) << "a full picture, not a blank or a flat fill";
}

}  // namespace
}  // namespace nr
