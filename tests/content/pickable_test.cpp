// Pickables and hazards: who may pick or be killed, what a pick gives, the pick effect and the
// delayed sound of the 3D path.

#include <gtest/gtest.h>

#include "characters/playable_character.h"
#include "content/kills_player_on_touch.h"
#include "content/pickable_object.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/audio/audio_source.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// A character that stands still: no ground rays, no death test.
class TestRunner : public PlayableCharacter
{
    NR_COMPONENT(TestRunner, PlayableCharacter)
public:
    // These replace the base class's versions without calling them, so nothing the base sets up
    // there is available to a test.
    void Awake() override {}
    void Start() override {}
    void Update() override {}
};

// Remembers whom it was asked to kill instead of killing.
class SpyLevelManager : public LevelManager
{
    NR_COMPONENT(SpyLevelManager, LevelManager)
public:
    // The pointers are not owned: they refer to characters of the current scene and must not be
    // used after the next Load.
    void KillCharacter(LevelCharacter* character) override { killed.push_back(character); }
    std::vector<LevelCharacter*> killed;
};

// Most tests here call the trigger handlers by hand, which fixes who touches what and when,
// without waiting for physics. Only the last one lets real bodies meet.
class PickableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        ComponentRegistry::Global().Add<TestRunner>();
        ComponentRegistry::Global().Add<SpyLevelManager>();
        // PickEffect refers to this template by its path, while the object made from it is found
        // under the name "Sparkle".
        world.AddTemplate("tests/Sparkle", R"({"name": "Sparkle"})");
    }

    // A level with a character "Runner" (tagged as given) and the objects given.
    void Load(const std::string& objects, const std::string& runnerTag = "Player",
              const std::string& levelType = "LevelManager")
    {
        // The level's acceleration is set to 0 so that speeds can be compared exactly. The spy is
        // given no settings of its own.
        world.LoadJson(Scene(R"({"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "LevelManager", "components": [{"type": ")" +
                             levelType + "\"" +
                             (levelType == "LevelManager" ? R"(, "SpeedAcceleration": 0)" : "") +
                             R"(}]},
            {"name": "Runner", "tag": ")" +
                             runnerTag +
                             R"(", "components": [{"type": "TestRunner"}]},
            {"name": "Rock", "components": [{"type": "TestBox"}]}, )" +
                             objects));
        // One frame lets the components start before a test touches them. The score may already
        // have moved, so the tests compare it with a value read afterwards.
        world.Step();
    }
    // The handlers take the touching component and not its object, hence the return type. Like the
    // accessors below, this needs a loaded level, since the pointer is followed without a check.
    Component& Runner() { return *world.Get<TestRunner>("Runner"); }
    Component& Rock() { return *world.Get<TestBox>("Rock"); }
    GameManager& Game() { return *GameManager::TryInstance(); }
    LevelManager& Level() { return *LevelManager::TryInstance(); }

    TestWorld world{0.02f};
};

TEST_F(PickableTest, CoinAddsItsPointsOnceAndDisappears)
{
    struct Case
    {
        int points;
        float expected;
    };
    // A negative value takes points away, and the score is allowed to fall by it.
    for (const Case c : {Case{10, 10}, Case{-25, -25}}) {
        Load(R"({"name": "Coin", "transform": {"position": [3, 1, 0]},
                 "components": [{"type": "Coin", "PickEffect": "tests/Sparkle", "PointsToAdd": )" +
             std::to_string(c.points) + "}]}");
        auto* coin = world.Get<Coin>("Coin");
        const float before = Game().Points;
        // No frame passes between the two touches, so the automatic score adds nothing and the
        // difference is the coin's alone. The second touch meets a coin that is already switched
        // off and must not pay again.
        coin->OnTriggerEnter2D(Runner());
        coin->OnTriggerEnter2D(Runner());  // a second collider in the same step
        EXPECT_FLOAT_EQ(Game().Points - before, c.expected);
        EXPECT_FALSE(world.Find("Coin")->ActiveSelf());
        GameObject* sparkle = world.Find("Sparkle");
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->transform().Position(), Vec3(3, 1, 0));
    }
}

// Any character picks, tagged or not; anything else, even tagged as the player, does not.
TEST_F(PickableTest, OnlyACharacterPicks)
{
    struct Case
    {
        const char* tag;
        bool character;  // touch with the runner (true) or a tagged rock
        bool picked;
    };
    const Case cases[] = {
        {"Player", true, true}, {"Untagged", true, true}, {"Player", false, false}};
    for (const Case& c : cases) {
        Load(R"({"name": "Coin", "components": [{"type": "Coin"}]})", c.tag);
        // The rock carries the player's tag in every case, so the last one shows that a tag
        // without a character is not enough.
        world.Find("Rock")->tag = "Player";
        const float before = Game().Points;
        world.Get<Coin>("Coin")->OnTriggerEnter2D(c.character ? Runner() : Rock());
        // A coin without PointsToAdd is worth 10.
        EXPECT_FLOAT_EQ(Game().Points - before, c.picked ? 10.0f : 0.0f) << c.tag;
        EXPECT_EQ(world.Find("Coin")->ActiveSelf(), !c.picked) << c.tag;
    }
}

TEST_F(PickableTest, SpeedBonusMultipliesTheSpeedSavedBeforeTheFirstBonus)
{
    Load(R"({"name": "Bonus", "components": [{"type": "SpeedBonus"}]},
            {"name": "Bonus3", "components": [{"type": "SpeedBonus", "SpeedFactor": 3, "EffectDuration": 2}]})");
    Level().SetSpeed(20);
    // The defaults are a factor of 2 for 5 seconds: 20 × 2 = 40.
    world.Get<SpeedBonus>("Bonus")->OnTriggerEnter2D(Runner());
    EXPECT_FLOAT_EQ(Level().Speed, 40.0f);
    EXPECT_FLOAT_EQ(Level().TemporarySpeedFactorRemainingTime(), 5.0f);
    world.Step(10);
    // The second bonus comes while the first is still running, with about 4.8 s left. Its factor
    // applies to the saved 20, so the speed is 60 and not 40 × 3 = 120, and its 2 s replace the
    // remaining time instead of adding to it.
    world.Get<SpeedBonus>("Bonus3")->OnTriggerEnter2D(Runner());
    EXPECT_FLOAT_EQ(Level().Speed, 60.0f);
    EXPECT_FLOAT_EQ(Level().TemporarySpeedFactorRemainingTime(), 2.0f);
}

TEST_F(PickableTest, ThreeDimensionalContactSoundsAfterAHundredthEvenForNonCharacters)
{
    Load(
        R"({"name": "Gem", "components": [{"type": "Coin"}, {"type": "AudioSource", "clip": "beep", "loop": true}]})");
    auto* gem = world.Get<Coin>("Gem");
    auto* source = world.Get<AudioSource>("Gem");
    // In 3D the sound is started by the contact itself, before it matters who touched. The rock is
    // no character, so the gem sounds but stays in place.
    gem->OnTriggerEnter(Rock());
    EXPECT_FALSE(source->IsPlaying());
    // One frame of 0.02 s is longer than the delay of 0.01 s. The clip loops, so it cannot have
    // run out before the check.
    world.Step();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(world.Find("Gem")->ActiveSelf());
}

TEST_F(PickableTest, PickedIn3DEndsTheSoundUnplayed)
{
    Load(
        R"({"name": "Gem", "components": [{"type": "Coin"}, {"type": "AudioSource", "clip": "beep", "loop": true}]})");
    // The runner does pick the gem, which switches it off before the delay is over, so the waiting
    // sound never starts. As the clip loops, silence after three frames cannot mean that it has
    // simply finished.
    world.Get<Coin>("Gem")->OnTriggerEnter(Runner());
    world.Step(3);
    EXPECT_FALSE(world.Get<AudioSource>("Gem")->IsPlaying());
}

TEST_F(PickableTest, HazardKillsOnlyATaggedCharacter)
{
    struct Case
    {
        const char* tag;
        bool character;  // touch with the runner (true) or a tagged rock
        bool killed;
    };
    // Unlike a coin, a hazard asks for both: a character and the tag "Player". Each of the last
    // two rows lacks one of them.
    const Case cases[] = {
        {"Player", true, true}, {"Untagged", true, false}, {"Player", false, false}};
    for (const Case& c : cases) {
        Load(R"({"name": "Spikes", "components": [{"type": "KillsPlayerOnTouch"}]})", c.tag,
             "SpyLevelManager");
        world.Find("Rock")->tag = "Player";
        auto* spikes = world.Get<KillsPlayerOnTouch>("Spikes");
        if (c.character)
            spikes->OnTriggerEnter2D(Runner());
        else
            spikes->OnTriggerEnter(Rock());
        auto* spy = dynamic_cast<SpyLevelManager*>(&Level());
        // Also proves that the spy is the instance the game finds; otherwise the list below would
        // say nothing about the hazard.
        ASSERT_NE(spy, nullptr);
        // An ASSERT and not an EXPECT, because the first entry is read next and an empty list has
        // none.
        ASSERT_EQ(spy->killed.size(), c.killed ? 1u : 0u) << c.tag;
        if (c.killed) {
            EXPECT_EQ(spy->killed[0], world.Get<TestRunner>("Runner"));
        }
    }
}

TEST_F(PickableTest, ScrollingCoinIsPickedByTheCharactersTwoDimensionalBody)
{
    // Without gravity the runner stays at the origin. The boxes touch when the coin's centre is at
    // 0.5 + 0.25 = 0.75, after 2.25 units of travel.
    world.LoadJson(Scene(LevelManagers(10) + R"(,
        {"name": "Runner", "tag": "Player", "components": [{"type": "TestRunner"},
            {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [1, 1]}]},
        {"name": "Coin", "transform": {"position": [3, 0, 0]}, "components": [
            {"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.5]},
            {"type": "MovingObject", "Speed": 10}, {"type": "Coin"}]})"));
    world.Step();
    // 10 units a second: it reaches the runner after about 0.22 s. The automatic score runs
    // too, as much each step: the step of the pick gains the coin's 10 on top of it.
    float last = Game().Points, automatic = 0, picked = 0;
    // At 0.2 units a step the contact comes after about 12 steps; the limit of 25 ends the loop if
    // the coin is never picked.
    for (int step = 0; step < 25 && world.Find("Coin")->ActiveSelf(); ++step) {
        world.Step();
        const float gained = Game().Points - last;
        last = Game().Points;
        // The gain of the last step before the pick is kept as the measure of the automatic score.
        // If no pick happens, picked stays 0 and the checks below fail.
        if (world.Find("Coin")->ActiveSelf())
            automatic = gained;
        else
            picked = gained;
    }
    EXPECT_FALSE(world.Find("Coin")->ActiveSelf());
    EXPECT_GT(automatic, 0.0f);
    EXPECT_NEAR(picked - automatic, 10.0f, 0.01f);
}

}  // namespace
}  // namespace nr::testing
