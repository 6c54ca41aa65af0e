#pragma once
// A UI text label. The text is kept exactly as written, inline markup included (see RichText);
// plainText() gives what it reads as on screen.

#include "engine/ui/Graphic.hpp"
#include "engine/ui/RichText.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// Wrap breaks lines at the rectangle's width; Overflow lets them run past it.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate drops the lines that do not fit the rectangle's height whole (the first line always
// shows); Overflow draws them.
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // When false the markup is shown as written.
    bool supportRichText = true;
    FontStyle fontStyle = FontStyle::Normal;
    // Line height as a multiple of the font's.
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The text as it reads on screen: without markup when rich text is on.
    std::string plainText() const;
    // The text in styled runs (one plain run when rich text is off).
    std::vector<RichTextRun> runs() const;

    // Removes the markup of a text (RichText::Strip).
    static std::string StripRichText(std::string_view text) { return RichText::Strip(text); }

  private:
    std::string text_;
};

}  // namespace Halvorn::engine
