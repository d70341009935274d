#include "app/frame_schedule.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "platform/prefs.h"

namespace nr {

double FrameSchedule::NextStart(double now, double period)
{
    if (period <= 0) {
        started_ = false;
        return now;
    }
    next_ += period;
    // The first frame, a frame that ran long, or a clock or period that moved the rhythm far
    // ahead: start counting from now.
    if (!started_ || next_ < now - period || next_ > now + period) next_ = now;
    started_ = true;
    return next_ > now ? next_ : now;
}

void FrameSchedule::SleepUntilNextFrame(double period)
{
    using clock = std::chrono::steady_clock;
    const auto now = clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const double wait = NextStart(seconds, period) - seconds;
    if (wait <= 0) return;
    std::this_thread::sleep_until(
        now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(wait)));
}

bool WantsVsync(FrameRate rate, float displayHertz)
{
    if (rate == FrameRate::Unlimited) return false;
    if (rate == FrameRate::Display || displayHertz < 1) return true;
    return static_cast<float>(static_cast<int>(rate)) <= displayHertz + 0.5f;
}

void WindowPacing::SleepUntilNextFrame()
{
    Graphics* graphics = Graphics::Get();
    const Prefs* prefs = Prefs::TryGet();
    if (!graphics || !prefs) return;
    const int32_t stored = prefs->GetInt(kFrameRateKey, 0);
    if (stored != stored_) {
        stored_ = stored;
        rate_ = ReadFrameRate(*prefs);
    }
    const float hertz = graphics->DisplayHertz();
    const bool vsync = WantsVsync(rate_, hertz);
    if (stored != told_ || hertz != toldHertz_) {
        told_ = stored;
        toldHertz_ = hertz;
        log::Info("frame rate: {} (display {} Hz, vsync {})", FrameRateLabel(rate_), hertz,
                  vsync ? "on" : "off");
    }
    graphics->SetVsync(vsync);
    double period = FramePeriod(rate_, hertz);
    // With vsync the swap meets each refresh: aim a little early, so that a late wake-up from
    // the sleep never makes a frame miss its refresh, and only a display without working vsync
    // (a virtual X server) is held back by the sleep itself.
    if (vsync) period *= 0.97;
    schedule_.SleepUntilNextFrame(period);
}

}  // namespace nr
