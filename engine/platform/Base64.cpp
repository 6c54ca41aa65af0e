/*
 * Converts bytes to Base64 text and back, three bytes to four symbols at a time. Both directions
 * gather a group in the low 24 bits of an integer and cut it up from the top; Decode looks symbols
 * up in a table built from Encode's alphabet at compile time.
 */
#include "engine/platform/Base64.hpp"

#include <array>

namespace Halvorn::engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Cannot clash with a real entry, since symbol values end at 63.
constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> makeDecodeTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> kDecodeTable = makeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | uint32_t{bytes[i + 2]};
        // The bytes 4D 61 6E split into 19, 22, 5 and 46, giving "TWFu".
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: a lone 4D gives 19 and 16, hence "TQ==".
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // Reading the second-last character is in range because a non-empty text has at least four
    // here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 - padding);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        const size_t symbols = lastGroup ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            uint32_t value = 0;
            // Padding places count as zero and skip the lookup; an '=' anywhere else reaches the
            // table and fails as invalid.
            if (k < symbols) {
                value = kDecodeTable[static_cast<uint8_t>(text[i + k])];
                if (value == kInvalid) return std::nullopt;
            }
            group = (group << 6) | value;
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (symbols > 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (symbols > 3) bytes.push_back(static_cast<uint8_t>(group));
    }
    return bytes;
}

}  // namespace Halvorn::engine
