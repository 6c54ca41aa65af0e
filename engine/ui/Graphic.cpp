/*
 * Answers layout and visibility questions by looking up the hierarchy on demand; nothing is
 * cached, so a changed parent, group or colour shows in the next call.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/RectTransform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace Halvorn::engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

float Graphic::effectiveAlpha() const {
    return color.a * CanvasGroup::GroupAlpha(transform());
}

bool Graphic::isVisible() const {
    return isActiveAndEnabled() && effectiveAlpha() > 0.0f;
}

}  // namespace Halvorn::engine
