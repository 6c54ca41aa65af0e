#include "engine/RectTransformUtility.hpp"

#include "engine/Canvas.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Screen.hpp"

#include <algorithm>

namespace engine {

namespace {

// A rectangle's pivot in screen pixels, and the pixels per local unit along x and y.
struct Placement {
    Vector2 pivot;
    Vector2 scale;
};

// The pivot relative to the lower-left corner of the parent area, in the parent's units.
Vector2 pivotInParent(const RectTransform& r, Vector2 parentSize) {
    const Vector2 anchorRef =
        r.anchorMin() + Vector2::Scale(r.anchorMax() - r.anchorMin(), r.pivot());
    return Vector2::Scale(anchorRef, parentSize) + r.anchoredPosition();
}

// The outermost canvas at or above the transform; null outside any canvas.
const Canvas* rootCanvas(const Transform& at) {
    const Canvas* found = nullptr;
    for (const Transform* t = &at; t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Placement place(const RectTransform& rect, float canvasScale) {
    const auto* parent = dynamic_cast<const RectTransform*>(rect.parent());
    if (!parent) {
        // The outermost rectangle, sized against its root size (the screen's by default), whose
        // area starts at the screen's lower-left corner. Its own scale is the canvas's.
        const Vector2 area = rect.rootSize.value_or(
            Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
        return {pivotInParent(rect, area) * canvasScale, Vector2(canvasScale, canvasScale)};
    }
    const Placement p = place(*parent, canvasScale);
    const RectSize pr = parent->rect();
    const Vector2 inParent = Vector2(pr.x, pr.y) + pivotInParent(rect, {pr.width, pr.height});
    const Vector3 s = rect.localScale();
    return {p.pivot + Vector2::Scale(p.scale, inParent), Vector2::Scale(p.scale, {s.x, s.y})};
}

// False under a world-space canvas.
bool placeOnScreen(const RectTransform& rect, Placement& out) {
    const Canvas* canvas = rootCanvas(rect);
    if (canvas && !canvas->isScreenSpace()) return false;
    out = place(rect, canvas ? canvas->scaleFactor() : 1.0f);
    return true;
}

}  // namespace

Vector2 RectTransformUtility::LocalToScreenPoint(const RectTransform& rect, Vector2 localPoint) {
    Placement p;
    if (!placeOnScreen(rect, p)) return {};
    return p.pivot + Vector2::Scale(p.scale, localPoint);
}

Rect RectTransformUtility::PixelRect(const RectTransform& rect) {
    Placement p;
    if (!placeOnScreen(rect, p)) return {};
    const RectSize r = rect.rect();
    const Vector2 a = LocalToScreenPoint(rect, {r.x, r.y});
    const Vector2 b = LocalToScreenPoint(rect, {r.x + r.width, r.y + r.height});
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                            std::max(a.y, b.y));
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* /*camera*/,
                                                              Vector2& localPoint) {
    Placement p;
    if (!placeOnScreen(rect, p) || p.scale.x == 0.0f || p.scale.y == 0.0f) return false;
    const Vector2 d = screenPoint - p.pivot;
    localPoint = {d.x / p.scale.x, d.y / p.scale.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const RectSize r = rect.rect();
    const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

}  // namespace engine
