/*
 * Keeps a normalised scroll position and derives the content's anchored position from it. The
 * setters all end in SetNormalizedPosition, which clamps, stores, places the content and then
 * raises the event, so handlers already see the content moved.
 */
#include "engine/ui/ScrollRect.hpp"

#include "engine/core/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

namespace {

float clamp01(float v) {
    // std::clamp would let a NaN through, and since NaN never equals itself, every later
    // comparison would report a change.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({position_.x, value});
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, position_.y});
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    const Vector2 next{clamp01(value.x), clamp01(value.y)};
    if (next == position_) return;
    position_ = next;
    UpdateContentPosition();
    onValueChanged.Raise(position_);
}

void ScrollRect::UpdateContentPosition() {
    RectTransform* c = content.get();
    if (!c) return;
    const RectTransform* view = viewport.get();
    if (!view) view = dynamic_cast<const RectTransform*>(&transform());
    if (!view) return;
    const Vector2 hidden{std::max(0.0f, c->size().x - view->size().x),
                         std::max(0.0f, c->size().y - view->size().y)};
    Vector2 p = c->anchoredPosition();
    if (horizontal) p.x = -position_.x * hidden.x;
    // With content 500 high, a viewport 200 high and a position of 0.25, the hidden height is 300
    // and y becomes 0.75 * 300 = 225.
    if (vertical) p.y = (1.0f - position_.y) * hidden.y;
    if (p != c->anchoredPosition()) c->SetAnchoredPosition(p);
}

}  // namespace Halvorn::engine
