/*
 * Checks conversion between UTF-8 and UTF-16 in both directions. Well-formed text goes through
 * both conversions and must come back unchanged, while ill-formed input on either side must turn
 * into U+FFFD.
 */
#include "bindings/Utf16Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Halvorn::AR::Bindings::Utf16Text;

namespace {

TEST(Utf16Text, DecodesUtf8IncludingCharactersOutsideTheBasicPlane) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"device_list", u"device_list"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC3\xBC\xE2\x82\xAC", u"ü€"},
        {"\xF0\x9F\x98\x80", u"😀"},                             // U+1F600: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                    // the last code point
        {"\xEF\xBF\xBF\xF0\x90\x80\x80", u"\uFFFF\U00010000"},  // both sides of the plane edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16Text::FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16Text::ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16Text, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // One U+FFFD stands for the longest prefix that could still begin a valid sequence; decoding
    // restarts at the byte that broke it. F0 9F 98 at the end is one such prefix and gives one
    // mark, but 80 may not follow E0, so E0 80 AF gives three.
    const std::vector<Case> cases = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated 4-byte at end", "a\xF0\x9F\x98", u"a\uFFFD"},
        {"truncated 3-byte before ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong 3-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF\xF5", u"\uFFFD\uFFFD"},
        // Modified UTF-8's form of a supplementary character: two encoded surrogates.
        {"surrogate triples", "\xED\xA0\xBD\xED\xB8\x80", std::u16string(6, u'\uFFFD')},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16Text::FromUtf8(c.utf8), c.utf16) << c.what;
}

TEST(Utf16Text, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone = {u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)};
    // The literal is split because a hex escape swallows every hex digit after it: \xBD directly
    // before b would be read as \xBDb.
    EXPECT_EQ(Utf16Text::ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // A low surrogate before a high one is no pair, so each is replaced separately.
    const std::u16string swapped = {char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(Utf16Text::ToUtf8(swapped), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
