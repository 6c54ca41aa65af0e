#pragma once
// A scroll view: a content rectangle moved inside a viewport. The scroll position is normalised:
// vertically 1 is the top and 0 the bottom, horizontally 0 is the left and 1 the right; both stay
// within 0..1. Setting a position that differs raises onValueChanged with (horizontal, vertical).
//
// In every late per-frame step (before the layout pass) the content is placed for the position:
// its anchored position becomes (-h x hidden width, (1 - v) x hidden height), the hidden size being
// how much the content exceeds the viewport (0 when it fits). That places a content anchored and
// pivoted at its upper-left corner; the viewport is the scroll view's own rectangle unless set.
// Drawing clips the content to the viewport.

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/ui/Selectable.hpp"

namespace Halvorn::engine {

class RectTransform;

class ScrollRect : public Selectable {
  public:
    // A scroll view does not tint its background as it is touched.
    ScrollRect() { transition = Transition::None; }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    Event<Vector2> onValueChanged;

    float verticalNormalizedPosition() const { return position_.y; }
    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const { return position_.x; }
    void SetHorizontalNormalizedPosition(float value);
    Vector2 normalizedPosition() const { return position_; }
    void SetNormalizedPosition(Vector2 value);

    // Places the content for the current position now.
    void UpdateContentPosition();

    void LateUpdate() override { UpdateContentPosition(); }

  private:
    Vector2 position_{0.0f, 1.0f};
};

}  // namespace Halvorn::engine
