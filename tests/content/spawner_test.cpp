// Spawners: the common spawn step, distance chains with gaps and clamps, timed intervals,
// the status gates and the failure paths.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/distance_spawner.h"
#include "content/moving_object.h"
#include "content/timed_spawner.h"
#include "core/game_manager.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

using Status = GameManager::GameStatus;

// Runs spawners against a real object pool and judges them by the pool's copies. SetUp registers
// the component types and templates, Load puts a spawner and a fixed-size pool on one object, and
// after a first Step a test either calls Spawn itself or moves the last object by hand to trigger
// the next spawn. Level speed is 0 unless a test asks for more, so an object stays where the test
// put it. The timed tests reuse the fixture with longer frames and let the interval do the
// spawning.
class SpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        // Two units wide, so its edges lie 1 from its centre. The Coin starts inactive and shows
        // whether a spawn went through the full activation.
        world.AddTemplate("tests/Crate", R"({"name": "Crate", "components": [
            {"type": "TestBox", "Size": [2, 2, 2]}, {"type": "PooledObject"},
            {"type": "MovingObject", "Speed": 10}],
            "children": [{"name": "Coin", "active": false, "components": [{"type": "ReactivateOnSpawn"}]}]})");
        // Width and height differ, so a spawner that measures along the wrong axis gives a visibly
        // wrong distance.
        world.AddTemplate("tests/Wide", R"({"name": "Wide", "components": [
            {"type": "TestBox", "Size": [4, 1, 1]}, {"type": "PooledObject"}]})");
        // Lacks PooledObject on purpose, for the error path.
        world.AddTemplate("tests/Bare", R"({"name": "Bare", "components": [{"type": "TestBox"}]})");
    }

    // A spawner object "Spawner" at position with a pool of poolSize copies that cannot grow.
    void Load(const std::string& spawner, const std::string& templatePath = "tests/Crate",
              int poolSize = 8, float levelSpeed = 0, const std::string& position = "0, 0, 0")
    {
        world.LoadJson(Scene(LevelManagers(levelSpeed) + R"(,
            {"name": "Spawner", "transform": {"position": [)" +
                             position + R"(]}, "components": [
                {"type": "SimpleObjectPool", "Template": ")" +
                             templatePath + R"(", "PoolSize": )" + std::to_string(poolSize) +
                             R"(, "PoolCanExpand": false}, )" + spawner + "]}"));
    }

    // Looked up on each call, because another Load replaces the scene and its pool.
    ObjectPool& Pool() { return *world.Find("Spawner")->GetComponent<ObjectPool>(); }
    // Counts copies that are active now, not spawns so far: a copy switched off drops out again.
    size_t Spawned() { return Pool().PooledCount() - Pool().InactiveCount(); }
    GameManager& Game() { return *GameManager::TryInstance(); }
    // The pool's copies, out in the level or not.
    std::vector<GameObject*> Copies()
    {
        std::vector<GameObject*> out;
        std::vector<GameObject*> roots;
        world.GetScene().Roots(roots);
        for (GameObject* r : roots)
            Collect(*r, out);
        return out;
    }
    // Searches the whole tree, so it does not matter where the pool keeps its copies. Owns has to
    // refuse a copy's children: the activation test subscribes on every result, and a Coin has no
    // PooledObject.
    void Collect(GameObject& o, std::vector<GameObject*>& out)
    {
        if (Pool().Owns(o)) out.push_back(&o);
        for (Transform* t : o.transform().Children())
            Collect(t->GetGameObject(), out);
    }

    TestWorld world{0.02f};
};

// ---- The common step

TEST_F(SpawnerTest, DefaultSizesGiveUnitScaleAndPreservedRatioIsUniform)
{
    // The ranges of y and z lie far above that of x, so a scale within 0.5 to 2 on all axes proves
    // that x sets the common factor.
    Load(
        R"({"type": "Spawner", "PreserveRatio": true, "MinimumSize": [0.5, 5, 5], "MaximumSize": [2, 9, 9]})");
    world.Step();
    auto* spawner = world.Get<Spawner>("Spawner");
    // Eight spawns use up the pool of eight; one more would return null.
    for (int i = 0; i < 8; ++i) {
        GameObject* o = spawner->Spawn({0, 0, 0});
        ASSERT_NE(o, nullptr);
        const Vec3 s = o->transform().LocalScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.y, s.z);
        EXPECT_GE(s.x, 0.5f);
        EXPECT_LE(s.x, 2.0f);
    }

    // A fresh scene with the default sizes.
    world.AddTemplate("tests/Plain",
                      R"({"components": [{"type": "TestBox"}, {"type": "PooledObject"}]})");
    Load(R"({"type": "Spawner"})", "tests/Plain", 1);
    world.Step();
    // Fetched again, since the earlier pointer belongs to the scene that was just replaced.
    GameObject* o = world.Get<Spawner>("Spawner")->Spawn({3, 4, 5});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(o->transform().Position(), Vec3(3, 4, 5));
}

TEST_F(SpawnerTest, ActivationTailOnlyWhenAskedFor)
{
    Load(R"({"type": "Spawner"})", "tests/Crate", 2);
    world.Step();
    int completed = 0;
    // Subscribes on both copies, because the test does not assume which one the pool hands out
    // first.
    for (GameObject* copy : Copies())
        copy->GetComponent<PooledObject>()->SubscribeSpawnComplete([&] { ++completed; });

    auto* spawner = world.Get<Spawner>("Spawner");
    // Without the activation tail the object is placed and switched on, but no completion is
    // announced and its Coin stays off.
    GameObject* quiet = spawner->Spawn({0, 0, 0}, false);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->ActiveSelf());
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(quiet->Find("Coin")->ActiveSelf());

    GameObject* full = spawner->Spawn({0, 0, 0}, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(full->Find("Coin")->ActiveSelf());
}

TEST_F(SpawnerTest, ExhaustedPoolGivesNothing)
{
    Load(R"({"type": "Spawner"})", "tests/Crate", 1);
    world.Step();
    auto* spawner = world.Get<Spawner>("Spawner");
    EXPECT_NE(spawner->Spawn({0, 0, 0}), nullptr);
    EXPECT_EQ(spawner->Spawn({0, 0, 0}), nullptr);
}

TEST_F(SpawnerTest, ObjectWithoutPooledObjectIsAContentError)
{
    Load(R"({"type": "Spawner", "MinimumSize": [3, 3, 3], "MaximumSize": [3, 3, 3]})", "tests/Bare",
         1);
    world.Step();
    // Capturing starts after the first step, so only errors from the spawn itself are counted.
    LogCapture capture;
    EXPECT_EQ(world.Get<Spawner>("Spawner")->Spawn({0, 0, 0}), nullptr);
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_EQ(capture.errors[0],
              "Spawner is trying to spawn objects that don't have a PoolableObject component.");
    ASSERT_EQ(Copies().size(), 1u);
    GameObject* copy = Copies()[0];
    // The size is applied before the missing component is noticed, so the copy keeps the scale of
    // 3, but it is never switched on.
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().LocalScale(), Vec3(3, 3, 3));
}

TEST_F(SpawnerTest, GatesStatusDelayAndSwitch)
{
    Load(R"({"type": "Spawner", "InitialDelay": 1})");
    world.Step();
    auto* spawner = world.Get<Spawner>("Spawner");
    // Only one frame of 0.02 s has passed, against a delay of 1 s. From here on one gate is closed
    // at a time, so each null has a single cause.
    EXPECT_EQ(spawner->Spawn({0, 0, 0}), nullptr);  // delay not over
    world.StepSeconds(1.0);
    Game().Status = Status::Paused;
    EXPECT_EQ(spawner->Spawn({0, 0, 0}), nullptr);
    Game().Status = Status::GameInProgress;
    spawner->Spawning = false;
    EXPECT_EQ(spawner->Spawn({0, 0, 0}), nullptr);
    spawner->Spawning = true;
    // With every gate open the spawn works, which shows that the nulls above did not come from an
    // empty pool.
    EXPECT_NE(spawner->Spawn({0, 0, 0}), nullptr);
    spawner->OnlySpawnWhileGameInProgress = false;
    Game().Status = Status::GameOver;
    EXPECT_NE(spawner->Spawn({0, 0, 0}), nullptr);
}

// ---- Distance spawner

TEST_F(SpawnerTest, DistanceSpawnWaitsUntilTheLastObjectHasFullyPassed)
{
    Load(R"({"type": "DistanceSpawner"})", "tests/Wide", 4);
    world.Step();
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().Position(), Vec3(1, 0, 0));  // spawner + gap, clamped to 0

    // The right edge is at -2 + 2 = 0, level with the spawner. Touching does not count as passed,
    // however many frames go by.
    first->transform().SetPosition({-2, 0, 0});  // half of its width 4 exactly
    world.Step(3);
    EXPECT_EQ(spawner->LastSpawnedObject(), first);
    EXPECT_EQ(Spawned(), 1u);

    // The right edge is now at -0.01, just past the spawner, and one step is enough for the next
    // object.
    first->transform().SetPosition({-2.01f, 0, 0});
    world.Step();
    EXPECT_NE(spawner->LastSpawnedObject(), first);
    EXPECT_EQ(Spawned(), 2u);
}

TEST_F(SpawnerTest, DistanceChainPlacesEdgeToEdgePlusGapAtSpawnerHeight)
{
    Load(R"({"type": "DistanceSpawner"})", "tests/Crate", 4, 0, "0, 5, 0");
    world.Step();
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    // The right edge lies at -0.5, past the spawner. The next left edge comes one gap on, at 0.5,
    // and its centre at 1.5. Measuring from the last object and not from the spawner keeps the gap
    // exact even when a frame overshoots.
    first->transform().SetPosition({-1.5f, 5, 0});
    world.Step();
    GameObject* second = spawner->LastSpawnedObject();
    ASSERT_NE(second, first);
    // 2 for the two half widths, 1 for the gap.
    EXPECT_NEAR(second->transform().Position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(second->transform().Position().y, 5.0f, 1e-5f);
    // The distance spawner asks for the full activation, so the Coin is on as well.
    EXPECT_TRUE(second->Find("Coin")->ActiveSelf());
}

TEST_F(SpawnerTest, DistanceSpawnMakesTheFirstStepAtOnce)
{
    // One step both creates the object and moves it. An object that waited for the next frame
    // would still be at x 1.
    Load(R"({"type": "DistanceSpawner"})", "tests/Crate", 4, 10);
    world.Step();
    GameObject* first = world.Get<DistanceSpawner>("Spawner")->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    // Placed at x 1, then one step of 10 / 10 * 10 * 0.02.
    EXPECT_NEAR(first->transform().Position().x, 0.8f, 1e-5f);
}

TEST_F(SpawnerTest, GapFromLastObjectClimbsWithinTheClampBand)
{
    // The clamps are offsets from the spawner's height of 3, so the band runs from 1 to 5. Heights
    // go 3 + 1 = 4, then 5, and after that 6 is cut back to 5.
    Load(R"({"type": "DistanceSpawner", "GapOrigin": "LastSpawnedObject",
             "MinimumGap": [1, 1, 0], "MaximumGap": [1, 1, 0], "MinimumYClamp": -2, "MaximumYClamp": 2})",
         "tests/Crate", 6, 0, "0, 3, 0");
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    std::vector<float> heights;
    for (int i = 0; i < 4; ++i) {
        world.Step();
        GameObject* last = spawner->LastSpawnedObject();
        ASSERT_NE(last, nullptr);
        heights.push_back(last->transform().Position().y);
        // Moves the object well past the spawner to trigger the next spawn, but keeps its height,
        // from which the next gap climbs.
        last->transform().SetPosition({-10, last->transform().Position().y, 0});
    }
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_NEAR(heights[0], 4.0f, 1e-5f);
    EXPECT_NEAR(heights[1], 5.0f, 1e-5f);
    EXPECT_NEAR(heights[2], 5.0f, 1e-5f);
    EXPECT_NEAR(heights[3], 5.0f, 1e-5f);
}

TEST_F(SpawnerTest, PauseKeepsTheChainALostLifeBreaksIt)
{
    Load(R"({"type": "DistanceSpawner"})");
    world.Step();
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    Game().Status = Status::Paused;
    world.Step();
    EXPECT_EQ(spawner->LastSpawnedObject(), first);
    Game().Status = Status::LifeLost;
    world.Step();
    // The spawner only forgets the object; it is still out in the level, as the count of 1 shows.
    EXPECT_EQ(spawner->LastSpawnedObject(), nullptr);
    EXPECT_EQ(Spawned(), 1u);
}

TEST_F(SpawnerTest, FailedDistanceSpawnForgetsTheChain)
{
    Load(R"({"type": "DistanceSpawner"})", "tests/Crate", 1);
    world.Step();
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    // The object has passed, so the next spawn is due, but it is itself the only copy and still in
    // use.
    first->transform().SetPosition({-5, 0, 0});
    world.Step();
    EXPECT_EQ(spawner->LastSpawnedObject(), nullptr);
    // Recycled: the chain restarts from the spawner.
    first->SetActive(false);
    world.Step();
    // The same copy comes back at spawner plus gap, x 1. A chain still measured from x -5 would
    // have put it at -5 + 2 + 1 = -2.
    ASSERT_EQ(spawner->LastSpawnedObject(), first);
    EXPECT_EQ(first->transform().Position(), Vec3(1, 0, 0));
}

TEST_F(SpawnerTest, RotatedSpawnerSendsObjectsAlongItsOwnLeft)
{
    Load(R"({"type": "DistanceSpawner"})", "tests/Crate", 2, 0, "0, 0, 0");
    // Turned before the first step, since that step already spawns. A quarter turn makes the
    // spawner's left point down and its right point up.
    world.Find("Spawner")->transform().SetEulerAngles({0, 0, 90});
    world.Step();
    GameObject* first = world.Get<DistanceSpawner>("Spawner")->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    const Vec3 d = first->GetComponent<MovingObject>()->Direction;
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, -1.0f, 1e-5f);
    EXPECT_NEAR(first->transform().Position().y, 1.0f, 1e-5f);  // the gap along its right
}

TEST_F(SpawnerTest, RotatedSpawnerKeepsTheClimbingChainAroundItself)
{
    // Turned a quarter: its right is world up, its up is world left.
    Load(R"({"type": "DistanceSpawner", "GapOrigin": "LastSpawnedObject",
             "MinimumGap": [1, 1, 0], "MaximumGap": [1, 1, 0], "MinimumYClamp": -2, "MaximumYClamp": 2})",
         "tests/Crate", 4, 0, "5, 0, 0");
    world.Find("Spawner")->transform().SetEulerAngles({0, 0, 90});
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    world.Step();
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform().Position().x, 4.0f, 1e-5f);  // one up the spawner's up
    // Ten units back along the line and still one above the spawner, as the spawner sees it.
    first->transform().SetPosition({4, -10, 0});
    world.Step();
    GameObject* second = spawner->LastSpawnedObject();
    ASSERT_NE(second, first);
    // One further up, which reaches the band's edge 2 above the spawner, next in line.
    EXPECT_NEAR(second->transform().Position().x, 3.0f, 1e-4f);
    // -10 plus 2 for the two halves plus 1 for the gap. The value is far outside -2 to 2, so a
    // clamp applied to world y instead of the spawner's own up would show here.
    EXPECT_NEAR(second->transform().Position().y, -7.0f, 1e-4f);
}

TEST_F(SpawnerTest, UpwardChainSpacesObjectsByTheirHeight)
{
    // Flat 4 x 1 slabs chained upwards, not turned with the spawner: one follows the other by
    // its height plus the gap, never by its width.
    Load(R"({"type": "DistanceSpawner", "SpawnRotatedToDirection": false,
             "MinimumGap": [1, 0, 0], "MaximumGap": [1, 0, 0]})",
         "tests/Wide", 4);
    world.Find("Spawner")->transform().SetEulerAngles({0, 0, 90});
    auto* spawner = world.Get<DistanceSpawner>("Spawner");
    world.Step();
    GameObject* first = spawner->LastSpawnedObject();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform().Position().y, 1.0f, 1e-5f);
    // The top edge is at -0.4 + 0.5 = 0.1, not yet past the spawner; at -0.6 it is at -0.1 and the
    // next slab follows.
    first->transform().SetPosition({0, -0.4f, 0});  // not yet half its height below
    world.Step();
    EXPECT_EQ(spawner->LastSpawnedObject(), first);
    first->transform().SetPosition({0, -0.6f, 0});
    world.Step();
    GameObject* second = spawner->LastSpawnedObject();
    ASSERT_NE(second, first);
    // Two half heights make 1 and the gap adds 1, giving 1.4. Spacing by the width of 4 would give
    // 4.4.
    EXPECT_NEAR(second->transform().Position().y, -0.6f + 1 + 1, 1e-4f);
    EXPECT_NEAR(second->transform().Position().x, 0.0f, 1e-4f);
}

// ---- Timed spawner

class TimedSpawnerTest : public SpawnerTest
{
protected:
    // A quarter second is exact in binary, so the gathered times meet the limits below without
    // rounding. It is set before a scene loads.
    TimedSpawnerTest() { world.frameTime = 0.25f; }
};

TEST_F(TimedSpawnerTest, SpawnsOnceMoreThanTheIntervalHasGathered)
{
    Load(R"({"type": "TimedSpawner", "MinSpawnTime": 1, "MaxSpawnTime": 1})");
    // Each check comes before the frame's time is added, so the first one sees 0 and the fifth
    // sees 1.0.
    world.Step(5);  // 1.0 gathered at the fifth check: not more than 1
    EXPECT_EQ(Spawned(), 0u);
    world.Step();
    EXPECT_EQ(Spawned(), 1u);
    // The spawn resets the timer to 0 and the same frame then adds its 0.25. The next four checks
    // see 0.25 to 1.0, and the fifth sees 1.25 and spawns.
    EXPECT_FLOAT_EQ(world.Get<TimedSpawner>("Spawner")->TimeSinceLastSpawn(), 0.25f);
    world.Step(4);
    EXPECT_EQ(Spawned(), 1u);
    world.Step();
    EXPECT_EQ(Spawned(), 2u);
}

TEST_F(TimedSpawnerTest, TimerStandsStillUntilTheGameRuns)
{
    Load(R"({"type": "TimedSpawner", "MinSpawnTime": 1, "MaxSpawnTime": 1})");
    world.Step(2);
    auto* spawner = world.Get<TimedSpawner>("Spawner");
    const float gathered = spawner->TimeSinceLastSpawn();
    Game().Status = Status::Paused;
    // 2.5 s pass, more than twice the interval, so a timer that kept running would change its
    // value.
    world.Step(10);
    EXPECT_EQ(spawner->TimeSinceLastSpawn(), gathered);
    EXPECT_EQ(Spawned(), 0u);
}

TEST_F(TimedSpawnerTest, NothingDuringTheInitialDelayAndAFailedSpawnStillRestartsTheWait)
{
    Load(R"({"type": "TimedSpawner", "MinSpawnTime": 0.1, "MaxSpawnTime": 0.1, "InitialDelay": 2,
             "MinPosition": [-1, -2, 0], "MaxPosition": [1, 2, 0]})");
    auto* spawner = world.Get<TimedSpawner>("Spawner");
    // The interval of 0.1 is shorter than a frame, so attempts keep coming and the delay refuses
    // them. If a refused attempt left the timer alone, it would have gathered far more than one
    // frame.
    world.Step(7);  // up to 1.75 s
    EXPECT_EQ(Spawned(), 0u);
    EXPECT_LE(spawner->TimeSinceLastSpawn(), 0.25f);  // the attempts restarted the wait
    world.Step();                                     // 2 s
    // The delay is over at exactly 2 s, and the refused attempts are not made up for: one object
    // appears.
    EXPECT_EQ(Spawned(), 1u);
}

TEST_F(TimedSpawnerTest, SpawnPointLiesInTheBoxAroundTheSpawner)
{
    Load(R"({"type": "TimedSpawner", "MinSpawnTime": 0, "MaxSpawnTime": 0,
             "MinPosition": [-1, -2, 0], "MaxPosition": [1, 2, 0]})",
         "tests/Wide", 8, 0, "10, 0, 0");
    // With an interval of 0 the first check still sees 0, which is not more than 0. The other
    // eight checks each spawn once and fill the pool exactly.
    world.Step(9);
    size_t active = 0;
    // The limits start inside out, so the first active copy sets both of them.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (GameObject* o : Copies()) {
        // A copy that is not out has no spawn point to measure.
        if (!o->ActiveSelf()) continue;
        ++active;
        const Vec3 p = o->transform().Position();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    EXPECT_EQ(active, 8u);
    // Inside the box, and spread over it: not one corner, centre or axis of it.
    EXPECT_GE(lo.x, 9.0f);
    EXPECT_LE(hi.x, 11.0f);
    EXPECT_GE(lo.y, -2.0f);
    EXPECT_LE(hi.y, 2.0f);
    // The box has no depth, so the lowest and highest z both have to equal the spawner's own.
    EXPECT_EQ(lo.z, 0.0f);
    EXPECT_EQ(hi.z, 0.0f);
    // More than half of the box's 2 by 4 has to be covered, and the points must lie on both sides
    // of the spawner on each axis.
    EXPECT_GT(hi.x - lo.x, 1.0f);
    EXPECT_GT(hi.y - lo.y, 2.0f);
    EXPECT_LT(lo.x, 10.0f);
    EXPECT_GT(hi.x, 10.0f);
    EXPECT_LT(lo.y, 0.0f);
    EXPECT_GT(hi.y, 0.0f);
}

}  // namespace
}  // namespace nr::testing
