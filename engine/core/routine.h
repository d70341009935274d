#pragma once
// Routines: timed behaviour written as C++20 coroutines owned by a behaviour.
//
//   Routine Blink() {
//       for (int i = 0; i < 5; ++i) { Toggle(); co_await Seconds(0.2f); }
//   }
//   RoutineHandle h = StartRoutine(Blink());
//
// Starting runs the body at once up to its first wait. Waits resume in a later frame:
//   co_await NextFrame();        the next frame
//   co_await Seconds(t);         the first frame in which t scaled seconds have passed
//   co_await RealSeconds(t);     the same in unscaled time
//   co_await Other();            runs another routine inline and continues when it ends
//   co_await handle;             waits until an independently started routine has ended
// A routine ends with its owner (destroyed or deactivated) and never runs on a dead object.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/frame_time.h"

namespace nr {

class Behaviour;

struct RoutineHandle
{
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type
    {
        uint32_t entry = 0;                    // scheduler entry driving this chain
        std::coroutine_handle<> continuation;  // the routine awaiting this one inline

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a pool kept by size class, so starting a routine in the middle of
        // play costs no heap allocation once a routine of that size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    // Awaiting a routine object runs it inline, in the awaiting routine's chain.
    struct InlineAwaiter
    {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    InlineAwaiter operator co_await() && noexcept { return {handle_}; }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// ---- Waits

struct Wait
{
    enum class Kind : uint8_t
    {
        Frame,
        Scaled,
        Unscaled,
        Routine
    };
    Kind kind = Kind::Frame;
    double start = 0;
    double duration = 0;
    uint64_t frame = 0;
    RoutineHandle awaited;
};

namespace detail {
void Suspend(Routine::Handle h, Wait::Kind kind, double duration, RoutineHandle awaited = {});
}

struct WaitAwaiter
{
    Wait::Kind kind;
    double duration = 0;
    RoutineHandle awaited;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, kind, duration, awaited); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame()
{
    return {Wait::Kind::Frame, 0, {}};
}
inline WaitAwaiter Seconds(double s)
{
    return {Wait::Kind::Scaled, s, {}};
}
inline WaitAwaiter RealSeconds(double s)
{
    return {Wait::Kind::Unscaled, s, {}};
}
inline WaitAwaiter operator co_await(RoutineHandle h)
{
    return {Wait::Kind::Routine, 0, h};
}

// ---- Scheduler

class Scheduler
{
public:
    explicit Scheduler(const FrameTime& time);
    ~Scheduler();

    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return entries_.size() - 1 - free_.size(); }

    // Resumes every routine whose wait is over; once per frame.
    void ResumeDue();

    // Called by the waits from inside a running routine.
    void SetWait(uint32_t entry, std::coroutine_handle<> resumePoint, const Wait& wait);
    const FrameTime& Time() const { return time_; }

private:
    struct Entry
    {
        Routine::Handle top;
        std::coroutine_handle<> resumePoint;
        const Behaviour* owner = nullptr;
        Wait wait;
        uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
    };

    bool IsDue(const Entry& e) const;
    void Run(uint32_t index);
    void Free(uint32_t index);

    const FrameTime& time_;
    std::vector<Entry> entries_{Entry{}};  // entry 0 is never used
    std::vector<uint32_t> free_;
};

// Calls fn after delay seconds of scaled time, then every repeatRate seconds if that is above 0.
Routine DelayedCall(std::function<void()> fn, float delay, float repeatRate);

}  // namespace nr
