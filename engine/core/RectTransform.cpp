/*
 * Derives a rectangle's size and local position from its layout values and its parent. Size is
 * computed on demand, climbing through rect parents up to a root, which uses rootSize or the
 * screen size. ApplyLayout turns the anchored position into local x and y, and onLocalPositionSet
 * does the reverse.
 */
#include "engine/core/RectTransform.hpp"

#include "engine/core/Screen.hpp"

namespace Halvorn::engine {

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner while the upper-right stays put. With pivot 0.5, size delta 100
    // and anchored position 0, changing the minimum from -50 to -30 gives size delta 80 and
    // position 10, so the maximum is still 50.
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    ApplyLayout();
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    ApplyLayout();
}

Vector2 RectTransform::parentSize() const {
    if (const Transform* p = parent(); p && p->isRect())
        return static_cast<const RectTransform*>(p)->size();
    if (rootSize) return *rootSize;
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 RectTransform::size() const {
    // Equal anchors leave just sizeDelta_; anchors 0 and 1 in a parent 200 wide with a delta of
    // -20 give 180.
    return Vector2::Scale(parentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

RectSize RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchorReference() const {
    const Transform* pt = parent();
    if (!pt || !pt->isRect()) return Vector2::zero();
    const auto* p = static_cast<const RectTransform*>(pt);
    const RectSize r = p->rect();
    const Vector2 ref = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return {r.x + r.width * ref.x, r.y + r.height * ref.y};
}

void RectTransform::ApplyLayout() {
    const Vector2 at = anchorReference() + anchoredPosition_;
    localPosition_.x = at.x;
    localPosition_.y = at.y;
}

void RectTransform::onLocalPositionSet() {
    anchoredPosition_ = Vector2(localPosition_.x, localPosition_.y) - anchorReference();
}

bool RectTransform::takeSizeChange() {
    const Vector2 s = size();
    // The first call only records a size to compare with, so it reports no change.
    if (!lastSize_) {
        lastSize_ = s;
        return false;
    }
    if (*lastSize_ == s) return false;
    lastSize_ = s;
    return true;
}

}  // namespace Halvorn::engine
