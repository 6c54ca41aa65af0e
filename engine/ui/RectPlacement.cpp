/*
 * Turns a rectangle's place in the hierarchy into one matrix, then answers point and bounds
 * queries from it. Of reads the transforms, the canvas and the camera once and stores the results,
 * so a placement has to be taken anew after any of them changes. LocalToScreenPoint applies the
 * matrix and ScreenToLocalPoint solves it backwards; ScreenBounds builds on the first and Contains
 * on the second. In world space both directions also go through the stored camera projection, and
 * fail without one.
 */
#include "engine/ui/RectPlacement.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

namespace {

// The outermost canvas at or above the transform; null outside any canvas.
const Canvas* outermostCanvas(const Transform& at) {
    // The walk does not stop at the first canvas: each one found higher up replaces the last, so a
    // nested canvas never decides the space or the scale.
    const Canvas* found = nullptr;
    for (const Transform* t = &at; t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// The pivot relative to the lower-left corner of the parent area, in the parent's units.
Vector2 pivotInParent(const RectTransform& r, Vector2 parentSize) {
    // The pivot picks a point between the two anchors. With anchors 0 and 1, pivot 0.5, a parent
    // 800 wide and an anchored x of 10, the result is 0.5 * 800 + 10 = 410.
    const Vector2 anchorRef =
        r.anchorMin() + Vector2::Scale(r.anchorMax() - r.anchorMin(), r.pivot());
    return Vector2::Scale(anchorRef, parentSize) + r.anchoredPosition();
}

// The layout position of a rectangle under a rectangle parent, worked out from the current sizes
// (the layout pass may not have re-applied it yet this frame).
Vector2 layoutPosition(const RectTransform& rect, const RectTransform& parent) {
    const RectSize pr = parent.rect();
    // The parent's rect starts at its lower-left corner relative to its own pivot, so adding it
    // moves the origin to that pivot. For a parent 800 wide with pivot 0.5, x is -400 and 410
    // becomes 10.
    return Vector2(pr.x, pr.y) + pivotInParent(rect, {pr.width, pr.height});
}

// Recurses upwards until a rectangle has no rectangle as parent. That one ends the chain: its own
// rotation and local scale are not read, nor is any transform above it.
Matrix4x4 screenMatrix(const RectTransform& rect, float canvasScale) {
    const auto* parent = dynamic_cast<const RectTransform*>(rect.parent());
    if (!parent) {
        // The outermost rectangle: its area starts at the screen's lower-left corner and its own
        // scale is the canvas's.
        const Vector2 area = rect.rootSize.value_or(
            Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
        // The position is in canvas units and has to be scaled too, not only the axes: at scale 2
        // a pivot at 400 lands on pixel 800.
        const Vector2 p = pivotInParent(rect, area) * canvasScale;
        return Matrix4x4::Translate({p.x, p.y, 0.0f}) *
               Matrix4x4::Scale({canvasScale, canvasScale, 1.0f});
    }
    const Vector2 at = layoutPosition(rect, *parent);
    // The parent's matrix stands on the left, so a point goes through its own rectangle first and
    // then outwards.
    return screenMatrix(*parent, canvasScale) *
           Matrix4x4::TRS({at.x, at.y, 0.0f}, rect.localRotation(), rect.localScale());
}

// Unlike screenMatrix this climbs through plain transforms up to the root. Only x and y come from
// the layout, and only for a rectangle directly under a rectangle; z stays the local position's.
Matrix4x4 worldMatrix(const Transform& t) {
    Vector3 at = t.localPosition();
    const auto* rect = dynamic_cast<const RectTransform*>(&t);
    const auto* parentRect = dynamic_cast<const RectTransform*>(t.parent());
    if (rect && parentRect) {
        const Vector2 p = layoutPosition(*rect, *parentRect);
        at.x = p.x;
        at.y = p.y;
    }
    const Matrix4x4 local = Matrix4x4::TRS(at, t.localRotation(), t.localScale());
    return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

// The determinant of the matrix with columns a, b and c, used for Cramer's rule in
// ScreenToLocalPoint.
float det3(Vector3 a, Vector3 b, Vector3 c) {
    return a.x * (b.y * c.z - b.z * c.y) - b.x * (a.y * c.z - a.z * c.y) +
           c.x * (a.y * b.z - a.z * b.y);
}

}  // namespace

RectPlacement RectPlacement::Of(const RectTransform& rect) {
    RectPlacement p;
    p.canvas_ = outermostCanvas(rect);
    p.worldSpace_ = p.canvas_ && !p.canvas_->isScreenSpace();
    const RectSize r = rect.rect();
    p.local_ = Rect(r.x, r.y, r.width, r.height);
    if (!p.worldSpace_) {
        p.matrix_ = screenMatrix(rect, p.canvas_ ? p.canvas_->scaleFactor() : 1.0f);
        return p;
    }
    p.matrix_ = worldMatrix(rect);
    const Camera* camera = p.canvas_->worldCamera.get();
    // A canvas camera that is set but disabled or inactive counts as none, and the main camera
    // takes over.
    if (!camera || !camera->isActiveAndEnabled()) camera = Camera::main();
    if (camera) p.camera_ = camera->projection();
    return p;
}

bool RectPlacement::LocalToScreenPoint(Vector2 local, Vector3& screen) const {
    const Vector3 q = matrix_.MultiplyPoint3x4({local.x, local.y, 0.0f});
    if (!worldSpace_) {
        screen = {q.x, q.y, 0.0f};
        return true;
    }
    if (!camera_) return false;
    const Vector3 s = camera_->WorldToScreenPoint(q);
    // Written as a negated comparison so that a depth that is not a number is rejected along with
    // zero and negative ones.
    if (!(s.z > 0.0f) || !std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    screen = s;
    return true;
}

bool RectPlacement::ScreenToLocalPoint(Vector2 screen, Vector2& local, float* distance) const {
    const Vector3 u{matrix_(0, 0), matrix_(1, 0), matrix_(2, 0)};
    const Vector3 v{matrix_(0, 1), matrix_(1, 1), matrix_(2, 1)};
    const Vector3 o = matrix_.GetPosition();
    if (!worldSpace_) {
        // Cramer's rule in two dimensions. With u = (2, 0), v = (0, 2), o = (100, 50) and the
        // screen point (110, 60), det is 4 and both local coordinates come out as 20 / 4 = 5.
        const float det = u.x * v.y - v.x * u.y;
        if (det == 0.0f || !std::isfinite(det)) return false;
        const float dx = screen.x - o.x, dy = screen.y - o.y;
        local = {(dx * v.y - v.x * dy) / det, (u.x * dy - dx * u.y) / det};
        if (distance) *distance = 0.0f;
        return true;
    }
    if (!camera_) return false;
    // From the camera's own position (not the near plane), so that a rectangle closer than the
    // near plane is still reached: origin + t * direction = o + a * u + b * v, for a, b and t.
    const Ray ray(camera_->pose.position,
                  camera_->ScreenPointToRay({screen.x, screen.y, 0.0f}).direction);
    // Negating the direction brings t to the side of a and b: a * u + b * v + t * d = origin - o,
    // three equations for three unknowns.
    const Vector3 d = ray.direction * -1.0f;
    const Vector3 rhs = ray.origin - o;
    const float det = det3(u, v, d);
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) return false;
    const float a = det3(rhs, v, d) / det;
    const float b = det3(u, rhs, d) / det;
    const float t = det3(u, v, rhs) / det;
    if (!(t >= 0.0f) || !std::isfinite(a) || !std::isfinite(b)) return false;
    local = {a, b};
    // Reports the camera's depth rather than t, so the value is comparable with the z that
    // LocalToScreenPoint gives.
    if (distance) *distance = camera_->WorldToScreenPoint(ray.GetPoint(t)).z;
    return true;
}

bool RectPlacement::Contains(Vector2 screen, float* distance) const {
    Vector2 l;
    if (!ScreenToLocalPoint(screen, l, distance)) return false;
    // Sorting the edges keeps the test valid when a negative width or height swaps them.
    const float x0 = std::min(local_.xMin(), local_.xMax());
    const float x1 = std::max(local_.xMin(), local_.xMax());
    const float y0 = std::min(local_.yMin(), local_.yMax());
    const float y1 = std::max(local_.yMin(), local_.yMax());
    return l.x >= x0 && l.x <= x1 && l.y >= y0 && l.y <= y1;
}

Rect RectPlacement::ScreenBounds() const {
    const Vector2 corners[4] = {{local_.xMin(), local_.yMin()},
                                {local_.xMax(), local_.yMin()},
                                {local_.xMin(), local_.yMax()},
                                {local_.xMax(), local_.yMax()}};
    // The infinities let the first corner set every bound. All four corners are needed because
    // rotation can make any of them the extreme: a 100 x 100 square turned by 45 degrees spans
    // about 141 pixels.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vector2 c : corners) {
        Vector3 s;
        if (!LocalToScreenPoint(c, s)) return {};
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace Halvorn::engine
