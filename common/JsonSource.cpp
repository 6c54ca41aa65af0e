/*
 * Keeps one padded copy of the JSON text and finds a number's own digits by its position in the
 * parsed document. Assign replaces the copy and drops the old index; the first NumberTextAt after
 * it walks the text once, and later lookups search that index. The walk does not check the text,
 * so it must run on text the parser has accepted.
 */
#include "common/JsonSource.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstring>

namespace Halvorn::AR::Common {

namespace {

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

std::string_view JsonSource::Assign(std::string_view text) {
    if (!buffer_ || capacity_ < text.size()) {
        buffer_ = std::make_unique<char[]>(text.size() + simdjson::SIMDJSON_PADDING);
        capacity_ = text.size();
    }
    if (!text.empty()) std::memcpy(buffer_.get(), text.data(), text.size());
    // A reused buffer can still hold bytes of a longer earlier text, so the padding is cleared
    // each time.
    std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    size_ = text.size();
    indexed_ = false;
    numbers_.clear();
    return Text();
}

std::string_view JsonSource::NumberTextAt(size_t tapeIndex) const {
    if (!indexed_) indexNumbers();
    // Positions only grow during the walk, so the list is already sorted for this search.
    const auto it =
        std::lower_bound(numbers_.begin(), numbers_.end(), tapeIndex,
                         [](const Number& n, size_t index) { return n.tapeIndex < index; });
    if (it == numbers_.end() || it->tapeIndex != tapeIndex) return {};
    return {buffer_.get() + it->offset, it->length};
}

// Walks the (valid) text as the parser lays its document out: the root entry at position 0, then
// one entry per bracket, string (keys included), true, false and null, and two per number.
void JsonSource::indexNumbers() const {
    indexed_ = true;
    numbers_.clear();
    const char* s = buffer_.get();
    size_t tape = 1;
    size_t i = 0;
    while (i < size_) {
        switch (s[i]) {
            case '{':
            case '}':
            case '[':
            case ']':
                ++tape;
                ++i;
                break;
            case '"':
                // The byte after a backslash is skipped, so an escaped quote does not end the
                // string.
                for (++i; i < size_ && s[i] != '"'; ++i)
                    if (s[i] == '\\') ++i;
                ++i;
                ++tape;
                break;
            case 't':
            case 'n':
                i += 4;
                ++tape;
                break;
            case 'f':
                i += 5;
                ++tape;
                break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': {
                const size_t start = i;
                while (i < size_ && isNumberCharacter(s[i])) ++i;
                // In [1,"a",2.5] the bracket takes position 1, the number 1 takes 2 and 3 and the
                // string takes 4, so 2.5 is stored with position 5, offset 7 and length 3.
                numbers_.push_back({tape, start, i - start});
                tape += 2;
                break;
            }
            default:  // white space, ',' and ':'
                ++i;
        }
    }
}

}  // namespace Halvorn::AR::Common
