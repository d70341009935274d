#include "app/offer_answer.h"

#include "app/replay.h"

namespace nr {

void OfferAnswer::Answer(double now, std::mt19937_64& random, InputFeed& feed)
{
    if (held_) {
        if (now < releaseAt_) return;
        feed.Button(held_, false);
        held_ = nullptr;
        // The same offer still up after the tap: try again later, as a player would.
        answerAt_ = now + kReadSecondsMax;
        return;
    }
    if (answerAt_ < 0) {
        std::uniform_real_distribution<float> pause(kReadSecondsMin, kReadSecondsMax);
        answerAt_ = now + pause(random);
    }
    if (now < answerAt_) return;
    // The watch button has the focus when the offer arrives.
    const bool watch = videosLeft_ > 0;
    held_ = watch ? "Submit" : "Cancel";
    feed.Button(held_, true);
    releaseAt_ = now + kTapSeconds;
    if (watch) {
        --videosLeft_;
        ++watched_;
    }
}

void OfferAnswer::Gone(InputFeed& feed)
{
    if (held_) feed.Button(held_, false);
    held_ = nullptr;
    answerAt_ = -1;
}

}  // namespace nr
