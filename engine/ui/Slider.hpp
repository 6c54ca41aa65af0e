#pragma once
// A slider: a value between minValue and maxValue. SetValue clamps (and rounds for whole numbers)
// and raises onValueChanged with the new value when it changed; SetValueWithoutNotify does not
// raise.
//
// Its look: the fill rectangle stretches from the minimum end to the value and the handle sits at
// the value, both by their anchors along the slider's direction (set whenever the value changes,
// when enabled and in every late per-frame step, before the layout pass).

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Selectable.hpp"

namespace Halvorn::engine {

class RectTransform;

class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 between the bounds (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Places the fill and the handle for the value now.
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }

  private:
    float clamp(float v) const;
    void apply(float v, bool notify);

    float value_ = 0.0f;
};

}  // namespace Halvorn::engine
