// SplitByLength: pieces, laziness of the argument check, fresh cursors.
#include <gtest/gtest.h>

#include "common/StringExtensions.hpp"

#include <ranges>
#include <string>
#include <vector>

using Halvorn::AR::Common::ArgumentError;
using Halvorn::AR::Common::StringExtensions;

namespace {

// Copies each piece into a string of its own, so the result does not depend on the source text
// staying alive.
std::vector<std::string> pieces(std::string_view s, int maxLength) {
    std::vector<std::string> out;
    for (std::string_view p : StringExtensions::SplitByLength(s, maxLength)) out.emplace_back(p);
    return out;
}

TEST(SplitByLength, Pieces) {
    using V = std::vector<std::string>;
    // Only the last piece may be shorter: 7 characters by 3 give 3, 3 and 1.
    EXPECT_EQ(pieces("abcdefg", 3), (V{"abc", "def", "g"}));
    EXPECT_EQ(pieces("abcdef", 3), (V{"abc", "def"}));
    EXPECT_EQ(pieces("abcdefg", 7), (V{"abcdefg"}));
    EXPECT_EQ(pieces("abcdefg", 100), (V{"abcdefg"}));
    EXPECT_EQ(pieces("abc", 1), (V{"a", "b", "c"}));
    EXPECT_EQ(pieces("x", 1), (V{"x"}));
}

TEST(SplitByLength, IsARangeAndEachEnumerationStartsAgain) {
    static_assert(std::ranges::forward_range<StringExtensions::SplitByLengthView>);
    const std::string text = "0123456789";
    auto view = StringExtensions::SplitByLength(text, 4);
    auto it = view.begin();
    ++it;
    EXPECT_EQ(*it, "4567");
    // A new begin starts at the first piece, although the other iterator has already moved on.
    EXPECT_EQ(*view.begin(), "0123");
    // Ten characters by 4 make pieces of 4, 4 and 2.
    EXPECT_EQ(std::ranges::distance(view), 3);
}

TEST(SplitByLength, EmptyOrNullFailsAtTheFirstAdvanceNotAtTheCall) {
    // A view without data and a view of an empty literal must fail alike.
    for (std::string_view bad : {std::string_view(), std::string_view("")}) {
        auto view = StringExtensions::SplitByLength(bad, 3);  // no error yet
        try {
            (void)view.begin();
            // Reached only if begin did not throw.
            FAIL() << "expected an argument error";
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "'str' cannot be null or empty.");
            EXPECT_EQ(e.paramName(), "str");
        }
    }
}

// A piece length of zero would never move forward, so it is refused at begin. The second check
// expects the standard type, so callers can catch that too.
TEST(SplitByLength, NonPositiveLengthIsRefusedInsteadOfNeverEnding) {
    auto view = StringExtensions::SplitByLength("abc", 0);
    EXPECT_THROW((void)view.begin(), ArgumentError);
    EXPECT_THROW((void)StringExtensions::SplitByLength("abc", -2).begin(), std::invalid_argument);
}

}  // namespace
