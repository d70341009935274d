// 3D physics: resting contact and ray distances, triggers, layers, transform-driven colliders,
// destruction inside notifications.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/physics3d/physics3d.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Exercises 3D physics by loading small JSON scenes into a test world, stepping it in fixed time
// steps, then checking where bodies ended up, what rays hit and which notifications arrived. A
// logging component placed in the scenes counts enter and exit callbacks and can remove its own
// object from inside one, so the tests compare plain counters after stepping. The fixture
// registers that component before a scene is loaded, because scenes refer to it by type name. A
// parameterised fixture reuses the same helpers to check when a moved collider's Bullet body is
// brought up to date.
class ContactLog3D : public Behaviour
{
    NR_COMPONENT(ContactLog3D, Behaviour)
public:
    int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerExit = 0;
    Collision lastCollision;
    std::string onTrigger;  // "", "destroySelf", "deactivateSelf"

    void OnCollisionEnter(const Collision& c) override
    {
        ++collisionEnter;
        // Copied by value into the component, so a test can still read the contact after stepping
        // has ended. A later enter overwrites it.
        lastCollision = c;
    }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter(Component&) override
    {
        ++triggerEnter;
        // Counting comes before the action, so the enter is already recorded when the object goes
        // away. Any string other than the two named values just counts.
        if (onTrigger == "destroySelf") gameObject().GetScene().Destroy(gameObject());
        if (onTrigger == "deactivateSelf") gameObject().SetActive(false);
    }
    void OnTriggerExit(Component&) override { ++triggerExit; }
};

class Physics3DTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before every test body, so the type name "ContactLog3D" is known by
    // the time LoadJson reads a scene that uses it.
    void SetUp() override { ComponentRegistry::Global().Add<ContactLog3D>(); }
    // A step is 0.02 s, so one second is 50 steps. GoogleTest builds a new fixture for each test,
    // so no test inherits another's world.
    testing::TestWorld world{0.02f};

    // Turns a layer name into a mask with one bit set: the layer's index is the shift count, so a
    // layer with index 3 gives 8. The name must be one the layer table knows.
    LayerMask Mask(std::string_view layer)
    {
        return {1u << world.GetEngine().Layers().NameToLayer(layer)};
    }
    // Find's result is dereferenced unchecked, here and in Log through Get, so the name must
    // belong to an object in the loaded scene.
    Vec3 Pos(std::string_view name) { return world.Find(name)->transform().Position(); }
    ContactLog3D& Log(std::string_view name) { return *world.Get<ContactLog3D>(name); }
};

// Ground: a 40 x 1 x 40 box whose top is at y = 0.
constexpr const char* kGround =
    R"({"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
    "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "ContactLog3D"}]})";

// Wraps object literals in one scene document. The comma goes in front of every object but the
// first, so there is no trailing comma, and an empty list gives {"objects": []}.
std::string Scene(std::initializer_list<std::string> objects)
{
    std::string s = R"({"objects": [)";
    bool first = true;
    for (const std::string& o : objects) {
        if (!first) s += ",";
        s += o;
        first = false;
    }
    return s + "]}";
}

TEST_F(Physics3DTest, BodyFallsRestsOnTheGroundAndRaysReadTheDistance)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Ball", "layer": "Player", "transform": {"position": [0, 4, 0]},
        "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5},
                       {"type": "ContactLog3D"}]})"}));
    world.StepSeconds(3);
    // With radius 0.5 on a ground top of y = 0, the centre comes to rest at 0.5. The tolerance
    // leaves room for the solver's small resting error.
    EXPECT_NEAR(Pos("Ball").y, 0.5f, 0.03f);
    EXPECT_NEAR(world.Get<Rigidbody>("Ball")->velocity().y, 0.0f, 0.05f);
    // Lasting contact must not be reported again: the ball lies on the ground for many steps, yet
    // both sides count a single enter.
    EXPECT_EQ(Log("Ball").collisionEnter, 1);
    EXPECT_EQ(Log("Ground").collisionEnter, 1);
    // The normal given to the ball points up, from the ground towards the ball that receives the
    // callback.
    EXPECT_NEAR(Log("Ball").lastCollision.normal.y, 1.0f, 1e-2f);

    // The character's ground ray: from the object's position straight down.
    auto hit = Physics3D::Raycast(Pos("Ball"), {0, -1, 0}, 50, Mask("Ground"));
    // An ASSERT rather than an EXPECT: it ends the test here, before an empty optional would be
    // dereferenced below.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 0.03f);
    EXPECT_EQ(hit->gameObject, world.Find("Ground"));
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    // The ground has a collider but no Rigidbody, so the hit carries a null one. The hit on the
    // ball further down carries the ball's.
    EXPECT_EQ(hit->rigidbody, nullptr);

    auto far = Physics3D::Raycast({5, 3, 5}, {0, -1, 0}, 50, Mask("Ground"));
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->distance, 3.0f, 1e-3f);
    // Same ray as above, where the ground was 3 away, but cut to 2.5: it ends at y = 0.5, short of
    // the top.
    EXPECT_FALSE(Physics3D::Raycast({5, 3, 5}, {0, -1, 0}, 2.5f, Mask("Ground")));
    EXPECT_FALSE(Physics3D::Raycast({0, 3, 0}, {0, -1, 0}, 50, Mask("Water")));
    // With every layer in the mask the nearest hit wins: the ball's top is near y = 1, about 2
    // away, and the ground is 3 away.
    auto any = Physics3D::Raycast({0, 3, 0}, {0, -1, 0}, 50, LayerMask::All());
    ASSERT_TRUE(any);
    EXPECT_EQ(any->gameObject, world.Find("Ball"));
    EXPECT_EQ(any->rigidbody, world.Get<Rigidbody>("Ball"));

    // Extents are half sizes, so for an unscaled sphere they equal the radius.
    const Box b = world.Get<SphereCollider>("Ball")->bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-3f);
    EXPECT_EQ(world.Get<SphereCollider>("Ball")->Kind(), BoundsKind::Collider3D);
}

TEST_F(Physics3DTest, TriggerEnterAndExitOnceEach)
{
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Coin", "layer": "Pickables", "transform": {"position": [0, 2.5, 0]},
        "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}, {"type": "ContactLog3D"}]})",
               R"({"name": "Runner", "layer": "Player", "transform": {"position": [0, 5, 0]},
        "components": [{"type": "Rigidbody", "freezeRotation": true},
                       {"type": "CapsuleCollider", "radius": 0.25, "height": 1}, {"type": "ContactLog3D"}]})"}));
    world.StepSeconds(3);
    // The coin spans y = 2 to 3 and the runner falls from 5 right through it. A trigger does not
    // stop the body, so both sides see one enter and one exit.
    EXPECT_EQ(Log("Coin").triggerEnter, 1);
    EXPECT_EQ(Log("Coin").triggerExit, 1);
    EXPECT_EQ(Log("Runner").triggerEnter, 1);
    EXPECT_EQ(Log("Runner").triggerExit, 1);
    EXPECT_EQ(Log("Runner").collisionEnter, 1);  // the ground only
    // The capsule's height of 1 includes its caps, so the centre rests half of that above the
    // ground.
    EXPECT_NEAR(Pos("Runner").y, 0.5f, 0.03f);
}

TEST_F(Physics3DTest, CollisionMatrixFromIgnoredPairs)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"}));
    const LayerTable& layers = world.GetEngine().Layers();
    // Set before the first step, so the box never gets to touch the ground and falls from y = 2
    // straight through it.
    Physics3D::IgnoreLayerCollision(layers.NameToLayer("Player"), layers.NameToLayer("Ground"));
    world.StepSeconds(1);
    EXPECT_LT(Pos("Box").y, -1.0f);
    Physics3D::IgnoreLayerCollision(layers.NameToLayer("Player"), layers.NameToLayer("Ground"),
                                    false);
    // The pair is asked for in the opposite order to the one it was set in: the matrix is
    // symmetric.
    EXPECT_FALSE(Physics3D::GetIgnoreLayerCollision(layers.NameToLayer("Ground"),
                                                    layers.NameToLayer("Player")));

    const Physics3DDef def = ReadPhysics3DDef(
        Json::parse(
            R"({"gravity3D": [0, -5, 0], "ignoreLayerCollisions": [["Player", "Hazards"]]})"),
        layers);
    EXPECT_EQ(def.gravity, Vec3(0, -5, 0));
    const int player = layers.NameToLayer("Player"), hazards = layers.NameToLayer("Hazards");
    // collisionMasks holds one row of bits per layer. An ignored pair clears a bit in both rows,
    // while a pair that is not listed, such as Player and Ground, keeps its bit.
    EXPECT_EQ((def.collisionMasks[player] >> hazards) & 1u, 0u);
    EXPECT_EQ((def.collisionMasks[hazards] >> player) & 1u, 0u);
    EXPECT_EQ((def.collisionMasks[player] >> layers.NameToLayer("Ground")) & 1u, 1u);
}

TEST_F(Physics3DTest, LayerChangedAtRunTimeGoesThroughTheMatrix)
{
    world.LoadJson(Scene(
        {kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})"}));
    const LayerTable& layers = world.GetEngine().Layers();
    Physics3D::IgnoreLayerCollision(layers.NameToLayer("Water"), layers.NameToLayer("Ground"));
    world.StepSeconds(0.5);
    EXPECT_NEAR(Pos("Box").y, 0.5f, 0.03f);
    // A plain field write with no call to physics: the following steps have to notice the new
    // layer by themselves. The box is already resting here, so its existing contact must end too.
    world.Find("Box")->layer = layers.NameToLayer("Water");
    world.StepSeconds(0.5);
    EXPECT_LT(Pos("Box").y, -0.5f);
    // The ray runs from y = 5 to y = -5, so it can still reach the fallen box. The Water mask
    // shows that queries use the new layer as well, and skips the ground above.
    auto hit = Physics3D::Raycast({0, 5, 0}, {0, -1, 0}, 10, Mask("Water"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, world.Find("Box"));
}

TEST_F(Physics3DTest, TransformMovedCollidersPushBodiesAndFireTriggers)
{
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Crate", "layer": "Player", "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "Rigidbody", "freezeRotation": true}, {"type": "BoxCollider"},
                       {"type": "ContactLog3D"}]})",
               R"({"name": "Pusher", "transform": {"position": [-3, 1, 0]},
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 2, 3]}]})",
               R"({"name": "Gate", "transform": {"position": [8, 1, 0]},
        "components": [{"type": "BoxCollider", "size": [0.5, 2, 3], "isTrigger": true},
                       {"type": "ContactLog3D"}]})"}));
    // Lets the crate settle on the ground first, which accounts for one of its two collision
    // enters. The pusher makes the other.
    world.Step(10);
    Transform& pusher = world.Find("Pusher")->transform();
    Transform& gate = world.Find("Gate")->transform();
    // Over 100 steps the pusher goes from x = -3 to 2 and the gate from 8 to -2. Stepping after
    // every small move lets contacts form along the way; one big jump would carry the gate past
    // both bodies.
    for (int i = 0; i < 100; ++i) {
        pusher.Translate({0.05f, 0, 0});
        gate.Translate({-0.1f, 0, 0});
        world.Step();
    }
    // The pusher's face ends at 2.5: the crate stays just ahead of it.
    EXPECT_GT(Pos("Crate").x, 2.9f);
    // The crate is one unit wide, so pushed by a face at 2.5 its centre should be near 3. The
    // upper limit catches a crate that was flung ahead.
    EXPECT_LT(Pos("Crate").x, 3.6f);
    EXPECT_EQ(Log("Crate").collisionEnter, 2);
    // The gate swept over the crate and over the kinematic pusher (a rigidbody, so it counts).
    EXPECT_EQ(Log("Gate").triggerEnter, 2);
    EXPECT_EQ(Log("Gate").triggerExit, 2);
    // The gate is the one trigger in this scene, so the crate sees it once.
    EXPECT_EQ(Log("Crate").triggerEnter, 1);
    EXPECT_EQ(Log("Crate").triggerExit, 1);
}

// A ledge moved by its transform, however far and over however many steps: with no rigidbody
// about it waits where Bullet had it, a ray that cannot reach it leaves it there, and a ray
// that can sees it where its transform says, and nothing where it was.
struct LedgeMove3D
{
    // Becomes the test's name suffix, so it must be unique and made of characters GoogleTest
    // accepts.
    const char* name;
    Vec3 from, to;
    float fromDegrees, toDegrees;  // about z
    int frames;  // the move is spread over this many frames, each but the last with its step
    // Whether the box, once at its final pose, lies across the vertical ray at x = 0.
    bool underTheRay;
};

class MovedLedge3D : public Physics3DTest, public ::testing::WithParamInterface<LedgeMove3D>
{};

TEST_P(MovedLedge3D, WaitsUntilARayCouldMeetIt)
{
    const LedgeMove3D& move = GetParam();
    world.LoadJson(Scene({R"({"name": "Ledge", "layer": "Ground",
        "components": [{"type": "BoxCollider", "size": [2, 0.5, 2]}]})"}));
    Transform& ledge = world.Find("Ledge")->transform();
    // Puts the ledge at fraction f of its move: 0 is the start pose, 1 the end. Position and angle
    // are both interpolated linearly.
    const auto place = [&](float f) {
        ledge.SetPosition(move.from + (move.to - move.from) * f);
        const float degrees = move.fromDegrees + (move.toDegrees - move.fromDegrees) * f;
        ledge.SetRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
    };
    place(0);
    world.Step();
    // Reads Bullet's own body instead of the Transform, because the test is about the time when
    // the two disagree.
    const btRigidBody& body = *world.Get<BoxCollider>("Ledge")->Link()->body;
    // A copy, not a reference, so it keeps the old origin for the comparison after the move.
    const btVector3 waiting = body.getWorldTransform().getOrigin();
    for (int i = 1; i <= move.frames; ++i) {
        place(float(i) / float(move.frames));
        // The last move gets no step, so the rays below meet a transform that no step has seen.
        // With frames = 1 the whole move is unstepped.
        if (i < move.frames) world.Step();
    }
    // This ray is at x = 500, far from both ends of every move. The exact comparison after it
    // proves that neither the steps nor this query moved the body.
    EXPECT_FALSE(Physics3D::Raycast({500, 5, 0}, {0, -1, 0}, 10, Mask("Ground")));
    EXPECT_EQ(body.getWorldTransform().getOrigin(), waiting);
    const auto hit = Physics3D::Raycast({0, 5, 0}, {0, -1, 0}, 10, Mask("Ground"));
    ASSERT_EQ(hit.has_value(), move.underTheRay);
    if (hit) {
        // The box is 0.5 high and lies flat in every case that hits, so its top is 0.25 above its
        // centre: JumpsIn ends at y = -1 and is hit at -0.75.
        EXPECT_NEAR(hit->point.y, move.to.y + 0.25f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics3DTest, MovedLedge3D,
    ::testing::Values(LedgeMove3D{"JumpsIn", {-20, 0, 0}, {0.5f, -1, 0}, 0, 0, 1, true},
                      LedgeMove3D{"JumpsOut", {0, 0, 0}, {20, 1, 0}, 0, 0, 1, false},
                      LedgeMove3D{"ScrollsIn", {12, 0, 0}, {0.2f, 0, 0}, 0, 0, 60, true},
                      LedgeMove3D{"ScrollsOut", {0.2f, 0, 0}, {-12, 0, 0}, 0, 0, 60, false},
                      // Stood on end beside the ray, then laid across it, and back.
                      LedgeMove3D{"TurnsIn", {0.9f, 0, 0}, {0.9f, 0, 0}, 90, 0, 1, true},
                      LedgeMove3D{"TurnsOut", {0.9f, 0, 0}, {0.9f, 0, 0}, 0, 90, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, DestroyOrDeactivateInsideATriggerHook)
{
    for (const char* action : {"destroySelf", "deactivateSelf"}) {
        SCOPED_TRACE(action);
        world.LoadJson(
            Scene({kGround,
                   R"({"name": "Coin", "layer": "Pickables", "transform": {"position": [0, 2, 0]},
            "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ContactLog3D"}]})",
                   R"({"name": "Ball", "layer": "Player", "transform": {"position": [0, 4, 0]},
            "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25},
                           {"type": "ContactLog3D"}]})"}));
        // Must be set after loading, since every pass loads a new scene with new components, and
        // before the step in which the ball arrives.
        Log("Coin").onTrigger = action;
        // Safe to hold across the steps, as the hook removes the coin and not the ball.
        ContactLog3D& ball = Log("Ball");
        world.StepSeconds(2);
        EXPECT_EQ(ball.triggerEnter, 1);
        // The two ways of leaving differ for the other side: a destroyed coin sends the ball no
        // exit, a deactivated one does.
        EXPECT_EQ(ball.triggerExit, std::string(action) == "destroySelf" ? 0 : 1);
        EXPECT_NEAR(Pos("Ball").y, 0.25f, 0.03f);
    }
}

TEST_F(Physics3DTest, KinematicSwitchForcesAndConstraints)
{
    world.LoadJson(Scene({R"({"name": "Body", "transform": {"position": [0, 0, 0]},
        "components": [{"type": "Rigidbody", "isKinematic": true, "mass": 2}, {"type": "BoxCollider"}]})"}));
    auto& rb = *world.Get<Rigidbody>("Body");
    world.StepSeconds(0.5);
    // Exact equality: a kinematic body is not moved by gravity, so not even a small drift is
    // accepted.
    EXPECT_EQ(Pos("Body"), Vec3(0));
    // Forces act on dynamic bodies, so this comes before AddForce. Gravity is turned off so that
    // the velocities below come from the forces alone.
    rb.SetKinematic(false);
    rb.SetUseGravity(false);
    rb.SetConstraints(FreezePositionZ);
    // A force over one step: 100 N on 2 kg for 0.02 s is 1 unit/s.
    rb.AddForce({100, 0, 100});
    world.Step();
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-3f);
    // The same force was applied along z, but that axis is frozen, so the velocity there is
    // exactly zero.
    EXPECT_EQ(rb.velocity().z, 0.0f);
    world.Step();
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-3f);  // the force lasted one step
    // VelocityChange ignores mass and takes effect at once: y is 3 with no step in between, and
    // not 3 / 2 for the 2 kg body.
    rb.AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity().y, 3.0f, 1e-4f);
}

TEST_F(Physics3DTest, ChildCollidersMoveWithTheirBody)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Cart", "layer": "Player", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "Rigidbody", "freezeRotation": true}, {"type": "BoxCollider", "size": [2, 0.5, 1]}],
        "children": [{"name": "Mast", "layer": "Player", "transform": {"position": [0, 1, 0]},
                      "components": [{"type": "BoxCollider", "size": [0.2, 1.5, 0.2]}]}]})"}));
    world.StepSeconds(2);
    EXPECT_NEAR(Pos("Cart").y, 0.25f, 0.03f);
    const Box mast = world.Get<BoxCollider>("Cart/Mast")->bounds();
    // The cart is 0.5 high and rests at 0.25. The mast sits 1 above it, so its centre follows to
    // 1.25.
    EXPECT_NEAR(mast.center.y, 1.25f, 0.03f);
    // The mast has no Rigidbody of its own, so it belongs to the one on its parent.
    EXPECT_EQ(world.Get<BoxCollider>("Cart/Mast")->attachedRigidbody(),
              world.Get<Rigidbody>("Cart"));
    auto hit = Physics3D::Raycast({0, 5, 0}, {0, -1, 0}, 10, Mask("Player"));
    ASSERT_TRUE(hit);
    // The hit names the child collider that was struck, although the body belongs to the cart. The
    // mast is 1.5 high, so its top is at 1.25 + 0.75 = 2, which gives the distance below.
    EXPECT_EQ(hit->collider, world.Get<BoxCollider>("Cart/Mast"));
    EXPECT_NEAR(hit->distance, 5 - 2.0f, 0.03f);
}

// Bounds come from the shape and the transform (scale, turn, centre offset), before any step
// and without the world's help; a collider switched off has an empty box at its object.
TEST_F(Physics3DTest, ColliderBoundsFollowScaleTurnAndCentre)
{
    world.LoadJson(Scene({
        R"({"name": "Plank", "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90]},
            "components": [{"type": "BoxCollider", "size": [2, 1, 1], "center": [1, 0, 0]}]})",
        R"({"name": "Ball", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 45], "scale": [2, 1, 1]},
            "components": [{"type": "SphereCollider", "radius": 0.5}]})",
        R"({"name": "Pill", "transform": {"position": [0, 0, 0]},
            "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]})",
        R"({"name": "Stub", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 90]},
            "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 0.5, "direction": 0}]})",
        R"({"name": "Off", "transform": {"position": [4, 5, 6]},
            "components": [{"type": "BoxCollider", "enabled": false}]})"}));
    struct Case
    {
        const char* name;
        Box expected;
    };
    // Boxes are written as centre, then half sizes. Plank's half sizes (1, 0.5, 0.5) swap x and y
    // in the quarter turn, and its offset (1, 0, 0) becomes (0, 1, 0), hence y = 3. Ball is 0.5
    // times the largest scale, 2. Stub's height of 0.5 is less than its diameter of 1, so the
    // radius decides on every axis.
    const Case cases[] = {
        {"Plank", {{1, 3, 3}, {0.5f, 1, 0.5f}}},    // turned a quarter: the centre offset turns too
        {"Ball", {{0, 0, 0}, {1, 1, 1}}},           // the largest scale, whichever way it faces
        {"Pill", {{0, 0, 0}, {1.5f, 0.5f, 0.5f}}},  // caps included
        {"Stub", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}},  // shorter than it is wide: a ball
        {"Off", {{4, 5, 6}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched through the base type, so one loop serves boxes, spheres and capsules.
        const Box b = world.Find(c.name)->GetComponent<Collider>()->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.center[axis], c.expected.center[axis], 1e-4f);
            EXPECT_NEAR(b.extents[axis], c.expected.extents[axis], 1e-4f);
        }
    }
}

}  // namespace
}  // namespace nr

namespace nr {
namespace {

// A blinking character: its collider comes back on while it is drawn at zero scale, and
// touches again once it is at full size.
TEST_F(Physics3DTest, AColliderEnabledAtZeroScaleTouchesOnceItGrowsBack)
{
    world.LoadJson(Scene({R"({"name": "Gate", "transform": {"position": [0, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                       {"type": "ContactLog3D"}]})",
                          R"({"name": "Runner", "transform": {"position": [0, 0, 0]},
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})"}));
    world.Step();
    ASSERT_EQ(Log("Gate").triggerEnter, 1);
    auto* collider = world.Get<BoxCollider>("Runner");
    Transform& runner = world.Find("Runner")->transform();
    collider->SetEnabled(false);
    // This step lets physics see the collider switched off, so that the first touch is over before
    // it comes back.
    world.Step();
    // Scaled to zero before being enabled, so the collider comes on with no size at all.
    runner.SetLocalScale(Vec3(0));
    collider->SetEnabled(true);
    world.Step(2);
    runner.SetLocalScale(Vec3(1));
    world.Step(2);
    // The total over the whole test: the first touch plus one for the comeback, with no extra
    // enter from the steps spent at zero scale.
    EXPECT_EQ(Log("Gate").triggerEnter, 2);
}

// A pooled gate goes out and comes back: it touches again, at the size its fields have then.
TEST_F(Physics3DTest, AColliderEnabledAgainTouchesAgainAtItsCurrentSize)
{
    world.LoadJson(Scene({R"({"name": "Gate", "transform": {"position": [0, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
                       {"type": "ContactLog3D"}]})",
                          R"({"name": "Runner", "transform": {"position": [0, 0, 1.5]},
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})"}));
    world.Step();
    ASSERT_EQ(Log("Gate").triggerEnter, 0);  // 1.5 apart: the boxes end at 0.5 and 1
    GameObject* gate = world.Find("Gate");
    gate->SetActive(false);
    world.Step();
    // Written while the gate is inactive. Its half depth grows from 0.5 to 1.5 and now reaches
    // past the runner's near face at z = 1, so a touch proves that the new size was used.
    world.Get<BoxCollider>("Gate")->size = Vec3(1, 1, 3);
    gate->SetActive(true);
    world.Step();
    EXPECT_EQ(Log("Gate").triggerEnter, 1);
    gate->SetActive(false);
    // Without a step here the gate would go off and on again between two steps, and physics would
    // have no step in which it was gone.
    world.Step();
    gate->SetActive(true);
    world.Step();
    // Neither object has moved, so the second enter comes purely from switching the gate off and
    // on.
    EXPECT_EQ(Log("Gate").triggerEnter, 2);
}

}  // namespace
}  // namespace nr
