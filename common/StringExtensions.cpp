/*
 * Splits text lazily by keeping the arguments in a view that builds its cursors on demand.
 */
#include "common/StringExtensions.hpp"

namespace Halvorn::AR::Common {

StringExtensions::SplitByLengthView StringExtensions::SplitByLength(std::string_view str,
                                                                    int maxLength) {
    return SplitByLengthView(str, maxLength);
}

StringExtensions::SplitByLengthView::iterator StringExtensions::SplitByLengthView::begin() const {
    if (str_.data() == nullptr || str_.empty())
        throw ArgumentError("'str' cannot be null or empty.", "str");
    // Must precede the cast below, which would turn -1 into a huge size_t.
    if (maxLength_ < 1) throw ArgumentError("'maxLength' must be at least 1.", "maxLength");
    // "abcdefg" with length 3 gives "abc", "def", "g"; the cursor then stands at 9, past size 7.
    return iterator(str_, static_cast<size_t>(maxLength_), 0);
}

}  // namespace Halvorn::AR::Common
