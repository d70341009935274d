// The character base: ground distance and grounded state in 2D and 3D, the two-ray rule, the
// drift back home, animator parameters, contacts and the death bounds.

#include "characters/playable_character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/level_manager.h"
#include "engine/core/bounds.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/io/registry.h"
#include "engine/render/animator.h"
#include "platform/body_adapter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A character that shows its protected state and records what reaches it.
class ProbeCharacter : public PlayableCharacter
{
    NR_COMPONENT(ProbeCharacter, PlayableCharacter)
public:
    using PlayableCharacter::_distanceToTheGround;
    using PlayableCharacter::_grounded;
    using PlayableCharacter::_raycastLeftOrigin;
    using PlayableCharacter::_raycastRightOrigin;

    // The four overrides write the kind of contact and the other object's name into one list, so a
    // test can check the order across all kinds as well as the contacts themselves.
    void CollisionEnter(GameObject& other) override
    {
        heard.push_back("CollisionEnter " + other.name);
    }
    void CollisionExit(GameObject& other) override
    {
        heard.push_back("CollisionExit " + other.name);
    }
    void TriggerEnter(GameObject& other) override { heard.push_back("TriggerEnter " + other.name); }
    void TriggerExit(GameObject& other) override { heard.push_back("TriggerExit " + other.name); }

    std::vector<std::string> heard;
};

// A bounds source of a chosen kind and box, standing in for a collider or a renderer.
class FixedBounds : public Component, public BoundsSource
{
    NR_COMPONENT(FixedBounds, Component)
public:
    // The constructor takes arguments, so tests add this component in code and not through a
    // scene's JSON.
    FixedBounds(BoundsKind kind, Box box) : kind_(kind), box_(box) {}
    BoundsKind Kind() const override { return kind_; }
    // The stored centre is an offset from the object, and the box follows its position only;
    // rotation and scale are ignored. An object at x = 10.5 with a half width of 0.5 therefore
    // covers 10 to 11.
    Box WorldBounds() const override
    {
        // Works on a copy; moving the stored box would add the position again at every call.
        Box b = box_;
        b.center += transform().Position();
        return b;
    }

private:
    BoundsKind kind_;
    Box box_;
};

class CharacterTest : public ::testing::Test
{
protected:
    void SetUp() override { ComponentRegistry::Global().Add<ProbeCharacter>(); }

    // Looks the hero up by name at each call, so it finds the new one after another scene is
    // loaded. A pointer kept from before that load must not be used.
    ProbeCharacter* Character() { return world.Get<ProbeCharacter>("Hero"); }

    // At 50 frames a second, StepSeconds(2) is 100 steps.
    testing::TestWorld world{1.0f / 50.0f};
};

// ============================================================================
// Pure rules
// ============================================================================

TEST(GroundRules, TwoRays)
{
    // Made-up addresses that are only compared. The rule may copy and return these pointers but
    // must not follow them.
    GameObject* leftObject = reinterpret_cast<GameObject*>(0x10);
    GameObject* rightObject = reinterpret_cast<GameObject*>(0x20);
    struct Case
    {
        const char* name;
        // An empty pair means a miss, which is reported as distance -1 with no object. A plain
        // minimum would prefer that -1 to a real hit, so the cases with one miss check that {}
        // against 3 gives 3.
        GroundHit left, right;
        float distance;
        GameObject* object;
    };
    const Case cases[] = {
        {"equal distances keep the left hit", {2, leftObject}, {2, rightObject}, 2, leftObject},
        {"right nearer wins", {2, leftObject}, {1.5f, rightObject}, 1.5f, rightObject},
        {"left nearer stays", {1, leftObject}, {1.5f, rightObject}, 1, leftObject},
        {"only the right hits", {}, {3, rightObject}, 3, rightObject},
        {"only the left hits", {3, leftObject}, {}, 3, leftObject},
        {"both miss", {}, {}, -1, nullptr},
        {"touching ground at 0 on the right", {0.5f, leftObject}, {0, rightObject}, 0, rightObject},
    };
    for (const Case& c : cases) {
        const GroundHit hit = NearerGroundHit(c.left, c.right);
        EXPECT_EQ(hit.distance, c.distance) << c.name;
        EXPECT_EQ(hit.object, c.object) << c.name;
    }
}

// The rule shown by the table: a distance is grounded when it exceeds half the height by less than
// the tolerance. With 0.5 and 0.125 the limit is 0.625, which itself is not grounded.
TEST(GroundRules, GroundedIsStrictlyInsideTheTolerance)
{
    struct Case
    {
        float distance, halfHeight, tolerance;
        bool grounded;
    };
    // A miss needs its own check, since -1 - 0.5 is below any positive tolerance and would
    // otherwise pass. The edge case uses values that binary floats hold exactly, so rounding
    // cannot tip the strict comparison.
    const Case cases[] = {
        {-1, 0.5f, 100, false},         // no ground, whatever the tolerance
        {0.625f, 0.5f, 0.125f, false},  // exactly at the tolerance
        {0.6f, 0.5f, 0.125f, true},
        {0.5f, 0.5f, 0.05f, true},  // 3D at rest: the ray starts at the centre
        {0, 0.5f, 0.05f, true},     // 2D at rest: the rays start at the bottom
        {0.56f, 0.5f, 0.05f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGroundedAt(c.distance, c.halfHeight, c.tolerance), c.grounded)
            << "distance " << c.distance << " half height " << c.halfHeight << " tolerance "
            << c.tolerance;
}

// ============================================================================
// 2D
// ============================================================================

// A 1 x 1 character dropped from y = 5 over a ground slab whose top is at y = 0.
constexpr const char* kFall2D = R"({"objects": [
    {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
    {"name": "Hero", "layer": "Player", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                    {"type": "BoxCollider2D", "size": [1, 1]},
                    {"type": "BodyAdapter"},
                    {"type": "Animator", "parameters": [{"name": "Grounded", "type": "Bool"},
                                                        {"name": "VerticalSpeed", "type": "Float"}]},
                    {"type": "ProbeCharacter"}]}]})";

TEST_F(CharacterTest, FallsOntoGround2D)
{
    world.LoadJson(kFall2D);
    ProbeCharacter* hero = Character();
    ASSERT_NE(hero, nullptr);
    // Until a step has measured, -1 says "no ground known", the same value as for a miss.
    EXPECT_EQ(hero->DistanceToTheGround(), -1);  // before the first measure
    world.Step();
    // The rays start at the collider's bottom, 4.5 above the floor (less the first step's fall).
    EXPECT_NEAR(hero->DistanceToTheGround(), 4.5f, 0.05f);
    EXPECT_FALSE(hero->IsGrounded());
    EXPECT_EQ(hero->Ground(), world.Find("Floor"));
    // The two rays leave from the bottom corners of the 1 unit wide box, half a unit to each side
    // of x = 0.
    EXPECT_NEAR(hero->_raycastLeftOrigin.x, -0.5f, 0.02f);
    EXPECT_NEAR(hero->_raycastRightOrigin.x, 0.5f, 0.02f);
    // Compared exactly, as both origins must share one bottom height; otherwise a tie over level
    // ground could be lost.
    EXPECT_EQ(hero->_raycastLeftOrigin.y, hero->_raycastRightOrigin.y);

    // Long enough to gain speed but not to land, so both parameters are seen in their airborne
    // state before the landing is checked.
    world.StepSeconds(0.5);
    Animator* animator = world.Get<Animator>("Hero");
    EXPECT_LT(animator->GetFloat("VerticalSpeed"), -1.0f);  // falling
    EXPECT_FALSE(animator->GetBool("Grounded"));

    world.StepSeconds(2);
    // Near 0 and not 0.5, because in 2D the distance is taken from the character's underside; the
    // same landing in 3D reads half the height.
    EXPECT_NEAR(hero->DistanceToTheGround(), 0, 0.05f);
    EXPECT_TRUE(hero->IsGrounded());
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_NEAR(animator->GetFloat("VerticalSpeed"), 0, 0.05f);
}

// Two pillars under the two bottom corners of a 2 x 1 character that floats at y = 5 (its
// bottom at 4.5): the table sets their heights, or leaves one out.
TEST_F(CharacterTest, TwoRaysPickTheNearerGroundAndTheLeftOnATie)
{
    // Each distance is 4.5 less the pillar's top: a top of 1 gives 3.5 and a top of 4.49 gives
    // 0.01. At -60 the pillars exist but lie 64.5 below, beyond the reach of the rays, and count
    // as a miss.
    struct Case
    {
        const char* name;
        float leftTop, rightTop;  // NAN: no pillar
        float distance;
        const char* ground;  // "" none
        bool grounded;
    };
    const Case cases[] = {
        {"equal distances", 1, 1, 3.5f, "LeftPillar", false},
        {"right nearer", 1, 2, 2.5f, "RightPillar", false},
        {"left nearer", 2.5f, 1, 2.0f, "LeftPillar", false},
        {"only right", NAN, 1, 3.5f, "RightPillar", false},
        {"both miss", NAN, NAN, -1, "", false},
        {"right nearly touching", 1, 4.49f, 0.01f, "RightPillar", true},
        {"out of reach below", -60, -60, -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoy spans both rays with its top at 4.1, only 0.4 below the character and closer
        // than almost every pillar. It is not on the Ground layer, so a ray that failed to filter
        // by layer would report it instead.
        std::string objects =
            R"({"name": "Hero", "layer": "Player", "transform": {"position": [0, 5, 0]},
            "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                           {"type": "BoxCollider2D", "size": [2, 1]},
                           {"type": "BodyAdapter"}, {"type": "ProbeCharacter"}]},
            {"name": "Decoy", "transform": {"position": [0, 4, 0]},
             "components": [{"type": "BoxCollider2D", "size": [4, 0.2]}]})";
        // The box's position is its middle, so a pillar 2 tall is placed 1 below the wanted top.
        // Centred on x = -1 or 1, it reaches 0.1 to either side of the corner, so the ray does not
        // graze its edge.
        const auto pillar = [](const char* name, float x, float top) {
            // 0.2 wide, 2 tall, its top at `top`.
            return std::string(R"(,{"name": ")") + name +
                   R"(", "layer": "Ground", "transform": {"position": [)" + std::to_string(x) +
                   ", " + std::to_string(top - 1) +
                   R"(, 0]}, "components": [{"type": "BoxCollider2D", "size": [0.2, 2]}]})";
        };
        // NAN is unequal even to itself, so a missing pillar can only be recognised with isnan.
        if (!std::isnan(c.leftTop)) objects += pillar("LeftPillar", -1, c.leftTop);
        if (!std::isnan(c.rightTop)) objects += pillar("RightPillar", 1, c.rightTop);
        // Every case replaces the scene, which is why the hero is fetched again below.
        world.LoadJson(R"({"objects": [)" + objects + "]}");
        world.Step();
        ProbeCharacter* hero = Character();
        ASSERT_NE(hero, nullptr);
        // Measured again directly after the step; the kinematic body has not fallen, so the bottom
        // is still at 4.5.
        hero->ComputeDistanceToTheGround();
        EXPECT_NEAR(hero->DistanceToTheGround(), c.distance, 0.02f);
        EXPECT_EQ(hero->Ground(), *c.ground ? world.Find(c.ground) : nullptr);
        EXPECT_EQ(hero->IsGrounded(), c.grounded);
    }
}

TEST_F(CharacterTest, GroundedTestUsesHalfTheBoundsHeightStrictly)
{
    // No body, no ground and no step: a step could measure anew and overwrite the distances that
    // the loop puts in by hand.
    world.LoadJson(R"({"objects": [{"name": "Hero", "components": [{"type": "ProbeCharacter",
        "GroundDistanceTolerance": 0.125}]}]})");
    ProbeCharacter* hero = Character();
    // The box holds half sizes, so half the height is 0.5 and the limit is 0.5 + 0.125 = 0.625.
    hero->gameObject().AddComponent<FixedBounds>(BoundsKind::Collider2D,
                                                 Box{Vec3(0), Vec3(0.5f, 0.5f, 0.5f)});
    struct Case
    {
        float distance;
        bool grounded;
    };
    for (const Case c : {Case{-1, false}, Case{0.625f, false}, Case{0.62f, true}, Case{0, true}}) {
        // Sets the protected distance directly, so only the final decision is tested and not the
        // rays.
        hero->_distanceToTheGround = c.distance;
        EXPECT_EQ(hero->DetermineIfGroudedConditionsAreMet(), c.grounded) << c.distance;
    }
}

TEST_F(CharacterTest, BoundsPreferThe3DColliderThenThe2DOneThenTheRenderer)
{
    world.LoadJson(
        R"({"objects": [{"name": "Hero", "components": [{"type": "ProbeCharacter"}]}]})");
    GameObject& o = Character()->gameObject();
    // The three sizes differ so that the returned box reveals its source.
    const Box renderer{Vec3(0), Vec3(3)}, collider2D{Vec3(0), Vec3(2)},
        collider3D{Vec3(0), Vec3(1)};
    // Sources are added from the least to the most preferred while the character is being asked,
    // so the choice has to be made afresh at each call; a box remembered from the first call would
    // fail the second check.
    o.AddComponent<FixedBounds>(BoundsKind::Renderer, renderer);
    EXPECT_EQ(Character()->GetPlayableCharacterBounds(), renderer);
    o.AddComponent<FixedBounds>(BoundsKind::Collider2D, collider2D);
    EXPECT_EQ(Character()->GetPlayableCharacterBounds(), collider2D);
    o.AddComponent<FixedBounds>(BoundsKind::Collider3D, collider3D);
    EXPECT_EQ(Character()->GetPlayableCharacterBounds(), collider3D);
}

TEST_F(CharacterTest, WithoutBodyAdapterNeverGrounded)
{
    // The hero has a collider and ground beneath it, so the missing BodyAdapter is what leaves the
    // distance at -1.
    world.LoadJson(R"({"objects": [
        {"name": "Floor", "layer": "Ground", "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
        {"name": "Hero", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "BoxCollider2D"}, {"type": "ProbeCharacter"}]}]})");
    world.Step(3);
    EXPECT_EQ(Character()->DistanceToTheGround(), -1);
    EXPECT_FALSE(Character()->IsGrounded());
}

// ============================================================================
// Drift back to the initial x
// ============================================================================

TEST_F(CharacterTest, GroundedCharacterDriftsBackToItsInitialX)
{
    world.LoadJson(kFall2D);
    ProbeCharacter* hero = Character();
    BodyAdapter* body = world.Get<BodyAdapter>("Hero");
    // Lands first, so the drift is tried from a real resting position and the animator and ground
    // state are settled.
    world.StepSeconds(2);  // landed
    ASSERT_TRUE(hero->IsGrounded());
    const Vec3 at = hero->transform().Position();

    struct Case
    {
        const char* name;
        // Added to the character's x to place its home. With 2, home lies at the larger x and the
        // speed is 0.5 * 2 = 1 towards it; with -2 it is -1.
        float initialX;  // relative to where the character stands
        bool shouldReset;
        bool grounded;
        float expectedVx;
    };
    const Case cases[] = {
        {"at home", 0, true, true, 0},
        {"2 units right of home, gain 0.5", 2, true, true, 1},
        {"2 units left of home", -2, true, true, -1},
        {"reset off", 2, false, true, 7},
        {"airborne", 2, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->ShouldResetPosition = c.shouldReset;
        // Set by hand and used before any further step, as the next measure would replace it with
        // the true state.
        hero->_grounded = c.grounded;
        hero->SetInitialPosition({at.x + c.initialX, at.y, 0});
        // A speed of 7 is one the drift yields in no case here. If it remains, ResetPosition did
        // nothing; the 0 expected at home shows that the drift replaces the sideways speed and
        // does not add to it.
        body->SetVelocity({7, 0, 0});
        hero->ResetPosition();
        EXPECT_NEAR(body->Velocity().x, c.expectedVx, 1e-4f);
    }
}

// ============================================================================
// Animator
// ============================================================================

TEST_F(CharacterTest, AnimatorParametersAreWrittenOnlyWhenTheyExistAndAreWanted)
{
    // Two characters fall side by side: one whose parameter has the right name but the wrong type,
    // and one whose parameter fits but whose component has the default animator writing turned
    // off.
    world.LoadJson(R"({"objects": [
        {"name": "Hero", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "BodyAdapter"},
                        {"type": "Animator", "parameters": [{"name": "Grounded", "type": "Float"}]},
                        {"type": "ProbeCharacter"}]},
        {"name": "Quiet", "transform": {"position": [5, 5, 0]},
         "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "BodyAdapter"},
                        {"type": "Animator", "parameters": [{"name": "VerticalSpeed", "type": "Float"}]},
                        {"type": "ProbeCharacter", "UseDefaultSkelvo": false}]}]})");
    // Both are falling by now, so a VerticalSpeed of 0 can only mean that it was not written.
    world.StepSeconds(0.5);
    // "Grounded" of another type is left alone; the character without its wish stays silent.
    Animator* hero = world.Get<Animator>("Hero");
    EXPECT_EQ(hero->GetFloat("Grounded"), 0);
    // A parameter the animator lacks must not be created by the attempt to write it.
    EXPECT_FALSE(hero->HasParameter("VerticalSpeed"));
    EXPECT_EQ(world.Get<Animator>("Quiet")->GetFloat("VerticalSpeed"), 0);
}

// ============================================================================
// Contacts
// ============================================================================

TEST_F(CharacterTest, CollisionsAndTriggersReachTheFourOperations)
{
    // The fall passes through the coin, a trigger that does not stop the body, and ends on the
    // solid floor, so one drop brings both kinds of contact in a known order.
    world.LoadJson(R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
        {"name": "Coin", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.5]}]},
        {"name": "Hero", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D"},
                        {"type": "BodyAdapter"}, {"type": "ProbeCharacter"}]}]})");
    world.StepSeconds(2);
    const std::vector<std::string> expected = {"TriggerEnter Coin", "TriggerExit Coin",
                                               "CollisionEnter Floor"};
    // Comparing the whole list also rules out extra entries, such as a CollisionEnter repeated in
    // each frame of resting on the floor or an exit caused by a small bounce.
    EXPECT_EQ(Character()->heard, expected);
}

// ============================================================================
// 3D
// ============================================================================

TEST_F(CharacterTest, FallsOntoGround3D)
{
    world.LoadJson(R"({"objects": [
        {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Hero", "layer": "Player", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "Rigidbody", "freezeRotation": true},
                        {"type": "BoxCollider", "size": [1, 1, 1]},
                        {"type": "BodyAdapter"}, {"type": "ProbeCharacter"}]}]})");
    ProbeCharacter* hero = Character();
    // One step is enough for a first measure. It reads 5 where the 2D character at the same height
    // reads 4.5, the difference being half the height.
    world.Step();
    // The 3D ray starts at the character's centre.
    EXPECT_NEAR(hero->DistanceToTheGround(), 5, 0.05f);
    EXPECT_FALSE(hero->IsGrounded());
    EXPECT_EQ(hero->Ground(), world.Find("Floor"));

    world.StepSeconds(2.5);
    // At rest the centre stays 0.5 above the floor, which is why the grounded rule has to take
    // half the height into account.
    EXPECT_NEAR(hero->DistanceToTheGround(), 0.5f, 0.04f);
    EXPECT_TRUE(hero->IsGrounded());
}

TEST_F(CharacterTest, Nothing3DBelowMeansNoGround)
{
    // The only ground is overhead, within 5 units, so a ray cast upwards or in both directions
    // would find it. The kinematic body keeps its height meanwhile.
    world.LoadJson(R"({"objects": [
        {"name": "Roof", "layer": "Ground", "transform": {"position": [0, 10, 0]},
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Hero", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
                        {"type": "BodyAdapter"}, {"type": "ProbeCharacter"}]}]})");
    world.Step(2);
    EXPECT_EQ(Character()->DistanceToTheGround(), -1);
    EXPECT_EQ(Character()->Ground(), nullptr);
    EXPECT_FALSE(Character()->IsGrounded());
}

// ============================================================================
// Death bounds
// ============================================================================

// The level manager as the game has it, but telling which characters it was asked to kill.
class RecordingLevelManager : public LevelManager
{
    NR_COMPONENT(RecordingLevelManager, LevelManager)
public:
    static void Describe(Fields<RecordingLevelManager>& f)
    {
        // Names the single field this type reads from the scene, so the other level settings keep
        // their defaults.
        f.Add("DeathBounds", &LevelManager::DeathBounds);
    }
    // Notes the request and its frame before passing it on, so the entry is made whatever the real
    // kill then does to the character.
    void KillCharacter(LevelCharacter* character) override
    {
        kills.push_back({character, Time().frameCount});
        LevelManager::KillCharacter(character);
    }
    std::vector<std::pair<LevelCharacter*, uint64_t>> kills;
};

TEST_F(CharacterTest, LeavingTheDeathBoundsAsksTheLevelToKill)
{
    ComponentRegistry::Global().Add<RecordingLevelManager>();
    world.LoadJson(R"({"objects": [
        {"name": "LevelManager", "components": [{"type": "RecordingLevelManager",
            "DeathBounds": {"center": [0, 0, 0], "extents": [10, 10, 10]}}]},
        {"name": "Hero", "components": [{"type": "ProbeCharacter"}]}]})");
    ProbeCharacter* hero = Character();
    // A 3D collider's box decides, even with a wider 2D one beside it.
    hero->gameObject().AddComponent<FixedBounds>(BoundsKind::Collider2D, Box{Vec3(0), Vec3(3)});
    // The two boxes disagree in the last part of the test: with the hero at y = -10.6, this one
    // ends at -10.1, outside the bounds, while the 2D one would still reach up to -7.6. A kill
    // there proves which box was used.
    hero->gameObject().AddComponent<FixedBounds>(BoundsKind::Collider3D, Box{Vec3(0), Vec3(0.5f)});
    auto* level = world.Get<RecordingLevelManager>("LevelManager");
    world.Step();
    // The scene names no characters for the level to create, so the hero is listed by hand.
    level->CurrentPlayableCharacters.push_back(hero);

    // The box now begins at 10.5 - 0.5 = 10, exactly on the edge of the bounds.
    hero->transform().SetPosition({10.5f, 0, 0});  // touching the edge still counts as inside
    world.Step(3);
    EXPECT_TRUE(level->kills.empty());

    hero->transform().SetPosition({10.5f, -10.6f, 0});
    // The frame of the step that follows: the request has to come in the first frame spent
    // outside, not one later.
    const uint64_t frame = world.GetEngine().Time().frameCount + 1;
    world.Step();
    // Stops the test if nothing was recorded, since front() of an empty vector is undefined.
    ASSERT_FALSE(level->kills.empty());
    // Only the address is compared, as the kill may already have destroyed the hero. Just the
    // first request is checked, so repeated ones do not fail the test.
    EXPECT_EQ(level->kills.front().first, hero);
    EXPECT_EQ(level->kills.front().second, frame);
}

}  // namespace
}  // namespace nr
