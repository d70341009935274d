#pragma once
// How the autoplay bot answers the continue offer at its last life: after a pause to read it,
// the back key declines (the run ends and is booked) or, while it still has videos to watch,
// the submit key presses the focused "watch" button. Declining is the default, so a bot run
// always comes to its game over.

#include <cstdint>
#include <random>

namespace nr {

class InputFeed;

class OfferAnswer
{
public:
    // Videos it watches to continue before it declines.
    explicit OfferAnswer(int32_t videosToWatch = 0) : videosLeft_(videosToWatch) {}

    // Called every frame the offer is up, with the real time; a key stays down for a tap.
    void Answer(double now, std::mt19937_64& random, InputFeed& feed);
    // The offer is gone: a held key is let go and the next offer gets its own pause.
    void Gone(InputFeed& feed);

    int32_t VideosWatched() const { return watched_; }

    static constexpr float kReadSecondsMin = 0.8f, kReadSecondsMax = 1.6f;
    static constexpr float kTapSeconds = 0.08f;

private:
    int32_t videosLeft_ = 0;
    int32_t watched_ = 0;
    double answerAt_ = -1;
    double releaseAt_ = -1;
    const char* held_ = nullptr;  // the key down now, if any
};

}  // namespace nr
