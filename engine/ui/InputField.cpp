/*
 * Edits a UTF-8 string while the field has the focus. Typing, deleting and the setters go through
 * apply, which stores the text, updates the label and then notifies if asked to and if the text
 * changed. Handlers can therefore run in the middle of typing.
 */
#include "engine/ui/InputField.hpp"

#include "engine/ui/Text.hpp"

#include <cmath>

namespace Halvorn::engine {

namespace {

// Length in bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void InputField::apply(std::string text, bool notify) {
    // Compared before the move below replaces the old text.
    const bool changed = text != text_;
    text_ = std::move(text);
    if (Text* label = textComponent.get()) label->SetText(text_);
    if (notify && changed) onValueChanged.Raise(text_);
}

void InputField::SetText(std::string text) {
    apply(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    apply(std::move(text), false);
}

bool InputField::ActivateInputField() {
    if (IsActiveAndInteractable()) focused_ = true;
    return focused_;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this method again returns at once.
    focused_ = false;
    onEndEdit.Raise(text_);
}

bool InputField::TypeText(std::string_view characters) {
    if (!focused_ || !IsActiveAndInteractable()) return false;
    size_t i = 0;
    while (i < characters.size()) {
        size_t n = sequenceLength(static_cast<unsigned char>(characters[i]));
        // A sequence cut short at the end of the input is added as the bytes that remain.
        if (i + n > characters.size()) n = characters.size() - i;
        // Starts from the current text for every character, so a handler's own edit is kept.
        apply(text_ + std::string(characters.substr(i, n)), true);
        i += n;
        // A handler may have taken the focus away or disabled the field.
        if (!focused_ || !IsActiveAndInteractable()) break;
    }
    return true;
}

bool InputField::Backspace() {
    if (!focused_ || !IsActiveAndInteractable() || text_.empty()) return false;
    // Steps back over continuation bytes to the lead byte: for bytes 61 C3 A9 the cut moves from 2
    // to 1, leaving 61.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    apply(text_.substr(0, cut), true);
    return true;
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling ends the focus without raising onEndEdit.
    focused_ = false;
}

bool InputField::caretVisible(double time) const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0.0f) return true;
    // The rate is in blinks per second: 0.5 gives a period of 2 seconds, with the caret shown
    // during the first.
    const double period = 1.0 / static_cast<double>(caretBlinkRate);
    const double phase = std::fmod(time, period);
    return phase < period * 0.5;
}

}  // namespace Halvorn::engine
