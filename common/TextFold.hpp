#pragma once
// Text helpers for matching what the user types against names: white-space trimming and lower
// case. Both work on UTF-8 and leave bytes that are not valid UTF-8 as they are.

#include <string>
#include <string_view>

namespace Halvorn::AR::Common {

class TextFold {
  public:
    TextFold() = delete;

    // Without leading and trailing white space: ASCII blanks and control white space plus the
    // Unicode spaces (no-break space, the U+2000 range, ideographic space, line and paragraph
    // separators, ...).
    static std::string_view Trim(std::string_view text);

    // Lower case by the Unicode simple case mapping (independent of the process locale, so the
    // same on every phone); ASCII without a table look-up.
    static std::string ToLower(std::string_view text);
    // The same into out (reusing its storage).
    static void ToLowerInto(std::string_view text, std::string& out);
};

}  // namespace Halvorn::AR::Common
