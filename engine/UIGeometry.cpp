/*
 * Builds the transforms that place UI rectangles and inverts them for pointer hits. Each level's
 * layout, rotation and scale form one affine map, and LocalToAncestor chains these upwards.
 * LocalToScreen and LocalToWorld finish the chain for screen-space and world-space canvases; each
 * returns false for the other kind and leaves its output untouched, so ScreenPointToLocal can try
 * one and then the other. Nothing is cached, so each call walks the hierarchy again.
 */
#include "engine/UIGeometry.hpp"

#include "engine/Camera.hpp"
#include "engine/Canvas.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Screen.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The rectangle's pivot relative to the lower-left corner of its parent area.
Vector2 pivotInArea(const RectTransform& r, Vector2 area) {
    // The reference point lies between the anchors in proportion to the pivot. With anchors 0 and
    // 1, pivot 0.25, an area 200 wide and an anchored x of 10, the pivot is at 0.25 * 200 + 10 =
    // 60.
    const Vector2 ref = r.anchorMin() + Vector2::Scale(r.anchorMax() - r.anchorMin(), r.pivot());
    return Vector2::Scale(ref, area) + r.anchoredPosition();
}

// Rotation (its part in the x-y plane) and scale of a level, about its pivot.
Affine2D rotateScale(const Transform& t) {
    // The columns are the images of the local x and y axes, with z dropped. A quarter turn about z
    // with scale (2, 3) sends local x to (0, 2) and local y to (-3, 0).
    const Quaternion q = t.localRotation();
    const Vector3 ex = q * Vector3::right();
    const Vector3 ey = q * Vector3::up();
    const Vector3 s = t.localScale();
    return {ex.x * s.x, ex.y * s.x, ey.x * s.y, ey.y * s.y, 0.0f, 0.0f};
}

// One level: the rectangle's local coordinates into its rect parent's.
Affine2D levelInParent(const RectTransform& r, const RectTransform& parent) {
    const RectSize pr = parent.rect();
    // pivotInArea measures from the parent's lower-left corner, while the parent's coordinates
    // start at its pivot; adding the corner converts. For a parent 200 wide with a centred pivot,
    // 60 becomes -100 + 60 = -40.
    const Vector2 at = Vector2(pr.x, pr.y) + pivotInArea(r, {pr.width, pr.height});
    return Affine2D::Translate(at) * rotateScale(r);
}

const RectTransform* rectParent(const RectTransform& r) {
    // Null when the direct parent is a plain Transform, which ends the chain of rectangles there.
    return dynamic_cast<const RectTransform*>(r.parent());
}

const RectTransform* outermostRect(const RectTransform& r) {
    const RectTransform* top = &r;
    while (const RectTransform* p = rectParent(*top)) top = p;
    return top;
}

Vector3 embed(const Matrix4x4& m, Vector2 p) {
    return m.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f));
}

}  // namespace

Canvas* UIGeometry::RootCanvas(const Transform& at) {
    Canvas* found = nullptr;
    // Goes on to the top after a match, so an outer canvas replaces a nested one.
    for (const Transform* t = &at; t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Camera* UIGeometry::CanvasCamera(const Canvas& canvas) {
    if (Camera* c = canvas.worldCamera.get()) return c;
    // Can be null when there is no main camera, so callers check the result.
    return Camera::main();
}

Affine2D UIGeometry::LocalToParent(const RectTransform& rect) {
    const RectTransform* p = rectParent(rect);
    return p ? levelInParent(rect, *p) : Affine2D::identity();
}

Affine2D UIGeometry::LocalToAncestor(const RectTransform& rect, const RectTransform& top) {
    Affine2D m = Affine2D::identity();
    for (const RectTransform* r = &rect; r != &top;) {
        const RectTransform* p = rectParent(*r);
        if (!p) break;
        // Each outer level multiplies on the left, because points pass through the innermost level
        // first.
        m = levelInParent(*r, *p) * m;
        r = p;
    }
    return m;
}

bool UIGeometry::LocalToScreen(const RectTransform& rect, Affine2D& out) {
    const Canvas* canvas = RootCanvas(rect);
    if (canvas && !canvas->isScreenSpace()) return false;
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    const RectTransform* top = outermostRect(rect);
    // The area is in canvas units and the pivot found in it is scaled to pixels below. With a
    // rootSize 400 wide, a centred anchor and s = 2, the pivot lands on pixel 400 and local x = 10
    // on pixel 420.
    const Vector2 area = top->rootSize.value_or(
        Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
    // The outermost rectangle takes the canvas's scale; its own rotation and scale play no part.
    out = Affine2D::Translate(pivotInArea(*top, area) * s) * Affine2D::Scale({s, s}) *
          LocalToAncestor(rect, *top);
    return true;
}

bool UIGeometry::LocalToWorld(const RectTransform& rect, Matrix4x4& out) {
    const Canvas* canvas = RootCanvas(rect);
    if (!canvas || canvas->isScreenSpace()) return false;
    const auto* root = dynamic_cast<const RectTransform*>(&canvas->transform());
    if (!root) return false;
    const Matrix4x4 world = Matrix4x4::TRS(root->position(), root->rotation(), root->lossyScale());
    const Affine2D a = LocalToAncestor(rect, *root);
    Matrix4x4 m = Matrix4x4::identity();
    // Lifts the 2D map into 3D: its axes fill the first two columns and its offset the last, while
    // z passes through unchanged. The canvas's world matrix is applied after it.
    m.SetColumn(0, {a.xx, a.yx, 0.0f, 0.0f});
    m.SetColumn(1, {a.xy, a.yy, 0.0f, 0.0f});
    m.SetColumn(3, {a.x0, a.y0, 0.0f, 1.0f});
    out = world * m;
    return true;
}

bool UIGeometry::ScreenPointToLocal(const RectTransform& rect, Vector2 screenPoint, Vector2& local,
                                    float* distance) {
    Affine2D toScreen;
    if (LocalToScreen(rect, toScreen)) {
        Affine2D inverse;
        // A zero scale on either axis flattens the rectangle, and no single local point then
        // matches the screen point.
        if (!toScreen.Invert(inverse)) return false;
        local = inverse.Apply(screenPoint);
        if (distance) *distance = 0.0f;
        return true;
    }
    Matrix4x4 toWorld;
    if (!LocalToWorld(rect, toWorld)) return false;
    // LocalToWorld has succeeded, so a root canvas exists and the dereference holds.
    const Camera* camera = CanvasCamera(*RootCanvas(rect));
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // origin + u ex + v ey = ray.origin + t ray.direction, by Cramer's rule.
    const Vector3 o = embed(toWorld, {0.0f, 0.0f});
    // Directions, so the translation is left out but the scale stays in. That makes u and v come
    // out in local units: under a scale of 0.01, a hit 0.5 world units along the axis gives 50.
    const Vector3 ex = toWorld.MultiplyVector(Vector3::right());
    const Vector3 ey = toWorld.MultiplyVector(Vector3::up());
    const Vector3 d = ray.direction;
    const Vector3 b = ray.origin - o;
    const Vector3 minusD = -d;
    const float det = Vector3::Dot(ex, Vector3::Cross(ey, minusD));
    // The determinant vanishes when the ray runs parallel to the plane or a zero scale has
    // collapsed the plane.
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) return false;
    const float u = Vector3::Dot(b, Vector3::Cross(ey, minusD)) / det;
    const float v = Vector3::Dot(ex, Vector3::Cross(b, minusD)) / det;
    const float t = Vector3::Dot(ex, Vector3::Cross(ey, b)) / det;
    // Written as a negated comparison so that a NaN t is refused together with hits behind the
    // ray's origin.
    if (!(t >= 0.0f) || !std::isfinite(u) || !std::isfinite(v)) return false;
    local = {u, v};
    if (distance) *distance = t;
    return true;
}

bool UIGeometry::ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                     float* distance) {
    Vector2 local;
    if (!ScreenPointToLocal(rect, screenPoint, local, distance)) return false;
    const RectSize r = rect.rect();
    // Ordering the edges keeps a negative size usable: x 10 with width -20 spans -10 to 10. By
    // this point distance has been written, even if the point turns out to lie outside.
    const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

Rect UIGeometry::ScreenRect(const RectTransform& rect) {
    Affine2D m;
    if (!LocalToScreen(rect, m)) return {};
    const RectSize r = rect.rect();
    // Two opposite corners are not enough under rotation. A square centred on its pivot and turned
    // by 45 degrees has one opposite pair at the same x, which would give a box of zero width.
    const Vector2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                          m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine
