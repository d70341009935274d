// The lagoon's creatures and water: a fish killed once per activation by the flame, its call,
// its leaps out of the water and its sinking; a shark that only the character (tagged "Player")
// blows up; and the water's flow following the level speed.

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/playable_character.h"
#include "content/lagoon_creatures.h"
#include "content/water_speed.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// A character that stands still.
class StillCharacter : public PlayableCharacter
{
    NR_COMPONENT(StillCharacter, PlayableCharacter)
public:
    // Empty overrides replace the base class's own start-up and frame work, so only the object's
    // type and tag count when it touches a creature.
    void Awake() override {}
    void Start() override {}
    void Update() override {}
};

// Remembers each start of the point-earned label.
class LabelSpyLevelManager : public LevelManager
{
    NR_COMPONENT(LabelSpyLevelManager, LevelManager)
public:
    // Counts the call and does not pass it on to the base class, so no label is needed in the
    // scene.
    void StartPointPlus() override { ++labelStarts; }
    int labelStarts = 0;
};

class LagoonCreaturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene text names components by type, so the types, the two test ones included, are
        // registered before any test calls Load.
        RegisterTestComponents();
        ComponentRegistry::Global().Add<StillCharacter>();
        ComponentRegistry::Global().Add<LabelSpyLevelManager>();
        // The shark's Explosion field gives this path. The Animator declares the Explode
        // parameter, so a test can read whether the blast was set off.
        world.AddTemplate("tests/Blast", R"({"name": "Blast", "components": [{"type": "Animator",
            "parameters": [{"name": "Explode", "type": "Bool"}]}]})");
    }

    // Builds the shared cast and adds the test's own objects behind it. The text before them ends
    // in a comma, so at least one object must be passed. With an acceleration of 0 the level speed
    // holds still unless a test sets it. One frame has already run when this returns.
    void Load(const std::string& objects)
    {
        world.LoadJson(Scene(R"({"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "LevelManager", "components": [{"type": "LabelSpyLevelManager",
             "InitialSpeed": 8, "MaximumSpeed": 16, "SpeedAcceleration": 0}]},
            {"name": "Flame", "tag": "Flame", "components": [{"type": "TestBox"}]},
            {"name": "Rock", "components": [{"type": "TestBox"}]},
            {"name": "Dragon", "tag": "Player", "components": [{"type": "StillCharacter"}]},
            {"name": "Stranger", "tag": "Player", "components": [{"type": "TestBox"}]},
            {"name": "Untagged", "components": [{"type": "StillCharacter"}]}, )" +
                             objects));
        world.Step();
    }
    // Stands in for the other party of a trigger, which the tests hand straight to
    // OnTriggerEnter2D instead of moving bodies together. The result is dereferenced unchecked, so
    // the name must be one in the loaded scene.
    Component& Touch(std::string_view name) { return *world.Get<Component>(name); }
    GameManager& Game() { return *GameManager::TryInstance(); }
    LabelSpyLevelManager& Level() { return *world.Get<LabelSpyLevelManager>("LevelManager"); }

    static constexpr const char* kFish =
        R"({"name": "Fish", "transform": {"position": [2, 1, 0]}, "components": [
            {"type": "FishKill", "killPoint": 25}, {"type": "AudioSource", "clip": "beep"},
            {"type": "Animator", "parameters": [{"name": "isFishDead", "type": "Bool"}]}]})";

    // Frames of 0.02 s, so 50 make a second; the frame counts and tolerances below rest on this.
    TestWorld world{0.02f};
};

TEST_F(LagoonCreaturesTest, FlameKillsAFishOnceButShowsTheLabelEveryTime)
{
    Load(kFish);
    auto* fish = world.Get<FishKill>("Fish");
    const float before = Game().Points;
    fish->OnTriggerEnter2D(Touch("Flame"));
    // The second touch falls in the same activation: the points rise by 25, not 50, while the
    // label starts again.
    fish->OnTriggerEnter2D(Touch("Flame"));
    EXPECT_FLOAT_EQ(Game().Points - before, 25.0f);
    EXPECT_EQ(Level().labelStarts, 2);
    EXPECT_TRUE(world.Get<Animator>("Fish")->GetBool("isFishDead"));
}

TEST_F(LagoonCreaturesTest, OnlyTheFlameKillsAFish)
{
    Load(kFish);
    auto* fish = world.Get<FishKill>("Fish");
    const float before = Game().Points;
    fish->OnTriggerEnter2D(Touch("Rock"));
    fish->OnTriggerEnter2D(Touch("Dragon"));
    EXPECT_FLOAT_EQ(Game().Points, before);
    EXPECT_EQ(Level().labelStarts, 0);
    // The flag is true on a fish that nothing has killed, so it must not be read as "was hit".
    EXPECT_TRUE(fish->boolHit);
    // Long enough to tell: a sinking fish would be three units lower by now.
    world.StepSeconds(1);
    EXPECT_EQ(PositionOf(world, "Fish"), Vec3(2, 1, 0)) << "a live fish does not sink";
}

TEST_F(LagoonCreaturesTest, KilledFishSinksAlongItsUpAtThreeUnitsASecond)
{
    Load(kFish);
    world.Get<FishKill>("Fish")->OnTriggerEnter2D(Touch("Flame"));
    world.StepSeconds(1);
    const Vec3 at = PositionOf(world, "Fish");
    EXPECT_FLOAT_EQ(at.x, 2);
    // At 3 units a second a frame moves the fish 0.06, so 0.13 allows for two frames more or less.
    EXPECT_NEAR(at.y, 1 - 3, 0.13f);  // within a couple of frames
}

TEST_F(LagoonCreaturesTest, ARecycledFishIsAliveAndWorthItsPointsAgain)
{
    Load(kFish);
    auto* fish = world.Get<FishKill>("Fish");
    fish->OnTriggerEnter2D(Touch("Flame"));
    GameObject* object = world.Find("Fish");
    // Switching the object off and on is the new activation; no frame runs in between, so the
    // reset has to happen in the switch itself.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(world.Get<Animator>("Fish")->GetBool("isFishDead"));
    // Taken after the first kill, so the difference holds the second one alone.
    const float before = Game().Points;
    fish->OnTriggerEnter2D(Touch("Flame"));
    EXPECT_FLOAT_EQ(Game().Points - before, 25.0f);
}

TEST_F(LagoonCreaturesTest, AFishCallsEveryFiveSecondsFromItsEnable)
{
    Load(kFish);
    auto* call = world.Get<AudioSource>("Fish");
    // With the frame from Load about 4.92 s have passed here, and about 5.12 s after the next
    // wait, which puts the five-second mark between the two checks.
    world.StepSeconds(4.9);
    EXPECT_FALSE(call->IsPlaying());
    world.StepSeconds(0.2);
    EXPECT_TRUE(call->IsPlaying());
}

TEST_F(LagoonCreaturesTest, AFishLeapsOutOfTheWaterUntilItIsKilledThenSinks)
{
    // This fish has no AudioSource and no Animator, so leaping and being killed must work without
    // them.
    Load(R"({"name": "Fish", "transform": {"position": [2, -4, 0]}, "components": [
            {"type": "FishKill", "killPoint": 25},
            {"type": "FishLeap", "LeapHeight": 3, "LeapTime": 1}]})");
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 100; ++frame) {  // two seconds: two whole leaps
        world.Step();
        const float y = PositionOf(world, "Fish").y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_NEAR(low, -4, 0.05f) << "back into the water between leaps";
    EXPECT_NEAR(high, -1, 0.05f) << "LeapHeight above it at the top";

    world.Get<FishKill>("Fish")->OnTriggerEnter2D(Touch("Flame"));
    float last = PositionOf(world, "Fish").y;
    // Fifty frames last one whole LeapTime, so a leap that still ran after the kill would lift the
    // fish in some of them and break the strict fall.
    for (int frame = 0; frame < 50; ++frame) {
        world.Step();
        const float y = PositionOf(world, "Fish").y;
        EXPECT_LT(y, last) << "a dead fish only sinks, frame " << frame;
        last = y;
    }
}

TEST(FishLeapArc, NoseUpLeavingTheWaterLevelAtTheTopDownFallingBack)
{
    // The first argument is the part of the leap that is over, from 0 to 1; the second is the
    // height or tilt at its greatest.
    EXPECT_FLOAT_EQ(FishLeap::HeightAt(0, 4), 0);
    EXPECT_FLOAT_EQ(FishLeap::HeightAt(0.5f, 4), 4);
    EXPECT_NEAR(FishLeap::TiltAt(0.5f, 30), 0, 1e-4f);
    EXPECT_FLOAT_EQ(FishLeap::TiltAt(0, 30), -30) << "a left-facing nose up turns clockwise";
    EXPECT_FLOAT_EQ(FishLeap::TiltAt(1, 30), 30);
}

TEST_F(LagoonCreaturesTest, OnlyATaggedCharacterBlowsASharkUp)
{
    const char* shark = R"({"name": "Shark", "transform": {"position": [4, -3, 2]},
        "components": [{"type": "Watershark", "Explosion": "tests/Blast"},
                       {"type": "TestBox", "Size": [2, 1, 1]}]})";
    // Stranger has the tag but is no character, Untagged is a character without the tag, and Rock
    // is neither, so each condition is shown to be needed. The scene is loaded anew for each of
    // them.
    for (const char* toucher : {"Stranger", "Untagged", "Rock"}) {
        Load(shark);
        world.Get<Watershark>("Shark")->OnTriggerEnter2D(Touch(toucher));
        EXPECT_TRUE(world.Find("Shark")->ActiveSelf()) << toucher;
        EXPECT_EQ(world.Find("Blast"), nullptr) << toucher;
    }
    Load(shark);
    const float before = Game().Points;
    world.Get<Watershark>("Shark")->OnTriggerEnter2D(Touch("Dragon"));
    EXPECT_FALSE(world.Find("Shark")->ActiveSelf());
    EXPECT_FLOAT_EQ(Game().Points, before) << "the shark gives and takes nothing";
    GameObject* blast = world.Find("Blast");
    ASSERT_NE(blast, nullptr);
    // The shark stands at (4, -3, 2) and its box is 2 wide, so the left edge is at 4 - 1 = 3. The
    // depth is 0, not the shark's 2.
    EXPECT_EQ(blast->transform().Position(), Vec3(3, -3, 0)) << "its left edge, mid height";
    EXPECT_TRUE(blast->GetComponent<Animator>()->GetBool("Explode"));
}

TEST_F(LagoonCreaturesTest, WaterFlowFollowsTheLevelSpeedBeyondItsEnds)
{
    Load(R"({"name": "Water", "components": [
        {"type": "MeshRenderer", "Primitive": "Quad", "Material": {"shader": "Water"}},
        {"type": "WaterSpeed", "MinimumWaterSpeed": 0.1, "MaximumWaterSpeed": 0.5}]})");
    struct Case
    {
        float levelSpeed, flow;
    };
    auto* water = world.Get<Renderer>("Water");
    // Speeds 8 to 16 map in a straight line onto flows 0.1 to 0.5. Speed 12 is halfway and gives
    // 0.3; 32 is three spans above 8 and gives 0.1 + 3 * 0.4 = 1.3, so the flow is not clamped at
    // the maximum.
    for (const Case c : {Case{8, 0.1f}, Case{16, 0.5f}, Case{12, 0.3f}, Case{32, 1.3f}}) {
        Level().Speed = c.levelSpeed;
        // The new speed reaches the material only when a frame runs.
        world.Step();
        EXPECT_NEAR(water->GetMaterial().GetFloat("_FlowSpeedY"), c.flow, 1e-5f) << c.levelSpeed;
    }
}

TEST_F(LagoonCreaturesTest, WaterOfASteadyLevelFlowsAtItsMinimum)
{
    // All three speeds are equal, so there is no span to divide by; the result must be the lower
    // flow, 0.2.
    EXPECT_FLOAT_EQ(WaterSpeed::FlowAt(9, 9, 9, 0.2f, 0.6f), 0.2f);
}

}  // namespace
}  // namespace nr::testing
