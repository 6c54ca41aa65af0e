#pragma once
// A single-line text input. The text is UTF-8. Every change of the text made through SetText or by
// typing raises onValueChanged with the new text; SetTextWithoutNotify changes it silently. Typing
// needs the focus, which ActivateInputField gives (when the field takes input) and
// DeactivateInputField takes away, raising onEndEdit with the text. A field that is disabled or
// deactivated loses the focus without raising onEndEdit, so that no handler runs while the scene
// around it is being torn down.

#include "engine/core/Color.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Selectable.hpp"

#include <string>
#include <string_view>

namespace Halvorn::engine {

class Graphic;
class Text;

class InputField : public Selectable {
  public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // The label that shows the text; it gets every new text (markup off is up to the label).
    Ref<Text> textComponent;
    // Shown instead of the text while the text is empty.
    Ref<Graphic> placeholder;

    // The caret is drawn at the end of the text while focused, blinking caretBlinkRate times a
    // second (0: steady).
    float caretBlinkRate = 0.85f;
    int caretWidth = 1;
    Color caretColor{0.196f, 0.196f, 0.196f, 1.0f};
    // Whether the caret shows at that game time (focused and in the blink's on half).
    bool caretVisible(double time) const;

    const std::string& text() const { return text_; }
    // Raises onValueChanged when the text differs from the current one.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool isFocused() const { return focused_; }
    // Takes the focus when the field takes input now; returns whether it has the focus.
    bool ActivateInputField();
    // Gives up the focus and raises onEndEdit with the text; nothing when not focused.
    void DeactivateInputField();

    // A user's keystrokes, applied one character (code point) at a time, each raising
    // onValueChanged. Only while focused and taking input; returns whether they were applied.
    bool TypeText(std::string_view characters);
    // Removes the last character, raising onValueChanged; same conditions as TypeText, and false
    // when the text is empty.
    bool Backspace();

    void OnDisable() override;

  protected:
    bool hasFocus() const override { return focused_; }

  private:
    void apply(std::string text, bool notify);

    std::string text_;
    bool focused_ = false;
};

}  // namespace Halvorn::engine
