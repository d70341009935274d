// Object pools and pooled objects: exhaustion and growth, return and reuse, lifetime in scaled
// time, sizes captured on enable, selection among several templates, and no allocation when
// objects go out and come back.

#include <gtest/gtest.h>

#include "engine/core/heap_counter.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A stand-in for colliders and renderers: a box of Size around the object, scaled with it.
class TestShape : public Component, public BoundsSource
{
    NR_COMPONENT(TestShape, Component)
public:
    // A template that leaves ShapeKind out counts as a renderer; "test/Mixed" sets it to get a
    // Collider2D beside a Renderer on the same object.
    BoundsKind ShapeKind = BoundsKind::Renderer;
    Vec3 Size{1, 1, 1};
    // These strings are the keys that the JSON templates use, so renaming one here means changing
    // every template that sets it.
    static void Describe(Fields<TestShape>& f)
    {
        f.Add("ShapeKind", &TestShape::ShapeKind);
        f.Add("Size", &TestShape::Size);
    }
    BoundsKind Kind() const override { return ShapeKind; }
    Box WorldBounds() const override
    {
        // The second part of the Box is half the extent, hence the 0.5. A Size of (2, 1, 1) at
        // scale (3, 2, 1) gives halves of (3, 1, 0.5), which read back as a full size of (6, 2,
        // 1). Rotation plays no part.
        return Box{transform().Position(), Size * 0.5f * transform().LossyScale()};
    }
};

// Counts its wake-ups, to see when pooled copies come alive.
class WakeCounter : public Behaviour
{
    NR_COMPONENT(WakeCounter, Behaviour)
public:
    // The counts only go up and are never reset, so they cover every activation of a copy since it
    // was made.
    int awakes = 0, enables = 0, disables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// gtest builds a new fixture for each test, so the world and its templates start fresh every time.
// Only the component registry is shared, being global.
class Pools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The templates and scenes name these types by string, so both have to be registered
        // before any JSON that uses them is loaded.
        ComponentRegistry::Global().Add<TestShape>();
        ComponentRegistry::Global().Add<WakeCounter>();
        world.AddTemplate("test/Block", R"({"name": "Block", "components": [
            {"type": "PooledObject", "BoundsBasedOn": "Renderer"},
            {"type": "TestShape", "Size": [2, 1, 1]}, {"type": "WakeCounter"}]})");
        // The three templates differ only in name. Each copy's name ends in its colour, which is
        // how the tests tell which template a copy came from.
        for (const char* color : {"Red", "Green", "Blue"})
            world.AddTemplate(
                std::string("test/VerticalPlatform") + color,
                std::string(R"({"name": "VerticalPlatform)") + color +
                    R"(", "components": [{"type": "PooledObject"}, {"type": "TestShape"}]})");
    }

    // Builds a scene with a single object, "Spawner" at x = 10, carrying the one component given
    // as JSON text. The scene owns the pool, so the reference must not be used after another scene
    // is loaded.
    ObjectPool& LoadPool(const std::string& poolJson)
    {
        world.LoadJson(R"({"objects": [{"name": "Spawner", "transform": {"position": [10, 0, 0]},
                           "components": [)" +
                       poolJson + "]}]}");
        ObjectPool* pool = world.Get<ObjectPool>("Spawner");
        // The ASSERT macros leave a function with a plain return, which a function returning a
        // reference cannot have, so the check is an EXPECT.
        EXPECT_NE(pool, nullptr);
        return *pool;
    }
    // What a spawner does with what it takes: place and activate it.
    GameObject* Spawn(ObjectPool& pool)
    {
        // The pool hands out a copy that is still inactive, or null when it has nothing to give.
        // Callers that need to scale or place the object before it wakes call the pool themselves
        // and activate it afterwards.
        GameObject* o = pool.GetPooledGameObject();
        if (o) o->SetActive(true);
        return o;
    }

    testing::TestWorld world{0.02f};
};

TEST_F(Pools, CopiesAreMadeAtStartInactiveUnderTheirOwnContainer)
{
    ObjectPool& pool =
        LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 4})");
    ASSERT_NE(pool.Container(), nullptr);
    EXPECT_EQ(pool.Container()->transform().Parent(), nullptr);  // not under the spawner
    EXPECT_EQ(pool.PooledCount(), 4u);
    EXPECT_EQ(pool.InactiveCount(), 4u);
    std::vector<WakeCounter*> counters;
    // The copies are inactive, so the search has to be told to include inactive objects.
    pool.Container()->GetComponentsInChildren(counters, true);
    ASSERT_EQ(counters.size(), 4u);
    for (WakeCounter* c : counters) {
        EXPECT_EQ(c->gameObject().transform().Parent(), &pool.Container()->transform());
        // Neither count can be negative, so a sum of zero means that both are zero.
        EXPECT_EQ(c->awakes + c->enables, 0);  // nothing woke while the pool was filled
    }
    GameObject* o = Spawn(pool);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<WakeCounter>()->awakes, 1);
    EXPECT_EQ(o->GetComponent<PooledObject>()->Pool(), &pool);
    // Switching the spawner off leaves the objects already out alone.
    world.Find("Spawner")->SetActive(false);
    // This holds because the container has no parent. Under the spawner, the copy would have
    // become inactive in the hierarchy along with it.
    EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST_F(Pools, AFixedPoolRunsOutAndReusesWhatComesBack)
{
    ObjectPool& pool = LoadPool(
        R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 3, "PoolCanExpand": false})");
    // A set keeps each pointer once, so a size of 3 shows that no copy was handed out twice. A
    // null would also take up one entry, which is why it is ruled out separately.
    std::set<GameObject*> out;
    for (int i = 0; i < 3; ++i)
        out.insert(Spawn(pool));
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out.count(nullptr), 0u);
    EXPECT_EQ(pool.GetPooledGameObject(), nullptr);  // exhausted, not an error
    EXPECT_EQ(pool.GetPooledGameObject(), nullptr);
    EXPECT_EQ(pool.PooledCount(), 3u);

    // The set is ordered by address, so which copy comes first is arbitrary. The test only needs
    // two different ones.
    GameObject* back = *out.begin();
    // Destroy on the PooledObject returns the copy to its pool by deactivating it; the object
    // itself lives on. Scene::Destroy, used in a later test, really removes it.
    back->GetComponent<PooledObject>()->Destroy();
    EXPECT_FALSE(back->ActiveSelf());
    EXPECT_EQ(pool.GetPooledGameObject(), back);
    // Deactivated by other means (a collected pickable, a shark), it is just as free.
    GameObject* other = *std::next(out.begin());
    other->SetActive(false);
    // Taking this copy above did not switch it on. Activating it now leaves the other one as the
    // only inactive copy, so just one answer is right.
    back->SetActive(true);
    EXPECT_EQ(pool.GetPooledGameObject(), other);
}

TEST_F(Pools, AGrowingPoolMakesMoreWhenAllAreOut)
{
    // PoolCanExpand is left out here, so this also fixes the default: a pool grows unless told not
    // to.
    ObjectPool& pool =
        LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 1})");
    GameObject* a = Spawn(pool);
    GameObject* b = Spawn(pool);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.PooledCount(), 2u);
    // A copy made by growth must be tied to its pool just like those made at the start.
    EXPECT_EQ(b->GetComponent<PooledObject>()->Pool(), &pool);
    // Growth happens only when nothing is free.
    a->GetComponent<PooledObject>()->Destroy();
    EXPECT_EQ(Spawn(pool), a);
    EXPECT_EQ(pool.PooledCount(), 2u);
}

TEST_F(Pools, ACopyDestroyedBySomeoneElseIsReplaced)
{
    // Expansion is off so that a replacement cannot be mistaken for growth.
    ObjectPool& pool = LoadPool(
        R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 2, "PoolCanExpand": false})");
    GameObject* a = Spawn(pool);
    Spawn(pool);
    world.GetScene().Destroy(*a);
    world.Step();
    // One copy is out and the other is gone, so this object can only be a newly made one. With it
    // the pool is back at two, both out, and the next request gets null.
    EXPECT_NE(Spawn(pool), nullptr);  // the pool keeps its size
    EXPECT_EQ(pool.PooledCount(), 2u);
    EXPECT_EQ(pool.GetPooledGameObject(), nullptr);
}

TEST_F(Pools, LifeTimeCountsScaledTime)
{
    world.AddTemplate("test/Spark", R"({"name": "Spark", "components": [
        {"type": "PooledObject", "LifeTime": 1}, {"type": "TestShape"}]})");
    ObjectPool& pool =
        LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Spark", "PoolSize": 1})");
    world.Step();
    GameObject* o = Spawn(pool);
    world.GetEngine().Time().timeScale = 0.5f;
    world.StepSeconds(1.9);  // 0.95 s of game time
    EXPECT_TRUE(o->ActiveSelf());
    // Another 0.1 s of game time brings the total to 1.05 s, past the LifeTime of 1.
    world.StepSeconds(0.2);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(o->transform().Parent(), &pool.Container()->transform());

    // Frozen time never runs out; the clock starts again with each activation.
    Spawn(pool);
    world.GetEngine().Time().timeScale = 0;
    world.StepSeconds(5);
    // The pool holds one copy, so the second Spawn gave the same object again. Five real seconds
    // at scale 0 add nothing to its age.
    EXPECT_TRUE(o->ActiveSelf());
    world.GetEngine().Time().timeScale = 1;
    // The first life had already used up 1.05 s. Had that carried over, the object would be gone
    // by now; only a clock restarted on activation still has 0.1 s left.
    world.StepSeconds(0.9);
    EXPECT_TRUE(o->ActiveSelf());
    world.StepSeconds(0.2);
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(Pools, SizeIsCapturedOnEnableAfterTheSpawnersScale)
{
    ObjectPool& pool =
        LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 1})");
    // Spawn would activate the object at once, and the size is captured at that moment, so the
    // scale has to be set first.
    GameObject* o = pool.GetPooledGameObject();
    auto* pooled = o->GetComponent<PooledObject>();
    o->transform().SetLocalScale(Vec3(3, 2, 1));
    o->transform().SetPosition(Vec3(5, 1, 0));
    o->SetActive(true);
    // The template's Size (2, 1, 1) times the scale (3, 2, 1).
    EXPECT_EQ(pooled->Size(), Vec3(6, 2, 1));
    // Later changes show in the bounds, not in the captured size.
    o->transform().SetLocalScale(Vec3(1, 1, 1));
    EXPECT_EQ(pooled->Size(), Vec3(6, 2, 1));
    EXPECT_EQ(pooled->GetBounds().center, Vec3(5, 1, 0));
    // GetBounds asks the shape anew, so it already follows the scale of 1 while Size() still gives
    // the value from activation.
    EXPECT_EQ(pooled->GetBounds().Size(), Vec3(2, 1, 1));
    pooled->Destroy();
    o->transform().SetLocalScale(Vec3(0.5f, 0.5f, 0.5f));
    o->SetActive(true);
    // The second activation captures again: (2, 1, 1) times 0.5.
    EXPECT_EQ(pooled->Size(), Vec3(1, 0.5f, 0.5f));
}

TEST_F(Pools, BoundsComeFromTheConfiguredSource)
{
    // Both shapes sit on one object with different sizes, so the result shows which was used.
    // Joining them would give (4, 4, 4) instead of (1, 2, 0).
    world.AddTemplate("test/Mixed", R"({"name": "Mixed", "components": [
        {"type": "PooledObject", "BoundsBasedOn": "Collider2D"},
        {"type": "TestShape", "ShapeKind": "Renderer", "Size": [4, 4, 4]},
        {"type": "TestShape", "ShapeKind": "Collider2D", "Size": [1, 2, 0]}]})");
    // A model in parts: the renderers of its children are joined.
    world.AddTemplate("test/Parts", R"({"name": "Parts", "components": [{"type": "PooledObject"}],
        "children": [
            {"name": "L", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "TestShape"}]},
            {"name": "R", "transform": {"position": [2, 0, 0]}, "components": [{"type": "TestShape"}]},
            {"name": "Hidden", "active": false, "transform": {"position": [50, 0, 0]},
             "components": [{"type": "TestShape"}]}]})");
    // Configured for a 3D collider it lacks: it falls back to what it has.
    world.AddTemplate("test/Wrong", R"({"name": "Wrong", "components": [
        {"type": "PooledObject", "BoundsBasedOn": "Collider3D"}, {"type": "TestShape", "Size": [3, 3, 3]}]})");
    world.LoadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "SimpleObjectPool", "Template": "test/Mixed", "PoolSize": 1}]},
        {"name": "B", "components": [{"type": "SimpleObjectPool", "Template": "test/Parts", "PoolSize": 1}]},
        {"name": "C", "components": [{"type": "SimpleObjectPool", "Template": "test/Wrong", "PoolSize": 1}]}]})");
    // Spawn activates the object, so its size has been captured by the time it is read.
    auto sizeOf = [&](const char* spawner) {
        GameObject* o = Spawn(*world.Get<ObjectPool>(spawner));
        return o->GetComponent<PooledObject>()->Size();
    };
    EXPECT_EQ(sizeOf("A"), Vec3(1, 2, 0));
    // L covers -1.5 to -0.5 and R covers 1.5 to 2.5. Had the hidden part at x = 50 been counted,
    // the width would be 52.
    EXPECT_EQ(sizeOf("B"), Vec3(4, 1, 1));  // from -1.5 to 2.5; the inactive part is left out
    EXPECT_EQ(sizeOf("C"), Vec3(3, 3, 3));
}

TEST_F(Pools, SpawnCompleteReachesTheSubscribersOfThatObject)
{
    ObjectPool& pool =
        LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 2})");
    GameObject* o = Spawn(pool);
    auto* pooled = o->GetComponent<PooledObject>();
    std::vector<std::string> heard;
    // Declared before the first callback, which captures it by reference, and assigned only after
    // that callback is subscribed. The trigger runs later still, so the callback sees the real
    // value.
    PooledObject::SpawnSubscription second = 0;
    const auto first = pooled->SubscribeSpawnComplete([&] {
        heard.push_back("first");
        pooled->UnsubscribeSpawnComplete(second);  // removed while the others are called
        pooled->SubscribeSpawnComplete([&] { heard.push_back("late"); });
    });
    second = pooled->SubscribeSpawnComplete([&] { heard.push_back("second"); });
    Spawn(pool)->GetComponent<PooledObject>()->TriggerOnSpawnComplete();  // another object
    EXPECT_TRUE(heard.empty());
    pooled->TriggerOnSpawnComplete();
    // "second" was unsubscribed before its turn came, and "late", added during the calls, has to
    // wait for the next trigger.
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    pooled->UnsubscribeSpawnComplete(first);
    heard.clear();
    pooled->TriggerOnSpawnComplete();
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
}

TEST_F(Pools, MultiplePoolHandsOutOnlyEnabledTemplates)
{
    // LoadPool returns the base type. The cast is valid because the JSON creates a
    // MultipleObjectPool.
    auto& pool =
        static_cast<MultipleObjectPool&>(LoadPool(R"({"type": "MultipleObjectPool", "Pool": [
        {"Template": "test/VerticalPlatformRed", "PoolSize": 3},
        {"Template": "test/VerticalPlatformGreen", "PoolSize": 3},
        {"Template": "test/VerticalPlatformBlue", "PoolSize": 3, "Enabled": false}]})"));
    // Each copy goes back before the next draw, so no template runs out and the counts reflect
    // selection alone. A failed draw is counted under "none", which makes it visible when whole
    // maps are compared.
    auto draw = [&](int n) {
        std::map<std::string, int> seen;
        for (int i = 0; i < n; ++i) {
            GameObject* o = Spawn(pool);
            if (!o) {
                ++seen["none"];
                continue;
            }
            ++seen[o->name];
            o->GetComponent<PooledObject>()->Destroy();
        }
        return seen;
    };
    auto seen = draw(60);
    EXPECT_GT(seen["VerticalPlatformRed"], 0);
    EXPECT_GT(seen["VerticalPlatformGreen"], 0);
    // count() looks without inserting, whereas the [] used above would add the missing key with a
    // zero.
    EXPECT_EQ(seen.count("VerticalPlatformBlue"), 0u);

    // What a scenario does for "blue": only blue from now on.
    EXPECT_TRUE(pool.EnableTemplate("VerticalPlatformRed", false));
    EXPECT_TRUE(pool.EnableTemplate("VerticalPlatformGreen", false));
    EXPECT_TRUE(pool.EnableTemplate("VerticalPlatformBlue", true));
    EXPECT_TRUE(pool.IsTemplateEnabled("VerticalPlatformBlue"));
    EXPECT_FALSE(pool.IsTemplateEnabled("VerticalPlatformRed"));
    // Comparing the whole map also rules out red, green and empty draws.
    EXPECT_EQ(draw(20), (std::map<std::string, int>{{"VerticalPlatformBlue", 20}}));
    // Names are compared exactly.
    EXPECT_FALSE(pool.EnableTemplate("verticalplatformred", true));
    // The refused name changed nothing, so red is still off.
    EXPECT_EQ(draw(5), (std::map<std::string, int>{{"VerticalPlatformBlue", 5}}));
}

TEST_F(Pools, MultiplePoolFallsThroughExhaustedTemplatesAndCanTakeTurns)
{
    auto& pool = static_cast<MultipleObjectPool&>(LoadPool(R"({"type": "MultipleObjectPool",
        "Selection": "Sequential", "Pool": [
        {"Template": "test/VerticalPlatformRed", "PoolSize": 1, "PoolCanExpand": false},
        {"Template": "test/VerticalPlatformGreen", "PoolSize": 3, "PoolCanExpand": false},
        {"Template": "test/VerticalPlatformBlue", "Name": "blue", "PoolSize": 5, "Enabled": false}]})"));
    std::vector<std::string> names;
    // Red can give one copy and green three, and neither may grow, so the loop ends after four.
    while (GameObject* o = Spawn(pool))
        names.push_back(o->name);
    // In turn while both can give, then green alone; the disabled blue copies are never used.
    EXPECT_EQ(names, (std::vector<std::string>{"VerticalPlatformRed", "VerticalPlatformGreen",
                                               "VerticalPlatformGreen", "VerticalPlatformGreen"}));
    // InactiveCount includes disabled entries: these are the five untouched blue copies.
    EXPECT_EQ(pool.InactiveCount(), 5u);
    EXPECT_TRUE(pool.EnableTemplate("blue", true));  // an entry may carry its own name
    // The entry's name only serves to address it; the copy keeps the name from its template.
    EXPECT_EQ(Spawn(pool)->name, "VerticalPlatformBlue");
}

TEST_F(Pools, ABadPoolEntryStopsTheLoadWithItsPlace)
{
    // An entry has PoolSize but no Size, so the unknown key has to be refused. The error gives the
    // path down to it, with list positions counted from zero.
    const std::string error = world.TryLoadJson(R"({"objects": [{"name": "S", "components": [
        {"type": "MultipleObjectPool", "Pool": [{"Template": "test/Block", "Size": 3}]}]}]})");
    EXPECT_NE(error.find("/objects/0/components/0/Pool/0/Size"), std::string::npos) << error;
}

// A template that cannot be copied is tried once: the pool gives nothing, says so one time, and
// does not rebuild the broken copy on every request of a spawner.
// A template that parses but cannot be copied fails the level's load, naming the pool's field
// and the template's fault, instead of a pool that makes nothing all level.
TEST_F(Pools, ATemplateThatCannotBeCopiedFailsTheLoad)
{
    world.AddTemplate("test/Broken",
                      R"({"name": "X", "components": [{"type": "TestShape", "Size": "big"}]})");
    const std::string error = world.TryLoadJson(R"({"objects": [{"name": "Spawner", "components": [
        {"type": "SimpleObjectPool", "Template": "test/Broken", "PoolSize": 4}]}]})");
    for (const char* part :
         {"/objects/0/components/0/Template", "test/Broken", "cannot be copied", "Size"})
        EXPECT_NE(error.find(part), std::string::npos) << error << "\n  lacks: " << part;
}

TEST_F(Pools, ThePoolAndItsCopiesEndWithTheScene)
{
    LoadPool(R"({"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 3})");
    // One copy is active when the scene changes, so both kinds are covered: those out and those
    // waiting.
    Spawn(*world.Get<ObjectPool>("Spawner"));
    world.LoadJson(R"({"objects": [{"name": "Other"}]})", "Other");
    world.Step();
    // Only "Other" is left; the spawner, the container and all three copies are gone.
    EXPECT_EQ(world.GetScene().ObjectCount(), 1u);
}

TEST_F(Pools, TakingAndReturningAllocateNothing)
{
    world.LoadJson(R"({"objects": [
        {"name": "Simple", "components": [{"type": "SimpleObjectPool", "Template": "test/Block", "PoolSize": 4}]},
        {"name": "Multi", "components": [{"type": "MultipleObjectPool", "Pool": [
            {"Template": "test/VerticalPlatformRed", "PoolSize": 4},
            {"Template": "test/VerticalPlatformGreen", "PoolSize": 4}]}]}]})");
    ObjectPool* pools[] = {world.Get<ObjectPool>("Simple"), world.Get<ObjectPool>("Multi")};
    int heard = 0;
    // A plain array outside the lambda, so the test's own bookkeeping allocates nothing while it
    // is measuring.
    GameObject* out[4] = {};
    auto cycle = [&] {
        for (ObjectPool* pool : pools) {
            for (int i = 0; i < 4; ++i) {
                out[i] = pool->GetPooledGameObject();
                out[i]->transform().SetLocalScale(Vec3(1.5f));
                out[i]->transform().SetPosition(Vec3(static_cast<float>(i), 0, 0));
                // The copy has to be activated inside the loop. Until then the pool still sees it
                // as free and could hand it out again for the next i.
                out[i]->SetActive(true);
                out[i]->GetComponent<PooledObject>()->TriggerOnSpawnComplete();
            }
            // All four go back only after all four were out, so the simple pool is emptied
            // completely in each cycle.
            for (GameObject* o : out)
                o->GetComponent<PooledObject>()->Destroy();
        }
    };
    cycle();  // first activations wake the copies; subscribe the way a penguin does
    // After the first cycle every copy is back under its container, so this walk reaches all of
    // them and subscribes once to each.
    for (ObjectPool* pool : pools)
        for (Transform* t : pool->Container()->transform().Children())
            if (auto* p = t->GetGameObject().GetComponent<PooledObject>())
                p->SubscribeSpawnComplete([&heard] { ++heard; });
    // Read after the warm-up and the subscriptions, so what those allocate is not counted.
    const long before = static_cast<long>(nr::heap::Allocations());
    for (int n = 0; n < 10; ++n)
        cycle();
    const long allocations = static_cast<long>(nr::heap::Allocations()) - before;
    EXPECT_EQ(allocations, 0);
    // Ten cycles, each with four copies from each of the two pools, make 80 calls. The warm-up ran
    // before anyone had subscribed and adds none.
    EXPECT_EQ(heard, 10 * 8);
    for (ObjectPool* pool : pools)
        EXPECT_EQ(pool->InactiveCount(), pool->PooledCount());
}

}  // namespace
}  // namespace nr
