// The Cliffs level as shipped: its scene file loaded with the real templates. The albatross
// starts in the channel under the left/right controls, the scenario hands the level from rocks
// to walls at its times and calls out the score, every new life starts on open water, and the
// bot plays a run to its end.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "characters/albatross_controller.h"
#include "characters/control_hint.h"
#include "content/albatross_npc.h"
#include "content/distance_spawner.h"
#include "content/kills_player_on_touch.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

class CliffsLevel : public testing::LevelTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLevel("Cliffs")); }

    AlbatrossController* Bird() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        LevelCharacter* c = level->CurrentPlayableCharacters.front().Get();
        return c ? c->GetComponent<AlbatrossController>() : nullptr;
    }
    bool Active(const char* path) { return world->Find(path)->ActiveSelf(); }
    // The hazards out in the level, with their vertical extent.
    std::vector<const KillsPlayerOnTouch*> Hazards()
    {
        std::vector<KillsPlayerOnTouch*> all;
        world->GetScene().FindObjectsOfType(all);
        std::vector<const KillsPlayerOnTouch*> out;
        for (const KillsPlayerOnTouch* h : all)
            if (h->gameObject().ActiveInHierarchy()) out.push_back(h);
        return out;
    }
};

TEST_F(CliffsLevel, TheAlbatrossStartsInTheChannelAndTheKeysSteerIt)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    AlbatrossController* bird = Bird();
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(level->ControlScheme, LevelManager::Controls::LeftRight);
    EXPECT_TRUE(Active("HUD/Canvas/LeftRight")) << "the on-screen left and right halves";
    EXPECT_NEAR(bird->transform().Position().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(bird->MinBound(), -3);
    EXPECT_FLOAT_EQ(bird->MaxBound(), 3);

    const ControlHint* rightHint = world->Get<ControlHint>("HUD/Canvas/LeftRight/RightHint");
    ASSERT_NE(rightHint, nullptr);
    EXPECT_FALSE(rightHint->Lit());
    world->PressKey(SDLK_d);
    world->StepSeconds(0.4);
    EXPECT_GT(bird->transform().Position().x, 2);
    EXPECT_TRUE(rightHint->Lit()) << "the on-screen button shows the key held";
    world->ReleaseKey(SDLK_d);
    world->PressKey(SDLK_LEFT);
    world->StepSeconds(1.0);
    EXPECT_FLOAT_EQ(bird->transform().Position().x, -3) << "kept over the channel";
    world->ReleaseKey(SDLK_LEFT);
    EXPECT_FALSE(rightHint->Lit());

    // A finger held on the right half steers right until it lifts.
    world->PointerDown({1000, 400});
    world->StepSeconds(0.3);
    EXPECT_TRUE(rightHint->Lit());
    EXPECT_GT(bird->transform().Position().x, -1.5f);
    world->PointerUp({1000, 400});
    world->StepSeconds(0.3);  // the short glide after letting go
    const float lifted = bird->transform().Position().x;
    world->StepSeconds(0.5);
    EXPECT_NEAR(bird->transform().Position().x, lifted, 0.05f);
    EXPECT_FALSE(rightHint->Lit());
}

// The scenario as the level runs it: rocks first, walls from the first check after 30 s of
// running time, rocks again after 60 s, walls for good after 120 s, and a call-out at every
// hundred points up to a thousand.
// The player's bird is told apart from the companions flying beside it: it wears looks of its
// own (colour and a ring), not only the companions' sprite.
TEST_F(CliffsLevel, ThePlayersAlbatrossLooksUnlikeTheCompanions)
{
    world->StepSeconds(6);  // the companions are out
    const auto spritesOf = [](const GameObject& o) {
        std::vector<SpriteRenderer*> parts;
        o.GetComponentsInChildren(parts);
        std::set<std::string> names;
        for (const SpriteRenderer* p : parts)
            if (p->IsActiveAndEnabled() && p->Sprite.find("Shadow") == std::string::npos)
                names.insert(p->Sprite);
        return names;
    };
    ASSERT_NE(Bird(), nullptr);
    const std::set<std::string> player = spritesOf(Bird()->gameObject());
    ASSERT_FALSE(player.empty());
    std::vector<AlbatrossNPC*> companions;
    world->GetScene().FindObjectsOfType(companions);
    int seen = 0;
    for (const AlbatrossNPC* c : companions) {
        if (!c->gameObject().ActiveInHierarchy()) continue;
        ++seen;
        for (const std::string& name : spritesOf(c->gameObject()))
            EXPECT_EQ(player.count(name), 0u)
                << "the player's bird is drawn as a companion: " << name;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(CliffsLevel, TheScenarioSwapsRocksAndWallsAtItsTimesAndCallsOutTheScore)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    ASSERT_NE(Bird(), nullptr);
    Bird()->DisableCollisions();  // left alone in the channel, it flies through everything
    const Text* milestone = world->Get<Text>("MilestoneCanvas/Milestone");
    ASSERT_NE(milestone, nullptr);
    std::vector<std::string> called;
    struct Switch
    {
        float at;
        bool rocks;
    };
    const Switch switches[] = {{30, false}, {60, true}, {120, false}};
    size_t next = 0;
    bool wallsSeen = false;
    EXPECT_TRUE(Active("RocksSpawner"));
    EXPECT_FALSE(Active("WallsSpawner"));
    while (level->RunningTime < 125) {
        world->Step();
        ASSERT_EQ(game->Status, GameStatus::GameInProgress);
        if (milestone->gameObject().ActiveSelf() &&
            (called.empty() || called.back() != milestone->text))
            called.push_back(milestone->text);
        if (next < std::size(switches) && Active("RocksSpawner") == switches[next].rocks) {
            SCOPED_TRACE(switches[next].at);
            EXPECT_GE(level->RunningTime, switches[next].at);
            EXPECT_LE(level->RunningTime, switches[next].at + 1.05f);
            EXPECT_NE(Active("RocksSpawner"), Active("WallsSpawner"));
            ++next;
        }
        if (Active("WallsSpawner"))
            for (const KillsPlayerOnTouch* h : Hazards())
                wallsSeen |= h->gameObject().name == "Left" &&
                             h->transform().Parent()->GetGameObject().name == "Art" &&
                             h->transform().Parent()->Parent()->GetGameObject().name == "Wall";
    }
    EXPECT_EQ(next, std::size(switches));
    EXPECT_TRUE(wallsSeen) << "the wall spawner lays walls";
    EXPECT_EQ(called, (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700",
                                                "800", "900", "1000"}));
}

TEST_F(CliffsLevel, EveryNewLifeStartsOnOpenWater)
{
    world->StepSeconds(2.5);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    for (const double wait : {0.5, 2.0, 3.5}) {
        SCOPED_TRACE(wait);
        game->SetLives(3);
        AlbatrossController* bird = Bird();
        ASSERT_NE(bird, nullptr);
        bird->DisableCollisions();
        world->StepSeconds(4);  // the rocks come down towards the bird
        level->KillCharacter(bird);
        world->StepSeconds(0.1);
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        world->StepSeconds(wait);
        level->LifeLostAction();
        world->Step();
        bird = Bird();
        ASSERT_NE(bird, nullptr);
        const float y = bird->transform().Position().y;
        for (const KillsPlayerOnTouch* h : Hazards())
            EXPECT_TRUE(h->transform().Position().y > y + 12 || h->transform().Position().y < y - 2)
                << "a rock left in the way at " << h->transform().Position().y;
        world->StepSeconds(level->StartCountdown + 1.0);
        EXPECT_EQ(game->Status, GameStatus::GameInProgress);
        EXPECT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the new life lasts";
    }
}

// The whole road of a run: the bot steers and scores, a bird left alone flies into a rock and
// the life is lost cleanly, the bot starts the next life, and the last life ends at game over.
TEST_F(CliffsLevel, TheBotScoresAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 20);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 300);
    EXPECT_EQ(bot.Summary().brain, "steering");
    EXPECT_GT(bot.Summary().CountOf("steers"), 5);

    testing::LoseEveryLifeCleanly(*world, bot, {.secondsALife = 40});  // left alone it hits a rock
}

}  // namespace
}  // namespace nr
