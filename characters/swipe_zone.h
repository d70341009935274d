#pragma once
// SwipeZone: the on-screen area of the swipe scheme. A swipe presses up, down, left or right
// once; a short touch presses the main action. It never sends releases or holds.

#include "platform/swipe_detector.h"

namespace nr {

class SwipeZone : public SwipeDetector
{
    NR_COMPONENT(SwipeZone, SwipeDetector)
public:
    void Swipe() override;
    void Press() override;
};

}  // namespace nr
