// The hill rider and the hill follower on small hills built in the test: the level speed from
// the slope, the push up a climb, the ball kept on the surface, the model turned to the slope,
// a ride over the join of two pieces (watched against a valley inside a piece, with a piece laid
// a little too high as the bump it must notice), and objects set onto slopes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "characters/hill_rider.h"
#include "characters/stick_to_hill.h"
#include "core/level_manager.h"
#include "engine/core/curve.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/particle_system.h"
#include "platform/body_adapter.h"
#include "platform/follow_target.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

constexpr float kRadius = 0.45f;
// An angle about z as -180..180 degrees.
float TurnOf(const Transform& t)
{
    const float z = t.EulerAngles().z;
    return z > 180 ? z - 360 : z;
}

const std::string kBigBounds = R"("DeathBounds": {"center": [0, 0, 0], "extents": [100, 100, 5]})";

// A rider with its model; without drift home it stays where it is put.
std::string Rider(Vec2 at, const std::string& extra = "", bool driftHome = false)
{
    return R"({"name": "Rider", "tag": "Player", "transform": {"position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + R"(, 0]}, "components": [
        {"type": "Rigidbody2D", "gravityScale": 5, "freezeRotation": true},
        {"type": "CircleCollider2D", "radius": 0.45, "friction": 0},
        {"type": "BodyAdapter"},
        {"type": "HillRider", "ShouldResetPosition": )" +
           (driftHome ? "true" : "false") + R"(, "ModelContainer": {"ref": "Rider/Model"})" +
           extra + R"(}],
        "children": [{"name": "Model", "components": [{"type": "FollowTarget"}]}]})";
}

// A straight slope through (0, 0) rising by `degrees` to the right, 40 units long.
std::string Slope(float degrees, float y = 0)
{
    const float r = glm::radians(degrees);
    const float dx = 20 * std::cos(r), dy = 20 * std::sin(r);
    return R"({"name": "Slope", "layer": "Ground", "transform": {"position": [0, )" +
           std::to_string(y) + R"(, 0]}, "components": [{"type": "EdgeCollider2D", "points": [[)" +
           std::to_string(-dx) + ", " + std::to_string(-dy) + "], [" + std::to_string(dx) + ", " +
           std::to_string(dy) + "]]}]}";
}

TEST(HillRider, TheLevelRunsFastDownhillAndSlowUphill)
{
    struct Case
    {
        float angle, speed;
    };
    for (const Case c : {Case{0, 30 - 45.0f * 20 / 65}, Case{-45, 30}, Case{-60, 30}, Case{20, 10},
                         Case{35, 10}, Case{-12.5f, 20}})
        EXPECT_NEAR(HillSpeedForSlope(c.angle), c.speed, 1e-4f) << c.angle;
}

TEST(HillRider, OnASlopeItSetsTheSpeedTurnsItsModelAndIsPushedUpAClimb)
{
    for (const float degrees : {-30.0f, 10.0f}) {
        TestWorld world;
        const float lift = kRadius / std::cos(glm::radians(degrees));
        world.LoadJson(Scene(LevelManagers(5, kBigBounds) + "," + Slope(degrees) + "," +
                             Rider({0, lift + 0.01f}, R"(, "CharacterRotationSpeed": 0)")));
        world.StepSeconds(0.2);
        const HillRider* rider = world.Get<HillRider>("Rider");
        ASSERT_TRUE(rider->IsGrounded()) << degrees;
        EXPECT_NEAR(rider->BelowSlopeAngle(), degrees, 0.1f);
        EXPECT_NEAR(LevelManager::TryInstance()->Speed, HillSpeedForSlope(degrees), 0.05f);
        // The model is its own object now and stands square to the slope.
        GameObject* model = world.Find("Model");
        EXPECT_EQ(model->transform().Parent(), nullptr);
        EXPECT_NEAR(TurnOf(model->transform()), degrees, 0.1f);
        // Its pivot is the bottom of the ball.
        EXPECT_NEAR(model->transform().Position().y, rider->transform().Position().y - kRadius,
                    1e-3f);
    }
    // A climb of 10°: 1.5 × 10 × 0.05 = 0.75 a frame at 60 frames a second, along the slope;
    // at 30 frames a second each frame pushes twice as hard.
    for (const float frameTime : {1.0f / 60, 1.0f / 30}) {
        TestWorld world(frameTime);
        world.LoadJson(Scene(LevelManagers(5, kBigBounds) + "," + Slope(10) + "," +
                             Rider({0, kRadius / std::cos(glm::radians(10.0f)) + 0.01f})));
        world.StepSeconds(0.3);
        HillRider* rider = world.Get<HillRider>("Rider");
        ASSERT_TRUE(rider->IsGrounded());
        BodyAdapter* body = rider->GetComponent<BodyAdapter>();
        body->SetVelocity(Vec3(0));
        rider->SlopeBoost();
        const Vec3 v = body->Velocity();
        EXPECT_NEAR(glm::length(Vec2(v)), 0.75f * frameTime * 60, 1e-3f);
        EXPECT_NEAR(glm::degrees(std::atan2(v.y, v.x)), 10, 0.1f);
    }
}

TEST(HillRider, InTheAirTheAngleCountsAsLevelAndABallBelowTheGroundIsLifted)
{
    TestWorld world;
    const std::string dust = R"({"name": "Dust", "components": [{"type": "ParticleSystem",
        "PlayOnAwake": false}]})";
    world.LoadJson(Scene(LevelManagers(5, kBigBounds) + "," + Slope(-30) + "," + dust + "," +
                         Rider({0, 6}, R"(, "DustParticles": {"ref": "Dust"})")));
    world.Step(2);
    HillRider* rider = world.Get<HillRider>("Rider");
    EXPECT_FALSE(rider->IsGrounded());
    EXPECT_FALSE(world.Get<ParticleSystem>("Dust")->IsPlaying()) << "no dust in the air";
    EXPECT_FLOAT_EQ(rider->BelowSlopeAngle(), 0);
    EXPECT_NEAR(LevelManager::TryInstance()->Speed, HillSpeedForSlope(0), 1e-3f);
    // Sunk half into the hill at x 2: put back on top, exactly.
    rider->transform().SetPosition({2, -1.4f, 0});
    rider->DetectGround();
    rider->RemainAboveGround();
    EXPECT_NEAR(rider->GroundPosition().y, -2 * std::tan(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(rider->transform().Position().y, rider->GroundPosition().y + kRadius, 1e-4f);
    world.Step(3);
    ASSERT_TRUE(rider->IsGrounded());
    EXPECT_TRUE(world.Get<ParticleSystem>("Dust")->IsPlaying()) << "dust where it rolls";
    rider->transform().SetPosition({0, 6, 0});
    world.Step(2);
    EXPECT_FALSE(world.Get<ParticleSystem>("Dust")->IsPlaying()) << "and none once it is off";
}

TEST(HillRider, ANewRiderRemovesTheOldOneAndTheDeadRiderRidesNoMore)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(5, kBigBounds) + "," + Slope(0) + "," + Rider({0, 0.46f})));
    world.Step(3);
    HillRider* first = world.Get<HillRider>("Rider");
    first->Die();
    world.Step();
    EXPECT_FALSE(world.Find("Model")->ActiveSelf());
    EXPECT_FALSE(first->GetComponent<BodyAdapter>()->IsColliderEnabled());
    // The dead rider no longer sets the speed.
    LevelManager::TryInstance()->SetSpeed(3);
    world.Step(2);
    EXPECT_FLOAT_EQ(LevelManager::TryInstance()->Speed, 3);

    world.AddTemplate("tests/Rider", Rider({0, 0.46f}));
    GameObject* second = Instantiate(TemplateRef{"tests/Rider"});
    ASSERT_NE(second, nullptr);
    world.Step();
    std::vector<HillRider*> riders;
    world.GetScene().FindObjectsOfType(riders, true);
    ASSERT_EQ(riders.size(), 1u);
    EXPECT_EQ(&riders[0]->gameObject(), second);
    // The old model went with its rider; the new one is there.
    std::vector<FollowTarget*> models;
    world.GetScene().FindObjectsOfType(models, true);
    EXPECT_EQ(models.size(), 1u);
}

// ---- Riding over the join of two hill pieces

// Two humps; the valley between them is level, as the ends are, so the join of two pieces and
// the valley in the middle of a piece are the same stretch of line.
const std::vector<Vec2> kHumps{{0, 0}, {3, 1.0f}, {6, 0}, {9, 1.0f}, {12, 0}};

std::string Piece(const char* name, float x, float y)
{
    return std::string(R"({"name": ")") + name +
           R"(", "layer": "Ground", "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0]}, "components": [
        {"type": "EdgeCollider2D", "points": [[0, 0], [3, 1.0], [6, 0], [9, 1.0], [12, 0]],
         "curveSamples": 6, "oneWay": true, "friction": 0},
        {"type": "MovingObject", "Speed": 2.5}]})";
}

// How the ball passed a unit either side of a point of the line.
struct Passage
{
    float worstGap = 0;   // largest distance between the ball's bottom and the surface
    float worstJump = 0;  // largest change of vertical speed from one physics step to the next
};

// The rider stands at x 0 (drifting back to it, as in a level) on piece A (from x -2); piece B
// lies right behind A, raised by `step`. The ground runs left at a quarter of the level speed
// (about 4 units a second): the valley inside A passes the ball first, then the join.
void RideOverJoin(float step, Passage& valley, Passage& join)
{
    TestWorld world;
    const float startY = SmoothLineHeight(kHumps, 2) + kRadius + 0.005f;
    world.LoadJson(Scene(LevelManagers(16, kBigBounds) + "," + Piece("A", -2, 0) + "," +
                         Piece("B", 10, step) + "," + Rider({0, startY}, "", true)));
    const GameObject* ball = world.Find("Rider");
    const GameObject* a = world.Find("A");
    Vec3 last = ball->transform().Position();
    double lastStep = world.GetEngine().Time().fixedTime;
    float lastVy = 0;
    Passage* watching = nullptr;
    for (int frame = 0; frame < 300; ++frame) {
        world.Step();
        // Bodies move in physics steps, and a frame may hold none: speeds are taken per step.
        const double now = world.GetEngine().Time().fixedTime;
        if (now <= lastStep) continue;
        const Vec3 at = ball->transform().Position();
        const float vy = (at.y - last.y) / static_cast<float>(now - lastStep);
        last = at;
        lastStep = now;
        const float local = at.x - a->transform().Position().x;  // along A, and on into B
        Passage* near = std::abs(local - 6) < 1    ? &valley
                        : std::abs(local - 12) < 1 ? &join
                                                   : nullptr;
        if (near && near == watching) {
            const float surface = local < 12 ? SmoothLineHeight(kHumps, local)
                                             : step + SmoothLineHeight(kHumps, local - 12);
            near->worstGap = std::max(near->worstGap, std::abs(at.y - kRadius - surface));
            near->worstJump = std::max(near->worstJump, std::abs(vy - lastVy));
        }
        watching = near;
        lastVy = vy;
    }
}

TEST(HillRider, PassesTheJoinOfTwoPiecesAsSmoothlyAsAValleyInsideOne)
{
    struct Case
    {
        float step;
        bool bump;
    };
    for (const Case c : {Case{0, false}, Case{0.08f, true}, Case{0.15f, true}}) {
        Passage valley, join;
        RideOverJoin(c.step, valley, join);
        ASSERT_GT(valley.worstJump, 0) << "the valley was never watched";
        const bool bump =
            join.worstGap > valley.worstGap + 0.05f || join.worstJump > valley.worstJump * 1.3f;
        EXPECT_EQ(bump, c.bump) << "step " << c.step << ": gap " << join.worstGap << " (valley "
                                << valley.worstGap << "), speed jump " << join.worstJump
                                << " (valley " << valley.worstJump << ")";
    }
}

// ---- Objects set onto hills

std::string Stuck(const char* name, Vec2 at)
{
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + R"(, 0]}, "components": [
        {"type": "FollowTarget"}, {"type": "StickToHill"}]})";
}

TEST(StickToHill, SitsOnTheSurfaceTurnedToTheSlopeAndKeepsItsPlaceOnThePiece)
{
    for (const float degrees : {0.0f, 30.0f, -30.0f}) {
        TestWorld world;
        world.LoadJson(
            Scene(LevelManagers(5) + "," + Slope(degrees, -1) + "," + Stuck("Tree", {2, 8})));
        world.Step();
        const GameObject* tree = world.Find("Tree");
        ASSERT_TRUE(tree->GetComponent<StickToHill>()->IsStuck());
        EXPECT_NEAR(tree->transform().Position().x, 2, 1e-5f);
        EXPECT_NEAR(tree->transform().Position().y, -1 + 2 * std::tan(glm::radians(degrees)),
                    1e-3f);
        EXPECT_NEAR(TurnOf(tree->transform()), degrees, 0.05f) << degrees;
        // Carried with the slope it landed on.
        world.Find("Slope")->transform().Translate({-3, 0.5f, 0});
        world.Step();
        EXPECT_NEAR(tree->transform().Position().x, -1, 1e-4f);
    }
}

TEST(StickToHill, WaitsForGroundBelowAndActsOnceForTheLifeOfTheComponent)
{
    TestWorld world;
    world.LoadJson(Scene(LevelManagers(5) + "," + Slope(0, 0) + "," + Stuck("Coin", {60, 3})));
    world.Step(3);
    GameObject* coin = world.Find("Coin");
    EXPECT_FALSE(coin->GetComponent<StickToHill>()->IsStuck());
    EXPECT_FLOAT_EQ(coin->transform().Position().y, 3);
    // A hill piece arrives below it.
    world.Find("Slope")->transform().SetPosition({55, -2, 0});
    world.Step();
    ASSERT_TRUE(coin->GetComponent<StickToHill>()->IsStuck());
    EXPECT_NEAR(coin->transform().Position().y, -2, 1e-4f);
    // Reused by a pool (switched off and on, put elsewhere): it is not set down again.
    coin->SetActive(false);
    coin->GetComponent<FollowTarget>()->SetTarget(nullptr);
    coin->transform().SetPosition({56, 4, 0});
    coin->SetActive(true);
    world.Step(2);
    EXPECT_FLOAT_EQ(coin->transform().Position().y, 4);
}

}  // namespace
}  // namespace nr::testing
