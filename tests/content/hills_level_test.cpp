// The Hills level as shipped: its scene file loaded with the real templates and played by the
// bot, or left alone on hills that bristle with thorns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/bot.h"
#include "characters/hill_rider.h"
#include "characters/stick_to_hill.h"
#include "content/camera_behavior.h"
#include "content/linked_spawner.h"
#include "content/reactivate_on_spawn.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

class HillsLevel : public testing::LevelTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLevel("Hills")); }

    HillRider* Rider() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? c->GetComponent<HillRider>() : nullptr;
    }

    // The pieces out in the level, left to right.
    std::vector<const LinkedSpawnedObject*> Chain() const
    {
        std::vector<LinkedSpawnedObject*> pieces;
        world->GetScene().FindObjectsOfType(pieces);
        std::vector<const LinkedSpawnedObject*> out(pieces.begin(), pieces.end());
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) {
            return a->transform().Position().x < b->transform().Position().x;
        });
        return out;
    }

    // Every piece's In lies on the Out of the one before it, and the chain runs from behind the
    // rider to beyond the right edge of the view.
    void ExpectOneUnbrokenChain() const
    {
        const auto chain = Chain();
        ASSERT_GE(chain.size(), 2u);
        for (size_t i = 1; i < chain.size(); ++i) {
            const Vec3 out = chain[i - 1]->transform().Position() + chain[i - 1]->Out;
            const Vec3 in = chain[i]->transform().Position() + chain[i]->In;
            EXPECT_NEAR(out.x, in.x, 1e-3f) << chain[i]->gameObject().name;
            EXPECT_NEAR(out.y, in.y, 1e-4f) << chain[i]->gameObject().name;
        }
        EXPECT_LT(chain.front()->transform().Position().x, -12);
        const auto* last = chain.back();
        EXPECT_GT(last->transform().Position().x + last->Out.x, 14);
    }
};

TEST_F(HillsLevel, TheRiderStartsOnTheStartHillWithTheCameraOnIt)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    HillRider* rider = Rider();
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->IsGrounded());
    const int ground = world->GetEngine().Layers().NameToLayer("Ground");
    const auto hit = Physics2D::Raycast(Vec2(rider->transform().Position()), {0, -1}, 2,
                                        LayerMask{1u << ground});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "HillsStart");
    const auto* camera = world->Get<CameraBehavior>("Main Camera");
    EXPECT_EQ(camera->TargetOverride.Get(), &rider->gameObject());
    // The rider owns the level speed, from the slope of the ground under it (read here from the
    // surface the ray found): 16.15 on the flat, rising to 30 down a 45-degree descent and
    // falling to 10 up a 20-degree climb, in a straight line between.
    const float slope = glm::degrees(std::atan2(-hit->normal.x, hit->normal.y));
    ASSERT_LT(slope, -5) << "the start hill leads down into the level";
    const float expected = 16.1538f + (30 - 16.1538f) * (-slope / 45);
    EXPECT_NEAR(level->Speed, expected, 0.1f);
}

TEST_F(HillsLevel, TheHillsAreOneUnbrokenChainWithTheirContentOnTheSlopes)
{
    AutoplayBot bot(BotDef{.seed = 2});
    for (int second = 0; second < 20; ++second) {
        testing::PlayWithBot(*world, bot, 1);
        SCOPED_TRACE(second);
        ExpectOneUnbrokenChain();
        std::vector<StickToHill*> stuck;
        world->GetScene().FindObjectsOfType(stuck);
        for (const StickToHill* s : stuck) {
            // Every piece lies on the chain, so nothing on one is left hanging in the air.
            EXPECT_TRUE(s->IsStuck())
                << s->gameObject().name << " at " << s->transform().Position().x;
            if (!s->IsStuck()) continue;
            const Vec3 at = s->transform().Position();
            const auto hit = Physics2D::Raycast(
                Vec2(at.x, at.y + 3), {0, -1}, 6,
                LayerMask{1u << world->GetEngine().Layers().NameToLayer("Ground")});
            ASSERT_TRUE(hit) << s->gameObject().name;
            EXPECT_NEAR(hit->point.y, at.y, 0.01f) << s->gameObject().name << " off the slope";
        }
    }
    EXPECT_GT(game->Points, 300);
}

// The whole road of a run: the bot scores and jumps; then, left alone on hills where every piece
// has its thorns, each life ends on them and is lost cleanly (no rider left in the run, the
// score back to its last saved value, one life less, a chain that still meets the new start
// hill); the bot starts the next life; the last life ends at game over.
TEST_F(HillsLevel, TheBotScoresAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 25);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 400);
    EXPECT_EQ(bot.Summary().brain, "jumping");
    EXPECT_GT(bot.Summary().CountOf("jumps"), 3);

    std::vector<ReactivateByChance*> thorns;
    world->GetScene().FindObjectsOfType(thorns, true);
    ASSERT_FALSE(thorns.empty());
    for (ReactivateByChance* t : thorns)
        t->ChanceAtStart = t->ChanceLater = 1;

    // Each new life: one rider (the one of the earlier life went with its model) on one chain.
    const auto oneRiderOnOneChain = [&] {
        ExpectOneUnbrokenChain();
        std::vector<HillRider*> riders;
        world->GetScene().FindObjectsOfType(riders, true);
        EXPECT_EQ(riders.size(), 1u);
    };
    // Left alone it runs into thorns.
    testing::LoseEveryLifeCleanly(*world, bot,
                                  {.secondsALife = 40, .onNewLife = oneRiderOnOneChain});
}

}  // namespace
}  // namespace nr
