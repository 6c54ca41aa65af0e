#pragma once
// Inline markup of UI texts: <b>…</b>, <i>…</i>, <color=VALUE>…</color> and <size=N>…</size>.
// A colour value is a name (for example "cyan", "red", "white") or #RRGGBB / #RRGGBBAA in hex; it
// may be put in double quotes. Tags nest.
//
// Anything that is not one of these tags with a valid value stays in the text as written, and so
// does a closing tag that has no open tag of its kind; an opening tag that is never closed applies
// to the end of the text.

#include "engine/core/Color.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

// A stretch of text in one style; absent colour and size mean the text component's own.
struct RichTextRun {
    std::string text;
    std::optional<Color> color;
    std::optional<float> size;
    bool bold = false;
    bool italic = false;

    bool operator==(const RichTextRun&) const = default;
};

class RichText {
  public:
    // The text split into runs of one style, in order; empty runs are left out.
    static std::vector<RichTextRun> Parse(std::string_view text);
    // The text without its markup, as it reads on screen.
    static std::string Strip(std::string_view text);
    // A colour value of a <color> tag; false when it is not one.
    static bool ParseColor(std::string_view value, Color& color);
};

}  // namespace Halvorn::engine
