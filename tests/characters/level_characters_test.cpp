// The level's side of the characters: creation at the starting position and spacing, a
// character carried in from a menu, killing (removal, destruction, the life lost a frame after
// the last death), and the blinking invulnerability after a restart in the lane level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/playable_character.h"
#include "core/character_selector_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/io/registry.h"
#include "platform/body_adapter.h"
#include "platform/game_event.h"
#include "tests/support/level_kit.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;

// A character without body or ground: it only stands where it is put.
class StandingCharacter : public PlayableCharacter
{
    // The class name given here is also the "type" string by which the character templates below
    // ask for this component.
    NR_COMPONENT(StandingCharacter, PlayableCharacter)
public:
    // Emptied so that none of the base's per-frame work runs; a position or scale read by a test
    // is then the one the level gave.
    void Update() override {}
    void Die() override
    {
        // Counted before the base takes over, so a test can read the count as soon as
        // KillCharacter returns, while the object still exists.
        ++deaths;
        PlayableCharacter::Die();
    }
    int deaths = 0;
};

// The 30 degrees differ from the starting point's 90, which lets a test tell whose rotation a new
// character has taken.
constexpr const char* kRunner = R"({"name": "Runner", "transform": {"rotation": [0, 0, 30]},
    "components": [{"type": "StandingCharacter"}]})";
constexpr const char* kFlyer =
    R"({"name": "Flyer", "components": [{"type": "StandingCharacter"}]})";

// Builds the level scene as JSON: three lives, the start at (2, 1, 3) turned by 90 degrees, and
// death bounds reaching 100 units each way so that no character here leaves them by accident.
// Extra fields get a leading comma only when there are some, since a trailing comma would not be
// valid JSON.
std::string Level(const std::string& levelFields)
{
    testing::ManagersDef def;
    def.lives = 3;
    def.levelExtra = R"("StartingPosition": {"ref": "Start"},
        "DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 100]})" +
                     (levelFields.empty() ? "" : ", " + levelFields);
    return testing::Scene(testing::Managers(def) + R"(,
        {"name": "Start", "transform": {"position": [2, 1, 3], "rotation": [0, 0, 90]},
         "components": [{"type": "StartingPosition"}]})");
}

class LevelCharacters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type has to be known before a scene or template naming it is loaded, so this comes
        // first.
        ComponentRegistry::Global().Add<StandingCharacter>();
        world.AddTemplate("test/Runner", kRunner);
        world.AddTemplate("test/Flyer", kFlyer);
        // Names pile up over the whole test and are not cleared by a second Load or by a restart,
        // so counts are totals.
        events.Listen([this](const GameEvent& e) { heard.push_back(e.EventName); });
    }
    // The pointers are taken after the step and renewed by each Load. The scene name matters only
    // to the invulnerability tests, which compare two levels.
    void Load(const std::string& levelFields, const std::string& sceneName = "Test")
    {
        world.LoadJson(Level(levelFields), sceneName);
        world.Step();  // the level starts
        level = world.Get<LevelManager>("LevelManager");
        game = world.Get<GameManager>("GameManager");
    }
    // Looks the character up in the level's current list, so the index shifts after a kill: once
    // the first of two is dead, the second is number 0. An index past the end throws.
    StandingCharacter* Character(size_t i)
    {
        return dynamic_cast<StandingCharacter*>(level->CurrentPlayableCharacters.at(i).Get());
    }
    int Heard(const std::string& name)
    {
        return static_cast<int>(std::count(heard.begin(), heard.end(), name));
    }

    testing::TestWorld world;
    LevelManager* level = nullptr;
    GameManager* game = nullptr;
    GameEventSubscription events;
    std::vector<std::string> heard;
};

// ============================================================================
// Creation
// ============================================================================

TEST_F(LevelCharacters, TemplatesStandSpacedFromTheStartWithTheirOwnRotation)
{
    // The spacing runs along x from the start: the second character stands at 2 + 1 * 1.5 = 3.5,
    // with y and z unchanged.
    Load(
        R"("PlayableCharacters": ["test/Runner", "test/Flyer"], "DistanceBetweenCharacters": 1.5)");
    ASSERT_EQ(level->CurrentPlayableCharacters.size(), 2u);
    const struct
    {
        const char* name;
        Vec3 at;
        float rotationZ;
    } expected[] = {{"Runner", {2, 1, 3}, 30}, {"Flyer", {3.5f, 1, 3}, 0}};
    for (size_t i = 0; i < 2; ++i) {
        StandingCharacter* c = Character(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject().name, expected[i].name);
        EXPECT_EQ(c->transform().Position(), expected[i].at) << expected[i].name;
        EXPECT_EQ(c->InitialPosition(), expected[i].at) << expected[i].name;
        EXPECT_NEAR(c->transform().EulerAngles().z, expected[i].rotationZ, 1e-3f);
    }
    // One announcement covers the whole group, not one per character.
    EXPECT_EQ(Heard("PlayableCharactersInstantiated"), 1);
}

TEST_F(LevelCharacters, AChosenCharacterReplacesTheLevelsOwn)
{
    // The choice is made in a scene of its own and must survive the loading of the level, as when
    // a player comes from a menu. Two templates are listed below, so a count of 1 shows that they
    // were replaced, not added to.
    world.LoadJson(R"({"objects": [{"name": "Store", "components": [
        {"type": "CharacterSelectorManager", "StoredCharacter": "test/Flyer"}]}]})");
    world.Step();
    Load(R"("PlayableCharacters": ["test/Runner", "test/Runner"])");
    ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u);
    StandingCharacter* c = Character(0);
    EXPECT_EQ(c->gameObject().name, "Flyer");
    EXPECT_EQ(c->transform().Position(), Vec3(2, 1, 3));
    EXPECT_NEAR(c->transform().EulerAngles().z, 90, 1e-3f);  // the start's rotation
    EXPECT_EQ(c->InitialPosition(), Vec3(2, 1, 3));
    EXPECT_EQ(Heard("PlayableCharactersInstantiated"), 1);
    // The choice has outlived one scene already; left in place it could decide the characters of a
    // later test.
    CharacterSelectorManager::Instance().ClearSelectedCharacter();
}

TEST_F(LevelCharacters, WithoutTemplatesNothingIsMadeNorAnnounced)
{
    // An empty list must not be taken for a level whose characters have all died; the extra steps
    // leave time for a delayed loss to show.
    Load("");
    world.Step(3);
    EXPECT_TRUE(level->CurrentPlayableCharacters.empty());
    EXPECT_EQ(Heard("PlayableCharactersInstantiated"), 0);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);  // and the run cannot be lost by death
}

// ============================================================================
// Killing
// ============================================================================

TEST_F(LevelCharacters, ALifeIsLostOneFrameAfterTheLastCharacterDied)
{
    Load(R"("PlayableCharacters": ["test/Runner", "test/Flyer"])");
    world.Step();
    StandingCharacter* runner = Character(0);
    StandingCharacter* flyer = Character(1);
    // A Ref turns false once its object is destroyed, whereas the raw runner pointer must not be
    // used after that.
    const Ref<GameObject> runnerObject = &runner->gameObject();

    // The call tells the character to die and unlists it at once; the object itself goes later,
    // which is why its count can still be read here.
    level->KillCharacter(runner);
    EXPECT_EQ(runner->deaths, 1);
    ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u);
    EXPECT_EQ(level->CurrentPlayableCharacters[0].Get(), flyer);
    world.Step(2);
    EXPECT_FALSE(runnerObject);  // destroyed
    EXPECT_EQ(game->CurrentLives, 3);
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);

    level->KillCharacter(flyer);
    EXPECT_TRUE(level->CurrentPlayableCharacters.empty());
    EXPECT_EQ(game->CurrentLives, 3);  // not yet
    world.Step();
    EXPECT_EQ(game->CurrentLives, 2);
    EXPECT_EQ(game->Status, GameStatus::LifeLost);
    EXPECT_EQ(Heard("LifeLost"), 1);
}

TEST_F(LevelCharacters, ACharacterNoLongerListedIsStillToldToDieButCostsNoLife)
{
    Load(R"("PlayableCharacters": ["test/Runner"])");
    world.Step();
    StandingCharacter* runner = Character(0);
    // Emptying the list by hand leaves a living character that the level no longer knows, so its
    // death is not the last listed one.
    level->CurrentPlayableCharacters.clear();
    level->KillCharacter(runner);
    EXPECT_EQ(runner->deaths, 1);
    world.Step();
    EXPECT_EQ(game->CurrentLives, 3);
}

TEST_F(LevelCharacters, TwoKillsOfOneCharacterInOneStepTakeOneLife)
{
    Load(R"("PlayableCharacters": ["test/Runner"])");
    world.Step();
    StandingCharacter* runner = Character(0);
    level->KillCharacter(runner);  // two hazards touched in the same step
    // The first call has already unlisted the character, so this one finds nothing to remove and
    // must not start a second loss: 3 lives become 2, not 1.
    level->KillCharacter(runner);
    world.Step(2);
    EXPECT_EQ(game->CurrentLives, 2);
    EXPECT_EQ(Heard("LifeLost"), 1);
}

TEST_F(LevelCharacters, ARestartMakesFreshCharactersAndKeepsTheRunGoing)
{
    Load(R"("PlayableCharacters": ["test/Runner"])");
    world.Step();
    level->KillCharacter(Character(0));
    world.Step();
    ASSERT_EQ(game->Status, GameStatus::LifeLost);
    // The new character is listed and the run resumed before this call returns, so no step is
    // needed before the checks.
    level->LifeLostAction();
    ASSERT_EQ(level->CurrentPlayableCharacters.size(), 1u);
    EXPECT_EQ(Character(0)->transform().Position(), Vec3(2, 1, 3));
    EXPECT_EQ(game->Status, GameStatus::GameInProgress);
    EXPECT_EQ(Heard("PlayableCharactersInstantiated"), 2);
}

// ============================================================================
// Invulnerability after a restart
// ============================================================================

constexpr const char* kLaneRunner = R"({"name": "LaneRunner", "tag": "Player",
    "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]},
                   {"type": "BodyAdapter"}, {"type": "StandingCharacter"}]})";

class Invulnerability : public LevelCharacters
{
protected:
    // Plays one life to its end and restarts, returning without a further step so that callers see
    // the very first moment of the new life.
    void Restart(const std::string& sceneName)
    {
        world.AddTemplate("test/LaneRunner", kLaneRunner);
        Load(R"("PlayableCharacters": ["test/LaneRunner"])", sceneName);
        world.Step();
        EXPECT_TRUE(Body()->IsColliderEnabled());  // the first life has none
        level->KillCharacter(Character(0));
        world.Step(2);  // the old object is gone before the restart
        ASSERT_EQ(game->Status, GameStatus::LifeLost);
        level->LifeLostAction();
    }
    // Fetched anew each time, because the restart puts a different object in the list.
    BodyAdapter* Body() { return Character(0)->gameObject().GetComponent<BodyAdapter>(); }
    Vec3 Scale() { return Character(0)->transform().LocalScale(); }
};

TEST_F(Invulnerability, TheLaneLevelBlinksACollisionFreeCharacterForThreeAndAHalfSeconds)
{
    Restart("RozazoVuDirAdivezozo");
    EXPECT_FALSE(Body()->IsColliderEnabled());
    EXPECT_TRUE(level->isBlinking);
    EXPECT_EQ(Scale(), Vec3(0));
    // Visibility flips every 0.1 s: scale 0 at the restart, 1 at 0.1 s, 0 again at 0.2 s.
    world.StepSeconds(0.1);
    EXPECT_EQ(Scale(), Vec3(1));
    world.StepSeconds(0.1);
    EXPECT_EQ(Scale(), Vec3(0));

    // This reaches 3.2 s, still protected; the next 0.35 s reach 3.55 s, just past the limit of
    // 3.5 s.
    world.StepSeconds(3.0);
    EXPECT_FALSE(Body()->IsColliderEnabled());
    world.StepSeconds(0.35);
    EXPECT_TRUE(Body()->IsColliderEnabled());
    EXPECT_FALSE(level->isBlinking);
    world.StepSeconds(0.3);
    EXPECT_EQ(Scale(), Vec3(1));  // blinking always ends visible
}

TEST_F(Invulnerability, OtherLevelsRestartWithoutIt)
{
    // Only the scene name differs from the test above, so the name alone decides whether the
    // protection is given.
    Restart("Meadow");
    EXPECT_TRUE(Body()->IsColliderEnabled());
    EXPECT_FALSE(level->isBlinking);
    EXPECT_EQ(Scale(), Vec3(1));
}

}  // namespace
}  // namespace nr
