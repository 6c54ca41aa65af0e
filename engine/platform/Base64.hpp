#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, '=' padding to a multiple of four characters).
//
// Decoding is strict: any character outside the alphabet (whitespace and line breaks included), a
// length that is not a multiple of four, or padding anywhere but in the last one or two places
// makes the text invalid. The unused low bits of a padded final group are not checked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

class Base64 {
  public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // The decoded bytes, or none when the text is not valid Base64. The empty text decodes to no
    // bytes.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace Halvorn::engine
