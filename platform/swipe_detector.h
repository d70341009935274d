#pragma once
// SwipeDetector: turns a finger's stroke across an on-screen area into a swipe in one of four
// directions, or a short touch into a press. Derived zones decide what a swipe and a press do.
//
// A stroke runs from the finger going down (or, for touches, entering the area) to it going up
// (or leaving). Longer than MinimalSwipeLength pixels it is a swipe, classified by its angle
// counter-clockwise from the right: [45, 135) up, [135, 225) left, [225, 315) down, else right.
// Shorter than MaximalPressLength it is a press.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/ui/event_system.h"

namespace nr {

enum class SwipeDirection
{
    Up,
    Down,
    Left,
    Right
};

// Angle of a screen-space vector (y down) counter-clockwise from the right, in [0, 360).
float SwipeAngle(Vec2 screenDelta);
SwipeDirection SwipeDirectionAt(float angleDegrees);

struct SwipeResult
{
    std::optional<SwipeDirection> swipe;
    bool press = false;
};
// What a stroke of this screen-space vector is.
SwipeResult ClassifyStroke(Vec2 screenDelta, float minimalSwipeLength, float maximalPressLength);

class SwipeDetector : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler
{
    NR_COMPONENT(SwipeDetector, Behaviour)
public:
    float MinimalSwipeLength = 50;  // pixels
    float MaximalPressLength = 10;  // pixels
    // Only a pointer going down and up makes a stroke; entering and leaving do not.
    bool MouseMode = false;

    static void Describe(Fields<SwipeDetector>& f)
    {
        f.Add("MinimalSwipeLength", &SwipeDetector::MinimalSwipeLength);
        f.Add("MaximalPressLength", &SwipeDetector::MaximalPressLength);
        f.Add("MouseMode", &SwipeDetector::MouseMode);
    }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

    virtual void Swipe() {}
    virtual void Press() {}

    // The last stroke's direction, angle (degrees) and length (pixels).
    SwipeDirection Direction() const { return _direction; }
    float Angle() const { return _angle; }
    float Length() const { return _length; }

protected:
    void BeginStroke(const PointerEventData& e);
    void EndStroke(const PointerEventData& e);

    bool _tracking = false;
    int64_t _pointerId = 0;
    Vec2 _start{0};
    SwipeDirection _direction = SwipeDirection::Right;
    float _angle = 0;
    float _length = 0;
};

}  // namespace nr
