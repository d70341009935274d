#pragma once
// A value between minValue and maxValue that the player drags; fill and handle follow it.

#include "engine/ui/selectable.h"

namespace nr {

enum class SliderDirection : uint8_t
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom
};

template <>
struct EnumTraits<SliderDirection>
{
    static constexpr EnumEntry entries[] = {
        {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
};

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler
{
    NR_COMPONENT(Slider, Selectable)

public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Its anchors stretch from the start to the value.
    Ref<RectTransform> fillRect;
    // Its anchors sit at the value.
    Ref<RectTransform> handleRect;
    // Runs with the new value, only when the value actually changes.
    UiEvent<float> onValueChanged;

    static void Describe(Fields<Slider>& f)
    {
        f.Add("minValue", &Slider::minValue);
        f.Add("maxValue", &Slider::maxValue);
        f.Add("wholeNumbers", &Slider::wholeNumbers);
        f.Add("value", &Slider::value_);
        f.Add("direction", &Slider::direction);
        f.Add("fillRect", &Slider::fillRect);
        f.Add("handleRect", &Slider::handleRect);
        f.Add("onValueChanged", &Slider::onValueChanged);
    }

    float Value() const { return value_; }
    // Clamped to [minValue, maxValue] (and rounded with wholeNumbers).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    void Awake() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    float value_ = 0;
};

}  // namespace nr
