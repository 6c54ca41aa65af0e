#pragma once
// Base of the UI elements that draw something (texts and images). It holds what they share: the
// tint colour and whether pointer hits stop at it. Drawing happens elsewhere; whether the element
// is shown is its component's enabled flag together with its object's activity.

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace Halvorn::engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The object's rect transform; null when the object was made without one.
    RectTransform* rectTransform() const;
    // The nearest canvas on this object or above it; null outside any canvas.
    Canvas* canvas() const;
    // The colour's alpha times the opacity of the canvas groups above (CanvasGroup::GroupAlpha).
    float effectiveAlpha() const;
    // Enabled, its object active in the hierarchy, and not fully transparent.
    bool isVisible() const;
};

}  // namespace Halvorn::engine
