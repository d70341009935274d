#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace nr {

// Float frame times summed over many frames fall a hair short of round numbers; a wait of
// one second must still end on the 60th frame at 60 frames per second.
static constexpr double kTimeTolerance = 1e-5;

// ---- Routine frames
//
// Frames by size class: 64, 128, ... 4096 bytes. A class hands out frames from its free list
// and grows by a whole block only when the list is empty; a freed frame goes back to its class.
// Blocks are kept for the life of the process, since frames may outlive any engine. The rare
// larger frame comes from the heap. Single-threaded, like the scheduler.
namespace {
constexpr std::size_t kSmallestFrame = 64;
constexpr int kFrameClasses = 7;
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kLeastFramesPerBlock = 4;

struct FreeFrame
{
    FreeFrame* next;
};

// Plain pointers only: nothing to destroy at exit, so frames freed late still find their list.
constinit FreeFrame* g_freeFrames[kFrameClasses] = {};

int FrameClassOf(std::size_t size)
{
    int c = 0;
    for (std::size_t s = kSmallestFrame; s < size && c < kFrameClasses; s <<= 1)
        ++c;
    return c;  // kFrameClasses: too large for the pool
}

void GrowFrameClass(int c)
{
    const std::size_t size = kSmallestFrame << c;
    const std::size_t count = std::max(kLeastFramesPerBlock, kBlockBytes / size);
    const std::size_t bytes = size * count;
    auto* block = static_cast<std::byte*>(::operator new(bytes));
    for (std::size_t i = count; i-- > 0;) {
        auto* frame = reinterpret_cast<FreeFrame*>(block + i * size);
        frame->next = g_freeFrames[c];
        g_freeFrames[c] = frame;
    }
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size)
{
    const int c = FrameClassOf(size);
    if (c == kFrameClasses) return ::operator new(size);
    if (!g_freeFrames[c]) GrowFrameClass(c);
    FreeFrame* frame = g_freeFrames[c];
    g_freeFrames[c] = frame->next;
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept
{
    const int c = FrameClassOf(size);
    if (c == kFrameClasses) {
        ::operator delete(frame, size);
        return;
    }
    auto* released = static_cast<FreeFrame*>(frame);
    released->next = g_freeFrames[c];
    g_freeFrames[c] = released;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::Error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(Handle parent) noexcept
{
    child.promise().entry = parent.promise().entry;
    child.promise().continuation = parent;
    return child;
}

namespace detail {
void Suspend(Routine::Handle h, Wait::Kind kind, double duration, RoutineHandle awaited)
{
    Scheduler& s = Engine::Current().Routines();
    const FrameTime& t = s.Time();
    Wait w;
    w.kind = kind;
    w.duration = duration;
    w.frame = t.frameCount;
    w.awaited = awaited;
    w.start = kind == Wait::Kind::Unscaled ? t.unscaledTime : t.time;
    s.SetWait(h.promise().entry, h, w);
}
}  // namespace detail

Scheduler::Scheduler(const FrameTime& time) : time_(time)
{
    // Room for the routines a level keeps running at once, so they do not grow it in play.
    entries_.reserve(64);
    free_.reserve(entries_.capacity());
}

Scheduler::~Scheduler()
{
    StopEverything();
}

RoutineHandle Scheduler::Start(Routine routine, Behaviour* owner)
{
    Routine::Handle top = routine.Release();
    if (!top) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
        // Room for every entry to come free, so ending a routine never allocates.
        if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
    }
    Entry& e = entries_[index];
    e.top = top;
    e.resumePoint = top;
    e.owner = owner;
    e.wait = {};
    e.wait.frame = time_.frameCount;
    e.alive = true;
    e.stopRequested = false;
    top.promise().entry = index;
    const RoutineHandle handle{index, e.generation};
    Run(index);
    return handle;
}

void Scheduler::Run(uint32_t index)
{
    entries_[index].running = true;
    entries_[index].resumePoint.resume();
    // The body may have started other routines: entries_ can have grown.
    Entry& e = entries_[index];
    e.running = false;
    if (e.top.done() || e.stopRequested) Free(index);
}

void Scheduler::Free(uint32_t index)
{
    Entry& e = entries_[index];
    Routine::Handle top = e.top;
    e.top = {};
    e.resumePoint = {};
    e.owner = nullptr;
    e.alive = false;
    ++e.generation;
    free_.push_back(index);
    // Destroying the frame runs the routine's local destructors, which may call back into us.
    if (top) top.destroy();
}

void Scheduler::Stop(RoutineHandle handle)
{
    if (!IsRunning(handle)) return;
    Entry& e = entries_[handle.index];
    if (e.running)
        e.stopRequested = true;
    else
        Free(handle.index);
}

void Scheduler::StopAll(const Behaviour* owner)
{
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.owner != owner) continue;
        if (e.running)
            e.stopRequested = true;
        else
            Free(i);
    }
}

void Scheduler::StopEverything()
{
    for (uint32_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].alive && !entries_[i].running) Free(i);
}

bool Scheduler::IsRunning(RoutineHandle handle) const
{
    if (handle.index == 0 || handle.index >= entries_.size()) return false;
    const Entry& e = entries_[handle.index];
    return e.alive && e.generation == handle.generation && !e.stopRequested;
}

void Scheduler::SetWait(uint32_t entry, std::coroutine_handle<> resumePoint, const Wait& wait)
{
    Entry& e = entries_[entry];
    e.resumePoint = resumePoint;
    e.wait = wait;
}

bool Scheduler::IsDue(const Entry& e) const
{
    if (!e.alive || e.running || e.stopRequested) return false;
    if (time_.frameCount <= e.wait.frame) return false;
    switch (e.wait.kind) {
        case Wait::Kind::Frame:
            return true;
        case Wait::Kind::Scaled:
            return time_.time - e.wait.start + kTimeTolerance >= e.wait.duration;
        case Wait::Kind::Unscaled:
            return time_.unscaledTime - e.wait.start + kTimeTolerance >= e.wait.duration;
        case Wait::Kind::Routine:
            return !IsRunning(e.wait.awaited);
    }
    return false;
}

void Scheduler::ResumeDue()
{
    // Routines started during this pass wait at least until the next frame (IsDue checks it).
    const size_t count = entries_.size();
    for (uint32_t i = 1; i < count; ++i)
        if (IsDue(entries_[i])) Run(i);
}

Routine DelayedCall(std::function<void()> fn, float delay, float repeatRate)
{
    co_await Seconds(delay);
    for (;;) {
        fn();
        if (repeatRate <= 0) co_return;
        co_await Seconds(repeatRate);
    }
}

}  // namespace nr
