/*
 * Converts between UTF-8 and UTF-16 by way of code points. FromUtf8 reads a lead byte, folds in as
 * many continuation bytes as fit and writes one unit or a surrogate pair; ToUtf8 joins pairs and
 * leaves the byte layout to appendUtf8. Both go forward once through their input and put U+FFFD
 * where it is ill-formed.
 */
#include "bindings/Utf16Text.hpp"

namespace Halvorn::AR::Bindings {

namespace {
constexpr char16_t Replacement = 0xFFFD;

// Six bits go into each continuation byte and the rest into the lead: U+20AC becomes E2 82 AC.
// Callers pass no surrogate and nothing above U+10FFFF.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::u16string Utf16Text::FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (which rules out
        // overlong forms, surrogates and values past U+10FFFF).
        size_t length = 0;
        char32_t cp = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        size_t taken = 1;
        // Stops before the first byte that does not fit, which is then read afresh as a lead: E2
        // 82 41 gives one U+FFFD and then the letter A.
        for (; taken < length && i + taken < n; ++taken) {
            const auto c = static_cast<unsigned char>(utf8[i + taken]);
            if (c < low || c > high) break;
            // The narrowed range holds for the second byte alone.
            low = 0x80;
            high = 0xBF;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += taken;
        if (taken < length) {
            out.push_back(Replacement);
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16Text::ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        // i + 1 < n is tested before the next unit is read, so a high surrogate at the very end
        // falls through to the replacement.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, Replacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace Halvorn::AR::Bindings
