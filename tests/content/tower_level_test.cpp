// The Tower level as shipped: its scene file with the real templates. Every life starts on the
// floor with a ladder of platforms in reach above it, the platforms stay between the walls and
// within a jump of each other, and the bot climbs, scores and loses its lives cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "characters/vertical_character.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

constexpr float kShaftHalfWidth = 3.4f;  // the inner faces of the walls

struct Slab
{
    float left = 0, right = 0, top = 0;
    std::string name;
};

class TowerLevel : public testing::LevelTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadLevel("Tower"));
        groundLayer = world->GetEngine().Layers().NameToLayer("Ground");
    }

    VerticalCharacter* Climber() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? c->gameObject().GetComponent<VerticalCharacter>() : nullptr;
    }

    // The platforms out in the shaft, lowest first.
    std::vector<Slab> Platforms() const
    {
        std::vector<PooledObject*> pooled;
        world->GetScene().FindObjectsOfType(pooled);
        std::vector<Slab> out;
        for (const PooledObject* p : pooled) {
            const GameObject& o = p->gameObject();
            if (!o.ActiveInHierarchy() || o.layer != groundLayer) continue;
            const Box b = p->GetBounds();
            out.push_back({b.Min().x, b.Max().x, b.Max().y, o.name});
        }
        std::sort(out.begin(), out.end(),
                  [](const Slab& a, const Slab& b) { return a.top < b.top; });
        return out;
    }

    // How high the climber's jump carries its feet, from its own settings.
    float JumpHeight() const
    {
        const VerticalCharacter* climber = Climber();
        const Rigidbody2D* body = climber->GetComponent<Rigidbody2D>();
        const float g = -Physics2D::Gravity().y * body->gravityScale;
        const float v = climber->JumpForce / body->mass;
        return v * v / (2 * g);
    }

    // Every platform between the walls, each one within a single jump of the one below it.
    void ExpectAClimbableLadder(float from)
    {
        const std::vector<Slab> slabs = Platforms();
        ASSERT_GE(slabs.size(), 4u);
        float below = from;
        for (const Slab& s : slabs) {
            EXPECT_GT(s.right, -kShaftHalfWidth + 0.5f) << s.name;
            EXPECT_LT(s.left, kShaftHalfWidth - 0.5f) << s.name;
            EXPECT_LT(std::abs(s.left + s.right) * 0.5f, kShaftHalfWidth) << s.name;
            if (s.top <= from + 0.01f) continue;
            EXPECT_LT(s.top - below, JumpHeight() - 1.0f) << s.name << " at " << s.top;
            below = s.top;
        }
    }

    int groundLayer = -1;
};

TEST_F(TowerLevel, ALifeStartsOnTheFloorUnderALadderOfPlatforms)
{
    world->Step();
    VerticalCharacter* climber = Climber();
    ASSERT_NE(climber, nullptr);
    EXPECT_EQ(climber->Direction(), -1) << "it sets off to the left";
    world->StepSeconds(0.8);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    EXPECT_TRUE(climber->OnPlatform()) << "landed on the start floor";
    GameObject* floor =
        climber->transform().Parent() ? &climber->transform().Parent()->GetGameObject() : nullptr;
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->name, "TowerStartFloor");
    ExpectAClimbableLadder(floor->GetComponent<PooledObject>()->GetBounds().Max().y);
}

TEST_F(TowerLevel, EveryRestartedLifeBeginsOnTheFloorUnderALadder)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    for (const double wait : {0.5, 3.0}) {
        SCOPED_TRACE(wait);
        game->SetLives(3);
        level->KillCharacter(Climber());
        world->StepSeconds(0.1);
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        world->StepSeconds(wait);
        level->LifeLostAction();
        world->StepSeconds(0.6);
        VerticalCharacter* climber = Climber();
        ASSERT_NE(climber, nullptr);
        EXPECT_TRUE(climber->OnPlatform());
        const Transform* floor = climber->transform().Parent();
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->GetGameObject().name, "TowerStartFloor");
        ExpectAClimbableLadder(
            floor->GetGameObject().GetComponent<PooledObject>()->GetBounds().Max().y);
    }
}

// The swipe scheme on touch (a swipe turns, a tap jumps) and the keys on desktop.
TEST_F(TowerLevel, ASwipeTurnsTheClimberATapJumpsItAndSoDoTheKeys)
{
    world->StepSeconds(0.8);
    VerticalCharacter* climber = Climber();
    ASSERT_NE(climber, nullptr);
    ASSERT_TRUE(climber->OnPlatform());
    const int before = climber->Direction();
    const float dx = before < 0 ? 200.0f : -200.0f;  // the other way
    world->PointerDown({640, 400});
    world->Step();
    world->PointerMove({640 + dx * 0.5f, 400});
    world->Step();
    world->PointerUp({640 + dx, 400});
    world->Step(2);
    EXPECT_EQ(climber->Direction(), -before) << "turned by the swipe";
    EXPECT_TRUE(climber->OnPlatform()) << "a swipe is no jump";

    world->Tap({640, 400});
    world->Step(2);
    EXPECT_FALSE(climber->OnPlatform()) << "jumped off the floor";

    const int flying = climber->Direction();
    world->PressKey(flying < 0 ? SDLK_RIGHT : SDLK_LEFT);
    world->Step();
    const int turnedTo = climber->Direction();
    EXPECT_EQ(turnedTo, -flying) << "the arrows turn it";
    world->ReleaseKey(turnedTo > 0 ? SDLK_RIGHT : SDLK_LEFT);
    world->PressKey(turnedTo > 0 ? SDLK_a : SDLK_d);
    world->Step();
    EXPECT_EQ(climber->Direction(), -turnedTo) << "A and D turn it as the arrows do";
}

// The whole road of a run: the bot climbs and scores, a climber left alone rides its platform
// out of the view and the life is lost cleanly, the bot starts the next life, and the last life
// ends at game over.
TEST_F(TowerLevel, TheBotClimbsScoresAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 25);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 300);
    EXPECT_EQ(bot.Summary().brain, "climbing");
    EXPECT_GT(bot.Summary().CountOf("jumps"), 5);
    EXPECT_GT(bot.Summary().CountOf("turns"), 0);

    testing::LoseEveryLifeCleanly(*world, bot);
}

}  // namespace
}  // namespace nr
