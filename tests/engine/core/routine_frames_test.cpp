// Routine frames come from a pool: once routines of a size have run, starting more of them
// allocates nothing, and frames handed out again never overlap one still in use.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/heap_counter.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

class Holder : public Behaviour
{
    NR_COMPONENT(Holder, Behaviour)
public:
    int finished = 0;
    int corrupted = 0;

    // Keeps N bytes in its frame across the waits, then checks nothing else wrote over them.
    template <size_t N>
    Routine Hold(uint8_t seed, int frames)
    {
        std::array<uint8_t, N> bytes;
        for (size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<uint8_t>(seed + i * 7);
        for (int f = 0; f < frames; ++f)
            co_await NextFrame();
        for (size_t i = 0; i < N; ++i)
            if (bytes[i] != static_cast<uint8_t>(seed + i * 7)) {
                ++corrupted;
                co_return;
            }
        ++finished;
    }
};

class RoutineFrames : public ::testing::Test
{
protected:
    testing::TestWorld world;
    Holder& host = world.GetScene().CreateObject("Host").AddComponent<Holder>();

    // Small frames share size classes, the last one is past the pool and comes from the heap.
    // Routines of one round end on different frames, so frames are freed out of order.
    int StartRound(uint8_t seed)
    {
        int started = 0;
        for (int i = 0; i < 8; ++i) {
            const int frames = 1 + i % 3;
            host.StartRoutine(host.Hold<8>(static_cast<uint8_t>(seed + i), frames));
            host.StartRoutine(host.Hold<200>(static_cast<uint8_t>(seed + 2 * i), frames));
            host.StartRoutine(host.Hold<900>(static_cast<uint8_t>(seed + 3 * i), frames + 1));
            host.StartRoutine(host.Hold<3000>(static_cast<uint8_t>(seed + 5 * i), frames));
            started += 4;
        }
        host.StartRoutine(host.Hold<20000>(seed, 2));
        return started + 1;
    }

    // Only the scheduler's part of a frame, so nothing else in the frame is counted.
    void RunScheduledFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            ++world.GetEngine().Time().frameCount;
            world.GetEngine().Routines().ResumeDue();
        }
    }
};

TEST_F(RoutineFrames, StartingRoutinesAfterWarmUpAllocatesNothing)
{
    int expected = StartRound(1);
    RunScheduledFrames(5);
    ASSERT_EQ(host.finished, expected);

    // Only the frame past the pool may allocate: one per round.
    const long before = static_cast<long>(nr::heap::Allocations());
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        expected += StartRound(static_cast<uint8_t>(round * 13));
        RunScheduledFrames(5);
    }
    EXPECT_EQ(static_cast<long>(nr::heap::Allocations()) - before, kRounds);
    EXPECT_EQ(host.finished, expected);
    EXPECT_EQ(host.corrupted, 0);
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineFrames, OverlappingRoundsKeepEveryFrameIntact)
{
    // Each round starts while the last is still waiting, so freed frames are handed out
    // again next to live ones of every size.
    int expected = 0;
    for (int round = 0; round < 12; ++round) {
        expected += StartRound(static_cast<uint8_t>(round * 31));
        RunScheduledFrames(1);
    }
    RunScheduledFrames(5);
    EXPECT_EQ(host.finished, expected);
    EXPECT_EQ(host.corrupted, 0);
}

TEST_F(RoutineFrames, FramesOfStoppedRoutinesGoBackToThePool)
{
    StartRound(3);
    host.StopAllRoutines();
    StartRound(4);
    host.StopAllRoutines();

    const long before = static_cast<long>(nr::heap::Allocations());
    StartRound(5);
    host.StopAllRoutines();
    EXPECT_EQ(static_cast<long>(nr::heap::Allocations()) - before, 1);  // the heap-sized frame
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace nr
