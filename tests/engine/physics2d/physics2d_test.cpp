// 2D physics: resting contact and ray distances, ties between equally near colliders,
// queries that see moved content where its transform is, triggers, layers, transform-driven
// colliders, destruction inside notifications, edge lines.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/physics2d/physics2d.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Counts the contact hooks it hears and can react to them.
class ContactLog : public Behaviour
{
    NR_COMPONENT(ContactLog, Behaviour)
public:
    int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerExit = 0;
    std::vector<std::string> others;
    Collision lastCollision;
    // What to do on a trigger enter: "", "destroySelf", "deactivateSelf", "deactivateOther".
    std::string onTrigger;

    void OnCollisionEnter2D(const Collision& c) override
    {
        ++collisionEnter;
        lastCollision = c;
        others.push_back(c.other->name);
    }
    void OnCollisionExit2D(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter2D(Component& other) override
    {
        ++triggerEnter;
        others.push_back(other.gameObject().name);
        if (onTrigger == "destroySelf") gameObject().GetScene().Destroy(gameObject());
        if (onTrigger == "deactivateSelf") gameObject().SetActive(false);
        if (onTrigger == "deactivateOther") other.gameObject().SetActive(false);
    }
    void OnTriggerExit2D(Component&) override { ++triggerExit; }
};

class Physics2DTest : public ::testing::Test
{
protected:
    void SetUp() override { ComponentRegistry::Global().Add<ContactLog>(); }

    // Frame time = fixed step: one physics step per frame.
    testing::TestWorld world{0.02f};

    LayerMask Mask(std::string_view layer)
    {
        return {1u << world.GetEngine().Layers().NameToLayer(layer)};
    }
    Vec3 Pos(std::string_view name) { return world.Find(name)->transform().Position(); }
    ContactLog& Log(std::string_view name) { return *world.Get<ContactLog>(name); }
};

// Ground: a 40 x 1 box whose top is at y = 0.
constexpr const char* kGround =
    R"({"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5]},
    "components": [{"type": "BoxCollider2D", "size": [40, 1]}, {"type": "ContactLog"}]})";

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

TEST_F(Physics2DTest, BodyFallsRestsOnTheGroundAndRaysReadTheDistance)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 5]},
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "ContactLog"}]})"}));
    world.StepSeconds(3);
    EXPECT_NEAR(Pos("Box").y, 0.5f, 0.02f);
    EXPECT_NEAR(world.Get<Rigidbody2D>("Box")->velocity().y, 0.0f, 0.01f);
    EXPECT_EQ(Log("Box").collisionEnter, 1);
    EXPECT_EQ(Log("Ground").collisionEnter, 1);
    EXPECT_NEAR(Log("Box").lastCollision.normal.y, 1.0f, 1e-3f);  // from the ground towards the box

    auto hit = Physics2D::Raycast({3, 3}, {0, -1}, 50, Mask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit->gameObject, world.Find("Ground"));

    // From the bottom of the resting box: the distance is the contact gap, a hair above 0.
    const Box bounds = world.Get<BoxCollider2D>("Box")->bounds();
    EXPECT_NEAR(bounds.Size().x, 1.0f, 1e-4f);
    auto under = Physics2D::Raycast({bounds.Min().x, bounds.Min().y}, {0, -1}, 50, Mask("Ground"));
    ASSERT_TRUE(under);
    EXPECT_LT(under->distance, 0.03f);
    // The box itself is on "Player": a Ground-only ray never sees it, an all-layer one does.
    EXPECT_EQ(Physics2D::Raycast({0, 3}, {0, -1}, 50, LayerMask::All())->gameObject,
              world.Find("Box"));
    EXPECT_FALSE(Physics2D::Raycast({0, 3}, {0, -1}, 2, Mask("Ground")));
}

TEST_F(Physics2DTest, RayStartingInsideAColliderHitsItAtZero)
{
    world.LoadJson(Scene({kGround}));
    auto hit = Physics2D::Raycast({0, -0.2f}, {0, -1}, 5, Mask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_FALSE(Physics2D::Raycast({0, -0.2f}, {0, -1}, 5, Mask("Player")));
}

TEST_F(Physics2DTest, TriggerEnterAndExitReachBothObjectsOnceEach)
{
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Coin", "layer": "Pickables", "transform": {"position": [0, 3]},
        "components": [{"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true}, {"type": "ContactLog"}]})",
               R"({"name": "Ball", "layer": "Player", "transform": {"position": [0, 6]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25},
                       {"type": "ContactLog"}]})"}));
    world.StepSeconds(3);
    EXPECT_EQ(Log("Coin").triggerEnter, 1);
    EXPECT_EQ(Log("Coin").triggerExit, 1);
    EXPECT_EQ(Log("Ball").triggerEnter, 1);
    EXPECT_EQ(Log("Ball").triggerExit, 1);
    EXPECT_EQ(Log("Ball").others.front(), "Coin");
    EXPECT_EQ(Log("Coin").collisionEnter, 0);
    // The trigger did not stop the ball: it lies on the ground.
    EXPECT_NEAR(Pos("Ball").y, 0.25f, 0.02f);
}

TEST_F(Physics2DTest, CollisionMatrixAndRayMasks)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 2]},
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]})"}));
    const LayerTable& layers = world.GetEngine().Layers();
    const int player = layers.NameToLayer("Player"), ground = layers.NameToLayer("Ground");
    Physics2D::IgnoreLayerCollision(player, ground);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(ground, player));
    world.StepSeconds(1);
    EXPECT_LT(Pos("Box").y, -1.0f);  // fell through

    // Rays filter by the mask alone, whatever the matrix says.
    EXPECT_TRUE(Physics2D::Raycast({5, 5}, {0, -1}, 10, Mask("Ground")));
    EXPECT_FALSE(Physics2D::Raycast({5, 5}, {0, -1}, 10, Mask("Water")));
}

TEST_F(Physics2DTest, LayerChangedAtRunTimeGoesThroughTheMatrix)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 0.5]},
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]})"}));
    const LayerTable& layers = world.GetEngine().Layers();
    Physics2D::IgnoreLayerCollision(layers.NameToLayer("Water"), layers.NameToLayer("Ground"));
    world.StepSeconds(0.5);
    EXPECT_NEAR(Pos("Box").y, 0.5f, 0.02f);
    world.Find("Box")->layer = layers.NameToLayer("Water");
    world.StepSeconds(0.5);
    EXPECT_LT(Pos("Box").y, -0.5f);
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {0, -1}, 10, Mask("Water"))->gameObject,
              world.Find("Box"));
}

TEST_F(Physics2DTest, SettingsReadTheCollisionMatrixByLayerName)
{
    const LayerTable& layers = world.GetEngine().Layers();
    const Json section = Json::parse(R"({"gravity2D": [0, -20], "velocityIterations": 6,
        "ignoreLayerCollisions": [["Pickables", "Ground"], ["Hazards", "Hazards"]]})");
    const Physics2DDef def = ReadPhysics2DDef(section, layers);
    EXPECT_EQ(def.gravity, Vec2(0, -20));
    EXPECT_EQ(def.velocityIterations, 6);
    auto collide = [&](const char* a, const char* b) {
        const int la = layers.NameToLayer(a), lb = layers.NameToLayer(b);
        return ((def.collisionMasks[la] >> lb) & 1u) && ((def.collisionMasks[lb] >> la) & 1u);
    };
    struct Case
    {
        const char *a, *b;
        bool collide;
    } cases[] = {{"Pickables", "Ground", false},
                 {"Ground", "Pickables", false},
                 {"Hazards", "Hazards", false},
                 {"Player", "Ground", true},
                 {"Pickables", "Player", true}};
    for (const Case& c : cases)
        EXPECT_EQ(collide(c.a, c.b), c.collide) << c.a << " / " << c.b;

    // A wrong value stops the game with the key that is wrong, never a silent default (a
    // huge iteration count would never finish a frame).
    const std::pair<const char*, const char*> bad[] = {
        {R"({"gravity2D": "down"})", "/physics/gravity2D: expected [x, y]"},
        {R"({"gravity2D": [0, 1e30]})", "/physics/gravity2D/1: expected a number from"},
        {R"({"velocityIterations": "many"})", "/physics/velocityIterations: expected a whole"},
        {R"({"velocityIterations": 2000000000})", "/physics/velocityIterations: expected a whole"},
        {R"({"positionIterations": 0})", "/physics/positionIterations"},
        {R"({"queriesHitTriggers": "yes"})", "/physics/queriesHitTriggers: expected true or"},
        {R"({"ignoreLayerCollisions": 3})", "/physics/ignoreLayerCollisions: expected a list"},
        {R"({"ignoreLayerCollisions": [["Nope", "Ground"]]})",
         "/physics/ignoreLayerCollisions/0: expected layers named"},
    };
    for (const auto& [text, message] : bad) {
        try {
            ReadPhysics2DDef(Json::parse(text), layers);
            ADD_FAILURE() << "accepted " << text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Physics2DTest, TransformMovedCollidersPushBodiesAndFireTriggers)
{
    // A wall without a rigidbody and a trigger gate, both moved through their transforms.
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Crate", "layer": "Player", "transform": {"position": [0, 0.5]},
        "components": [{"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D"},
                       {"type": "ContactLog"}]})",
               R"({"name": "Wall", "transform": {"position": [-3, 1]},
        "components": [{"type": "BoxCollider2D", "size": [1, 2]}]})",
               R"({"name": "Gate", "transform": {"position": [8, 1]},
        "components": [{"type": "BoxCollider2D", "size": [0.5, 2], "isTrigger": true},
                       {"type": "ContactLog"}]})"}));
    world.Step(10);
    Transform& wall = world.Find("Wall")->transform();
    Transform& gate = world.Find("Gate")->transform();
    for (int i = 0; i < 100; ++i) {
        wall.Translate({0.05f, 0, 0});  // 2.5 units per second to the right
        gate.Translate({-0.1f, 0, 0});
        world.Step();
    }
    // The wall's right face ends at -3 + 5 + 0.5 = 2.5; the crate is pushed ahead of it.
    EXPECT_NEAR(Pos("Crate").x, 3.0f, 0.1f);
    EXPECT_EQ(Log("Crate").collisionEnter, 2);  // ground, then the wall
    // The gate swept over the crate: in once, out once.
    EXPECT_EQ(Log("Gate").triggerEnter, 1);
    EXPECT_EQ(Log("Gate").triggerExit, 1);
    EXPECT_EQ(Log("Crate").triggerEnter, 1);
}

// Content moved through its transform (no rigidbody) under a body resting on it: it slides
// under the body sideways without dragging it along, and lifts it when it rises.
// Content left where Box2D had it while nothing could meet it, then moved onto a body in one
// jump: the next step sees it there, and sees it gone after it jumps away again.
TEST_F(Physics2DTest, ContentThatJumpsOntoABodyMeetsItInTheNextStep)
{
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Crate", "layer": "Player", "transform": {"position": [0, 0.5]},
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "ContactLog"}]})",
               R"({"name": "Gate", "transform": {"position": [30, 1]},
        "components": [{"type": "BoxCollider2D", "size": [0.5, 2], "isTrigger": true},
                       {"type": "ContactLog"}]})"}));
    Transform& gate = world.Find("Gate")->transform();
    for (int i = 0; i < 20; ++i) {  // scrolling along far from anything
        gate.Translate({-0.2f, 0, 0});
        world.Step();
    }
    EXPECT_EQ(Log("Gate").triggerEnter, 0);
    gate.SetPosition({0, 1, 0});
    world.Step();
    EXPECT_EQ(Log("Gate").triggerEnter, 1);
    EXPECT_EQ(Log("Crate").triggerEnter, 1);
    gate.SetPosition({-30, 1, 0});
    world.Step();
    EXPECT_EQ(Log("Gate").triggerExit, 1);
}

struct ContentUnderfoot
{
    const char* name;
    Vec3 perStep;     // the platform's move each step
    Vec3 crateMoves;  // where the crate ends up after 50 steps, relative to where it rested
};

class MovingContent : public Physics2DTest, public ::testing::WithParamInterface<ContentUnderfoot>
{};

TEST_P(MovingContent, CarriesOrSlidesUnderWhatRestsOnIt)
{
    world.LoadJson(
        Scene({R"({"name": "Platform", "transform": {"position": [0, 1]},
        "components": [{"type": "BoxCollider2D", "size": [20, 0.5]}]})",
               R"({"name": "Crate", "layer": "Player", "transform": {"position": [0, 1.75]},
        "components": [{"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D"},
                       {"type": "ContactLog"}]})"}));
    Transform& platform = world.Find("Platform")->transform();
    // The first move turns the platform kinematic, which renews its contacts: settle after it.
    platform.Translate(GetParam().perStep);
    world.StepSeconds(1);
    const Vec3 rested = Pos("Crate");
    for (int i = 0; i < 50; ++i) {
        platform.Translate(GetParam().perStep);
        world.Step();
    }
    const Vec3 moved = Pos("Crate") - rested;
    EXPECT_NEAR(moved.x, GetParam().crateMoves.x, 0.02f);
    EXPECT_NEAR(moved.y, GetParam().crateMoves.y, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics2DTest, MovingContent,
                         ::testing::Values(ContentUnderfoot{"Scrolling", {-0.12f, 0, 0}, {0, 0, 0}},
                                           ContentUnderfoot{"Rising", {0, 0.02f, 0}, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DTest, ARayBetweenStepsSeesContentWhereItsTransformIs)
{
    world.LoadJson(Scene({R"({"name": "Ledge", "layer": "Ground", "transform": {"position": [0, 1]},
        "components": [{"type": "BoxCollider2D", "size": [2, 0.5]}]})"}));
    Transform& ledge = world.Find("Ledge")->transform();
    for (int i = 0; i < 10; ++i) {
        ledge.Translate({0.1f, -0.05f, 0});
        world.Step();
    }
    // Moved since the last step: the ray finds it there, not where the step left it.
    ledge.Translate({0.1f, -0.05f, 0});
    auto hit = Physics2D::Raycast({1.05f, 5}, {0, -1}, 10, Mask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.45f + 0.25f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({-0.95f, 5}, {0, -1}, 10, Mask("Ground")));
}

// Two pieces of ground meet under the ray: both are hit at the same distance. The answer is
// the piece made first however the broad phase came to hold them (which piece was moved and
// put back last, what else is around).
struct TieHistory
{
    const char* name;
    const char* movedAwayAndBack;   // "" for none
    int others;                     // more ground further off, to give the tree some shape
    bool backSinceTheStep = false;  // put back after the last step: Box2D still has it away
};

class EqualHits : public Physics2DTest, public ::testing::WithParamInterface<TieHistory>
{};

TEST_P(EqualHits, GoToTheColliderMadeFirst)
{
    std::vector<std::string> objects = {
        R"({"name": "First", "layer": "Ground", "transform": {"position": [-1, -0.5]},
            "components": [{"type": "BoxCollider2D", "size": [2, 1]}]})",
        R"({"name": "Second", "layer": "Ground", "transform": {"position": [1, -0.5]},
            "components": [{"type": "BoxCollider2D", "size": [2, 1]}]})"};
    for (int i = 0; i < GetParam().others; ++i)
        objects.push_back(R"({"name": "Far", "layer": "Ground", "transform": {"position": [)" +
                          std::to_string(6 + 3 * i) +
                          R"(, -0.5]}, "components": [{"type": "BoxCollider2D"}]})");
    std::string scene = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i)
        scene += (i ? "," : "") + objects[i];
    world.LoadJson(scene + "]}");
    world.Step();
    if (std::string_view moved = GetParam().movedAwayAndBack; !moved.empty()) {
        Transform& t = world.Find(moved)->transform();
        const Vec3 home = t.Position();
        t.SetPosition({40, 40, 0});
        world.Step();
        t.SetPosition(home);
        if (!GetParam().backSinceTheStep) world.Step();
    }
    GameObject* first = world.Find("First");
    const auto hit = Physics2D::Raycast({0, 3}, {0, -1}, 10, Mask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);
    EXPECT_EQ(hit->gameObject, first);
    // On the joint itself both contain the point.
    Collider2D* inside = Physics2D::OverlapPoint({0, -0.5f}, Mask("Ground"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(&inside->gameObject(), first);
    EXPECT_EQ(Physics2D::Raycast({0, -0.5f}, {0, -1}, 10, Mask("Ground"))->gameObject, first);
}

INSTANTIATE_TEST_SUITE_P(Physics2DTest, EqualHits,
                         ::testing::Values(TieHistory{"AsMade", "", 0},
                                           TieHistory{"FirstPutBackLast", "First", 0},
                                           TieHistory{"SecondPutBackLast", "Second", 0},
                                           TieHistory{"AmongOthers", "", 5},
                                           TieHistory{"FirstPutBackAmongOthers", "First", 5},
                                           TieHistory{"SecondPutBackAmongOthers", "Second", 5},
                                           TieHistory{"FirstBackSinceTheStep", "First", 5, true},
                                           TieHistory{"SecondBackSinceTheStep", "Second", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ledge moved by its transform between steps, however far and for however many frames no
// step has put it in place: a ray and a point query see it where its transform says, and
// nothing where it was.
struct LedgeMove
{
    const char* name;
    Vec3 from, to;
    float fromDegrees, toDegrees;
    int frames;  // the move is spread over this many frames, each but the last with its step
    bool underTheRay;
};

class MovedLedge : public Physics2DTest, public ::testing::WithParamInterface<LedgeMove>
{};

TEST_P(MovedLedge, IsSeenWhereItsTransformSays)
{
    const LedgeMove& move = GetParam();
    world.LoadJson(Scene({R"({"name": "Ledge", "layer": "Ground",
        "components": [{"type": "BoxCollider2D", "size": [2, 0.5]}]})"}));
    Transform& ledge = world.Find("Ledge")->transform();
    const auto place = [&](float f) {
        ledge.SetPosition(move.from + (move.to - move.from) * f);
        const float degrees = move.fromDegrees + (move.toDegrees - move.fromDegrees) * f;
        ledge.SetRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
    };
    place(0);
    world.Step();
    for (int i = 1; i <= move.frames; ++i) {
        place(float(i) / float(move.frames));
        if (i < move.frames) world.Step();
    }
    const b2Body& body = *world.Get<BoxCollider2D>("Ledge")->BodyLink()->body;
    const b2Vec2 unseen = body.GetPosition();
    const auto hit = Physics2D::Raycast({0, 5}, {0, -1}, 10, Mask("Ground"));
    ASSERT_EQ(hit.has_value(), move.underTheRay);
    if (hit) {
        EXPECT_NEAR(hit->point.y, move.to.y + 0.25f, 1e-4f);
    }
    EXPECT_EQ(Physics2D::OverlapPoint({0, move.to.y}, Mask("Ground")) != nullptr, move.underTheRay);
    // Looking moved nothing: with no dynamic body about, Box2D still has the ledge where it was.
    EXPECT_EQ(body.GetPosition().x, unseen.x);
    EXPECT_EQ(body.GetPosition().y, unseen.y);
}

INSTANTIATE_TEST_SUITE_P(
    Physics2DTest, MovedLedge,
    ::testing::Values(LedgeMove{"JumpsIn", {-20, 0, 0}, {0.5f, -1, 0}, 0, 0, 1, true},
                      LedgeMove{"JumpsOut", {0, 0, 0}, {20, 1, 0}, 0, 0, 1, false},
                      LedgeMove{"ScrollsIn", {12, 0, 0}, {0.2f, 0, 0}, 0, 0, 60, true},
                      LedgeMove{"ScrollsOut", {0.2f, 0, 0}, {-12, 0, 0}, 0, 0, 60, false},
                      // Stood on end beside the ray, then laid across it, and back.
                      LedgeMove{"TurnsIn", {0.9f, 0, 0}, {0.9f, 0, 0}, 90, 0, 1, true},
                      LedgeMove{"TurnsOut", {0.9f, 0, 0}, {0.9f, 0, 0}, 0, 90, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DTest, KinematicBodyMovedByTransformAndSwitchedAtRunTime)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Flyer", "layer": "Player", "transform": {"position": [0, 4]},
        "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "CircleCollider2D"}]})"}));
    world.StepSeconds(1);
    EXPECT_FLOAT_EQ(Pos("Flyer").y, 4.0f);  // no gravity while kinematic
    auto& rb = *world.Get<Rigidbody2D>("Flyer");
    world.Find("Flyer")->transform().SetPosition({2, 3, 0});
    world.Step();
    EXPECT_FLOAT_EQ(rb.position().x, 2.0f);
    rb.SetKinematic(false);
    rb.AddForce({0, 5}, ForceMode2D::Impulse);  // mass 1: 5 units/s up
    EXPECT_NEAR(rb.velocity().y, 5.0f, 1e-4f);
    world.StepSeconds(3);
    EXPECT_NEAR(Pos("Flyer").y, 0.5f, 0.02f);
    EXPECT_NEAR(Pos("Flyer").x, 2.0f, 0.01f);
}

TEST_F(Physics2DTest, DisabledColliderSendsExitsAndLetsGo)
{
    world.LoadJson(
        Scene({kGround, R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 0.6]},
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "ContactLog"}]})"}));
    world.StepSeconds(0.5);
    ASSERT_EQ(Log("Box").collisionEnter, 1);
    world.Get<BoxCollider2D>("Ground")->SetEnabled(false);
    world.Step();
    EXPECT_EQ(Log("Box").collisionExit, 1);
    EXPECT_EQ(Log("Ground").collisionExit, 1);  // its behaviours still run and hear the end
    world.StepSeconds(0.5);
    EXPECT_LT(Pos("Box").y, 0.0f);
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 10, Mask("Ground")));
    EXPECT_EQ(world.Get<BoxCollider2D>("Ground")->bounds().extents, Vec3(0));
}

// A ball drops through a coin whose trigger hook does something drastic.
class DestroyInsideNotification : public Physics2DTest,
                                  public ::testing::WithParamInterface<const char*>
{};

TEST_P(DestroyInsideNotification, IsSafeAndExitsFollowTheRules)
{
    const std::string action = GetParam();
    world.LoadJson(
        Scene({kGround,
               R"({"name": "Coin", "layer": "Pickables", "transform": {"position": [0, 3]},
        "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "ContactLog"}]})",
               R"({"name": "Ball", "layer": "Player", "transform": {"position": [0, 5]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25},
                       {"type": "ContactLog"}]})"}));
    Log("Coin").onTrigger = action;
    ContactLog& ball = Log("Ball");
    // A handle, not a reference: the coin may destroy itself in its hook.
    Ref<ContactLog> coinLog;
    coinLog = &Log("Coin");
    world.StepSeconds(3);
    if (action == "destroySelf") {
        EXPECT_FALSE(coinLog);  // gone, from inside its own enter
    } else {
        ASSERT_TRUE(coinLog);
        EXPECT_EQ(coinLog->triggerEnter, 1);
    }
    // Both sides hear the enter, unless the first one switched the other off (no fixed order).
    if (action != "deactivateOther") {
        EXPECT_EQ(ball.triggerEnter, 1);
    }
    if (action == "destroySelf") {
        EXPECT_EQ(world.Find("Coin"), nullptr);
        EXPECT_EQ(ball.triggerExit, 0);  // a destroyed collider's pairs end without an exit
    } else if (action == "deactivateSelf") {
        EXPECT_EQ(ball.triggerExit, 1);      // like a disabled collider
        EXPECT_EQ(coinLog->triggerExit, 0);  // its own behaviours are off
        EXPECT_FALSE(world.Find("Coin")->ActiveSelf());
    } else {
        EXPECT_FALSE(world.Find("Ball")->ActiveSelf());
        EXPECT_LE(ball.triggerEnter, 1);
        EXPECT_EQ(coinLog->triggerExit, 1);
        EXPECT_EQ(ball.triggerExit, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, DestroyInsideNotification,
                         ::testing::Values("destroySelf", "deactivateSelf", "deactivateOther"));

TEST_F(Physics2DTest, EdgeChainCarriesABallOverHillsWithOneEnter)
{
    world.LoadJson(Scene({R"({"name": "Hills", "layer": "Ground",
        "components": [{"type": "EdgeCollider2D",
                        "points": [[-10, 0], [-5, 1], [0, 0], [5, 1], [10, 0], [15, 0], [25, 0]]},
                       {"type": "ContactLog"}]})",
                          R"({"name": "Ball", "layer": "Player", "transform": {"position": [-9, 3]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3},
                       {"type": "ContactLog"}]})"}));
    auto& rb = *world.Get<Rigidbody2D>("Ball");
    world.StepSeconds(0.8);
    for (int i = 0; i < 300 && Pos("Ball").x < 12; ++i) {
        const Vec2 v = rb.velocity();
        rb.SetVelocity({4, v.y});
        world.Step();
    }
    EXPECT_GT(Pos("Ball").x, 12.0f);
    EXPECT_NEAR(Pos("Ball").y, 0.3f, 0.05f);  // on the flat end, never fell through a joint
    // It may hop off a crest now and then, but every landing is one enter with one exit before.
    EXPECT_GE(Log("Ball").collisionEnter, 1);
    EXPECT_EQ(Log("Ball").collisionExit, Log("Ball").collisionEnter - 1);

    // Solid from below as well.
    auto up = Physics2D::Raycast({0, -3}, {0, 1}, 10, Mask("Ground"));
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->distance, 3.0f, 1e-3f);
    auto down = Physics2D::Raycast({-5, 4}, {0, -1}, 10, Mask("Ground"));
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 3.0f, 1e-3f);
}

TEST_F(Physics2DTest, AOneWayLineHoldsWhatComesFromAboveAndLetsThroughWhatComesFromBelow)
{
    world.LoadJson(Scene({R"({"name": "Hill", "layer": "Ground",
        "components": [{"type": "EdgeCollider2D", "oneWay": true,
                        "points": [[-6, 0], [-2, 1], [2, 0.5], [6, 0]]}]})",
                          R"({"name": "Dropped", "transform": {"position": [0, 4]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]})",
                          R"({"name": "Rising", "transform": {"position": [4, -3]},
        "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                       {"type": "CircleCollider2D", "radius": 0.3}]})"}));
    world.Get<Rigidbody2D>("Rising")->SetVelocity({0, 6});
    world.StepSeconds(1.5);
    EXPECT_GT(Pos("Dropped").y, 0.5f);  // resting on the line near its middle
    EXPECT_LT(Pos("Dropped").y, 1.3f);
    EXPECT_GT(Pos("Rising").y, 3.0f);  // went up through it
    // Rays still see the line from either side.
    EXPECT_TRUE(Physics2D::Raycast({0, 4}, {0, -1}, 10, Mask("Ground")));
    EXPECT_TRUE(Physics2D::Raycast({0, -3}, {0, 1}, 10, Mask("Ground")));
}

TEST_F(Physics2DTest, BallInAValleyTouchesTwoSegmentsButHearsOneEnter)
{
    world.LoadJson(Scene({R"({"name": "Valley", "layer": "Ground",
        "components": [{"type": "EdgeCollider2D", "points": [[-4, 4], [0, 0], [4, 4]]}, {"type": "ContactLog"}]})",
                          R"({"name": "Ball", "transform": {"position": [0, 2]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.5},
                       {"type": "ContactLog"}]})"}));
    world.StepSeconds(3);
    // Resting on both slopes: centre sqrt(2) * 0.5 above the bottom.
    EXPECT_NEAR(Pos("Ball").y, 0.7071f, 0.02f);
    EXPECT_EQ(Log("Ball").collisionEnter, 1);
    EXPECT_EQ(Log("Valley").collisionEnter, 1);
    EXPECT_EQ(Log("Ball").collisionExit, 0);
}

TEST_F(Physics2DTest, BoundsFollowOffsetScaleAndParents)
{
    world.LoadJson(
        Scene({R"({"name": "Platform", "transform": {"position": [2, 1], "scale": [2, 1, 1]},
        "children": [{"name": "Top", "layer": "Ground", "transform": {"position": [0, 1]},
                      "components": [{"type": "BoxCollider2D", "size": [1, 0.5], "offset": [0.5, 0]}]}]})"}));
    auto& top = *world.Get<BoxCollider2D>("Platform/Top");
    // Child at world (2, 2); offset 0.5 scaled by 2 -> centre x 3; width 2, height 0.5.
    Box b = top.bounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.25f, 1e-4f);
    EXPECT_EQ(top.Kind(), BoundsKind::Collider2D);

    // Moving and scaling the parent carries the collider along, for bounds and for rays.
    Transform& platform = world.Find("Platform")->transform();
    platform.SetPosition({10, 1, 0});
    platform.SetLocalScale({4, 1, 1});
    world.Step();
    b = top.bounds();
    EXPECT_NEAR(b.center.x, 12.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    auto hit = Physics2D::Raycast({13.5f, 5}, {0, -1}, 10, Mask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.75f, 1e-3f);
}

TEST_F(Physics2DTest, ConcavePolygonCollidesWhereItIsSolid)
{
    // A "U": the ball drops into the notch and rests on its floor at y = 1.
    world.LoadJson(Scene({R"({"name": "Cup", "layer": "Ground",
        "components": [{"type": "PolygonCollider2D",
                        "points": [[-3, 0], [3, 0], [3, 3], [1, 3], [1, 1], [-1, 1], [-1, 3], [-3, 3]]}]})",
                          R"({"name": "Ball", "transform": {"position": [0, 4]},
        "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4}]})"}));
    world.StepSeconds(2);
    EXPECT_NEAR(Pos("Ball").y, 1.4f, 0.03f);
    EXPECT_NEAR(Physics2D::Raycast({0, 5}, {0, -1}, 10, Mask("Ground"))->distance, 4.0f, 1e-3f);
    EXPECT_NEAR(Physics2D::Raycast({2, 5}, {0, -1}, 10, Mask("Ground"))->distance, 2.0f, 1e-3f);
}

TEST_F(Physics2DTest, MassGravityScaleAndFrozenRotation)
{
    world.LoadJson(Scene({R"({"name": "Heavy",
        "components": [{"type": "Rigidbody2D", "mass": 4, "gravityScale": 0, "freezeRotation": true},
                       {"type": "BoxCollider2D", "size": [2, 2]}]})"}));
    auto& rb = *world.Get<Rigidbody2D>("Heavy");
    world.Step();
    rb.AddForce({8, 0}, ForceMode2D::Impulse);  // 8 N·s on 4 kg
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
    rb.AddTorque(100, ForceMode2D::Impulse);
    world.StepSeconds(1);
    EXPECT_NEAR(Pos("Heavy").x, 2.0f, 0.05f);
    EXPECT_NEAR(Pos("Heavy").y, 0.0f, 1e-4f);
    EXPECT_EQ(rb.angularVelocity(), 0.0f);
}

TEST_F(Physics2DTest, MovePositionArrivesInOneStep)
{
    world.LoadJson(Scene({R"({"name": "Lift",
        "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D"}]})"}));
    auto& rb = *world.Get<Rigidbody2D>("Lift");
    rb.MovePosition({0.5f, 1});
    world.Step();
    EXPECT_NEAR(Pos("Lift").x, 0.5f, 1e-4f);
    EXPECT_NEAR(Pos("Lift").y, 1.0f, 1e-4f);
    world.Step();
    EXPECT_NEAR(Pos("Lift").y, 1.0f, 1e-4f);  // the move's velocity was not kept
    rb.MovePosition({30, -4});                // too far to sweep in one step: a jump
    world.Step();
    EXPECT_NEAR(Pos("Lift").x, 30.0f, 1e-4f);
    EXPECT_NEAR(Pos("Lift").y, -4.0f, 1e-4f);
}

// A one-way platform: a body thrown up from below passes through it unheard, comes down on
// its top and stands there, and only that landing is a collision.
TEST_F(Physics2DTest, OneWayPlatformIsPassedFromBelowAndStoodOnFromAbove)
{
    world.LoadJson(Scene({kGround,
                          R"({"name": "Ledge", "layer": "Ground", "transform": {"position": [0, 3]},
        "components": [{"type": "BoxCollider2D", "size": [6, 0.5], "oneWay": true}, {"type": "ContactLog"}]})",
                          R"({"name": "Box", "layer": "Player", "transform": {"position": [0, 0.5]},
        "components": [{"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D"},
                       {"type": "ContactLog"}]})"}));
    world.StepSeconds(0.5);
    ASSERT_EQ(Log("Box").collisionEnter, 1);  // the ground
    auto* body = world.Get<Rigidbody2D>("Box");
    body->SetVelocity({0, 10});  // apex at about 5.6, well above the ledge
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step();
        highest = std::max(highest, Pos("Box").y);
    }
    EXPECT_GT(highest, 4.5f);                        // went through the ledge from below
    EXPECT_NEAR(Pos("Box").y, 3.25f + 0.5f, 0.03f);  // and stands on its top
    EXPECT_EQ(Log("Ledge").collisionEnter, 1);       // one landing, nothing while passing
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);

    // Without the flag the same throw bumps the ledge's underside and ends on the ground.
    world.Get<BoxCollider2D>("Ledge")->oneWay = false;
    world.Find("Box")->transform().SetPosition({8, 0.5f, 0});
    world.Find("Ledge")->transform().SetPosition({8, 3, 0});
    world.StepSeconds(0.5);
    body->SetVelocity({0, 10});
    world.StepSeconds(3);
    EXPECT_NEAR(Pos("Box").y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace nr
