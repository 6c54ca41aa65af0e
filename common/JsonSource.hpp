#pragma once
// The text of the JSON document a JsonReader holds, kept beside the parsed document so that a
// number can be read again from its own digits when its double value is not enough (a float that
// the double lies exactly halfway to; see JsonValue::GetFloat).
//
// The parser reads the copy in place (it needs padding after the text). The positions of the
// numbers in the parser's document are found only when a number's text is first asked for.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace Halvorn::AR::Common {

class JsonSource {
  public:
    // Copies text, followed by the parser's padding, and forgets the numbers of the previous
    // document. The copy is what the parser reads.
    std::string_view Assign(std::string_view text);
    std::string_view Text() const { return {buffer_.get(), size_}; }
    size_t Capacity() const { return capacity_; }

    // The text of the number at position tapeIndex of the parsed document of this text (a
    // document the parser accepted), or the empty view when no number is there.
    std::string_view NumberTextAt(size_t tapeIndex) const;

  private:
    struct Number {
        size_t tapeIndex;
        size_t offset;
        size_t length;
    };
    void indexNumbers() const;

    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t size_ = 0;
    mutable bool indexed_ = false;
    mutable std::vector<Number> numbers_;
};

}  // namespace Halvorn::AR::Common
