/*
 * Answers where a graphic sits and whether it shows, from its own object and its parents.
 */
#include "engine/Graphic.hpp"

#include "engine/Canvas.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/RectTransform.hpp"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    // Null when the object has a plain Transform.
    return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

float Graphic::effectiveAlpha() const {
    // A colour alpha of 0.5 in a group alpha of 0.5 gives 0.25.
    return color.a * CanvasGroup::GroupAlpha(transform());
}

bool Graphic::isVisible() const {
    return isActiveAndEnabled() && effectiveAlpha() > 0.0f;
}

}  // namespace engine
