// The cave: its path stays flyable (bounded steps, calm starts, narrowing only after the
// forgiving stretch), and the spawner lays floor and ceiling edge to edge along it, hangs gates
// in the passage and lays the cave in view again, straight, for every new life.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/cave_path.h"
#include "content/cave_spawner.h"
#include "platform/game_event.h"
#include "platform/object_pool.h"
#include "platform/pooled_object.h"
#include "tests/support/level_kit.h"

namespace nr::testing {
namespace {

// The walk covers 4000 columns at 0.05 s each, so the last one is asked for at 199.95 s, long
// enough for the gap to narrow fully. Each opening is compared with the one before it, and the
// small 1e-4 allowances absorb float rounding.
TEST(CavePathTest, EveryStepIsBoundedAndTheGapStaysInItsRange)
{
    const CavePathDef def;
    for (const uint64_t seed : {1u, 2u, 3u, 7u}) {
        Random rng;
        rng.SetSeed(seed);
        CavePath path(def);
        // Taken before the first Next, so the very first step out of the initial opening is held
        // to the same limits as the later ones.
        CaveOpening last = path.Current();
        float narrowest = def.StartGap;
        for (int i = 0; i < 4000; ++i) {
            const float seconds = static_cast<float>(i) * 0.05f;  // 20 columns a second
            const CaveOpening next = path.Next(seconds, rng);
            EXPECT_LE(std::fabs(next.centre - last.centre), def.MaxCentreStep + 1e-4f);
            EXPECT_LE(std::fabs(next.gap - last.gap), def.MaxGapStep + 1e-4f);
            EXPECT_GE(next.gap, def.NarrowestGap - 1e-4f);
            EXPECT_LE(next.gap, def.StartGap + 1e-4f);
            EXPECT_LE(std::fabs(next.centre), def.CentreRange + 1e-4f);
            // Early columns keep at least 80% of the starting gap and stay within 45% of the
            // centre range, which is tighter than the general limits checked above.
            if (seconds < def.ForgivingSeconds) {
                EXPECT_GE(next.gap, def.StartGap * 0.8f - 1e-4f) << "forgiving at " << seconds;
                EXPECT_LE(std::fabs(next.centre), def.CentreRange * 0.45f + 1e-4f);
            }
            narrowest = std::min(narrowest, next.gap);
            last = next;
        }
        // The range checks alone would also pass for a cave that stays wide forever. Requiring a
        // gap within half a unit of the narrowest proves the narrowing takes place for each seed.
        EXPECT_LT(narrowest, def.NarrowestGap + 0.5f) << "seed " << seed;  // it does narrow
    }
}

TEST(CavePathTest, ARestartIsStraightAndWideForItsCalmColumns)
{
    CavePath path;
    Random rng;
    // Asking for 500 columns at 200 s moves the path well into its hard part, so the restart has a
    // state to undo.
    for (int i = 0; i < 500; ++i)
        path.Next(200, rng);
    path.Restart(12);
    for (int i = 0; i < 12; ++i) {
        // The time passed in stays at 200 s, so the calm comes from the restart's column count and
        // not from an early clock. The comparisons are exact because calm columns must use the
        // starting values with no drift.
        const CaveOpening o = path.Next(200, rng);
        EXPECT_EQ(o.centre, 0);
        EXPECT_EQ(o.gap, CavePathDef{}.StartGap);
    }
    path.Next(200, rng);
    EXPECT_NE(path.Current().gap, CavePathDef{}.StartGap);  // then the hard cave again
}

// A small level with a cave spawner at x = 8 and pooled walls and gates that move left at 10 units
// a second, or 0.2 per 0.02 s frame. The tests read the cave back from the active objects in the
// pools' containers.
class CaveSpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        // The box is 1 wide and 10 high. The width matches the column spacing the tests expect,
        // and half the height gives the 5 that Columns() uses to find a wall's inner edge.
        world.AddTemplate("tests/Wall", R"({"name": "Wall", "components": [
            {"type": "TestBox", "Size": [1, 10, 1]}, {"type": "PooledObject"},
            {"type": "MovingObject", "Speed": 10}, {"type": "OutOfBoundsRecycle"}]})");
        world.AddTemplate("tests/Gate", R"({"name": "Gate", "components": [
            {"type": "TestBox", "Size": [0.5, 2, 1]}, {"type": "PooledObject"},
            {"type": "MovingObject", "Speed": 10}]})");
        // FillBehind 8 reaches from the spawner at x = 8 back to x = 0. The wall pool may not grow
        // and holds an odd number, so it can run out in the middle of a floor and ceiling pair.
        // Equal gate limits remove the random spread between gates.
        world.LoadJson(Scene(LevelManagers(10, R"("RecycleBounds": {"center": [0, 0, 0],
                                                   "extents": [20, 20, 5]})") +
                             R"(,
            {"name": "Gates", "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Gate", "PoolSize": 2}]},
            {"name": "Cave", "transform": {"position": [8, 0, 0]}, "components": [
                {"type": "SimpleObjectPool", "Template": "tests/Wall", "PoolSize": 59,
                 "PoolCanExpand": false},
                {"type": "CaveSpawner", "OnlySpawnWhileGameInProgress": false, "FillBehind": 8,
                 "CalmColumns": 4, "ForgivingSeconds": 0, "NarrowingSeconds": 0,
                 "GatePool": {"ref": "Gates"}, "GateEveryMin": 5, "GateEveryMax": 5}]})"));
        world.Step();
    }

    struct Column
    {
        float x, floor, ceiling;
    };
    // The walls out in the level, as columns from left to right.
    std::vector<Column> Columns()
    {
        std::vector<GameObject*> walls;
        // Recycled walls stay in the container but are inactive, so the active flag tells the
        // walls in the level from the spare ones.
        for (Transform* t :
             world.Find("Cave")->GetComponent<ObjectPool>()->Container()->transform().Children())
            if (t->GetGameObject().ActiveSelf()) walls.push_back(&t->GetGameObject());
        std::vector<Column> columns;
        for (GameObject* w : walls) {
            const Vec3 p = w->transform().Position();
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const Column& c) { return std::fabs(c.x - p.x) < 1e-3f; });
            // Floor and ceiling walls of a column share their x, and the first one found creates
            // the entry. An edge that no wall fills in keeps its ±1e9 marker, which the
            // exhausted-pool test looks for.
            if (it == columns.end()) it = columns.insert(columns.end(), {p.x, -1e9f, 1e9f});
            // The sign of the wall's centre tells floor from ceiling: a wall centred at y = -8.5
            // is a floor whose top edge is at -3.5.
            if (p.y < 0)
                it->floor = p.y + 5;  // its top edge
            else
                it->ceiling = p.y - 5;
        }
        std::sort(columns.begin(), columns.end(),
                  [](const Column& a, const Column& b) { return a.x < b.x; });
        return columns;
    }
    int ActiveGates()
    {
        int n = 0;
        for (Transform* t :
             world.Find("Gates")->GetComponent<ObjectPool>()->Container()->transform().Children())
            n += t->GetGameObject().ActiveSelf();
        return n;
    }

    TestWorld world{0.02f};
};

TEST_F(CaveSpawnerTest, FloorAndCeilingRunEdgeToEdgeAroundAnOpenPassage)
{
    world.StepSeconds(1.5);
    const std::vector<Column> columns = Columns();
    ASSERT_GE(columns.size(), 10u);
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_LT(columns[i].floor, columns[i].ceiling - 3) << i;  // both walls, and a passage
        if (i == 0) continue;
        EXPECT_NEAR(columns[i].x - columns[i - 1].x, 1, 1e-3f) << i;  // no gaps
    }
    // Columns are one unit apart, so the newest one should lie less than one unit left of the
    // spawner at x = 8.
    EXPECT_GT(columns.back().x, 7);  // laid up to the spawner
}

TEST_F(CaveSpawnerTest, GatesHangInTheMiddleOfThePassage)
{
    world.StepSeconds(1);
    ASSERT_GT(ActiveGates(), 0);
    const std::vector<Column> columns = Columns();
    for (Transform* t :
         world.Find("Gates")->GetComponent<ObjectPool>()->Container()->transform().Children()) {
        if (!t->GetGameObject().ActiveSelf()) continue;
        const Vec3 at = t->Position();
        // Gates and walls move at the same speed, so a gate keeps the x of the column it was hung
        // in and can be matched to it by position.
        for (const Column& c : columns)
            if (std::fabs(c.x - at.x) < 1e-3f) {
                EXPECT_NEAR(at.y, (c.floor + c.ceiling) / 2, 1e-3f);
            }
    }
}

TEST_F(CaveSpawnerTest, ANewLifeLaysTheCaveInViewAgainStraight)
{
    world.StepSeconds(3);
    // Columns are read straight after the event with no step between, so the spawner has to clear
    // and relay the cave while the event is being published.
    GameEventBus::Instance().Publish("PlayableCharactersInstantiated");
    const std::vector<Column> columns = Columns();
    ASSERT_GE(columns.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {  // the calm columns, from behind the spawner
        // The calm opening is centred on 0 and 7 high, hence edges at -3.5 and 3.5.
        EXPECT_FLOAT_EQ(columns[i].floor, -3.5f) << i;
        EXPECT_FLOAT_EQ(columns[i].ceiling, 3.5f) << i;
    }
    // From FillBehind behind the spawner, already moved by this frame's step.
    EXPECT_NEAR(columns.front().x, -0.2f, 1e-3f);
    EXPECT_LE(ActiveGates(), 1);  // the old ones went back to their pool
}

TEST_F(CaveSpawnerTest, AnExhaustedPoolLeavesNoHalfColumns)
{
    // A pool of 59 walls cannot hold a cave of 41 columns: the chain stops rather than break.
    world.GetScene().Find("Cave")->GetComponent<CaveSpawner>()->FillBehind = 40;
    // FillBehind is changed on the live component and takes effect at this relay. The 41 columns
    // would need 82 walls; 59 make 29 full pairs with one wall over, and that odd wall must not
    // stand alone.
    GameEventBus::Instance().Publish("PlayableCharactersInstantiated");
    for (const Column& c : Columns()) {
        // A lone floor or ceiling would leave the other edge at its ±1e9 marker and fail here.
        EXPECT_GT(c.floor, -1e8f);
        EXPECT_LT(c.ceiling, 1e8f);
    }
}

}  // namespace
}  // namespace nr::testing
