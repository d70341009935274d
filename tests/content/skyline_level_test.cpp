// The Skyline level as shipped: its scene file with the real templates, the bird hanging until
// "GO!", cloud penguins anchored to the band's cloud floor and ceiling with room to fly between
// them, a rainbow stretch clear of penguins at every life's start, the bot playing it alike at
// 30, 60 and 144 frames a second, lives lost cleanly until game over, and the day sky turning
// to dusk on screen.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "characters/flappy.h"
#include "content/flappy_cloud_penguin.h"
#include "core/game_manager.h"
#include "core/level_character.h"
#include "core/level_manager.h"
#include "core/run_state.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics2d.h"
#include "platform/body_adapter.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
using testing::TestWorld;

class SkylineLevel : public ::testing::Test
{
protected:
    void Load(float frameTime = 1.0f / 60.0f)
    {
        RunState::Get().boolNoAd = false;
        RunState::Get().boolAddLife = false;
        world = std::make_unique<TestWorld>(frameTime, 5);
        world->LoadFile("Skyline");
        game = GameManager::TryInstance();
        level = LevelManager::TryInstance();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(level, nullptr);
    }
    void SetUp() override { Load(); }

    Flappy* Bird() const
    {
        if (level->CurrentPlayableCharacters.empty()) return nullptr;
        return dynamic_cast<Flappy*>(level->CurrentPlayableCharacters.front().Get());
    }
    // The band as the scene draws it: the top of the cloud floor, the bottom of the ceiling.
    float FloorTop() { return world->Get<Collider2D>("CloudFloor")->bounds().Max().y; }
    float CeilingBottom() { return world->Get<Collider2D>("CloudCeiling")->bounds().Min().y; }
    std::vector<FlappyCloudPenguin*> PenguinsOut()
    {
        std::vector<FlappyCloudPenguin*> all, out;
        world->GetScene().FindObjectsOfType(all);
        for (FlappyCloudPenguin* p : all)
            if (p->gameObject().ActiveInHierarchy()) out.push_back(p);
        return out;
    }

    std::unique_ptr<TestWorld> world;
    GameManager* game = nullptr;
    LevelManager* level = nullptr;
};

TEST_F(SkylineLevel, TheBirdHangsThroughTheCountdownAndFallsFromGo)
{
    world->Step();
    Flappy* bird = Bird();
    ASSERT_NE(bird, nullptr);
    const float startY = bird->transform().Position().y;
    world->StepSeconds(1.0);
    EXPECT_EQ(game->Status, GameStatus::BeforeGameStart);
    EXPECT_FLOAT_EQ(bird->transform().Position().y, startY) << "hangs still before the start";
    EXPECT_TRUE(bird->GetComponent<BodyAdapter>()->IsKinematic());
    ASSERT_TRUE(testing::StepUntil(
        *world, [&] { return game->Status == GameStatus::GameInProgress; }, 2));
    world->StepSeconds(0.4);
    EXPECT_LT(bird->transform().Position().y, startY - 0.5f) << "falls from the start on";
    world->StepSeconds(2.0);
    EXPECT_TRUE(bird->IsGrounded()) << "left alone it comes to rest on the cloud floor";
    EXPECT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the floor itself does not kill";
}

// Penguins anchor to the band's visible edges, top ones hanging upside down, each leaving the
// gap a flap can fly through, and the first one comes a few seconds after "GO!".
TEST_F(SkylineLevel, PenguinsHangFromTheCeilingOrStandOnTheFloorWithRoomToFlyThrough)
{
    AutoplayBot bot(BotDef{.seed = 2});
    ASSERT_TRUE(testing::StepUntil(
        *world, [&] { return game->Status == GameStatus::GameInProgress; }, 3));
    const double goAt = world->GetEngine().Time().time;
    double firstNear = -1;
    const float floor = FloorTop(), ceiling = CeilingBottom();
    const float birdHeight = Bird()->GetPlayableCharacterBounds().Size().y;
    std::set<const GameObject*> out, before;  // penguins out now and at the last look
    int top = 0, bottom = 0;
    for (int look = 0; look < 160; ++look) {
        testing::PlayWithBot(*world, bot, 0.25);
        ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot flies through";
        const float birdX = Bird()->transform().Position().x;
        before.swap(out);
        out.clear();
        for (FlappyCloudPenguin* p : PenguinsOut()) {
            out.insert(&p->gameObject());
            const Box b = p->GetComponent<PooledObject>()->GetBounds();
            if (firstNear < 0 && b.Min().x < birdX + 1)
                firstNear = world->GetEngine().Time().time - goAt;
            if (before.count(&p->gameObject())) continue;  // seen on an earlier look
            const bool hanging = p->transform().LocalScale().y < 0;
            (hanging ? top : bottom)++;
            if (hanging) {
                EXPECT_GE(b.Max().y, ceiling) << "its root is behind the ceiling";
                EXPECT_GE(b.Min().y - floor, 2 * birdHeight) << "room below it";
            } else {
                EXPECT_LE(b.Min().y, floor) << "its root is in the cloud floor";
                EXPECT_GE(ceiling - b.Max().y, 2 * birdHeight) << "room above it";
            }
        }
    }
    EXPECT_GT(top, 12) << "about 50 penguins in 40 s, half of them from above";
    EXPECT_GT(bottom, 12);
    EXPECT_GT(firstNear, 3.0) << "a few seconds of open sky after GO!";
    EXPECT_GT(level->Speed, level->InitialSpeed) << "the pace grows";
    EXPECT_GT(bot.Summary().CountOf("flaps"), 40);
}

TEST_F(SkylineLevel, EveryRestartedLifeBeginsUnderARainbowWithNoPenguinNear)
{
    AutoplayBot bot(BotDef{.seed = 4});
    testing::PlayWithBot(*world, bot, 12);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress);
    for (const double wait : {0.3, 1.9}) {
        SCOPED_TRACE(wait);
        game->SetLives(3);
        level->KillCharacter(Bird());
        world->StepSeconds(0.1);
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        world->StepSeconds(wait);
        level->LifeLostAction();
        world->Step();
        ASSERT_NE(Bird(), nullptr);
        const float x = Bird()->transform().Position().x;
        for (FlappyCloudPenguin* p : PenguinsOut()) {
            const Box b = p->GetComponent<PooledObject>()->GetBounds();
            if (b.Max().x < x - 1) continue;  // passed before the life was lost
            EXPECT_GT(b.Min().x, x + 8) << "a penguin right at the start";
        }
        bool rainbow = false;
        std::vector<PooledObject*> pooled;
        world->GetScene().FindObjectsOfType(pooled);
        for (const PooledObject* p : pooled)
            rainbow |= p->gameObject().name == "StartSky" && p->gameObject().ActiveInHierarchy();
        EXPECT_TRUE(rainbow);
        testing::PlayWithBot(*world, bot, 4);
        EXPECT_EQ(level->CurrentPlayableCharacters.size(), 1u) << "the new life lasts";
    }
}

TEST_F(SkylineLevel, TheBotScoresAndLivesAreLostCleanlyUntilGameOver)
{
    AutoplayBot bot(BotDef{.seed = 3});
    testing::PlayWithBot(*world, bot, 20);
    ASSERT_EQ(game->Status, GameStatus::GameInProgress) << "the bot lives through the start";
    EXPECT_GT(game->Points, 300);
    EXPECT_EQ(bot.Summary().brain, "flapping");
    EXPECT_GT(bot.Summary().CountOf("flaps"), 15);

    testing::LoseEveryLifeCleanly(*world, bot);  // left alone a penguin gets it
}

// The brain times its flaps from the fall between frames: a slow and a fast frame rate fly the
// same run as 60 frames a second do.
TEST(SkylineFrameRates, TheBotFliesAlikeAt30And60And144FramesASecond)
{
    struct Run
    {
        float frameTime;
        int flaps = 0;
        int32_t livesLost = 0;
    };
    std::vector<Run> runs = {{1.0f / 60.0f}, {1.0f / 30.0f}, {1.0f / 144.0f}};
    for (Run& run : runs) {
        RunState::Get().boolNoAd = false;
        TestWorld world(run.frameTime, 8);
        world.LoadFile("Skyline");
        AutoplayBot bot(BotDef{.seed = 8});
        testing::PlayWithBot(world, bot, 45);
        run.flaps = bot.Summary().CountOf("flaps");
        run.livesLost = bot.Summary().livesLost;
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(run.frameTime);
        EXPECT_EQ(run.livesLost, 0);
        EXPECT_NEAR(run.flaps, runs[0].flaps, runs[0].flaps * 0.08);
    }
}

TEST(SkylineLevelPicture, TheDaySkyTurnsToDuskAFewSecondsIn)
{
    testing::ScenePicture picture("Skyline");
    if (!picture.HasGpu()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_EQ(picture.LoadError(), "");
    picture.Step(150);
    const auto dayHigh = picture.AverageOfRows(100, 140), dayLow = picture.AverageOfRows(150, 190);
    EXPECT_GT(dayHigh[2], dayHigh[0] + 60) << "a blue day sky";
    EXPECT_GT(dayLow[2], dayLow[0]);
    EXPECT_GT(picture.ColourCount(), 60u) << "a full picture, not a blank or a flat fill";

    picture.Step(300);
    const auto duskHigh = picture.AverageOfRows(100, 140);
    const auto duskLow = picture.AverageOfRows(150, 190);
    EXPECT_LT(duskHigh[2], dayHigh[2] - 60) << "the sky darkens above";
    EXPECT_GT(duskLow[0], duskLow[2]) << "and glows warm near the horizon";
    EXPECT_GT(duskLow[0] - duskLow[2], dayLow[0] - dayLow[2] + 60);
}

}  // namespace
}  // namespace nr
