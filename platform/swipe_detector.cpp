#include "platform/swipe_detector.h"

#include <cmath>

namespace nr {

float SwipeAngle(Vec2 screenDelta)
{
    // Screen y grows downwards; the angle is measured with up as positive.
    float degrees = glm::degrees(std::atan2(-screenDelta.y, screenDelta.x));
    if (degrees < 0) degrees += 360;
    if (degrees >= 360) degrees -= 360;
    return degrees;
}

SwipeDirection SwipeDirectionAt(float angle)
{
    if (angle >= 45 && angle < 135) return SwipeDirection::Up;
    if (angle >= 135 && angle < 225) return SwipeDirection::Left;
    if (angle >= 225 && angle < 315) return SwipeDirection::Down;
    return SwipeDirection::Right;
}

SwipeResult ClassifyStroke(Vec2 screenDelta, float minimalSwipeLength, float maximalPressLength)
{
    SwipeResult result;
    const float length = glm::length(screenDelta);
    if (length > minimalSwipeLength) result.swipe = SwipeDirectionAt(SwipeAngle(screenDelta));
    result.press = length < maximalPressLength;
    return result;
}

// ============================================================================
// Strokes
// ============================================================================

void SwipeDetector::BeginStroke(const PointerEventData& e)
{
    if (_tracking) return;
    _tracking = true;
    _pointerId = e.pointerId;
    _start = e.position;
}

void SwipeDetector::EndStroke(const PointerEventData& e)
{
    // One stroke per finger: the up and the leave of one touch end it once.
    if (!_tracking || e.pointerId != _pointerId) return;
    _tracking = false;
    const Vec2 delta = e.position - _start;
    _length = glm::length(delta);
    _angle = SwipeAngle(delta);
    const SwipeResult stroke = ClassifyStroke(delta, MinimalSwipeLength, MaximalPressLength);
    if (stroke.swipe) {
        _direction = *stroke.swipe;
        Swipe();
    }
    if (stroke.press) Press();
}

void SwipeDetector::OnPointerDown(const PointerEventData& e)
{
    BeginStroke(e);
}

void SwipeDetector::OnPointerUp(const PointerEventData& e)
{
    EndStroke(e);
}

// A hovering mouse is no finger: entering and leaving count only for touches.
void SwipeDetector::OnPointerEnter(const PointerEventData& e)
{
    if (!MouseMode && !e.isMouse) BeginStroke(e);
}

void SwipeDetector::OnPointerExit(const PointerEventData& e)
{
    if (!MouseMode && !e.isMouse) EndStroke(e);
}

void SwipeDetector::OnDisable()
{
    _tracking = false;
}

}  // namespace nr
