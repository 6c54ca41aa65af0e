#pragma once
// Routes the pointer to the UI. In every per-frame step it takes this frame's pointer events
// (Input) in order and raycasts each press against the UI (UIRaycaster): the topmost graphic hit
// decides, and the first control at or above it takes the press.
//   - Press: the control shows as pressed; an input field takes the focus; a slider jumps to the
//     point. Pressing anywhere else takes the focus from the focused input field.
//   - Release over the pressed control (its graphic, or one below it, still the topmost hit): a
//     button is clicked.
//   - Drag: once the pointer has moved dragThreshold pixels from the press, the first scroll view
//     or slider at or above the pressed graphic follows it; a button pressed inside a scroll view
//     then gives up its press (no click on release). A scroll view's content follows the pointer
//     until it meets an end; a slider takes the value under the pointer along its direction.
// A control that does not take input (not interactable, a canvas group forbidding interaction)
// still takes the press when it is the first at or above the hit, and does nothing with it; a
// control under it does not get the press either (a scroll view around it still takes a drag).
// One event system at a time routes: the first active one.

#include "engine/core/Component.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector2.hpp"

namespace Halvorn::engine {

class Graphic;
class InputField;
class Selectable;

class EventSystem : public Component {
  public:
    // Pixels the pointer moves from its press before a drag starts.
    float dragThreshold = 10.0f;

    EventSystem();
    ~EventSystem() override;

    // The first active, enabled event system, in creation order; null when there is none. Only
    // the event systems are looked at: each is listed from its creation to its destruction.
    static EventSystem* current();

    // The control a press at the screen point would go to; null when it would hit no control.
    static Selectable* ControlAt(Vector2 screenPoint);

    // Handles one pointer event now (the frame step hands over Input's events through this).
    void ProcessPointerEvent(const Input::PointerEvent& event);

    // The control a held press went to; null when the pointer is up or hit no control.
    Selectable* pressed() const { return press_.get(); }
    // The input field that has the focus through the pointer.
    InputField* focusedField() const { return focus_.get(); }
    bool dragging() const { return dragging_; }

    void Update() override;
    void OnDisable() override;

  private:
    void press(Vector2 at);
    void move(Vector2 at);
    void release(Vector2 at);
    void drag(Vector2 from, Vector2 to);
    void setFocus(InputField* field);
    void clearPress();
    // The topmost graphic hit at the point; null when none.
    static Graphic* topmost(Vector2 at);

    Ref<Selectable> press_;
    Ref<Selectable> drag_;
    Ref<InputField> focus_;
    bool held_ = false;
    bool dragging_ = false;
    bool pressCancelled_ = false;
    Vector2 pressPosition_;
    Vector2 lastPosition_;
};

}  // namespace Halvorn::engine
