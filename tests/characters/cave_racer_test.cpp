// The cave racer on real 2D physics: the first tap starts the run, the boost follows the
// control, the speed cap, the bank and barrel roll of the model, the reactor flames, the death
// effects with and without vibration, and the companion ships.

#include "characters/cave_racer.h"

#include <gtest/gtest.h>

#include <string>

#include "characters/cave_racer_squaddie.h"
#include "content/camera_behavior.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "platform/body_adapter.h"
#include "platform/game_event.h"
#include "platform/prefs.h"
#include "platform/vibration.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

using GameStatus = GameManager::GameStatus;
// Each test loads a small JSON level into a TestWorld, where the level manager makes the racer
// from a registered template. The test then calls the racer's control and trigger methods directly
// and reads the result off the racer, its physics body, the flames or the camera, stepping the
// world where an effect belongs to a later frame. Load has to run first, because it fills the
// racer and body pointers, and every further Load in a loop replaces them with those of the new
// scene. The count of "GameStart" events belongs to the fixture and carries on across loads.
constexpr float kStep = 1.0f / 50.0f;

// Gravity scale 0 leaves vertical motion to the racer's own push or to a velocity set by a test.
// The two flames are found by the plain names "Left" and "Right", so these must stay unique in the
// scene.
constexpr const char* kRacer = R"({"name": "Racer", "tag": "Player", "layer": "Player",
    "components": [{"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true},
                   {"type": "BoxCollider2D", "size": [1, 0.5]},
                   {"type": "BodyAdapter"},
                   {"type": "CaveRacer", "ShouldResetPosition": false,
                    "RocketContainer": {"ref": "Container"},
                    "ActualRocket": {"ref": "Container/Model"},
                    "ReactorLeft": {"ref": "Container/Model/Left", "component": "ParticleSystem"},
                    "ReactorRight": {"ref": "Container/Model/Right", "component": "ParticleSystem"},
                    "Explosion": "test/Boom"}],
    "children": [{"name": "Container", "children": [{"name": "Model", "children": [
        {"name": "Left", "components": [{"type": "ParticleSystem"}]},
        {"name": "Right", "components": [{"type": "ParticleSystem"}]}]}]}]})";

// The extra text is pasted into the objects array right after the camera, so it must begin with a
// comma, as the companion ships' text does. Zero acceleration holds the level speed at 5.
std::string Level(const std::string& extra = "")
{
    return R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "LevelManager", "components": [{"type": "RevOvirudLevelManager",
            "PlayableCharacters": ["test/Racer"], "InitialSpeed": 5, "SpeedAcceleration": 0,
            "IntroFadeDuration": 0,
            "DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 10]}}]},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera"}, {"type": "CameraBehavior",
                         "CameraCanOnlyMoveWithinBounds": false}]})" +
           extra + "]}";
}

class CaveRacerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both templates must be known before Load: the level names test/Racer as its character,
        // and the racer names test/Boom as its explosion.
        world.AddTemplate("test/Racer", kRacer);
        world.AddTemplate("test/Boom", R"({"name": "Boom", "components": [
            {"type": "ParticleSystem", "Looping": false, "Duration": 0.5}]})");
        // The comparison adds 1 for "GameStart" and 0 for any other event.
        events.Listen([this](const GameEvent& e) { starts += e.EventName == "GameStart"; });
    }
    // The racer is not among the level's own objects; the level manager creates it, so the scene
    // is loaded and stepped once before it is looked up.
    void Load(const std::string& extra = "")
    {
        world.LoadJson(Level(extra));
        world.Step();
        racer = world.Get<CaveRacer>("Racer");
        ASSERT_NE(racer, nullptr);
        body = world.Get<BodyAdapter>("Racer");
    }
    GameManager& Game() { return *GameManager::TryInstance(); }

    testing::TestWorld world{kStep};
    CaveRacer* racer = nullptr;
    BodyAdapter* body = nullptr;
    GameEventSubscription events;
    int starts = 0;
};

// The first press both starts the game and boosts, with no step in between, so the status, the
// released body and the event are all due within the call itself. The second press finds the game
// in progress and only boosts, which is why the count stays at 1.
TEST_F(CaveRacerTest, TheFirstPressStartsTheRunOnceAndBoosts)
{
    Load();
    ASSERT_EQ(Game().Status, GameStatus::BeforeGameStart);
    EXPECT_TRUE(body->IsKinematic());  // hangs still on the title screen
    racer->MainActionStart();
    EXPECT_EQ(Game().Status, GameStatus::GameInProgress);
    EXPECT_TRUE(racer->IsBoosting());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(starts, 1);
    racer->MainActionEnd();
    EXPECT_FALSE(racer->IsBoosting());
    racer->MainActionStart();
    EXPECT_TRUE(racer->IsBoosting());
    EXPECT_EQ(starts, 1);
}

// Each status gets a fresh level. The second check matters as much as the first: a press while
// paused or after a death must not start or resume the game either.
TEST_F(CaveRacerTest, PressesOutsideOfPlayDoNotBoost)
{
    for (const GameStatus status :
         {GameStatus::Paused, GameStatus::LifeLost, GameStatus::GameOver}) {
        Load();
        Game().SetStatus(status);
        racer->MainActionStart();
        EXPECT_FALSE(racer->IsBoosting()) << ToString(status);
        EXPECT_EQ(Game().Status, status);
    }
}

TEST_F(CaveRacerTest, HoldingTheBoostLiftsAndTheSpeedStaysCapped)
{
    Load();
    racer->MainActionStart();
    const Transform& at = world.Find("Racer")->transform();
    const float startY = at.Position().y;
    // The frame's push comes after its physics step; the next step caps it before moving.
    for (int i = 0; i < 100; ++i) {
        // Distance is measured instead of velocity, because after a step the velocity may already
        // hold the new push that is still to be capped. At a cap of 5 and steps of 0.02 s, the
        // limit is 0.1 units a step.
        const Vec3 before = at.Position();
        world.Step();
        EXPECT_LE(glm::length(at.Position() - before), racer->MaximumVelocity * kStep + 1e-4f);
    }
    EXPECT_GT(at.Position().y, startY + 3);

    // Any direction: the whole vector is capped and keeps its direction.
    racer->MainActionEnd();
    // This vector is 50 long. Scaled down to 5 it becomes (3, -4), so x / y stays at -0.75;
    // capping each axis by itself would change that ratio.
    body->SetVelocity({30, -40, 0});
    world.Step();
    EXPECT_NEAR(glm::length(body->Velocity()), 5, 1e-3f);
    EXPECT_NEAR(body->Velocity().x / body->Velocity().y, -0.75f, 1e-3f);
}

TEST_F(CaveRacerTest, TheModelBanksWithTheVerticalSpeedAndRollsAfterAGate)
{
    Load();
    racer->MainActionStart();
    racer->MainActionEnd();
    // The bank is three degrees for each unit of vertical speed here, so a speed of 2 gives a
    // target of 6.
    body->SetVelocity({0, 2, 0});
    world.Step();
    EXPECT_NEAR(racer->RollTarget(), 6, 1e-3f);
    EXPECT_GT(racer->ModelAngles().x, 0);

    GameObject& gate = world.GetScene().CreateObject("Gate");
    // The handler is called directly, so the gate needs no collider and no real contact.
    racer->TriggerEnter(gate);
    world.StepSeconds(0.9);
    EXPECT_FALSE(racer->IsBarrelRolling());  // a second passes before the roll
    world.StepSeconds(0.2);
    // The speed is set again just before the checked step, so the bank is 6 once more and the full
    // turn adds 360, which makes 366.
    body->SetVelocity({0, 2, 0});
    world.Step();
    EXPECT_TRUE(racer->IsBarrelRolling());
    EXPECT_NEAR(racer->RollTarget(), 366, 1e-3f);
    world.StepSeconds(2.4);
    EXPECT_FALSE(racer->IsBarrelRolling());
}

// A roll runs from 1 s to about 3.3 s after its gate. Gates at 0 and 0.5 s therefore give rolls
// over 1 to 3.3 s and 1.5 to 3.8 s. At 3.5 s only the second is left, so the end of the first must
// not clear the rolling state; at 4 s both are over.
TEST_F(CaveRacerTest, TwoGatesHalfASecondApartOverlapTheirRolls)
{
    Load();
    racer->MainActionStart();
    GameObject& gate = world.GetScene().CreateObject("Gate");
    racer->TriggerEnter(gate);
    world.StepSeconds(0.5);
    racer->TriggerEnter(gate);  // not rolling yet: a second routine starts
    world.StepSeconds(3.0);     // 3.5 s: the first has ended, the second runs to 3.8 s
    EXPECT_TRUE(racer->IsBarrelRolling());
    world.StepSeconds(0.5);
    EXPECT_FALSE(racer->IsBarrelRolling());
}

TEST_F(CaveRacerTest, ReactorFlamesAreLargeExactlyWhileBoosting)
{
    Load();
    auto* left = world.Get<ParticleSystem>("Left");
    auto* right = world.Get<ParticleSystem>("Right");
    racer->MainActionStart();
    world.Step();
    EXPECT_EQ(left->StartSize, 2);
    EXPECT_EQ(right->StartSize, 2);
    racer->MainActionEnd();
    // Releasing changes the boost state at once, but the flame size is only written during the
    // frame's work.
    EXPECT_EQ(left->StartSize, 2);  // until the next frame
    world.Step();
    EXPECT_EQ(left->StartSize, 1);
    EXPECT_EQ(right->StartSize, 1);
}

TEST_F(CaveRacerTest, DeathExplodesShakesAndVibratesOnlyWhenVibrationIsOn)
{
    // Of the three stored states only 1 may add a vibration request; the explosion and the camera
    // shake are due in all of them.
    for (const int state : {0, 1, 2}) {
        Load();
        Prefs::Get().SetInt(Vibration::kStateKey, state);
        DesktopVibration* motor = Vibration::TryGet()->Desktop();
        ASSERT_NE(motor, nullptr);
        // Only the difference is compared, so requests made in earlier rounds of the loop do not
        // count.
        const int before = motor->Requests();
        racer->MainActionStart();
        LevelManager::TryInstance()->KillCharacter(racer);
        // The repeated kill must not add a second request: the difference has to be exactly 1 when
        // vibration is on.
        LevelManager::TryInstance()->KillCharacter(racer);  // a second wall in the same step
        const GameObject* boom = world.Find("Boom");
        EXPECT_TRUE(boom && boom->ActiveInHierarchy()) << state;
        EXPECT_GT(world.Get<CameraBehavior>("Main Camera")->ShakeDuration(), 1.9f) << state;
        EXPECT_EQ(motor->Requests() - before, state == 1 ? 1 : 0) << state;
        // The effects are read before this step, while the shake is still near its full length;
        // the racer's removal is checked after it.
        world.Step();
        EXPECT_EQ(world.Find("Racer"), nullptr);
    }
}

// "Wing" shows the following and "Still" the departure. With a follow speed of 0, "Still" cannot
// drift after the racer, so its exact starting position proves that it has not left yet.
TEST_F(CaveRacerTest, CompanionShipWaitsForTheRacerThenLeavesForItsHidingPlace)
{
    Load(R"(, {"name": "Wing", "transform": {"position": [-2, 1, 1.5]},
         "components": [{"type": "CaveRacerSquaddie", "FollowSpeed": 2,
                         "HidingPlace": [12, 6, 0]}]},
        {"name": "Still", "transform": {"position": [-3, -1, 0]},
         "components": [{"type": "CaveRacerSquaddie", "FollowSpeed": 0,
                         "HidingPlace": [10, 5, 0]}]})");
    auto* wing = world.Get<CaveRacerSquaddie>("Wing");
    GameObject* still = world.Find("Still");
    // The racer was just made: each ship takes it up after its own short delay, and does
    // not move before.
    EXPECT_EQ(wing->Target(), nullptr);
    EXPECT_EQ(world.Find("Wing")->transform().Position(), Vec3(-2, 1, 1.5f));
    world.StepSeconds(1.1);
    EXPECT_NE(wing->Target(), nullptr);
    world.StepSeconds(0.5);
    EXPECT_NE(world.Find("Wing")->transform().Position(), Vec3(-2, 1, 1.5f));

    world.Get<CaveRacer>("Racer")->MainActionStart();  // "GameStart"
    // At 4.8 s after the start the ship is still waiting. The further 30 s leave ample time for
    // both the rest of the wait and the flight of about 14 units.
    world.StepSeconds(4.8);
    EXPECT_EQ(still->transform().Position(), Vec3(-3, -1, 0));
    world.StepSeconds(30);
    EXPECT_LE(glm::distance(still->transform().Position(), Vec3(10, 5, 0)), 0.1f);
}

}  // namespace
}  // namespace nr
