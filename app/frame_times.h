#pragma once
// The frame times of a timed run (`ninerun bench`). Room for a bounded number of frames is made
// before the timed loop, so measuring does not allocate in a normal run and a very long run does
// not ask for gigabytes up front; later frames grow the list. Running out of memory is reported
// through the return values, never thrown.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace nr {

class FrameTimes
{
public:
    // 8 MB: over four hours of frames at 60 per second.
    static constexpr uint64_t kReservedFrames = uint64_t{1} << 20;

    bool Reserve(uint64_t frames) noexcept
    {
        try {
            micros_.reserve(static_cast<size_t>(std::min(frames, kReservedFrames)));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool Add(double micros) noexcept
    {
        try {
            micros_.push_back(micros);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    const std::vector<double>& Micros() const { return micros_; }
    size_t Reserved() const { return micros_.capacity(); }

private:
    std::vector<double> micros_;
};

}  // namespace nr
