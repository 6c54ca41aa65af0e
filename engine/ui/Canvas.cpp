/*
 * Sizes a screen-space root canvas to the screen. The mode and scale setters, OnEnable and
 * LateUpdate lead to UpdateScreenSize, which writes the rect transform; nested and world-space
 * canvases leave it untouched.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"

#include <cmath>

namespace Halvorn::engine {

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    UpdateScreenSize();
}

void Canvas::SetScaleFactor(float factor) {
    // UpdateScreenSize divides by this factor, so zero, infinity or NaN must not get into the
    // field.
    if (!std::isfinite(factor) || factor <= 0.0f) {
        Debug::LogWarningFormat("Canvas {0}: scale factor {1} refused, keeping {2}", name(), factor,
                                scaleFactor_);
        return;
    }
    scaleFactor_ = factor;
    UpdateScreenSize();
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so this canvas does not count itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateScreenSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !isScreenSpace() || !isRootCanvas()) return;
    // A 1920 pixel wide screen at factor 2 gives a root 960 units wide; full-stretch anchors with
    // a zero size delta then fill it exactly.
    rt->rootSize = Vector2(static_cast<float>(Screen::width()) / scaleFactor_,
                           static_cast<float>(Screen::height()) / scaleFactor_);
    rt->SetAnchorMin(Vector2::zero());
    rt->SetAnchorMax(Vector2::one());
    rt->SetSizeDelta(Vector2::zero());
    rt->SetAnchoredPosition(Vector2::zero());
}

void Canvas::Awake() {
    if (!rectTransform())
        Debug::LogWarningFormat("Canvas {0} has no rect transform; it lays out nothing", name());
}

void Canvas::OnEnable() {
    UpdateScreenSize();
}

void Canvas::LateUpdate() {
    UpdateScreenSize();
}

}  // namespace Halvorn::engine
