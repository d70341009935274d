// The Meadow level as shipped: its scene file loaded with the real templates, played by a small
// scripted player that jumps at edges, steps and spikes, as a person would.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/jumper.h"
#include "content/distance_spawner.h"
#include "content/kills_player_on_touch.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "platform/game_event.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

// The level's own numbers, as a level designer reads them in the scene.
constexpr float kMinGap = 1.4f, kMaxGap = 3.4f;     // DistanceSpawner gap x
constexpr float kMaxStepUp = 0.8f;                  // DistanceSpawner gap y upper bound
constexpr float kTopLow = -3.3f, kTopHigh = -1.0f;  // spawner y -2 with the y clamp
constexpr float kViewRight = 9.0f;                  // camera x + half width at 16:9, size 5
constexpr float kViewLeft = -9.0f;

struct Ground
{
    float left = 0, right = 0, top = 0;
};

Ground GroundOf(const PooledObject& p)
{
    const Box b = p.GetBounds();
    return {b.Min().x, b.Max().x, b.Max().y};
}

bool IsGroundBlock(const GameObject& o)
{
    return o.name.rfind("Meadow", 0) == 0;  // the start ground too: the chain begins at it
}

bool IsStartGround(const GameObject& o)
{
    return o.name == "MeadowStartGround";
}

// Presses the main action when the character is about to run off an edge, into a higher
// block or onto spikes, and holds it long enough for the far side.
class ScriptedPlayer
{
public:
    void Think(TestWorld& world, const GameObject& character)
    {
        const Vec3 at = character.transform().Position();
        const float front = at.x + 0.4f, back = at.x - 0.4f;
        const float feet = at.y - 0.5f;
        const bool falling = at.y < lastY_;
        lastY_ = at.y;
        bool edge = false, spikes = false, underFeet = false, spikesBelow = false;
        float nearestAhead = 1e9f, aheadTop = -1e9f;
        std::vector<PooledObject*> blocks;
        world.GetScene().FindObjectsOfType(blocks);
        for (const PooledObject* p : blocks) {
            if (!p->gameObject().ActiveInHierarchy() || p->gameObject().layer != groundLayer)
                continue;
            const Ground g = GroundOf(*p);
            if (g.left <= front && g.right > back) underFeet = true;
            if (g.left > front && g.left < nearestAhead) {
                nearestAhead = g.left;
                aheadTop = g.top;
            }
            if (g.left <= front && g.right > front && g.right - front < 1.3f) edge = true;
            if (g.left > front && g.left - front < 0.9f && g.top > feet + 0.05f) edge = true;
        }
        std::vector<KillsPlayerOnTouch*> hazards;
        world.GetScene().FindObjectsOfType(hazards);
        for (const KillsPlayerOnTouch* h : hazards) {
            if (!h->gameObject().ActiveInHierarchy()) continue;
            const float x = h->transform().Position().x;
            if (x > front && x - front < 1.4f) spikes = true;
            if (x > back - 1.0f && x < front + 2.5f) spikesBelow = true;
        }
        const Jumper* jumper = character.GetComponent<Jumper>();
        if (!jumper) return;
        if (held_ > 0 && --held_ == 0) world.ReleaseButton("MainAction");
        if (rest_ > 0) --rest_;
        if (held_ > 0 || rest_ > 0) return;
        // A short tap clears spikes without overshooting the ground behind them.
        if (jumper->IsGrounded() && (edge || spikes)) Press(world, spikes ? 3 : 14);
        // A jump that falls short, or onto spikes, is saved with the air jump.
        else if (!jumper->IsGrounded() && falling && jumper->_numberOfJumpsLeft > 0 &&
                 (spikesBelow || (!underFeet && feet < aheadTop + 0.5f)))
            Press(world, 12);
    }
    int groundLayer = -1;

private:
    void Press(TestWorld& world, int frames)
    {
        world.PressButton("MainAction");
        held_ = frames;
        rest_ = frames + 12;  // the take-off, while the feet are still near the ground
    }
    int held_ = 0;
    int rest_ = 0;
    float lastY_ = 0;
};

class MeadowLevel : public testing::LevelTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadLevel("Meadow", 7));
        player.groundLayer = world->GetEngine().Layers().NameToLayer("Ground");
    }

    GameObject* Character() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? &c->gameObject() : nullptr;
    }

    ScriptedPlayer player;
};

TEST_F(MeadowLevel, StartsWithTheJumperOnTheStartGroundAndCountsDown)
{
    world->Step();
    ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u);
    GameObject* character = Character();
    ASSERT_NE(character, nullptr);
    EXPECT_NE(character->GetComponent<Jumper>(), nullptr);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    EXPECT_EQ(game->CurrentLives, 3);

    world->StepSeconds(1.0);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart) << "the countdown is still on";
    EXPECT_TRUE(character->GetComponent<Jumper>()->IsGrounded()) << "landed on the start ground";
    world->StepSeconds(1.2);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the countdown cost no life";
}

TEST_F(MeadowLevel, LeavingTheAppDuringTheCountdownHoldsItUntilThePlayerResumes)
{
    world->StepSeconds(0.5);
    ASSERT_EQ(game->Status, GameStatus::BeforeGameStart);
    world->GetEngine().NotifyApplicationPause(true);
    world->StepSeconds(5);
    EXPECT_EQ(game->Status, GameStatus::Paused) << "the run did not start without the player";
    EXPECT_TRUE(world->Find("HUD/Canvas/PauseScreen")->ActiveInHierarchy());
    world->GetEngine().NotifyApplicationPause(false);
    game->UnPause();  // the resume button
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    world->StepSeconds(2.0);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(game->CurrentLives, 3);
}

TEST_F(MeadowLevel, GroundIsSpawnedAheadWithJumpableGapsAndRecycledBehind)
{
    int jumps = 0;
    const auto id = GameEventBus::Instance().Subscribe([&](const GameEvent& e) {
        if (e.EventName == "Jump") ++jumps;
    });

    std::map<const GameObject*, Ground> firstSeen;  // by block, where it was first seen
    std::set<const GameObject*> recycled;
    std::map<const GameObject*, float> lastRight;  // by block, its right edge in the last frame
    std::vector<std::pair<Ground, Ground>> neighbours;  // consecutive spawned blocks
    std::vector<float> startSeams;  // between the pieces of the start stretch, laid as one
    const GameObject* last = nullptr;
    float pointsWhenPlayStarted = -1;

    for (int frame = 0; frame < 60 * 19; ++frame) {
        world->Step();
        if (game->Status == GameStatus::GameInProgress && pointsWhenPlayStarted < 0)
            pointsWhenPlayStarted = game->Points;
        if (const GameObject* c = Character()) player.Think(*world, *c);

        std::vector<PooledObject*> blocks;
        world->GetScene().FindObjectsOfType(blocks, true);
        for (const PooledObject* p : blocks) {
            const GameObject& o = p->gameObject();
            if (!IsGroundBlock(o)) continue;
            const bool active = o.ActiveInHierarchy();
            auto seen = firstSeen.find(&o);
            if (active && seen == firstSeen.end()) {
                const Ground g = GroundOf(*p);
                firstSeen.emplace(&o, g);
                if (last && IsStartGround(*last) && IsStartGround(o))
                    startSeams.push_back(g.left -
                                         GroundOf(*last->GetComponent<PooledObject>()).right);
                else if (last)
                    neighbours.emplace_back(GroundOf(*last->GetComponent<PooledObject>()), g);
                last = &o;
            }
            if (active) {
                lastRight[&o] = GroundOf(*p).right;
            } else if (seen != firstSeen.end()) {
                EXPECT_LT(lastRight[&o], kViewLeft)
                    << "a block goes back to its pool only once out of view";
                recycled.insert(&o);
                firstSeen.erase(seen);  // a reused block is a new block
                if (last == &o) last = nullptr;
            }
        }
    }
    GameEventBus::Instance().Unsubscribe(id);

    ASSERT_GE(neighbours.size(), 6u)
        << "about 17 s of play at the level's pace, the start stretch 9 s of it";
    for (const auto& [before, after] : neighbours) {
        EXPECT_GT(after.left, kViewRight) << "a block appears off screen, never in view";
        const float gap = after.left - before.right;
        EXPECT_GE(gap, kMinGap - 0.2f)
            << "less one frame of travel: the new block's collider follows it a step later";
        EXPECT_LE(gap, kMaxGap + 0.05f) << "every gap can be cleared with one jump";
        EXPECT_LE(after.top - before.top, kMaxStepUp + 0.01f) << "no step too high for a jump";
        EXPECT_GE(after.top, kTopLow - 0.01f);
        EXPECT_LE(after.top, kTopHigh + 0.01f);
    }
    EXPECT_GE(recycled.size(), 3u) << "blocks that left the level went back to their pool";

    EXPECT_GT(jumps, 3);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(game->CurrentLives, 3) << "a careful player gets through the first seconds";
    ASSERT_GE(pointsWhenPlayStarted, 0);
    // About 13 s of play at 20 points a second, and more with the coins picked on the way.
    EXPECT_GT(game->Points - pointsWhenPlayStarted, 200);
    EXPECT_GT(level->Speed, level->InitialSpeed) << "the pace grows";
}

// The level scrolls on while the player waits after a lost life, so whatever lay under the
// start when the life was lost is long gone by the restart: each wait below ends over other
// content. A restarted life must still begin on ground, with nothing in the way.
TEST_F(MeadowLevel, EveryRestartedLifeBeginsOnGroundWithNothingInTheWay)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    for (const double wait : {0.4, 1.7, 2.9, 4.3}) {
        SCOPED_TRACE(wait);
        game->SetLives(3);  // every life here is lost on purpose
        GameObject* character = Character();
        ASSERT_NE(character, nullptr);
        level->KillCharacter(character->GetComponent<LevelCharacter>());
        world->StepSeconds(0.1);
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        world->StepSeconds(wait);

        GameObject* prompt = world->Find("HUD/Canvas/LifeLostPrompt");
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->ActiveInHierarchy());
        level->LifeLostAction();
        world->Step();
        EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
        EXPECT_FALSE(prompt->ActiveInHierarchy()) << "no play-on prompt over the countdown";
        world->StepSeconds(level->StartCountdown + 1.6);  // count, "GO!", first steps
        character = Character();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(game->Status, GameStatus::GameInProgress);
        EXPECT_TRUE(character->GetComponent<Jumper>()->IsGrounded());

        const float x = character->transform().Position().x;
        std::vector<KillsPlayerOnTouch*> hazards;
        world->GetScene().FindObjectsOfType(hazards);
        for (const KillsPlayerOnTouch* h : hazards)
            EXPECT_GT(h->transform().Position().x, x + 6.0f) << "spikes right at the start";
        world->StepSeconds(0.5);
        EXPECT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the new life lasts";
    }
}

// The whole road of a run: the bot scores, a character left alone runs into a gap and the
// life is lost cleanly (no character left, the score back to its last saved value, one life
// less), the bot starts the next life, and the last life ends at game over.
TEST_F(MeadowLevel, TheBotScoresAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 20);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 200);
    EXPECT_EQ(bot.Summary().brain, "jumping");
    EXPECT_GT(bot.Summary().CountOf("jumps"), 5);

    testing::LoseEveryLifeCleanly(*world, bot);  // left alone it falls
}

TEST(MeadowLevelPicture, ShowsSkyAndGround)
{
    testing::ScenePicture picture("Meadow");
    if (!picture.HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(picture.LoadError(), "");
    picture.Step(150);
    const auto sky = picture.At(560, 110);  // beside the instructions banner
    EXPECT_GT(sky[2], sky[0]) << "blue sky above the mountains";
    EXPECT_GT(sky[2], 150);
    const auto soil = picture.At(80, 340);  // the start ground under the character
    EXPECT_GT(soil[0], soil[2] + 30) << "brown soil at the bottom";
    EXPECT_GT(picture.ColourCount(), 60u) << "a full picture, not a blank or a flat fill";
}

}  // namespace
}  // namespace nr
