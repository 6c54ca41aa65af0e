/*
 * Turns pointer events into presses, drags, clicks and focus changes on UI controls. Update feeds
 * the frame's events to ProcessPointerEvent, which dispatches to press, move or release. A press
 * records two targets that later events use: press_, the control that may be clicked, and drag_,
 * the slider or scroll view that may follow the pointer. The held, dragging and cancelled flags
 * tie these steps together until release or disabling clears them.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectPlacement.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UIRaycaster.hpp"

#include <cmath>
#include <vector>

namespace Halvorn::engine {

namespace {

bool draggable(const Selectable* s) {
    return dynamic_cast<const ScrollRect*>(s) || dynamic_cast<const Slider*>(s);
}

// The first enabled control at or above the transform that takes presses (scroll views only
// take drags), or that takes drags.
Selectable* controlAbove(const Transform* t, bool drags) {
    for (; t; t = t->parent()) {
        // An inactive object ends the search with no control, even if an ancestor has one.
        if (!t->gameObject().activeInHierarchy()) return nullptr;
        for (const auto& c : t->gameObject().components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (!s || !s->alive() || !s->enabled()) continue;
            // Scroll views are passed over for presses, so the search goes on to a pressable
            // control above them.
            if (drags ? draggable(s) : dynamic_cast<ScrollRect*>(s) == nullptr) return s;
        }
    }
    return nullptr;
}

// Sets the slider from the pointer's place in its rectangle. With a left edge at -50 and a width
// of 200, local x 0 gives (0 + 50) / 200 = 0.25, or 0.75 for a right-to-left slider.
void slideTo(Slider& slider, Vector2 at) {
    const auto* rect = dynamic_cast<const RectTransform*>(&slider.transform());
    if (!rect) return;
    const RectPlacement placement = RectPlacement::Of(*rect);
    Vector2 local;
    if (!placement.ScreenToLocalPoint(at, local)) return;
    const Rect r = placement.localRect();
    const bool vertical = slider.direction == Slider::Direction::BottomToTop ||
                          slider.direction == Slider::Direction::TopToBottom;
    const float length = vertical ? r.height : r.width;
    // A rectangle without length has no fraction to compute; the division below needs this check.
    if (length == 0.0f) return;
    const float t = vertical ? (local.y - r.y) / length : (local.x - r.x) / length;
    const bool reversed = slider.direction == Slider::Direction::RightToLeft ||
                          slider.direction == Slider::Direction::TopToBottom;
    slider.SetNormalizedValue(reversed ? 1.0f - t : t);
}

}  // namespace

namespace {
// Every event system alive, in creation order.
std::vector<EventSystem*>& eventSystems() {
    // A function-local static is built on first use, so it exists before the first constructor
    // adds to it.
    static std::vector<EventSystem*> list;
    return list;
}
}  // namespace

EventSystem::EventSystem() {
    eventSystems().push_back(this);
}

EventSystem::~EventSystem() {
    std::erase(eventSystems(), this);
}

EventSystem* EventSystem::current() {
    for (EventSystem* e : eventSystems())
        if (e->alive() && !e->destroyRequested() && e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::Update() {
    // Frames without pointer events do nothing (and allocate nothing).
    if (Input::pointerEvents().empty() || current() != this) return;
    for (const Input::PointerEvent& e : Input::pointerEvents()) ProcessPointerEvent(e);
}

void EventSystem::OnDisable() {
    // Drops a held press without a click. The input field focus is left as it is.
    clearPress();
    held_ = false;
}

void EventSystem::ProcessPointerEvent(const Input::PointerEvent& event) {
    switch (event.phase) {
        case Input::PointerEvent::Phase::Down:
            press(event.position);
            break;
        case Input::PointerEvent::Phase::Move:
            move(event.position);
            break;
        case Input::PointerEvent::Phase::Up:
            release(event.position);
            break;
    }
}

Selectable* EventSystem::ControlAt(Vector2 screenPoint) {
    Graphic* hit = topmost(screenPoint);
    return hit ? controlAbove(&hit->transform(), false) : nullptr;
}

Graphic* EventSystem::topmost(Vector2 at) {
    const std::vector<UIRaycaster::Hit> hits = UIRaycaster::RaycastAll(at);
    return hits.empty() ? nullptr : hits.front().graphic;
}

void EventSystem::press(Vector2 at) {
    // A second press without a release in between first finishes the old one at the last known
    // position, which can still click its button.
    if (held_) release(lastPosition_);
    held_ = true;
    dragging_ = false;
    pressCancelled_ = false;
    pressPosition_ = lastPosition_ = at;

    Graphic* hit = topmost(at);
    const Transform* from = hit ? &hit->transform() : nullptr;
    Selectable* control = controlAbove(from, false);
    press_ = control;
    // Set before the interactability check below, whose early return keeps it and held_, so a
    // disabled button inside a scroll view can still start a drag.
    drag_ = controlAbove(from, true);

    if (!control || !control->IsActiveAndInteractable()) {
        // A control that takes no input swallows the press.
        setFocus(nullptr);
        press_ = nullptr;
        return;
    }
    // For a control that is not an input field the cast gives null, which takes the focus from the
    // others.
    setFocus(dynamic_cast<InputField*>(control));
    control->SetPointerState(true, true);
    if (auto* slider = dynamic_cast<Slider*>(control)) slideTo(*slider, at);
}

void EventSystem::move(Vector2 at) {
    if (!held_) {
        lastPosition_ = at;
        return;
    }
    // Saved before it is overwritten, because a drag step needs both the previous and the new
    // point.
    const Vector2 last = lastPosition_;
    lastPosition_ = at;
    Selectable* dragged = drag_.get();
    // The distance is measured straight from the press point, not along the path. With a threshold
    // of 10, moves to 6 and then 12 pixels start the drag at the second move, and that step covers
    // just the pixels from 6 to 12.
    if (!dragging_ && dragged && dragged->IsActiveAndInteractable() &&
        (at - pressPosition_).magnitude() >= dragThreshold) {
        dragging_ = true;
        // A slider is usually both targets and keeps its press; a different pressed control loses
        // its pressed look and its click.
        if (Selectable* p = press_.get(); p && p != dragged) {
            p->SetPointerState(false, false);
            pressCancelled_ = true;
        }
    }
    if (dragging_) drag(last, at);
    if (Selectable* p = press_.get(); p && !pressCancelled_) {
        Graphic* hit = topmost(at);
        // Leaving the pressed control changes its look but keeps the press, so coming back before
        // the release can still click.
        const bool inside = hit && hit->transform().IsChildOf(&p->transform());
        p->SetPointerState(true, inside);
    }
}

void EventSystem::drag(Vector2 from, Vector2 to) {
    Selectable* target = drag_.get();
    if (!target || !target->IsActiveAndInteractable()) return;
    if (auto* slider = dynamic_cast<Slider*>(target)) {
        slideTo(*slider, to);
        return;
    }
    auto* scroll = dynamic_cast<ScrollRect*>(target);
    RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return;
    const RectTransform* view = scroll->viewport.get();
    if (!view) view = dynamic_cast<const RectTransform*>(&scroll->transform());
    if (!view) return;
    // The pointer's movement in the units the content is placed in.
    const auto* frame = dynamic_cast<const RectTransform*>(content->parent());
    // Without a rect transform as the content's parent, the view's own space measures the
    // movement.
    if (!frame) frame = view;
    const RectPlacement placement = RectPlacement::Of(*frame);
    Vector2 a, b;
    if (!placement.ScreenToLocalPoint(from, a) || !placement.ScreenToLocalPoint(to, b)) return;
    const Vector2 delta = b - a;
    // The part of the content that does not fit the view is the full scroll range. Content 500
    // wide in a view of 200 hides 300, so a 30 unit drag to the right lowers the horizontal
    // position by 0.1. An axis with nothing hidden is skipped, which also avoids dividing by zero.
    const Vector2 hidden{content->size().x - view->size().x, content->size().y - view->size().y};
    Vector2 position = scroll->normalizedPosition();
    if (scroll->horizontal && hidden.x > 0.0f) position.x -= delta.x / hidden.x;
    if (scroll->vertical && hidden.y > 0.0f) position.y -= delta.y / hidden.y;
    scroll->SetNormalizedPosition(position);
}

void EventSystem::release(Vector2 at) {
    if (!held_) return;
    held_ = false;
    lastPosition_ = at;
    Selectable* p = press_.get();
    // Worked out before clearPress, which resets the fields it reads. A control that was itself
    // being dragged is not clicked.
    const bool click = p && !pressCancelled_ && !(dragging_ && drag_.get() == p);
    // Clearing first means a click handler runs with no press recorded.
    clearPress();
    if (!click) return;
    Graphic* hit = topmost(at);
    // The control is looked up again at the release point, so letting go over another control
    // clicks neither.
    if (!hit || controlAbove(&hit->transform(), false) != p) return;
    if (auto* button = dynamic_cast<Button*>(p)) button->Click();
}

void EventSystem::clearPress() {
    if (Selectable* p = press_.get()) p->SetPointerState(false, false);
    press_ = nullptr;
    drag_ = nullptr;
    dragging_ = false;
    pressCancelled_ = false;
}

void EventSystem::setFocus(InputField* field) {
    // Any other field loses the focus, however it got it.
    for (InputField* f : GameObject::FindObjectsOfType<InputField>())
        if (f != field && f->isFocused()) f->DeactivateInputField();
    focus_ = nullptr;
    // A field that already has the focus keeps it without being activated again; one that refuses
    // activation leaves focus_ null.
    if (field && (field->isFocused() || field->ActivateInputField())) focus_ = field;
}

}  // namespace Halvorn::engine
