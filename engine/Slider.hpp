#pragma once
// A slider: a value between minValue and maxValue. SetValue clamps (and rounds for whole numbers)
// and raises onValueChanged with the new value when it changed; SetValueWithoutNotify does not
// raise.

#include "engine/Event.hpp"
#include "engine/Selectable.hpp"

namespace engine {

class Slider : public Selectable {
  public:
    Event<float> onValueChanged;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 between the bounds (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

  private:
    float clamp(float v) const;
    void apply(float v, bool notify);

    float value_ = 0.0f;
};

}  // namespace engine
