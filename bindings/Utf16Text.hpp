#pragma once
// Conversions between UTF-8 and UTF-16 for the Java boundary. Java strings are UTF-16; JNI's
// NewStringUTF/GetStringUTFChars use modified UTF-8, which mangles characters outside the basic
// plane, so strings cross the boundary as UTF-16 only.
//
// Ill-formed input never fails: every maximal ill-formed subsequence of UTF-8 (stray continuation
// bytes, truncated sequences, overlong forms, encoded surrogates, values above U+10FFFF) and every
// unpaired surrogate of UTF-16 becomes one U+FFFD. Embedded NULs are ordinary characters.

#include <string>
#include <string_view>

namespace Halvorn::AR::Bindings {

class Utf16Text {
  public:
    static std::u16string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace Halvorn::AR::Bindings
