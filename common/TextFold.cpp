/*
 * Trims and lowers UTF-8 text by decoding one code point at a time. Trimming returns a view into
 * the caller's text, so that text must outlive the result. Lowering builds new text: ASCII is
 * handled directly, other code points go through a C library locale and are encoded again. Both
 * rely on the decoder reporting length 0 for a malformed sequence, which trimming treats as a
 * non-space and lowering copies bytewise.
 */
#include "common/TextFold.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace Halvorn::AR::Common {

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is not valid UTF-8.
size_t decode(std::string_view text, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    // The smallest code point that needs this sequence length, used below to reject overlong
    // forms.
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte or an invalid lead byte cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 80 89 gives 0x2, then 0x80, then 0x2009.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, values above the Unicode range and surrogates are rejected; C0 A0 decodes to
    // 0x20, below the minimum 0x80, so it is no space.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Appends the shortest UTF-8 form without validating cp; U+00E9 becomes C3 A9.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // U+200B lies just outside this range, so a zero width space is not trimmed.
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// The locale whose character table holds the Unicode case mapping; none when the C library has
// no such locale, and then only ASCII letters are lowered.
locale_t unicodeLocale() {
    // Created once on the first non-ASCII letter and kept for the process; a failed creation is
    // remembered too.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

char32_t lowerCodePoint(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + ('a' - 'A') : cp;
    const locale_t loc = unicodeLocale();
    if (loc == static_cast<locale_t>(0)) return cp;
    const wint_t lowered = towlower_l(static_cast<wint_t>(cp), loc);
    return static_cast<char32_t>(lowered);
}

}  // namespace

std::string_view TextFold::Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp = 0;
        const size_t len = decode(text, begin, cp);
        if (len == 0 || !isSpace(cp)) break;
        begin += len;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last sequence.
        size_t start = end - 1;
        // Steps back over continuation bytes, at most four bytes from end and never before begin.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               end - start < 4)
            --start;
        char32_t cp = 0;
        const size_t len = decode(text, start, cp);
        // The decoded sequence must reach exactly to end: for a space followed by a stray 0x80 the
        // length is 1 but the span is 2, so trimming stops.
        if (len != end - start || !isSpace(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string TextFold::ToLower(std::string_view text) {
    std::string out;
    ToLowerInto(text, out);
    return out;
}

void TextFold::ToLowerInto(std::string_view text, std::string& out) {
    // Clearing comes first, so text must not be a view into out.
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t len = decode(text, i, cp);
        if (len == 0) {
            // Copying one byte and moving on by one lets decoding pick up again at the next valid
            // sequence.
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lowered code point may need a different number of bytes than the original, so the
        // reserved size is only an estimate.
        encode(lowerCodePoint(cp), out);
        i += len;
    }
}

}  // namespace Halvorn::AR::Common
