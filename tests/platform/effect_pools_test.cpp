// Effect pools: an effect copy comes from its template's pool and goes back when its lifetime
// ends, a reused copy plays as a fresh one, picking coins after warm-up builds and allocates
// nothing, a pool starts with the copies its template asks for, a pooled coin's effect is made
// with the coin's pool, a template without a lifetime still gets a plain copy, and a lifetime
// object with no pool is destroyed when its time is up.

#include <gtest/gtest.h>

#include "engine/core/heap_counter.h"

#include <cstdint>

#include "characters/playable_character.h"
#include "content/pickable_object.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "platform/effect_pools.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// A character that only stands there to touch coins.
class StandingRunner : public PlayableCharacter
{
    NR_COMPONENT(StandingRunner, PlayableCharacter)
public:
    void Awake() override {}
    void Start() override {}
    void Update() override {}
};

// A burst of 12 sparks that outlive the effect, its sound, and a body that an animator swells
// while "Big" is set.
constexpr const char* kPuff = R"({"name": "Puff", "transform": {"scale": [0.5, 0.5, 0.5]},
    "components": [
        {"type": "ParticleSystem", "Looping": false, "Duration": 2, "RateOverTime": 0,
         "Bursts": [[0, 12]], "StartLifetime": [1, 1], "MaxParticles": 32},
        {"type": "AudioSource", "clip": "coin", "playOnEnable": true},
        {"type": "Animator", "target": "Body", "parameters": [{"name": "Big", "type": "Bool"}],
         "states": [{"name": "Swollen", "when": [{"parameter": "Big", "op": "If"}],
                     "pose": {"scale": [3, 3, 3]}, "duration": 0},
                    {"name": "Idle", "pose": {}}]},
        {"type": "PooledObject", "LifeTime": 0.5}],
    "children": [{"name": "Body", "transform": {"position": [0, 1, 0]}}]})";

class EffectPoolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComponentRegistry::Global().Add<StandingRunner>();
        world.AddTemplate("test/Puff", kPuff);
        world.AddTemplate("test/Marker", R"({"name": "Marker"})");
        world.AddTemplate("test/Sparkle", R"({"name": "Sparkle", "components": [
            {"type": "PooledObject", "LifeTime": 1, "EffectPoolSize": 4}]})");
        world.AddTemplate("test/CoinRow", R"({"name": "CoinRow", "children": [
            {"name": "Coin", "components": [{"type": "Coin", "PickEffect": "test/Sparkle"}]}]})");
    }

    ObjectPool* PoolOf(const char* path)
    {
        return world.GetEngine().GetModule<EffectPools>()->PoolOf(path);
    }

    testing::TestWorld world{0.02f};
};

TEST_F(EffectPoolsTest, AReusedCopyPlaysAndLooksLikeAFreshOne)
{
    world.LoadJson(R"({"objects": [{"name": "Level"}]})");
    const TemplateRef puff{"test/Puff"};
    const Ref<GameObject> first = SpawnEffect(puff, Vec3(1, 2, 0), kIdentityRotation);
    ASSERT_TRUE(first);
    auto* particles = first->GetComponent<ParticleSystem>();
    auto* sound = first->GetComponent<AudioSource>();
    auto* animator = first->GetComponent<Animator>();
    Transform& body = first->Find("Body")->transform();
    const Particle* buffer = particles->Particles();
    EXPECT_TRUE(sound->IsPlaying());
    world.Step();
    EXPECT_EQ(particles->ParticleCount(), 12);
    animator->SetBool("Big", true);
    world.Step();
    EXPECT_EQ(body.LocalScale(), Vec3(3));
    // Moved about while it was out, as a spawner or a script might.
    first->transform().SetLocalScale(Vec3(4));
    body.SetLocalPosition(Vec3(7, 7, 7));

    world.StepSeconds(0.5);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(sound->IsPlaying());
    ObjectPool* pool = PoolOf("test/Puff");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(first->transform().Parent(), &pool->Container()->transform());

    const Ref<GameObject> again = SpawnEffect(puff, Vec3(-3, 0, 0), kIdentityRotation);
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(again->transform().Position(), Vec3(-3, 0, 0));
    EXPECT_EQ(again->transform().LocalScale(), Vec3(0.5f));
    EXPECT_EQ(body.LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(body.LocalScale(), Vec3(1));
    EXPECT_FALSE(animator->GetBool("Big"));
    EXPECT_EQ(animator->CurrentState(), "");
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(particles->ParticleCount(), 0);  // nothing left over from the first burst
    world.Step();
    EXPECT_EQ(particles->ParticleCount(), 12);  // the burst fired again
    EXPECT_EQ(particles->Particles(), buffer);  // in the same buffer
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(body.LocalScale(), Vec3(1));
    EXPECT_EQ(pool->PooledCount(), 1u);
}

TEST_F(EffectPoolsTest, CopiesOutAtOnceComeFromOnePoolThatGrows)
{
    world.LoadJson(R"({"objects": [{"name": "Level"}]})");
    const TemplateRef puff{"test/Puff"};
    GameObject* a = SpawnEffect(puff, Vec3(0), kIdentityRotation);
    GameObject* b = SpawnEffect(puff, Vec3(1, 0, 0), kIdentityRotation);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveInHierarchy());
    ObjectPool* pool = PoolOf("test/Puff");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->PooledCount(), 2u);
    EXPECT_EQ(a->GetComponent<PooledObject>()->Pool(), pool);
    world.StepSeconds(0.6);
    EXPECT_EQ(pool->InactiveCount(), 2u);
}

TEST_F(EffectPoolsTest, ATemplateWithoutALifetimeGetsAPlainCopyEachTime)
{
    world.LoadJson(R"({"objects": [{"name": "Level"}]})");
    const TemplateRef marker{"test/Marker"};
    WarmEffect(marker);
    GameObject* a = SpawnEffect(marker, Vec3(2, 0, 0), kIdentityRotation);
    world.Step();
    GameObject* b = SpawnEffect(marker, Vec3(3, 0, 0), kIdentityRotation);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (GameObject* o : {a, b}) {
        EXPECT_TRUE(o->ActiveInHierarchy());
        EXPECT_EQ(o->transform().Parent(), nullptr);
    }
    EXPECT_EQ(b->transform().Position(), Vec3(3, 0, 0));
    EXPECT_EQ(PoolOf("test/Marker"), nullptr);
    world.StepSeconds(5);
    EXPECT_TRUE(a->ActiveSelf());  // nothing ends it
}

TEST_F(EffectPoolsTest, EachSceneHasItsOwnPools)
{
    world.LoadJson(R"({"objects": [{"name": "Level"}]})");
    SpawnEffect(TemplateRef{"test/Puff"}, Vec3(0), kIdentityRotation);
    world.LoadJson(R"({"objects": [{"name": "Other"}]})", "Other");
    world.Step();
    EXPECT_EQ(PoolOf("test/Puff"), nullptr);
    EXPECT_EQ(world.GetScene().ObjectCount(), 1u);
    GameObject* copy = SpawnEffect(TemplateRef{"test/Puff"}, Vec3(0), kIdentityRotation);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_NE(PoolOf("test/Puff"), nullptr);
}

TEST_F(EffectPoolsTest, PickingCoinsAfterWarmUpMakesAndAllocatesNothing)
{
    world.LoadJson(R"({"objects": [
        {"name": "Runner", "tag": "Player", "components": [{"type": "StandingRunner"}]},
        {"name": "Coins", "children": [
            {"name": "A", "components": [{"type": "Coin", "PickEffect": "test/Puff"}]},
            {"name": "B", "transform": {"position": [1, 0, 0]},
             "components": [{"type": "Coin", "PickEffect": "test/Puff"}]},
            {"name": "C", "transform": {"position": [2, 0, 0]},
             "components": [{"type": "Coin", "PickEffect": "test/Puff"}]}]}]})");
    world.Step();
    ObjectPool* pool = PoolOf("test/Puff");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->PooledCount(), 1u);  // warmed as the coins woke
    Component& runner = *world.Get<StandingRunner>("Runner");
    Coin* coins[] = {world.Get<Coin>("Coins/A"), world.Get<Coin>("Coins/B"),
                     world.Get<Coin>("Coins/C")};

    // Rows of coins picked in quick succession, each row put back as a spawner would. The
    // first row grows the pool to the three copies a row has out at once and wakes them
    // (which is when their particle buffers are made); what follows is counted.
    uint64_t allocations = 0;
    size_t objects = 0;
    int picks = 0;
    for (int round = 0; round <= 10; ++round) {
        for (Coin* coin : coins) {
            const uint64_t before = nr::heap::Allocations();
            coin->OnTriggerEnter2D(runner);
            if (round > 0) allocations += nr::heap::Allocations() - before;
            EXPECT_FALSE(coin->gameObject().ActiveSelf());
            ++picks;
            world.Step(5);
        }
        EXPECT_EQ(pool->InactiveCount(), 0u);  // all three sparkle at once
        world.StepSeconds(1);
        for (Coin* coin : coins)
            coin->gameObject().SetActive(true);
        if (round == 0) objects = world.GetScene().ObjectCount();
    }
    EXPECT_EQ(picks, 33);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(world.GetScene().ObjectCount(), objects);
    EXPECT_EQ(pool->PooledCount(), 3u);
    EXPECT_EQ(pool->InactiveCount(), 3u);
}

TEST_F(EffectPoolsTest, APoolStartsWithTheCopiesItsTemplateAsksForAndShowsThemWithoutBuilding)
{
    world.LoadJson(R"({"objects": [{"name": "Level"}]})");
    const TemplateRef sparkle{"test/Sparkle"};
    WarmEffect(sparkle);
    ObjectPool* pool = PoolOf("test/Sparkle");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->PooledCount(), 4u);
    const size_t objects = world.GetScene().ObjectCount();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(SpawnEffect(sparkle, Vec3(float(i), 0, 0), kIdentityRotation), nullptr);
    EXPECT_EQ(world.GetScene().ObjectCount(), objects);
    EXPECT_EQ(pool->InactiveCount(), 0u);
    SpawnEffect(sparkle, Vec3(0), kIdentityRotation);  // one more than asked for: it grows
    EXPECT_EQ(pool->PooledCount(), 5u);
}

// Coins in a spawner's pool sleep until they are first spawned, in the middle of a run; their
// effect is ready before that, from when the pool built them.
TEST_F(EffectPoolsTest, APooledCoinsEffectIsMadeWithTheCoinsPool)
{
    world.LoadJson(R"({"objects": [{"name": "Spawner", "components": [
        {"type": "SimpleObjectPool", "Template": "test/CoinRow", "PoolSize": 2}]}]})");
    world.Step();
    ObjectPool* sparkles = PoolOf("test/Sparkle");
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->PooledCount(), 4u);
    auto* coins = world.Get<SimpleObjectPool>("Spawner");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->InactiveCount(), 2u);  // still asleep
}

// An object with a lifetime that no pool made: nobody would take it again, so it goes.
TEST_F(EffectPoolsTest, ALifetimeObjectWithoutAPoolIsDestroyedWhenItsTimeIsUp)
{
    world.LoadJson(R"({"objects": [
        {"name": "Spark", "components": [{"type": "PooledObject", "LifeTime": 1}],
         "children": [{"name": "Glow"}]},
        {"name": "Stone", "components": [{"type": "PooledObject"}]}]})");
    const Ref<GameObject> spark = world.Find("Spark");
    const Ref<GameObject> glow = world.Find("Spark/Glow");
    const Ref<PooledObject> pooled = spark->GetComponent<PooledObject>();
    const size_t objects = world.GetScene().ObjectCount();
    world.StepSeconds(0.9);
    EXPECT_TRUE(spark);
    EXPECT_TRUE(spark->ActiveSelf());
    world.StepSeconds(0.2);
    EXPECT_FALSE(spark);
    EXPECT_FALSE(glow);
    EXPECT_FALSE(pooled);
    EXPECT_EQ(world.GetScene().ObjectCount(), objects - 2);
    EXPECT_NE(world.Find("Stone"), nullptr);  // no lifetime: it stays
}

}  // namespace
}  // namespace nr
