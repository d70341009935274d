// Routine and delayed-call timing in scaled and unscaled time, nesting, stopping and ownership.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/test_world.h"

namespace nr {
namespace {

// Routines report through log and resumedAt, so a test steps the world and reads the outcome from
// outside.
class Host : public Behaviour
{
    NR_COMPONENT(Host, Behaviour)
public:
    std::vector<std::string> log;
    uint64_t resumedAt = 0;

    // resumedAt stays 0 until the wait is over, so a test can read 0 as "still waiting".
    Routine WaitScaled(double s)
    {
        co_await Seconds(s);
        resumedAt = Time().frameCount;
    }
    Routine WaitReal(double s)
    {
        co_await RealSeconds(s);
        resumedAt = Time().frameCount;
    }
    // Has no end of its own and logs before it waits: one tick comes during StartRoutine, then one
    // per frame until something stops it.
    Routine Ticker()
    {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine Child()
    {
        log.push_back("child-begin");
        co_await NextFrame();
        log.push_back("child-end");
    }
    Routine Parent()
    {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    // The co_return is what makes this a coroutine, since the body has no wait.
    Routine Sync()
    {
        log.push_back("sync");
        co_return;
    }
    // Stopping from inside a running body does not cut it off on the spot. The code after the call
    // still runs, and the routine is dropped at its next wait, so "never" must not reach the log.
    Routine StopsItself()
    {
        log.push_back("before");
        StopAllRoutines();
        log.push_back("still-runs-to-the-wait");
        co_await NextFrame();
        log.push_back("never");
    }
};

class Routines : public ::testing::Test
{
protected:
    // Every call makes a fresh object, so hosts of one test have separate logs and own their
    // routines separately.
    Host& MakeHost()
    {
        GameObject& o = world.GetScene().CreateObject("Host");
        return o.AddComponent<Host>();
    }
    testing::TestWorld world{0.1f};  // ten frames per second keeps the arithmetic readable
};

TEST_F(Routines, BodyRunsAtOnceUpToTheFirstWait)
{
    Host& h = MakeHost();
    h.StartRoutine(h.Parent());
    // Both entries are there before any Step: awaiting Child runs it at once, up to its own wait.
    EXPECT_EQ(h.log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    world.Step();
    // Child's end and Parent's continuation fall in the same frame; nesting costs no extra frame.
    EXPECT_EQ(h.log.back(), "parent-end");
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(Routines, ARoutineWithoutWaitsFinishesDuringStart)
{
    Host& h = MakeHost();
    const RoutineHandle handle = h.StartRoutine(h.Sync());
    EXPECT_EQ(h.log, std::vector<std::string>{"sync"});
    EXPECT_FALSE(h.IsRoutineRunning(handle));
}

TEST_F(Routines, WaitsEndOnTheFirstFrameTheirTimeHasPassed)
{
    struct Case
    {
        double seconds;
        uint64_t frame;  // frames of 0.1 s; started in frame 0
    };
    // A wait of 0 still gives up the current frame. For 0.15 s, frame 1 has only reached 0.1 s, so
    // the routine resumes in frame 2.
    for (const Case c : {Case{0, 1}, Case{0.05, 1}, Case{0.1, 1}, Case{0.15, 2}, Case{1.0, 10}}) {
        Host& h = MakeHost();
        // The world is shared by the cases, so the second one starts in frame 12 and the third in
        // frame 24. Only the difference to start can be compared with the table, and 12 steps
        // outlast the longest case of 10 frames.
        const uint64_t start = world.GetEngine().Time().frameCount;
        h.StartRoutine(h.WaitScaled(c.seconds));
        world.Step(12);
        EXPECT_EQ(h.resumedAt - start, c.frame) << "Seconds(" << c.seconds << ")";
    }
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes)
{
    Host& scaled = MakeHost();
    Host& real = MakeHost();
    world.GetEngine().Time().timeScale = 0;
    scaled.StartRoutine(scaled.WaitScaled(0.5));
    real.StartRoutine(real.WaitReal(0.5));
    world.Step(20);
    EXPECT_EQ(scaled.resumedAt, 0u);
    EXPECT_EQ(real.resumedAt, 5u);
    world.GetEngine().Time().timeScale = 2;  // twice as fast: five more frames of 0.1 s are 1 s
    world.Step(3);
    // Scaled time stood still for 20 frames. At scale 2 each frame adds 0.2 s, so 0.5 s is passed
    // on the third one (0.2, 0.4, 0.6), which is frame 23.
    EXPECT_EQ(scaled.resumedAt, 23u);
}

class StepCounter : public Behaviour
{
    NR_COMPONENT(StepCounter, Behaviour)

public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class Waiter : public Behaviour
{
    NR_COMPONENT(Waiter, Behaviour)

public:
    uint64_t doneAt = 0;
    // The handle is taken by value, so the coroutine frame keeps its own copy across the wait.
    Routine Await(RoutineHandle other)
    {
        co_await other;
        doneAt = Time().frameCount;
    }
};

TEST_F(Routines, TimeScaleZeroRunsNoFixedSteps)
{
    GameObject& o = world.GetScene().CreateObject("C");
    StepCounter& c = o.AddComponent<StepCounter>();
    world.Step(10);  // 1 s at the default 0.02 s step
    EXPECT_EQ(c.steps, 50);
    world.GetEngine().Time().timeScale = 0;
    world.Step(10);
    EXPECT_EQ(c.steps, 50);
}

TEST_F(Routines, AwaitingAStartedRoutineByHandle)
{
    Host& h = MakeHost();
    const RoutineHandle wait = h.StartRoutine(h.WaitScaled(0.3));
    // A second component on the same object, so the waiting routine and the awaited one have
    // different owners.
    Waiter& w = h.gameObject().AddComponent<Waiter>();
    w.StartRoutine(w.Await(wait));
    world.Step(6);
    EXPECT_EQ(h.resumedAt, 3u);
    // Resumes in the frame the other ended, or the next one if it was checked first.
    EXPECT_GE(w.doneAt, 3u);
    EXPECT_LE(w.doneAt, 4u);
}

TEST_F(Routines, StopByHandleAndStopAll)
{
    Host& h = MakeHost();
    const RoutineHandle a = h.StartRoutine(h.Ticker());
    h.StartRoutine(h.Ticker());
    world.Step();
    // Two tickers, each with one tick at the start and one in the step.
    EXPECT_EQ(h.log.size(), 4u);
    h.StopRoutine(a);
    world.Step();
    // Only the ticker that was not stopped adds an entry.
    EXPECT_EQ(h.log.size(), 5u);
    h.StopAllRoutines();
    world.Step(3);
    EXPECT_EQ(h.log.size(), 5u);
}

TEST_F(Routines, ARoutineThatStopsItselfEndsAtItsNextWait)
{
    Host& h = MakeHost();
    h.StartRoutine(h.StopsItself());
    // The second step would show the last entry if the routine were resumed late.
    world.Step(2);
    EXPECT_EQ(h.log, (std::vector<std::string>{"before", "still-runs-to-the-wait"}));
}

TEST_F(Routines, RoutinesEndWithTheirOwner)
{
    Host& h = MakeHost();
    h.StartRoutine(h.Ticker());
    h.gameObject().SetActive(false);
    world.Step(2);
    // The single tick is the one from StartRoutine; deactivating the object ended the routine
    // before its first resume.
    EXPECT_EQ(h.log.size(), 1u);
    h.gameObject().SetActive(true);  // reactivation does not bring it back
    world.Step(2);
    EXPECT_EQ(h.log.size(), 1u);

    h.StartRoutine(h.Ticker());
    world.GetScene().Destroy(h.gameObject());
    world.Step(2);
    EXPECT_EQ(world.GetEngine().Routines().RunningCount(), 0u);
}

TEST_F(Routines, ARoutineCannotStartOnAnInactiveObject)
{
    Host& h = MakeHost();
    h.gameObject().SetActive(false);
    // The refusal shows as a handle that converts to false. Ticker() has already created the
    // coroutine by then, so the empty log also proves that creating it runs none of the body.
    EXPECT_FALSE(h.StartRoutine(h.Ticker()));
    EXPECT_TRUE(h.log.empty());
}

TEST_F(Routines, DelayedAndRepeatedCalls)
{
    Host& h = MakeHost();
    int once = 0, repeated = 0;
    // The callbacks capture local counters by reference. That holds because they run inside Step,
    // while this function is still active.
    h.Invoke([&] { ++once; }, 0.25f);
    const RoutineHandle rep = h.InvokeRepeating([&] { ++repeated; }, 0.1f, 0.2f);
    world.Step(2);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);  // at 0.1
    world.Step(1);
    EXPECT_EQ(once, 1);  // at 0.3, the first frame past 0.25
    world.Step(4);       // 0.7 s: calls at 0.1, 0.3, 0.5, 0.7
    EXPECT_EQ(repeated, 4);
    h.StopRoutine(rep);
    // These steps reach 1.2 s, so calls at 0.9 and 1.1 would show if the stop had no effect.
    world.Step(5);
    EXPECT_EQ(repeated, 4);
    EXPECT_EQ(once, 1);
}

}  // namespace
}  // namespace nr
